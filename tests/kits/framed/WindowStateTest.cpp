// The window-state saver: the round trip of a form's place and state through
// the registry store (normal, maximised, minimised), the first showing's
// restore, its options and events, and its failures.
#include <gtest/gtest.h>

#include "kits/framed/windowstate/WindowState.h"
#include "platform/controls/Application.h"
#include "platform/controls/WinApi.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Registry.h"
#include "tests/kits/framed/FramedTestSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {
const std::string kKey = "Software\\Marlox\\Freeware\\Pixolen 1.0\\Main Window";

// One stored record: the five integers the saver writes. The round trips below show State 0 for
// normal, 1 for minimised and 2 for maximised.
struct TStored {
  int Left, Top, Width, Height, State;
  // Defaulted equality and the stream operator let EXPECT_EQ compare whole records and print them
  // on failure.
  bool operator==(const TStored&) const = default;
};
std::ostream& operator<<(std::ostream& o, const TStored& s) {
  return o << s.Left << ',' << s.Top << ' ' << s.Width << 'x' << s.Height << " state " << s.State;
}

// Uses EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
// void. A missing key or a wrong type is reported while the read goes on.
TStored ReadStored(const std::string& key = kKey) {
  TRegistry reg(KEY_READ);
  EXPECT_TRUE(reg.OpenKey(key, false));
  // Each value must be stored with the integer type, not merely be readable as a number.
  for (const char* name : {"Left", "Top", "Width", "Height", "State"}) EXPECT_EQ(reg.GetDataType(name), rdInteger);
  return {reg.ReadInteger("Left"), reg.ReadInteger("Top"), reg.ReadInteger("Width"), reg.ReadInteger("Height"),
          reg.ReadInteger("State")};
}

// Opens with creation allowed, so a test can seed values before any saver has run.
void WriteStored(const TStored& s, const std::string& key = kKey) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(key, true));
  reg.WriteInteger("Left", s.Left);
  reg.WriteInteger("Top", s.Top);
  reg.WriteInteger("Width", s.Width);
  reg.WriteInteger("Height", s.Height);
  reg.WriteInteger("State", s.State);
}

// The main window's kind of form with its saver, not yet shown.
struct TSavedForm {
  TForm* Form;
  TMxCCompRegWdwState* Saver;
};
// With show false, the caller can set options, handlers or the main form first, since the restore
// happens at the first showing.
TSavedForm NewSavedForm(TRect designed, bool show = true) {
  TSavedForm f;
  f.Form = NewForm<TForm>(Application);
  f.Form->SetName("mainvwer");
  f.Form->SetBorderStyle(fbsSizeable);
  f.Form->SetBoundsRect(designed);
  f.Saver = new TMxCCompRegWdwState(f.Form);
  f.Saver->SetName("MxRegWdwState");
  f.Saver->SetAutoSaveRestore(true);
  f.Saver->SetSubKey(kKey);
  if (show) f.Form->Show();
  return f;
}

// Reads the normal rectangle that the window system keeps; it stays set while the window is
// maximised or minimised.
TRect NormalRect(TForm* form) {
  WINDOWPLACEMENT p;
  GetWindowPlacement(form->Handle(), &p);
  return p.rcNormalPosition;
}
}  // namespace

TEST(MxWdwState, FirstRunKeepsTheDesignedPlaceAndClosingStoresIt) {
  TTempSettings settings;
  THeadlessSession s;
  // A panel along the top of the screen: placements are relative to the work area below it.
  s.Backend().SetMonitors({TMonitorInfo{Rect(0, 0, 1600, 900), Rect(0, 30, 1600, 900), true}});
  TSavedForm a = NewSavedForm(Rect(100, 100, 500, 400));
  s.Driver().Pump();
  // With nothing stored, the designed bounds are kept, and showing alone creates no key.
  EXPECT_EQ(a.Form->BoundsRect(), Rect(100, 100, 500, 400));
  EXPECT_FALSE(TRegistry(KEY_READ).KeyExists(kKey));
  a.Form->Free();
  // Top is stored as 70, the designed 100 minus the work area's top of 30, so positions are saved
  // relative to the work area. Left stays 100 because the work area starts at x 0.
  EXPECT_EQ(ReadStored(), (TStored{100, 70, 400, 300, 0}));
}

TEST(MxWdwState, ANormalWindowComesBackWhereTheUserLeftIt) {
  TTempSettings settings;
  {
    THeadlessSession s;
    TSavedForm a = NewSavedForm(Rect(100, 100, 500, 400));
    auto& d = s.Driver();
    const TRect frame = a.Form->FrameInsets();
    // The insets are added to the position and taken from the size, so the outer bounds land on
    // (150, 120) and 500 x 350, as the ASSERT confirms.
    d.Move(a.Form->Handle(), 150 + frame.Left, 120 + frame.Top);
    d.Resize(a.Form->Handle(), 500 - frame.Left - frame.Right, 350 - frame.Top - frame.Bottom);
    ASSERT_EQ(a.Form->BoundsRect(), Rect(150, 120, 650, 470));
    a.Form->Free();
  }
  EXPECT_EQ(ReadStored(), (TStored{150, 120, 500, 350, 0}));
  THeadlessSession s;
  // A different designed rectangle shows that the restored bounds come from the store.
  TSavedForm b = NewSavedForm(Rect(10, 10, 210, 110));
  s.Driver().Pump();
  EXPECT_EQ(b.Form->BoundsRect(), Rect(150, 120, 650, 470));
  EXPECT_EQ(b.Form->WindowState(), wsNormal);
}

TEST(MxWdwState, AMaximisedWindowComesBackMaximisedWithItsNormalRectangleBehindIt) {
  TTempSettings settings;
  {
    THeadlessSession s;
    TSavedForm a = NewSavedForm(Rect(100, 100, 500, 400));
    s.Driver().Pump();
    s.Driver().SetState(a.Form->Handle(), TWindowMode::Maximized);
    ASSERT_EQ(a.Form->WindowState(), wsMaximized);
    a.Form->Free();
  }
  // The stored rectangle is the normal one from before maximising, with State 2.
  EXPECT_EQ(ReadStored(), (TStored{100, 100, 400, 300, 2}));
  THeadlessSession s;
  TSavedForm b = NewSavedForm(Rect(10, 10, 210, 110));
  s.Driver().Pump();
  EXPECT_EQ(b.Form->WindowState(), wsMaximized);
  EXPECT_EQ(s.Backend().Window(b.Form->Handle())->State, TWindowMode::Maximized);
  // The stored rectangle sits behind the maximised window, so returning to normal lands on it.
  EXPECT_EQ(NormalRect(b.Form), Rect(100, 100, 500, 400));
  b.Form->SetWindowState(wsNormal);
  EXPECT_EQ(b.Form->BoundsRect(), Rect(100, 100, 500, 400));
}

TEST(MxWdwState, AMinimisedMainWindowWaitsThenMinimisesTheApplication) {
  TTempSettings settings;
  {
    THeadlessSession s;
    TSavedForm a = NewSavedForm(Rect(100, 100, 500, 400));
    Application->SetMainForm(a.Form);
    s.Driver().Pump();
    s.Driver().SetState(a.Form->Handle(), TWindowMode::Minimized);
    ASSERT_TRUE(Application->Iconic());
    a.Form->Free();
  }
  // State 1 is saved from the minimised application, with the normal rectangle unchanged.
  EXPECT_EQ(ReadStored(), (TStored{100, 100, 400, 300, 1}));
  THeadlessSession s;
  TSavedForm b = NewSavedForm(Rect(10, 10, 210, 110), false);
  Application->SetMainForm(b.Form);
  int minimised = 0;
  Application->OnMinimize = [&](TObject*) { ++minimised; };
  b.Form->Show();
  // At least 100 ms must pass between showing and the application going iconic, and OnMinimize
  // must fire exactly once.
  const std::uint64_t shown = GetTickCount64();
  EXPECT_EQ(b.Form->WindowState(), wsNormal);  // the state comes through the posted message
  s.Driver().Pump();
  EXPECT_GE(GetTickCount64() - shown, 100u);
  EXPECT_EQ(minimised, 1);
  EXPECT_TRUE(Application->Iconic());
  EXPECT_EQ(NormalRect(b.Form), Rect(100, 100, 500, 400));
  // Application is shared by all tests, so the handler that captures this test's locals is
  // removed.
  Application->OnMinimize = nullptr;
}

TEST(MxWdwState, OptionsFitIgnoreAndTheReadEvent) {
  TTempSettings settings;
  THeadlessSession s;
  s.Backend().SetMonitors({TMonitorInfo{Rect(0, 0, 1600, 900), Rect(0, 30, 1600, 900), true}});
  // The seeded record is left 300, top 10, a 5000-wide window, and the maximised state.
  WriteStored({300, 10, 5000, 300, 2});
  // Fitting the work area cuts the width and moves the left edge to 0.
  TSavedForm a = NewSavedForm(Rect(100, 100, 500, 400), false);
  a.Saver->SetOptions({woFitWorkArea});
  a.Saver->SetIgnoreState(true);
  // SetIgnoreState adds woIgnoreState to the set given to SetOptions, without replacing it.
  EXPECT_EQ(a.Saver->Options(), (TMxCCompWdwStateOptions{woFitWorkArea, woIgnoreState}));
  a.Form->Show();
  s.Driver().Pump();
  // Top 10 becomes 40 with the work area's 30 added, and the stored height 300 gives bottom 340.
  // The ignored state 2 leaves the form normal.
  EXPECT_EQ(a.Form->BoundsRect(), Rect(0, 40, 1600, 340));
  EXPECT_EQ(a.Form->WindowState(), wsNormal);
  // Saving is turned off before freeing, so the fitted bounds do not overwrite the store before
  // the next part.
  a.Saver->SetAutoSaveRestore(false);
  a.Form->Free();
  // Ignoring the size keeps the form's; a handler's MaxInt keeps the form's own value.
  WriteStored({200, 50, 700, 500, 0});
  TSavedForm b = NewSavedForm(Rect(100, 100, 500, 400), false);
  b.Saver->SetOptions({woIgnoreSize});
  b.Saver->OnReadWdwState = [&](TObject* sender, int& left, int&, int&, int&, int&) {
    EXPECT_EQ(sender, b.Saver);
    EXPECT_EQ(left, 200);
    left = MaxInt;
  };
  b.Form->Show();
  s.Driver().Pump();
  // Left stays the form's 100 because of the handler's MaxInt. Top is 50 plus the work area's 30,
  // and the size stays the designed 400 x 300.
  EXPECT_EQ(b.Form->BoundsRect(), Rect(100, 80, 500, 380));
}

TEST(MxWdwState, ValuesOfTheWrongTypeOrOutOfRangeAreIgnored) {
  TTempSettings settings;
  THeadlessSession s;
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    // Left is a string and Width is binary data, so neither is used. Height is never written, and
    // State 7 lies outside 0..2.
    reg.WriteString("Left", "far left");
    reg.WriteInteger("Top", 60);
    const char bytes[] = {1, 2, 3, 4};
    reg.WriteBinaryData("Width", bytes, 4);
    reg.WriteInteger("State", 7);
  }
  TSavedForm a = NewSavedForm(Rect(100, 100, 500, 400));
  s.Driver().Pump();
  // Only the integer Top is applied, giving rows 60..360 with the designed left and size.
  EXPECT_EQ(a.Form->BoundsRect(), Rect(100, 60, 500, 360));
  EXPECT_EQ(a.Form->WindowState(), wsNormal);
}

TEST(MxWdwState, TheKeyComesFromTheProgramAndTheFormUnlessSetOrChanged) {
  TTempSettings settings;
  THeadlessSession s;
  TForm* f = NewForm<TForm>(Application);
  f->SetName("Viewer");
  auto* saver = new TMxCCompRegWdwState(f);
  // By default the key is built under Software from the executable's file name and the form's
  // name, in HKEY_CURRENT_USER.
  EXPECT_EQ(saver->SubKey(), "\\Software\\" + ExtractFileName(Application->ExeName()) + "\\Window\\Viewer");
  EXPECT_EQ(saver->RootKey(), HKEY_CURRENT_USER);
  const std::string defaultKey = saver->SubKey();
  saver->SetAutoSaveRestore(true);
  // The handler receives the root and key before they are used and may change either; here it
  // redirects the save.
  saver->OnGetRegData = [](HKEY& root, std::string& key) {
    EXPECT_EQ(root, HKEY_CURRENT_USER);
    key = "Software\\Elsewhere";
  };
  f->SetBounds(20, 30, 300, 200);
  f->Show();
  f->Free();
  EXPECT_EQ(ReadStored("Software\\Elsewhere"), (TStored{20, 30, 300, 200, 0}));
  // The default key stays absent, so the handler's key replaced it instead of being written
  // alongside it.
  EXPECT_FALSE(TRegistry(KEY_READ).KeyExists(defaultKey));
}

TEST(MxWdwState, OnlyOneSaverOnAFormAndOnlyOnForms) {
  THeadlessSession s;
  TForm* f = NewForm<TForm>(Application);
  f->SetName("mainvwer");
  auto* first = new TMxCCompRegWdwState(f);
  first->SetName("MxRegWdwState");
  const int count = f->ComponentCount();
  try {
    // The second constructor throws, and the unchanged component count shows that it did not stay
    // registered with the form.
    new TMxCCompRegWdwState(f);
    FAIL() << "a second saver was accepted";
  } catch (const EKqCustomWdwState& e) {
    EXPECT_EQ(e.Message(), "Only one window state component is permitted on a form: MxRegWdwState is already present "
                           "on mainvwer");
  }
  EXPECT_EQ(f->ComponentCount(), count);
  TComponent plain(nullptr);
  // A missing owner and an owner that is not a form are both refused.
  for (TComponent* owner : {static_cast<TComponent*>(nullptr), &plain}) {
    try {
      new TMxCCompRegWdwState(owner);
      FAIL() << "a saver without a form was accepted";
    } catch (const EKqCustomWdwState& e) {
      EXPECT_EQ(e.Message(), "Window state components must be placed on a form");
    }
  }
  EXPECT_EQ(plain.ComponentCount(), 0);
}

TEST(MxWdwState, ARestoreAskedBeforeTheFirstShowingWaitsForIt) {
  TTempSettings settings;
  THeadlessSession s;
  WriteStored({40, 50, 300, 200, 0});
  TSavedForm a = NewSavedForm(Rect(100, 100, 500, 400), false);
  a.Saver->SetAutoSaveRestore(false);
  // A restore asked for before the form is first shown changes nothing yet; the stored bounds
  // apply at Show.
  a.Saver->Restore();
  EXPECT_EQ(a.Form->BoundsRect(), Rect(100, 100, 500, 400));
  a.Form->Show();
  EXPECT_EQ(a.Form->BoundsRect(), Rect(40, 50, 340, 250));
  // Without AutoSaveRestore nothing is saved.
  a.Form->SetBounds(0, 0, 100, 100);
  a.Form->Free();
  EXPECT_EQ(ReadStored(), (TStored{40, 50, 300, 200, 0}));
}

TEST(MxWdwState, AStoreThatCannotBeWrittenLosesTheValuesNotTheProgram) {
  TempDir dir;
  // A plain file stands where the config folder is expected, so nothing can be created beneath it
  // and every write to the store fails.
  FILE* file = std::fopen(dir.File("not-a-folder").c_str(), "w");
  ASSERT_TRUE(file);
  std::fclose(file);
  ScopedEnv env("XDG_CONFIG_HOME", dir.File("not-a-folder"));
  THeadlessSession s;
  TSavedForm a = NewSavedForm(Rect(100, 100, 500, 400));
  s.Driver().Pump();
  // Freeing saves the state, and the failed write must not escape as an exception.
  EXPECT_NO_THROW(a.Form->Free());
}
