/*
 * Sets up the viewer's main window and keeps its view state in globals shared with the other
 * modules. FormCreate runs start-up as separate steps: the keyboard hook, the settings folder and
 * file, the settings themselves, an empty view, file dropping and a picture named on the command
 * line. Zoom, resizing and stopping the slideshow all work through the view tampil, and each
 * refreshes the zoom label and the actual-size buttons together.
 */
#include "app/MainWindow.h"

#include <exception>
#include <functional>
#include <iterator>
#include <set>

#include "app/KeyboardHook.h"
#include "app/PictureReadAhead.h"
#include "app/Settings.h"
#include "app/ShellAssociations.h"
#include "engine/io/CoreMK.h"
#include "engine/view/View.h"
#include "kits/framed/label/Label.h"
#include "kits/framed/panel/Panel.h"
#include "kits/office/buttons/GlassButton.h"
#include "kits/png/imagebutton/ImageButton.h"
#include "platform/controls/Application.h"
#include "platform/controls/FileListBox.h"
#include "platform/controls/Shell.h"
#include "platform/controls/Timers.h"
#include "platform/rtl/CommandLine.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/SysUtils.h"

bool ImageShown = false;
std::string CurrentFolder;
std::string CurrentFileName;
std::string SettingsFolder;
TransitionEffectCode DefaultTransitionEffect = 0;
TransitionEffectCode SlideshowTransitionEffect = 0;
int SlideshowTransitionMs = 0;

Tmainvwer* mainvwer = nullptr;

// The globals are reset before CreateMembers, so the window starts from the defaults whatever was
// left in them before.
Tmainvwer::Tmainvwer(TComponent* owner) : TForm(owner) {
  ImageShown = false;
  CurrentFolder.clear();
  CurrentFileName.clear();
  SettingsFolder.clear();
  DefaultTransitionEffect = 0;
  SlideshowTransitionEffect = 0;
  SlideshowTransitionMs = 0;
  CreateMembers();
}

Tmainvwer::~Tmainvwer() {
  if (mainvwer == this) mainvwer = nullptr;
}

void Tmainvwer::FormCreate(TObject*) {
  // Each step stands alone: a failing one shows its error and the others still run, and one
  // problem met by several steps (an unwritable settings file) shows once.
  std::set<std::string> shown;
  // Messages are compared as text, so two different errors that share a message also show only
  // once.
  const auto step = [&](const std::function<void()>& body) {
    try {
      body();
    } catch (const Exception& e) {
      if (shown.insert(e.Message()).second) Application->HandleException(this, e);
    }
  };
  step([this] { InstallKeyHook(); });
  step([this] { MakeSettingsFolder(); });
  // Runs only when a folder was made; a file that already exists is kept as it is.
  step([] {
    if (!SettingsFolder.empty() && !FileExists(SettingsFolder + kSettingsFileName))
      CreateSettingsFile(SettingsFolder + kSettingsFileName);
  });
  step([this] { ApplySettings(); });
  step([this] {
    tampil->ClearLayers();
    ImageShown = false;
  });
  step([this] { DragAcceptFiles(Handle(), true); });
  // A relative name is taken from the folder the program was started in.
  if (ParamCount() >= 1) step([this] { OpenStartupImage(ExpandFileName(ParamStr(1))); });
}

void Tmainvwer::InstallKeyHook() {
  // FHook is set before SetActive, so it exists even when installing the hook fails.
  FHook = new TKeyboardHook(this);
  FHook->OnPreExecute = [this](THook* hook, THookMsg& msg) { KeyHookPreExecute(hook, msg); };
  FHook->SetActive(true);
}

void Tmainvwer::FormShow(TObject*) {
  // After FormCreate the hook is already active, and setting the same value again does nothing.
  FHook->SetActive(true);
  // The view takes the wheel and the keys from the window's first showing, before any picture opens.
  FocusView();
}

void Tmainvwer::MakeSettingsFolder() {
  const std::string appData = GetFolderPath(0);
  // Without a home there is no place for the file: nothing is made at the file system's root.
  if (appData.empty())
    throw Exception("The folder for the settings file cannot be found (there is no home folder); "
                    "the default settings are used.");
  // ForceDirectories makes the home path itself; each level below it is then made one at a time.
  std::string folder = IncludeTrailingPathDelimiter(appData);
  ForceDirectories(folder);
  for (const char* level : {"Marlox/", "Freeware/", "Pixolen 1.0/"}) {
    folder += level;
    if (!DirectoryExists(folder)) CreateDir(folder);
  }
  // The folder ends with a delimiter, because kSettingsFileName is appended to it directly.
  SettingsFolder = folder;
}

void Tmainvwer::ApplySettings() {
  TViewerOptions options;
  std::exception_ptr writeError;
  if (!SettingsFolder.empty()) {
    const std::string file = SettingsFolder + kSettingsFileName;
    try {
      // Writes Init/Val FALSE before reading; a failed write is held back and raised only once the
      // settings read have been applied.
      TIniFile(file).WriteString("Init", "Val", "FALSE");
    } catch (const EIniFileException&) {
      writeError = std::current_exception();
    }
    options = ReadViewerOptions(file);
  }
  // An index outside its table keeps the value in force.
  const auto inRange = [](int index, const auto& table) { return index >= 0 && index < int(std::size(table)); };
  // For example, a VBgColor of -1 or one past the table's end leaves the background as it is.
  if (inRange(options.VBgColor, kBackgroundColors)) tampil->SetBackground(kBackgroundColors[options.VBgColor]);
  if (inRange(options.TransDefColor, kTransitionEffects))
    DefaultTransitionEffect = kTransitionEffects[options.TransDefColor];
  if (inRange(options.TransSshColor, kTransitionEffects))
    SlideshowTransitionEffect = kTransitionEffects[options.TransSshColor];
  if (inRange(options.TransDurColor, kSlideTransitionMs))
    SlideshowTransitionMs = kSlideTransitionMs[options.TransDurColor];
  // A shown picture is redrawn with the new settings; otherwise the layers are cleared again.
  if (ImageShown) {
    tampil->Refresh();
  } else {
    tampil->ClearLayers();
  }
  if (writeError) std::rethrow_exception(writeError);
}

void Tmainvwer::FormResize(TObject*) {
  if (ImageShown) Rezoom();
  // Keeps pnnav centred in pnbbar: a bar 600 wide and a panel 200 wide give a left of 200.
  pnnav->SetLeft(pnbbar->Width() / 2 - pnnav->Width() / 2);
}

void Tmainvwer::Rezoom() {
  // btaczs shows only when the zoom is not 100 (see ShowViewInfo), so a resize refits the picture
  // then; at actual size it stays at 100.
  if (btaczs->Visible()) {
    tampil->FitToClient();
  } else {
    tampil->SetZoomPercent(100);
  }
  UpdateZoomLabel();
  UpdateViewInfo();
}

// This click, the next one and the leave handler hide pnjuum only when it shows.
void Tmainvwer::pnbbarClick(TObject*) {
  if (pnjuum->Visible()) pnjuum->Hide();
}

void Tmainvwer::pnbbarMouseLeave(TObject*) {
  if (pnjuum->Visible()) pnjuum->Hide();
}

void Tmainvwer::pnnavClick(TObject*) {
  if (pnjuum->Visible()) pnjuum->Hide();
}

void Tmainvwer::pnjuumExit(TObject*) { pnjuum->Hide(); }

void Tmainvwer::pnjuumMouseLeave(TObject*) { pnjuum->Hide(); }

void Tmainvwer::UpdateViewInfo() { ShowViewInfo(tampil->Zoom()); }

void Tmainvwer::ShowViewInfo(double zoom) {
  // The comparison is exact: only a zoom of exactly 100 shows btfitzs and hides btaczs.
  const bool actualSize = zoom == 100.0;
  btfitzs->SetVisible(actualSize);
  btaczs->SetVisible(!actualSize);
  pnloaded->SetCaption(shownFile_);
}

// The text is cut at the first dot: FloatToStr(66.6667) gives "66.6667" and the label "66%"; 150
// has no dot and stays "150%".
std::string ZoomLabelText(double zoom) {
  const std::string general = FloatToStr(zoom);
  return general.substr(0, general.find('.')) + "%";
}

// Reads through mainvwer, so the main window must already be made.
void UpdateZoomLabel() { mainvwer->zstat->SetCaption(ZoomLabelText(mainvwer->tampil->Zoom())); }

void StopSlideshow() {
  // Does nothing while the timer tmre is off; otherwise it sets the zoom filter to rfFastLinear,
  // turns auto-shrink off and lifts btfull.
  if (!mainvwer->tmre->Enabled()) return;
  mainvwer->tmre->SetEnabled(false);
  mainvwer->tampil->SetZoomFilter(rfFastLinear);
  mainvwer->tampil->SetAutoShrink(false);
  mainvwer->btfull->SetDown(false);
}
