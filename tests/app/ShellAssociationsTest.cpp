/*
 * Binds the ".png" and ".psd" types to a program on an XDG desktop built in a sandbox, then gives
 * the earlier binding back, and checks both steps. Each test sets up its own sandbox and calls
 * RegisterFileAssociation and RestoreFileAssociation. It checks the result through
 * GetExtensionFileType, the answer of xdg-mime query default, and GetAssociatedExecutable. Written
 * files are compared byte for byte: the user's mimeapps.list, the installed desktop entry and the
 * icon taken from the program's resources. Further cases cover failed writes, the $PATH search for
 * a bare program name, and GetFolderPath.
 */
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/ShellAssociations.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/SpecialFolders.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XdgSandbox.h"

namespace {

// The bytes of a resource built into this program.
std::string Resource(const std::string& name) {
  // The string is built from memory and size, not as a C string, so bytes after a zero in the
  // image data are kept.
  TResourceStream stream(HInstance, name, RT_RCDATA);
  return std::string(reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.Size()));
}

// The desktop entry installed is the id plus ".desktop", and the icon is the id plus ".png".
const char* const kPng = "MarloxPixolen1.png";
const char* const kPsd = "MarloxPixolen1.psd";
const char* const kPngName = "Portable Network Graphics Image";
const char* const kPsdName = "Adobe Photoshop PSD Document";

// Trailing newlines are dropped so the answer compares with a bare desktop id. A non-zero exit
// status fails the test.
std::string XdgMimeDefault(const std::string& type) {
  std::string out;
  EXPECT_EQ(RunProgram({"xdg-mime", "query", "default", type}, &out), 0);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// A sandbox whose desktop opens PNG and PSD files with viewer.desktop, listed by the system.
struct TViewerDesktop : TXdgSandbox {
  TViewerDesktop() {
    // xdg-mime takes a desktop file only when its program can be found.
    for (const char* program : {"bin/viewer", "bin/pixolen"}) {
      Write(program, "#!/bin/sh\n");
      ::chmod(Path(program).c_str(), 0755);
    }
    // The binding lives in share1's list, so the user's config/mimeapps.list does not exist until
    // a binding writes it.
    InstallApplication("share1/applications/viewer.desktop", Path("bin/viewer"));
    Write("share1/applications/mimeapps.list",
          "[Default Applications]\nimage/png=viewer.desktop;\nimage/vnd.adobe.photoshop=viewer.desktop;\n");
  }
  std::string Exe() const { return Path("bin/pixolen"); }
  void Bind(const char* ext = "png") const {
    // Only exactly "png" selects the PNG id, name and "1". Any other extension, "psd" included,
    // gets the PSD ones and "2".
    const bool png = std::string(ext) == "png";
    RegisterFileAssociation(ext, Exe(), png ? kPng : kPsd, png ? kPngName : kPsdName, png ? "1" : "2");
  }
};

// The program a shell would start for the type: what xdg-mime answers, then its desktop file's Exec.
void ExpectBoundTo(const std::string& ext, const std::string& mime, const std::string& id) {
  // The library's reading and xdg-mime's answer must agree, so the binding is one the desktop
  // itself honours.
  EXPECT_EQ(GetExtensionFileType(ext), id) << ext;
  EXPECT_EQ(XdgMimeDefault(mime), id) << ext;
}

}  // namespace

TEST(ShellAssociations, BindAndGiveBackTakeEffect) {
  TViewerDesktop s;
  ExpectBoundTo("png", "image/png", "viewer.desktop");
  // Upper-case "PSD" finds the same binding as lower case.
  ExpectBoundTo("PSD", "image/vnd.adobe.photoshop", "viewer.desktop");
  EXPECT_EQ(GetAssociatedExecutable(".png"), s.Path("bin/viewer"));

  s.Bind("png");
  s.Bind("psd");
  ExpectBoundTo("png", "image/png", "MarloxPixolen1.png.desktop");
  ExpectBoundTo("psd", "image/vnd.adobe.photoshop", "MarloxPixolen1.psd.desktop");
  EXPECT_EQ(GetAssociatedExecutable(".png"), s.Exe());
  EXPECT_EQ(GetAssociatedExecutable(".psd"), s.Exe());
  const std::string icon = s.Path("data/pixolen/icons/MarloxPixolen1.png.png");
  EXPECT_EQ(s.Read("data/applications/MarloxPixolen1.png.desktop"),
            "[Desktop Entry]\nType=Application\nName=Portable Network Graphics Image\nIcon=" + icon + "\nExec=" +
                s.Exe() + " %f\nMimeType=image/png;\nNoDisplay=true\n");
  EXPECT_EQ(s.Read("data/pixolen/icons/MarloxPixolen1.png.png"), Resource("PNGFILE"));
  EXPECT_EQ(s.Read("data/pixolen/icons/MarloxPixolen1.psd.png"), Resource("PSDFILE"));
  // This check keeps the icon comparisons above from passing on two empty strings.
  EXPECT_FALSE(Resource("PNGFILE").empty());
  EXPECT_EQ(s.Read("config/mimeapps.list"),
            "[Default Applications]\nimage/png=MarloxPixolen1.png.desktop;\n"
            "image/vnd.adobe.photoshop=MarloxPixolen1.psd.desktop;\n");

  // Giving PNG back removes only its desktop entry and icon. The PSD binding and its files stay.
  RestoreFileAssociation("png", "viewer.desktop", kPng);
  ExpectBoundTo("png", "image/png", "viewer.desktop");
  ExpectBoundTo("psd", "image/vnd.adobe.photoshop", "MarloxPixolen1.psd.desktop");
  EXPECT_FALSE(FileExists(s.Path("data/applications/MarloxPixolen1.png.desktop")));
  EXPECT_FALSE(FileExists(icon));
  EXPECT_TRUE(FileExists(s.Path("data/applications/MarloxPixolen1.psd.desktop")));
}

TEST(ShellAssociations, GivingBackNothingDropsTheEntry) {
  // No earlier binding, a saved one that is the program's own (the settings were lost while
  // it was bound), or one that names no desktop file: the type is left without a default.
  for (const std::string saved : {"", "MarloxPixolen1.png.desktop", "viewer", "../viewer.desktop", "a;b.desktop",
                                  "a=b.desktop", "[viewer.desktop", "view\ter.desktop"}) {
    TXdgSandbox s;
    s.Write("config/mimeapps.list", "[Default Applications]\ntext/plain=editor.desktop;\n");
    RegisterFileAssociation("png", s.Path("bin/pixolen"), kPng, kPngName, "1");
    RestoreFileAssociation("png", saved, kPng);
    EXPECT_EQ(s.Read("config/mimeapps.list"), "[Default Applications]\ntext/plain=editor.desktop;\n") << saved;
    EXPECT_EQ(GetExtensionFileType("png"), "") << saved;
    EXPECT_FALSE(FileExists(s.Path("data/applications/MarloxPixolen1.png.desktop")));
  }
}

TEST(ShellAssociations, TheUsersListKeepsEverythingElse) {
  TViewerDesktop s;
  const std::string list =
      "# my choices\n"
      "[Added Associations]\n"
      "image/png=gimp.desktop;\n"
      "[Default Applications]\n"
      "image/png=viewer.desktop;other.desktop;\n"
      "text/html=browser.desktop;\n"
      "\n"
      "[Removed Associations]\n"
      "image/vnd.adobe.photoshop=viewer.desktop;\n";
  s.Write("config/mimeapps.list", list);
  // Binding puts the program's id in front of the existing image/png defaults and leaves every
  // other line, section, comment and blank line alone. Restoring with viewer.desktop then gives
  // back the original text, other.desktop included.
  s.Bind("png");
  EXPECT_EQ(s.Read("config/mimeapps.list"),
            "# my choices\n[Added Associations]\nimage/png=gimp.desktop;\n[Default Applications]\n"
            "image/png=MarloxPixolen1.png.desktop;viewer.desktop;other.desktop;\ntext/html=browser.desktop;\n\n"
            "[Removed Associations]\nimage/vnd.adobe.photoshop=viewer.desktop;\n");
  RestoreFileAssociation("png", "viewer.desktop", kPng);
  EXPECT_EQ(s.Read("config/mimeapps.list"), list);
}

// The installed entry names the program bare ("Exec=pixolen %f"): it is the file $PATH finds, so
// the viewer started from there knows the type is bound to it.
TEST(ShellAssociations, ABareProgramNameIsFoundOnThePath) {
  TXdgSandbox s;
  s.Write("bin/pixolen", "#!/bin/sh\n");
  ::chmod(s.Path("bin/pixolen").c_str(), 0755);
  // PATH entries are tried in order: a non-executable file and a folder of the same name are
  // skipped before bin/pixolen is found.
  s.Write("early/pixolen", "not a program\n");  // not executable: passed over
  ForceDirectories(s.Path("folder/pixolen"));   // a folder: passed over
  ::symlink(s.Path("bin").c_str(), s.Path("linked").c_str());
  s.Write("share1/applications/pixolen.desktop", "[Desktop Entry]\nType=Application\nName=P\nExec=pixolen %f\n");
  s.Write("config/mimeapps.list", "[Default Applications]\nimage/png=pixolen.desktop;\n");
  char bin[PATH_MAX];
  // The expected path is canonical because the lookup resolves links. The link to bin yields this
  // same path.
  ASSERT_NE(::realpath(s.Path("bin/pixolen").c_str(), bin), nullptr);
  const struct {
    std::string Path;
    std::string Found;
  } cases[] = {
      {s.Path("early") + ":" + s.Path("folder") + ":" + s.Path("bin"), bin},
      {"relative:" + s.Path("linked"), bin},  // links resolved, as the running program's own name is
      {s.Path("early"), "pixolen"},           // nowhere: the name as it stands
      {"", "pixolen"},
  };
  for (const auto& c : cases) {
    // When no entry holds an executable pixolen, an empty PATH included, the Exec name comes back
    // unchanged.
    ScopedEnv path("PATH", c.Path);
    EXPECT_EQ(GetAssociatedExecutable(".png"), c.Found) << c.Path;
  }
}

TEST(ShellAssociations, ProgramPathsRoundTrip) {
  // Each name carries a blank, quote, dollar, backslash or percent sign, and the program path read
  // back must equal the one written.
  for (const std::string dir : {"my apps", "q\"uote", "it's", "$HOME", "back\\slash", "50%", "plain"}) {
    TViewerDesktop s;
    const std::string exe = s.Path(dir + "/pixolen");
    RegisterFileAssociation("png", exe, kPng, kPngName, "1");
    EXPECT_EQ(GetAssociatedExecutable(".png"), exe) << dir;
  }
}

TEST(ShellAssociations, AFailedWriteKeepsTheEarlierBinding) {
  struct Case {
    const char* Blocked;  // made a file where a folder of the XDG layout should be
    const char* Named;    // the file the error names
  };
  // Each case puts a file where one folder of the layout should be. The error must name the file
  // under it that could not be written.
  const Case cases[] = {{"config", "config/mimeapps.list"},
                        {"data", "data/pixolen/icons/MarloxPixolen1.png.png"},
                        {"data/applications", "data/applications/MarloxPixolen1.png.desktop"}};
  for (const Case& c : cases) {
    TViewerDesktop s;
    s.Write(c.Blocked, "not a folder");
    try {
      s.Bind("png");
      ADD_FAILURE() << "no error with " << c.Blocked << " blocked";
    } catch (const ERegistryException& e) {
      EXPECT_EQ(e.Message(), "Failed to set data for '" + s.Path(c.Named) + "'");
    }
    // The earlier binding survives, and the blocking file is left as it was.
    ExpectBoundTo("png", "image/png", "viewer.desktop");
    EXPECT_EQ(s.Read(c.Blocked), "not a folder");
  }
  TViewerDesktop s;
  s.Bind("png");
  // A binding leaves a lock file in config/pixolen. Replacing that folder with a file makes
  // restoring fail, and the binding stays the program's.
  ASSERT_TRUE(DeleteFile(s.Path("config/pixolen/mimeapps.lock")) && RemoveDir(s.Path("config/pixolen")));
  s.Write("config/pixolen", "blocks the lock");
  EXPECT_THROW(RestoreFileAssociation("png", "viewer.desktop", kPng), ERegistryException);
  ExpectBoundTo("png", "image/png", "MarloxPixolen1.png.desktop");
}

TEST(ShellAssociations, OtherExtensionsBindNothing) {
  TViewerDesktop s;
  s.Write("share1/applications/mimeapps.list", "[Default Applications]\nimage/bmp=viewer.desktop;\n");
  // Only PNG and PSD are recognised. GetExtensionFileType takes the extension without a dot, and
  // GetAssociatedExecutable takes it with one.
  EXPECT_EQ(GetExtensionFileType("bmp"), "");
  EXPECT_EQ(GetExtensionFileType(".png"), "");
  RegisterFileAssociation("bmp", s.Exe(), "MarloxPixolen1.bmp", "Bitmap", "1");
  RestoreFileAssociation("bmp", "viewer.desktop", "MarloxPixolen1.bmp");
  // Registering and restoring "bmp" write nothing: neither the data folder nor the user's list
  // appears.
  EXPECT_FALSE(DirectoryExists(s.Path("data")));
  EXPECT_FALSE(FileExists(s.Path("config/mimeapps.list")));
  // The extension key keeps its dot.
  EXPECT_EQ(GetAssociatedExecutable("png"), "");
  EXPECT_EQ(GetAssociatedExecutable(".bmp"), "");
}

// A double click in a file manager ends in xdg-open: with the program bound, it must start the
// program with the file's path as its one argument, blanks and all.
TEST(ShellAssociations, XdgOpenStartsTheBoundProgram) {
  TXdgSandbox s;
  const std::string record = s.Path("record");
  // The script writes each argument on its own line, so a path split at its blank or ampersand
  // would leave several lines in the record.
  s.Write("bin/pixolen", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record + "'\n");
  ASSERT_EQ(::chmod(s.Path("bin/pixolen").c_str(), 0755), 0);
  RegisterFileAssociation("png", s.Path("bin/pixolen"), kPng, kPngName, "1");
  const std::string picture = s.Path("holiday pictures/sea & sky.png");
  s.Write("holiday pictures/sea & sky.png", Resource("PNGFILE"));
  // ScopedEnv empties DISPLAY and unsetenv then removes it altogether before xdg-open runs through
  // with-xvfb.sh.
  ScopedEnv display("DISPLAY", "");
  ::unsetenv("DISPLAY");
  const std::string withXvfb = SourceDir() + "scripts/with-xvfb.sh";
  EXPECT_EQ(RunProgram({withXvfb, "xdg-open", picture}), 0);
  EXPECT_EQ(s.Read("record"), picture + "\n");
}

TEST(ShellAssociations, FolderPaths) {
  ScopedEnv home("HOME", "/home/u");
  ScopedEnv config("XDG_CONFIG_HOME", "/home/u/settings/");
  ScopedEnv tmp("TMPDIR", "/scratch");
  // Kind 0 follows XDG_CONFIG_HOME with its trailing slash dropped, kind 2 is HOME, and kind 5 is
  // TMPDIR with a slash added. Kinds 0 to 7 are non-empty, while 8 and -1 give "".
  EXPECT_EQ(GetFolderPath(0), "/home/u/settings");
  EXPECT_EQ(GetFolderPath(2), "/home/u");
  EXPECT_EQ(GetFolderPath(5), "/scratch/");
  for (int kind = 0; kind < 8; ++kind) EXPECT_FALSE(GetFolderPath(kind).empty()) << kind;
  EXPECT_EQ(GetFolderPath(8), "");
  EXPECT_EQ(GetFolderPath(-1), "");
  // CSIDL_APPDATA maps to the same folder as kind 0, and 0x06 maps to nothing.
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA), "/home/u/settings");
  EXPECT_EQ(GetSpecialFolderPath(0x06), "");
}
