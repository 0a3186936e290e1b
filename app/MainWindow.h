// The main window `Tmainvwer` (module main_u): its members by name, what it
// does when it is created and resized, the settings it applies, and the
// routines every viewer command uses to refresh the zoom read-out and the
// file-name panel. The members are placed by MainWindowLayout.cpp; opening,
// navigation and the slideshow are in MainWindowOpen.cpp, the commands and
// the key map in MainWindowCommands.cpp.
#pragma once

#include <memory>
#include <string>

#include "engine/transitions/EffectTable.h"
#include "platform/controls/Form.h"
#include "platform/controls/Messages.h"
#include "platform/rtl/Files.h"

class TFileListBox;
class THook;
class TKeyboardHook;
class TMxCCompRegWdwState;
class TMxLabel;
class TMxOrvkCore;
class TMxOrvkCoreMK;
class TMxOrvkCoreprosedur;
class TMxPNGBttn;
class TMxPanel;
class TMxVorGelasButton;
class TMxVorProlookHint;
class TOpenDialog;
class TPictureReadAhead;
class TSaveDialog;
class TTimer;
class TVorMenuProlooksStyler;
class TVorPopupMenu;
class TVorTrackBar;
struct THookMsg;

class Tmainvwer : public TForm {
 public:
  // Builds the members as the form's data would; OnCreate (FormCreate) runs when
  // Application->CreateForm finishes the construction.
  explicit Tmainvwer(TComponent* owner);
  ~Tmainvwer() override;

  // The title strip: file-name panel, zoom read-out and home-page button.
  TMxPanel* MxPanel1 = nullptr;
  TMxPanel* MxPanel2 = nullptr;
  TMxPanel* MxPanel5 = nullptr;
  TMxPanel* pnloaded = nullptr;
  TMxPanel* MxPanel4 = nullptr;
  TMxLabel* zstat = nullptr;
  TMxPanel* MxPanel3 = nullptr;
  TMxPNGBttn* goBttn = nullptr;
  // The view and the hidden folder list inside it.
  TMxPanel* MxPanel7 = nullptr;
  TMxOrvkCore* tampil = nullptr;
  TFileListBox* PailLis = nullptr;
  // The bottom bar with the navigation bar and its buttons.
  TMxPanel* pnbbar = nullptr;
  TMxPanel* pnnav = nullptr;
  TMxPNGBttn* btNew = nullptr;
  TMxPNGBttn* btjpg = nullptr;
  TMxPNGBttn* btopt = nullptr;
  TMxPNGBttn* btinfo = nullptr;
  TMxVorGelasButton* btprev = nullptr;
  TMxVorGelasButton* btfull = nullptr;
  TMxVorGelasButton* btnext = nullptr;
  TMxPNGBttn* btaczs = nullptr;
  TMxPNGBttn* btfitzs = nullptr;
  TMxPNGBttn* btzoom = nullptr;
  TMxPNGBttn* btrotleft = nullptr;
  TMxPNGBttn* btrotright = nullptr;
  TMxPanel* pnjuum = nullptr;
  TVorTrackBar* trbjuum = nullptr;
  // The view's context menu and the styler that draws it.
  TVorPopupMenu* popu = nullptr;
  TVorMenuProlooksStyler* menstay = nullptr;
  // Components without a place on the window.
  TMxCCompRegWdwState* MxRegWdwState = nullptr;
  // Gives every hint of the program its look.
  TMxVorProlookHint* MxVorProlookHint1 = nullptr;
  TOpenDialog* dlgodi = nullptr;
  TSaveDialog* dlgsadi = nullptr;
  TTimer* tmre = nullptr;
  TMxOrvkCoreMK* MxOrvkCoreMK1 = nullptr;
  TMxOrvkCoreprosedur* MxOrvkCoreprosedur1 = nullptr;

  // Every key of the thread passes it first (KeyHookPreExecute); dialogs, boxes and the context
  // menu pause it.
  TKeyboardHook* FHook = nullptr;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormResize(TObject* Sender);
  void pnbbarClick(TObject* Sender);
  void pnbbarMouseLeave(TObject* Sender);
  void pnnavClick(TObject* Sender);
  void pnjuumExit(TObject* Sender);
  void pnjuumMouseLeave(TObject* Sender);

  // The settings file's background colour and transition values; clears the
  // view when no image is shown. Values are applied also when marking the
  // file fails; that error is raised afterwards.
  void ApplySettings();
  // Shows the Fit button at exactly 100 %, the Actual Size button otherwise;
  // the file-name panel names the picture shown.
  void UpdateViewInfo();

  // --- Opening, navigation and the slideshow.
  // True from a start with a picture until that picture is shown or has failed.
  bool StartupImagePending() const { return startupRead_ != nullptr; }
  // Opens an absolute path. A file the viewer cannot show raises one error naming it and
  // leaves folder, list, entry, panel and view as they were. A folder that cannot be read
  // lists the picture alone.
  void OpenImage(const std::string& path);
  void btNewClick(TObject* Sender);
  void btnextClick(TObject* Sender);
  void btprevClick(TObject* Sender);
  void JumptoFirst1Click(TObject* Sender);
  void JumptoLast1Click(TObject* Sender);
  void btfullClick(TObject* Sender);
  // A slide that cannot be shown stops the slideshow; its error is raised once.
  void tmreTimer(TObject* Sender);
  void SlideshowStep();

  // --- Commands.
  void Zoom201Click(TObject* Sender);
  void Zoom501Click(TObject* Sender);
  void Zoom751Click(TObject* Sender);
  void Zoom1501Click(TObject* Sender);
  void Zoom2001Click(TObject* Sender);
  void Zoom4001Click(TObject* Sender);
  void btaczsClick(TObject* Sender);
  void btfitzsClick(TObject* Sender);
  void btzoomClick(TObject* Sender);
  // The slider's position becomes the zoom; nothing moves the slider to the zoom.
  void trbjuumChange(TObject* Sender);
  // The read-out and buttons show the zoom a wheel step proposes; a proposal the view will
  // ignore (0 % or less) shows the zoom that stays.
  void tampilZoomIn(TObject* Sender, double& NewZoom);
  void tampilZoomOut(TObject* Sender, double& NewZoom);
  void btrotleftClick(TObject* Sender);
  void btrotrightClick(TObject* Sender);
  void Exit1Click(TObject* Sender);
  // Save as JPG: the Save dialog, then the JPEG options dialog, whose Ok saves (JpegExport.cpp).
  // The picture on screen is refused with an error before the options dialog shows, and again
  // by the save where and when it writes: by any name of the file it was read from, also renamed
  // since, or of the file now at its path.
  void btjpgClick(TObject* Sender);
  // Saves the shown picture to the Save dialog's file with these options (colour space by
  // cbbCS's index: 0 RGB, 1 grey, 2 CMYK; another index keeps the one set before). A save that
  // fails raises, leaving no file and an existing one as it was; one that would write over the
  // picture on screen raises before anything is written.
  void ExportJpeg(int quality, int colourSpaceIndex, bool progressive);
  // The options dialog (OptionsDialog.cpp).
  void btoptClick(TObject* Sender);
  void goBttnClick(TObject* Sender);
  // The info box, shown modally; a running slideshow goes on behind it.
  void btinfoClick(TObject* Sender);
  // The maker's web page through the desktop's opener; its answer is not looked at.
  void OpenHomePage();
  // The key map: every first key-down is consumed and may run a command; auto-repeats and
  // releases go on.
  virtual void KeyHookPreExecute(THook* Hook, THookMsg& Msg);

  void Dispatch(TMessage& message) override;

 private:
  void CreateMembers();
  void CreateTitleStrip();
  void CreateBottomBar();
  void CreateZoomSlider();
  void CreateView();
  void CreateContextMenu();
  // FormCreate's steps.
  void MakeSettingsFolder();
  void InstallKeyHook();
  // The command line's picture is read while the window is made and shown; it opens (OpenImage)
  // when PXM_STARTUPREAD tells that the read has ended.
  void OpenStartupImage(const std::string& path);
  void StartupImageRead();
  // The picture's load into the view's IO component: the start's read when it read path. Answers
  // the file the load read, held (empty when the load opened none).
  THeldFile ReadPicture(TMxOrvkCoreMK& io, const std::string& path);
  // Files dropped on the window: the first one opens, or a box says it is not supported.
  void WMDropFiles(TMessage& message);
  // Loads a file into the view with AutoShrink on and the view enabled, and answers the file it
  // read, held; a file that cannot be opened or of which nothing could be read raises, leaving
  // the view as it was.
  THeldFile LoadPicture(const std::string& path);
  // The navigation step to list entry index, with its transition. The entry becomes current
  // also when its picture cannot be shown, which raises the error opening that file would.
  void ShowEntry(int index, TransitionEffectCode effect, int durationMs);
  // A navigation step with the default transition, then the view's information.
  void Step(int index);
  int NextIndex() const;
  void FocusView();
  void SetZoom(double zoom);
  // The picture fitted when its zoom is not 100 %, else kept at 100 %; then the read-out.
  void Rezoom();
  void Rotate(double angle);
  void ToggleSlideshow();
  // UpdateViewInfo for a zoom the view is about to take.
  void ShowViewInfo(double zoom);
  void ShowProposedZoom(double zoom);
  // Raises the box that name is the picture on screen: the file it was read from, by any name,
  // or the file now at its path.
  void RefuseShownPicture(const std::string& name) const;

  std::unique_ptr<TPictureReadAhead> startupRead_;
  // The picture on screen: the folder and its list entry, and the file the load read, held open
  // while the picture is shown, so that it is known by its device and inode once it is renamed
  // and no new file takes them once it is deleted. A step that fails has moved the list on but
  // left this picture shown.
  std::string shownFile_;
  THeldFile shownFileHeld_;
};

// Posted to the main window when the read of the command line's picture has ended.
inline constexpr UINT PXM_STARTUPREAD = WM_APP + 1;

// The main window's module state, one of each for the process; the window
// sets it to its starting values when it is made.
extern bool ImageShown;
extern std::string CurrentFolder;    // the shown image's folder, ending in '/'
extern std::string CurrentFileName;  // the name (without folder) opened last
extern std::string SettingsFolder;   // the settings file's folder, ending in '/'; "" when there is none
extern TransitionEffectCode DefaultTransitionEffect;
extern TransitionEffectCode SlideshowTransitionEffect;
extern int SlideshowTransitionMs;

extern Tmainvwer* mainvwer;

// The context menu's styler `menstay` with the window's stored settings and glyphs, still
// loading: its owner's Loaded (or the caller's) ends that.
TVorMenuProlooksStyler* CreateMenstay(TComponent* owner);
// zstat shows the whole-number part of the view's zoom and "%", cut, not rounded.
void UpdateZoomLabel();
// Ends a running slideshow: the timer off, the plain zoom filter, AutoShrink off, btfull up.
void StopSlideshow();
// The zoom read-out's text: the digits before the decimal point of the zoom
// written with up to 15 significant digits (66.67 reads "66%", 99.99999999999999 "100%").
std::string ZoomLabelText(double zoom);
