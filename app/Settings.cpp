/*
 * Writes the first-run settings file and reads the four option indexes back from it, with each
 * call opening its own TIniFile. CreateSettingsFile takes its values from a default-built
 * TViewerOptions, and ReadViewerOptions uses each field's default as the fallback, so both follow
 * the struct's initialisers.
 */
#include "app/Settings.h"

#include "app/ShellAssociations.h"
#include "platform/rtl/IniFiles.h"

void CreateSettingsFile(const std::string& fileName) {
  TIniFile ini(fileName);
  const TViewerOptions defaults;
  ini.WriteString("Init", "Val", "TRUE");
  ini.WriteInteger("Option", "VBgColor", defaults.VBgColor);
  ini.WriteInteger("Option", "TransDefColor", defaults.TransDefColor);
  ini.WriteInteger("Option", "TransSshColor", defaults.TransSshColor);
  ini.WriteInteger("Option", "TransDurColor", defaults.TransDurColor);
  ini.WriteInteger("Option", "PNGAso", 1);
  ini.WriteInteger("Option", "PSDAso", 1);
  // The desktop's current default application for each type is saved here. Choosing "No" later
  // hands it back through RestoreFileAssociation.
  ini.WriteString("Option", "BakAsoPNG", GetExtensionFileType("png"));
  ini.WriteString("Option", "BakAsoPSD", GetExtensionFileType("psd"));
}

TViewerOptions ReadViewerOptions(const std::string& fileName) {
  const TIniFile ini(fileName);
  TViewerOptions o;
  o.VBgColor = ini.ReadInteger("Option", "VBgColor", o.VBgColor);
  o.TransDefColor = ini.ReadInteger("Option", "TransDefColor", o.TransDefColor);
  o.TransSshColor = ini.ReadInteger("Option", "TransSshColor", o.TransSshColor);
  o.TransDurColor = ini.ReadInteger("Option", "TransDurColor", o.TransDurColor);
  return o;
}
