// The framed combo box: type-ahead in the list styles on the fake clock,
// completion in the editable styles, read-only mode, state colours, the
// wheel, Tab on Enter, values, the frame controller and its painting.
#include <gtest/gtest.h>

#include "kits/framed/combobox/ComboBox.h"
#include "platform/controls/Form.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/WinApi.h"
#include "tests/kits/framed/FramedTestSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {
struct TComboForm {
  TForm* Form;
  TMxComboBox* Combo;
  TButton* Next;  // the next control in the tab order
  std::vector<std::string> Log;
  HWND Handle() const { return Form->Handle(); }
};

std::unique_ptr<TComboForm> Build(TComboBoxStyle style, std::initializer_list<const char*> items) {
  auto f = std::make_unique<TComboForm>();
  f->Form = NewForm<TForm>(Application);
  f->Form->SetBorderStyle(fbsNone);
  f->Form->SetBounds(100, 100, 300, 200);
  f->Combo = new TMxComboBox(f->Form);
  f->Combo->SetParent(f->Form);
  f->Combo->SetStyle(style);
  f->Combo->SetBounds(10, 10, 150, 21);
  for (const char* s : items) f->Combo->Items()->Add(s);
  f->Next = new TButton(f->Form);
  f->Next->SetParent(f->Form);
  f->Next->SetBounds(10, 100, 75, 25);
  TComboForm* raw = f.get();
  f->Combo->OnClick = [raw](TObject*) { raw->Log.push_back("click " + std::to_string(raw->Combo->ItemIndex())); };
  f->Combo->OnChange = [raw](TObject*) { raw->Log.push_back("change " + std::to_string(raw->Combo->ItemIndex())); };
  f->Combo->OnMatch = [raw](TObject*) { raw->Log.push_back("match " + std::to_string(raw->Combo->ItemIndex())); };
  f->Form->Show();
  f->Combo->SetFocus();
  return f;
}

const std::initializer_list<const char*> kColours = {"Black", "Gray", "White", "DarkBlue", "Maroon"};
const std::initializer_list<const char*> kTransitions = {"Default", "Carpet from Left", "Carpet from Top",
                                                          "Center In", "Center Out"};
using TLog = std::vector<std::string>;
}  // namespace

TEST(MxComboBox, TypeAheadInADropDownList) {
  THeadlessSession s;
  auto f = Build(csDropDownList, kColours);
  auto& d = s.Driver();
  TMxComboBox* c = f->Combo;
  d.Type("w");
  EXPECT_EQ(c->ItemIndex(), 2);
  EXPECT_EQ(f->Log, (TLog{"click 2", "change 2"}));
  d.Advance(1500);
  // Two letters within the pause make one prefix; each step is announced, the item staying the same.
  f->Log.clear();
  d.Type("d");
  d.Advance(1499);
  d.Type("a");
  EXPECT_EQ(c->ItemIndex(), 3);
  EXPECT_EQ(c->SearchText(), "da");
  EXPECT_EQ(f->Log, (TLog{"click 3", "change 3", "click 3", "change 3"}));
  // A letter that starts nothing beeps and changes nothing.
  const int beeps = s.Backend().Beeps();
  f->Log.clear();
  d.Type("x");
  EXPECT_EQ(s.Backend().Beeps(), beeps + 1);
  EXPECT_EQ(c->ItemIndex(), 3);
  EXPECT_EQ(c->SearchText(), "da");
  EXPECT_TRUE(f->Log.empty());
  // After a pause of 1500 ms a new prefix starts.
  d.Advance(1500);
  EXPECT_EQ(c->SearchText(), "");
  d.Type("d");
  d.Advance(1500);
  d.Type("m");
  EXPECT_EQ(c->ItemIndex(), 4);
  EXPECT_EQ(c->Text(), "Maroon");
  // Without the pause "dm" starts nothing.
  d.Advance(1500);
  d.Type("d");
  d.Type("m");
  EXPECT_EQ(c->ItemIndex(), 3);
}

TEST(MxComboBox, BackspaceAndEscInADropDownList) {
  THeadlessSession s;
  auto f = Build(csDropDownList, kColours);
  auto& d = s.Driver();
  TMxComboBox* c = f->Combo;
  d.Type("g");
  ASSERT_EQ(c->ItemIndex(), 1);
  f->Log.clear();
  d.Key(VK_BACK);
  EXPECT_EQ(c->ItemIndex(), 0);
  EXPECT_EQ(f->Log, (TLog{"click 0", "change 0"}));
  EXPECT_EQ(c->SearchText(), "");
  // Backspace with nothing typed beeps and selects the first item.
  d.Type("w");
  d.Advance(1500);
  const int beeps = s.Backend().Beeps();
  d.Key(VK_BACK);
  EXPECT_EQ(s.Backend().Beeps(), beeps + 1);
  EXPECT_EQ(c->ItemIndex(), 0);
  // Esc on the closed list selects the first item too.
  d.Type("m");
  f->Log.clear();
  d.Key(VK_ESCAPE);
  EXPECT_EQ(c->ItemIndex(), 0);
  EXPECT_EQ(f->Log, (TLog{"click 0", "change 0"}));
  // Esc that closes the dropped list changes nothing.
  d.Advance(1500);
  d.Type("w");
  d.Key(VK_F4);
  ASSERT_TRUE(c->DroppedDown());
  f->Log.clear();
  d.Key(VK_ESCAPE);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->ItemIndex(), 2);
  EXPECT_TRUE(f->Log.empty());
  // Without beeping, the rest is the same.
  c->SetBeepOnInvalidKey(false);
  const int quiet = s.Backend().Beeps();
  d.Type("q");
  EXPECT_EQ(s.Backend().Beeps(), quiet);
  EXPECT_EQ(c->ItemIndex(), 2);
}

TEST(MxComboBox, ReadOnlyIgnoresKeysClicksAndTheWheel) {
  THeadlessSession s;
  auto f = Build(csDropDownList, kColours);
  auto& d = s.Driver();
  TMxComboBox* c = f->Combo;
  c->SetItemIndex(1);
  c->SetReadOnlyColor(clYellow);
  c->SetFocusColor(clAqua);
  c->SetReadOnly(true);
  EXPECT_EQ(c->Color(), clAqua);  // focused: the focus colour unless ReadOnlyColorOnFocus
  c->SetReadOnlyColorOnFocus(true);
  EXPECT_EQ(c->Color(), clYellow);
  d.Type("w");
  d.Key(VK_DOWN);
  d.Click(f->Handle(), 150, 20);
  d.Wheel(f->Handle(), 50, 20, -120);
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_TRUE(f->Log.empty());
  // Not focused: the read-only colour.
  c->SetReadOnlyColorOnFocus(false);
  f->Next->SetFocus();
  EXPECT_EQ(c->Color(), clYellow);
  c->SetReadOnly(false);
  EXPECT_EQ(c->Color(), clWindow);
}

TEST(MxComboBox, StateColoursFollowEnabledAndFocus) {
  THeadlessSession s;
  auto f = Build(csDropDownList, kColours);
  TMxComboBox* c = f->Combo;
  c->SetFocusColor(clAqua);
  EXPECT_EQ(c->Color(), clAqua);
  f->Next->SetFocus();
  EXPECT_EQ(c->Color(), clWindow);
  c->SetDisabledColor(clSilver);
  c->SetEnabled(false);
  EXPECT_EQ(c->Color(), clSilver);
  c->SetEnabled(true);
  EXPECT_EQ(c->Color(), clWindow);
  // A colour set from outside is the new normal colour; the focus colour follows it when it was the same.
  c->SetFocusColor(clWindow);
  c->SetColor(clCream);
  EXPECT_EQ(c->FocusColor(), clCream);
  c->SetFocus();
  EXPECT_EQ(c->Color(), clCream);
}

TEST(MxComboBox, TheWheelStepsThroughTheItems) {
  THeadlessSession s;
  auto f = Build(csDropDownList, kColours);
  auto& d = s.Driver();
  TMxComboBox* c = f->Combo;
  const HWND h = f->Handle();
  d.Wheel(h, 50, 20, -120);  // down from nothing: the first item
  EXPECT_EQ(c->ItemIndex(), 0);
  EXPECT_EQ(f->Log, (TLog{"click 0", "change 0"}));
  f->Log.clear();
  d.Wheel(h, 50, 20, 120);  // up at the first item: stays, silently
  EXPECT_EQ(c->ItemIndex(), 0);
  EXPECT_TRUE(f->Log.empty());
  c->SetItemIndex(4);
  d.Wheel(h, 50, 20, -120);  // down at the last item: stays, silently
  EXPECT_EQ(c->ItemIndex(), 4);
  EXPECT_TRUE(f->Log.empty());
  d.Wheel(h, 50, 20, 120);
  EXPECT_EQ(c->ItemIndex(), 3);
  EXPECT_EQ(f->Log, (TLog{"click 3", "change 3"}));
}

TEST(MxComboBox, TabOnEnterMovesTheFocusOnlyWhileTheListIsClosed) {
  THeadlessSession s;
  auto f = Build(csDropDownList, kColours);
  auto& d = s.Driver();
  TMxComboBox* c = f->Combo;
  c->SetTabOnEnter(true);
  d.Key(VK_F4);
  d.Key(VK_DOWN);
  d.Key(VK_RETURN);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->ItemIndex(), 0);
  EXPECT_TRUE(c->Focused());
  d.Key(VK_RETURN);
  EXPECT_FALSE(c->Focused());
  EXPECT_TRUE(f->Next->Focused());
}

TEST(MxComboBox, CompletionInTheEditableStyle) {
  THeadlessSession s;
  auto f = Build(csDropDown, kTransitions);
  auto& d = s.Driver();
  TMxComboBox* c = f->Combo;
  d.Type("c");
  EXPECT_EQ(c->Text(), "Carpet from Left");
  EXPECT_EQ(c->SelStart(), 1);
  EXPECT_EQ(c->SelLength(), 15);
  EXPECT_EQ(c->ItemIndex(), 1);
  d.Type("e");
  EXPECT_EQ(c->Text(), "Center In");
  EXPECT_EQ(c->SelStart(), 2);
  EXPECT_EQ(c->SelLength(), 7);
  EXPECT_EQ(std::count(f->Log.begin(), f->Log.end(), "match 1"), 1);
  EXPECT_EQ(std::count(f->Log.begin(), f->Log.end(), "match 3"), 1);
  // A letter that completes nothing is typed after the letters typed so far.
  d.Type("x");
  EXPECT_EQ(c->Text(), "cex");
  EXPECT_EQ(c->SearchText(), "cex");
}

TEST(MxComboBox, KeepSearchCaseKeepsTheTypedLetters) {
  THeadlessSession s;
  auto f = Build(csDropDown, kTransitions);
  auto& d = s.Driver();
  f->Combo->SetKeepSearchCase(true);
  d.Type("CE");
  EXPECT_EQ(f->Combo->Text(), "CEnter In");
  EXPECT_EQ(f->Combo->SelStart(), 2);
  EXPECT_EQ(f->Combo->SelLength(), 7);
}

TEST(MxComboBox, WithoutAllowEditOnlyItemsCanBeTyped) {
  THeadlessSession s;
  auto f = Build(csDropDown, kTransitions);
  auto& d = s.Driver();
  TMxComboBox* c = f->Combo;
  c->SetAllowEdit(false);
  d.Type("c");
  ASSERT_EQ(c->Text(), "Carpet from Left");
  const int beeps = s.Backend().Beeps();
  d.Type("x");
  EXPECT_EQ(s.Backend().Beeps(), beeps + 1);
  EXPECT_EQ(c->Text(), "Carpet from Left");
  EXPECT_EQ(c->SearchText(), "c");
  // Delete does nothing unless everything is selected.
  d.Key(VK_DELETE);
  EXPECT_EQ(c->Text(), "Carpet from Left");
  c->SelectAll();
  d.Key(VK_DELETE);
  EXPECT_EQ(c->Text(), "");
}

TEST(MxComboBox, EmptyingTheEditStaysEmpty) {
  THeadlessSession s;
  auto f = Build(csDropDown, kTransitions);
  auto& d = s.Driver();
  TMxComboBox* c = f->Combo;
  d.Type("xy");
  EXPECT_EQ(c->Text(), "xy");
  d.Key(VK_BACK);
  d.Key(VK_BACK);
  EXPECT_EQ(c->Text(), "");
  // Text set by code completes too; deleting all of it leaves the edit empty.
  c->SetText("Cen");
  EXPECT_EQ(c->Text(), "Center In");
  c->SelectAll();
  d.Key(VK_DELETE);
  EXPECT_EQ(c->Text(), "");
}

TEST(MxComboBox, ValuesFollowTheItems) {
  THeadlessSession s;
  auto f = Build(csDropDownList, {"Black", "Gray", "White"});
  TMxComboBox* c = f->Combo;
  c->Values()->Add("#000000");
  c->Values()->Add("");
  c->Values()->Add("#FFFFFF");
  EXPECT_EQ(c->GetItemValue(0), "#000000");
  EXPECT_EQ(c->GetItemValue(1), "Gray");
  EXPECT_EQ(c->GetItemValue(7), "");
  c->SetItemIndex(1);
  EXPECT_EQ(c->GetValue(), "Gray");
  c->SetItemIndex(2);
  EXPECT_EQ(c->GetValue(), "#FFFFFF");
  c->SetValue("#000000");
  EXPECT_EQ(c->ItemIndex(), 0);
  // The same value again after code moved the selection still selects its item.
  c->SetItemIndex(2);
  c->SetValue("#000000");
  EXPECT_EQ(c->ItemIndex(), 0);
  c->SetValue("nothing");
  EXPECT_EQ(c->ItemIndex(), -1);
  // A change of the values list applies the current value again.
  c->SetItemIndex(2);
  c->Values()->SetStrings(0, "#FFFFFF");
  EXPECT_EQ(c->ItemIndex(), 0);
}

TEST(MxComboBox, AFrameControllerSetsThePublishedProperties) {
  THeadlessSession s;
  auto f = Build(csDropDownList, kColours);
  TMxComboBox* c = f->Combo;
  auto* controller = new TMxFrameController(f->Form);
  controller->BeginUpdate();
  controller->SetFrameVisible(true);
  controller->SetFrameStyle(fsFlatBold);
  controller->SetFrameColor(clRed);
  controller->SetFlatButtons(true);
  controller->SetDisabledColor(clSilver);
  controller->SetColor(clCream);
  controller->EndUpdate();
  controller->EndUpdate();  // one too many: stays at 0
  c->SetFrameControllerNotifications(kAllNotifications - TMxFrameControllerNotifications{fcpFrameColor});
  c->SetFrameController(controller);
  EXPECT_TRUE(c->FrameVisible());
  EXPECT_EQ(c->FrameStyle(), fsFlatBold);
  EXPECT_EQ(c->FrameColor(), clBtnShadow);
  EXPECT_TRUE(c->FlatButtons());
  EXPECT_EQ(c->DisabledColor(), clSilver);
  EXPECT_EQ(c->Color(), clCream);
  // One setting at a time afterwards, only the notified ones.
  controller->SetFrameStyle(fsFlat);
  EXPECT_EQ(c->FrameStyle(), fsFlat);
  controller->SetFrameColor(clBlue);
  EXPECT_EQ(c->FrameColor(), clBtnShadow);
  // Taking the parent's colour stops passing the controller's colour.
  controller->SetParentColor(true);
  EXPECT_TRUE(c->ParentColor());
  delete controller;
  EXPECT_EQ(c->FrameController(), nullptr);
}

namespace {
// A control that publishes frame properties but no FrameControllerNotifications.
class TPublishing : public TCustomControl, public IFrameControllerProperties {
 public:
  using TCustomControl::TCustomControl;
  std::vector<TMxFrameControllerProperty> Set;
  void SetFrameControllerProperty(TMxFrameControllerProperty which, const TMxFrameController&) override {
    Set.push_back(which);
  }
};
}  // namespace

TEST(MxComboBox, AControlWithoutNotificationsHearsEverySetting) {
  THeadlessSession s;
  TForm* f = NewForm<TForm>(Application);
  auto* controller = new TMxFrameController(f);
  auto* p = new TPublishing(f);
  controller->AddControl(p);
  EXPECT_EQ(p->Set, (std::vector<TMxFrameControllerProperty>{
                        fcpParentColor, fcpColor, fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus,
                        fcpFocusColor, fcpFlatButtonColor, fcpFlatButtons, fcpFrameColor, fcpFrameHotColor,
                        fcpFrameHotTrack, fcpFrameHotStyle, fcpFrameSides, fcpFrameStyle, fcpFrameVisible,
                        fcpFramingPreference}));
  p->Set.clear();
  controller->SetFrameHotTrack(true);  // also shows the frame
  EXPECT_EQ(p->Set, (std::vector<TMxFrameControllerProperty>{fcpFrameVisible, fcpFrameHotTrack}));
  // The controller's colour follows into its focus colour while they were the same.
  controller->SetColor(clRed);
  EXPECT_EQ(controller->FocusColor(), clRed);
  controller->RemoveControl(p);
  EXPECT_EQ(controller->ControlCount(), 0);
}

TEST(MxComboBox, FramedAndFlatLooks) {
  THeadlessSession s;
  TForm* form = NewForm<TForm>(Application);
  form->SetBorderStyle(fbsNone);
  form->SetBounds(0, 0, 200, 110);
  form->SetColor(clBtnFace);
  auto add = [&](int top) {
    auto* c = new TMxComboBox(form);
    c->SetParent(form);
    c->SetStyle(csDropDownList);
    c->SetBounds(10, top, 150, 21);
    for (const char* item : kColours) c->Items()->Add(item);
    c->SetItemIndex(3);
    return c;
  };
  add(5);
  auto* flat = add(35);
  flat->SetFrameVisible(true);
  flat->SetFrameColor(clNavy);
  flat->SetFlatButtons(true);
  auto* bold = add(65);
  bold->SetFrameVisible(true);
  bold->SetFrameStyle(fsFlatBold);
  bold->SetFrameColor(clRed);
  bold->SetFlatButtons(true);
  bold->SetFlatButtonColor(clSkyBlue);
  bold->SetFrameHotTrack(true);
  bold->SetFrameHotStyle(fsFlat);
  bold->SetFrameHotColor(clGreen);
  form->Show();
  auto& d = s.Driver();
  d.Pump();
  const HWND h = form->Handle();
  // The flat frame lies on the combo box's edge, the window's own edge replaced.
  EXPECT_EQ(d.Pixel(h, 10, 45), clNavy);
  EXPECT_EQ(d.Pixel(h, 159, 45), clNavy);
  EXPECT_EQ(d.Pixel(h, 11, 45), ColorToRGB(clWindow));
  // The flat button: the combo's colour with a black arrow.
  const int arrowX = 10 + 150 - 2 - GetSystemMetrics(SM_CXVSCROLL) / 2 - 1;
  bool arrow = false;
  for (int y = 35; y < 56; ++y)
    for (int x = arrowX - 4; x < arrowX + 6; ++x) arrow = arrow || d.Pixel(h, x, y) == clBlack;
  EXPECT_TRUE(arrow);
  EXPECT_EQ(d.Pixel(h, 158 - GetSystemMetrics(SM_CXVSCROLL) + 1, 38), ColorToRGB(clWindow));
  // Bold frame: two rings; hovering switches to the hot style and colour, and raises the button.
  EXPECT_EQ(d.Pixel(h, 10, 75), clRed);
  EXPECT_EQ(d.Pixel(h, 11, 75), clRed);
  SaveWindowPicture(s.Backend(), h, "mx_combos.png");
  d.MouseMove(h, 60, 75);
  EXPECT_EQ(d.Pixel(h, 10, 75), clGreen);
  EXPECT_EQ(d.Pixel(h, 11, 75), ColorToRGB(clWindow));
  SaveWindowPicture(s.Backend(), h, "mx_combos_hot.png");
}

TEST(MxComboBox, ControllerCopiesLoadingAndItsSettingsStore) {
  THeadlessSession s;
  auto f = Build(csDropDownList, kColours);
  TMxComboBox* c = f->Combo;
  auto* source = new TMxFrameController(f->Form);
  source->SetFrameVisible(true);
  source->SetFrameStyle(fsLowered);
  source->SetReadOnlyColor(clYellow);
  auto* controller = new TMxFrameController(f->Form);
  c->SetFrameController(controller);
  EXPECT_FALSE(c->FrameVisible());
  // Assigning copies every setting and brings the controls up to date once.
  controller->Assign(source);
  EXPECT_TRUE(controller->FrameVisible());
  EXPECT_TRUE(c->FrameVisible());
  EXPECT_EQ(c->FrameStyle(), fsLowered);
  EXPECT_EQ(c->ReadOnlyColor(), clYellow);
  // Hot tracking sets every side, except while loading; the end of loading
  // brings the controls up to date with everything.
  controller->SetFrameSides({sdTop});
  controller->BeginLoading();
  controller->SetFrameHotTrack(true);
  EXPECT_EQ(controller->FrameSides(), TSides{sdTop});
  EXPECT_TRUE(c->FrameHotTrack());
  EXPECT_EQ(c->FrameSides(), kAllSides);  // the combo box's own hot tracking took every side
  controller->Loaded();
  EXPECT_EQ(c->FrameSides(), TSides{sdTop});
  // The settings store is forgotten when it goes.
  auto* store = new TMxRegIniFile(f->Form);
  EXPECT_TRUE(store->SettingsChanged());
  EXPECT_EQ(store->RegKey(), hkeyCurrentUser);
  EXPECT_EQ(store->RegAccess(), TMxRegAccess{keyAllAccess});
  controller->SetRegIniFile(store);
  delete store;
  EXPECT_EQ(controller->RegIniFile(), nullptr);
}
