// The info box: its texts and places, the home-page link, the keyboard hook off while it shows and on after,
// slides going on behind it, and hotkey lists that name exactly the keys of the key map.
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/HomePage.h"
#include "app/InfoBox.h"
#include "app/KeyboardHook.h"
#include "engine/view/View.h"
#include "kits/framed/label/Label.h"
#include "kits/framed/panel/Panel.h"
#include "kits/office/reflection/ReflImage.h"
#include "kits/office/reflection/ReflLabel.h"
#include "kits/office/rtflabel/RTFLabel.h"
#include "kits/png/imagebutton/ImageButton.h"
#include "platform/backend/VirtualKeys.h"
#include "platform/controls/Application.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/Timers.h"
#include "tests/app/ViewerTestSupport.h"

namespace {

// A piece of a list item: its text and whether it is a key mark (dark red) and bold.
struct TRun {
  std::string Text;
  bool Red;
  bool Bold;
  bool operator==(const TRun&) const = default;
};

void PrintTo(const TRun& r, std::ostream* os) { *os << '"' << r.Text << '"' << (r.Red ? " red" : "") << (r.Bold ? " bold" : ""); }

// The items of a list: the text after each bullet up to its paragraph's end, cut into runs where
// the colour or weight changes. Reads the few control words the lists use.
std::vector<std::vector<TRun>> ListItems(const std::string& rtf) {
  std::vector<std::vector<TRun>> items;
  const std::string bullet = "{\\pntext\\f1\\'B7\\tab}";
  for (std::size_t at = rtf.find(bullet); at != std::string::npos; at = rtf.find(bullet, at)) {
    at += bullet.size();
    const std::size_t end = rtf.find("\\par", at);
    std::vector<TRun> runs;
    bool red = false, bold = false;
    std::string text;
    const auto flush = [&] {
      const std::size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
      if (first != std::string::npos) runs.push_back({text.substr(first, last - first + 1), red, bold});
      text.clear();
    };
    for (std::size_t i = at; i < end;) {
      // A group of the list's numbering ({\* ...}) holds no text of the item.
      if (rtf.compare(i, 3, "{\\*") == 0) {
        int depth = 0;
        do depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        while (++i < end && depth > 0);
        continue;
      }
      if (rtf[i] == '{' || rtf[i] == '}') {
        ++i;
        continue;
      }
      if (rtf[i] != '\\') {
        text += rtf[i++];
        continue;
      }
      std::size_t j = i + 1;
      while (j < end && rtf[j] != '\\' && rtf[j] != ' ' && rtf[j] != '{' && rtf[j] != '}') ++j;
      const std::string word = rtf.substr(i + 1, j - i - 1);
      flush();
      if (word == "cf1" || word == "cf0") red = word == "cf1";
      if (word == "b" || word == "b0") bold = word == "b";
      i = j < end && rtf[j] == ' ' ? j + 1 : j;
    }
    flush();
    items.push_back(runs);
    at = end;
  }
  return items;
}

TRun Mark(const char* text) { return {text, true, true}; }
TRun Plain(const char* text) { return {text, false, false}; }

// What a key changed: the picture, the zoom read-out, the shown size, the window, the slideshow,
// the program's end.
struct TViewerState {
  std::string File;
  std::string Zoom;
  int Width;
  int Height;
  TWindowState Window;
  bool Slideshow;
  bool Ending;
  bool operator==(const TViewerState&) const = default;
};

void PrintTo(const TViewerState& s, std::ostream* os) {
  *os << s.File << " " << s.Zoom << " " << s.Width << "x" << s.Height << " window " << s.Window << " slideshow "
      << s.Slideshow << " ending " << s.Ending;
}

TViewerState StateNow() {
  return {mainvwer->pnloaded->Caption(),       mainvwer->zstat->Caption(), mainvwer->tampil->ImageWidth(),
          mainvwer->tampil->ImageHeight(),     mainvwer->WindowState(),    mainvwer->tmre->Enabled(),
          Application->Terminated()};
}

// The key marks of the lists and the keys the key map acts on; keypad ones come from the keypad.
struct TListedKey {
  const char* Mark;
  std::uint16_t Key;
  bool Keypad;
  std::uint16_t Before;  // a key pressed first so that this one has something to do, or 0
};

void PrintTo(const TListedKey& k, std::ostream* os) { *os << k.Mark; }

const TListedKey kListedKeys[] = {
    {"(ENTER)", VK_RETURN, false, 0}, {"(LEFT)", VK_LEFT, false, 0},   {"(RIGHT)", VK_RIGHT, false, 0},
    {"(SPACE)", VK_SPACE, false, 0},  {"(UP)", VK_UP, false, 0},       {"(DOWN)", VK_DOWN, false, 0},
    {"(R)", 'R', false, 0},           {"(E)", 'E', false, 0},          {"( + )", VK_ADD, true, 0},
    {"( - )", VK_SUBTRACT, true, 0},  {"(A)", 'A', false, 0},          {"( / )", VK_DIVIDE, true, 0},
    {"(F)", 'F', false, 'A'},         {"( * )", VK_MULTIPLY, true, 'A'}, {"(M)", 'M', false, 0},
    {"(N)", 'N', false, 'M'},         {"(X)", 'X', false, 0},          {"(ESC)", VK_ESCAPE, false, 0},
};

class TInfoBoxTest : public TViewerTest {
 protected:
  // Clicks the Info button; the box runs its modal loop until it closes.
  void ClickInfo() {
    const TPoint info = FormPoint(mainvwer->btinfo, 17, 18);
    Driver().Click(mainvwer->Handle(), info.X, info.Y);
  }
  // Inside the box: Enter on its focused Ok. Without the focus the test fails and the box is
  // closed all the same, so the modal loop ends.
  void PressOk() {
    EXPECT_TRUE(finfo->btn1->Focused());
    if (finfo->btn1->Focused()) {
      Driver().Key(VK_RETURN);
    } else {
      finfo->Close();
    }
  }
};

}  // namespace

// The lists hold the items as the box gives them, each key mark bold and dark red except the
// slash, which is red and not bold.
TEST(InfoBoxLists, ItemsAndKeyMarks) {
  const std::vector<std::vector<TRun>> first = {
      {Plain("Start/Stop Slideshow"), Mark("(ENTER)")},
      {Plain("Previous Image"), Mark("(LEFT)")},
      {Plain("Next Image"), Mark("(RIGHT)"), Plain("or"), Mark("(SPACE)")},
      {Plain("Jump to First Image"), Mark("(UP)")},
      {Plain("Jump to Last Image"), Mark("(DOWN)")},
      {Plain("Rotate View Clockwise"), Mark("(R)")},
      {Plain("Rotate View Unclockwise"), Mark("(E)")},
  };
  const std::vector<std::vector<TRun>> second = {
      {Plain("ZoomIn View"), Mark("( + )")},
      {Plain("ZoomOut View"), Mark("( - )")},
      {Plain("Actual Size View"), Mark("(A)"), Plain("or"), {"( / )", true, false}},
      {Plain("Auto Fit View"), Mark("(F)"), Plain("or"), Mark("( * )")},
      {Plain("Maximize Viewer Window"), Mark("(M)")},
      {Plain("Restore Viewer Window"), Mark("(N)")},
      {Plain("Close Viewer"), Mark("(X)"), Plain("or"), Mark("(ESC)")},
  };
  EXPECT_EQ(ListItems(HotkeyListRtf(0)), first);
  EXPECT_EQ(ListItems(HotkeyListRtf(1)), second);
  // Red is red 192, green 53, blue 37; the bullets are the Symbol face's; Arial 8 points.
  for (int list : {0, 1}) {
    const std::string text = HotkeyListRtf(list);
    EXPECT_NE(text.find("{\\colortbl ;\\red192\\green53\\blue37;}"), std::string::npos);
    EXPECT_NE(text.find("{\\f1\\fnil\\fcharset2 Symbol;}"), std::string::npos);
    EXPECT_NE(text.find("\\fi-200\\li200\\f0\\fs16"), std::string::npos);
  }
}

// Every key mark of the lists is a key of the map, and the map has no other.
TEST(InfoBoxLists, NameTheKeysOfTheKeyMap) {
  std::vector<std::string> marks;
  for (int list : {0, 1})
    for (const auto& item : ListItems(HotkeyListRtf(list)))
      for (const TRun& run : item)
        if (run.Red) marks.push_back(run.Text);
  std::vector<std::string> listed;
  for (const TListedKey& k : kListedKeys) listed.push_back(k.Mark);
  EXPECT_EQ(marks, listed);
}

class TListedKeyTest : public TViewerTest, public ::testing::WithParamInterface<TListedKey> {};

// Each listed key acts: on the middle picture of three, fitted, it changes what the viewer shows.
TEST_P(TListedKeyTest, Acts) {
  Start({ThreePictures() + "B.psd"});
  const TListedKey& k = GetParam();
  if (k.Before) Driver().Key(k.Before);
  Settle();
  const TViewerState before = StateNow();
  if (k.Keypad) {
    Driver().Keypad(k.Key);
  } else {
    Driver().Key(k.Key);
  }
  Application->ProcessMessages();
  Settle();
  EXPECT_NE(StateNow(), before);
  EXPECT_TRUE(errors_.empty()) << Errors();
}

INSTANTIATE_TEST_SUITE_P(Keys, TListedKeyTest, ::testing::ValuesIn(kListedKeys),
                         [](const ::testing::TestParamInfo<TListedKey>& info) { return std::to_string(info.index); });

// Every key the lists do not name, on the main keyboard and the keypad with NumLock on, leaves
// the viewer as it was, fitted and at actual size (where the other zoom button shows).
TEST_F(TViewerTest, KeysTheListsDoNotNameDoNothing) {
  Start({ThreePictures() + "B.psd"});
  std::set<std::uint16_t> listed;
  for (const TListedKey& k : kListedKeys) listed.insert(k.Key);
  const auto press = [&](std::uint16_t key, bool keypad) {
    const TViewerState before = StateNow();
    if (keypad) {
      Driver().Keypad(key);
    } else {
      Driver().Key(key);
    }
    Application->ProcessMessages();
    Settle();
    EXPECT_EQ(StateNow(), before) << (keypad ? "keypad " : "key ") << key;
  };
  for (bool actualSize : {false, true}) {
    if (actualSize) Driver().Key('A');
    Settle();
    ASSERT_EQ(mainvwer->btfitzs->Visible(), actualSize);
    // The codes below Backspace are the mouse buttons'.
    for (std::uint16_t key = VK_BACK; key < 0xFF; ++key)
      if (!listed.count(key)) press(key, false);
    Driver().SetNumLock(true);
    for (std::uint16_t key = VK_NUMPAD0; key <= VK_NUMPAD9; ++key) press(key, true);
    press(VK_DECIMAL, true);
    Driver().SetNumLock(false);
  }
  EXPECT_TRUE(errors_.empty()) << Errors();
}

// The box as designed, shown over the window's centre with the hook off and Ok focused; Enter
// on Ok closes it, the hook is on again and Right steps.
TEST_F(TInfoBoxTest, TheInfoBox) {
  Start({ThreePictures() + "a.png"});
  ASSERT_NE(finfo, nullptr);
  EXPECT_FALSE(finfo->Visible());
  bool looked = false;
  session_->Backend().WhenIdle([&] {
    looked = true;
    EXPECT_TRUE(finfo->Visible());
    EXPECT_EQ(finfo->Caption(), "Program Info");
    EXPECT_EQ(finfo->ClientWidth(), 390);
    EXPECT_EQ(finfo->ClientHeight(), 292);
    EXPECT_EQ(finfo->BorderStyle(), fbsSingle);
    EXPECT_TRUE(finfo->BorderIcons().Empty());
    EXPECT_EQ(finfo->Left(), mainvwer->Left() + (mainvwer->Width() - finfo->Width()) / 2);
    EXPECT_EQ(finfo->Top(), mainvwer->Top() + (mainvwer->Height() - finfo->Height()) / 2);
    EXPECT_EQ(finfo->Font()->Name(), "Tahoma");
    // The program's icon, as on the main window.
    const std::vector<TIconImage>& icon = session_->Backend().Window(finfo->Handle())->Icon;
    const std::vector<TIconImage>& main = session_->Backend().Window(mainvwer->Handle())->Icon;
    EXPECT_FALSE(icon.empty());
    EXPECT_EQ(icon.size(), main.size());
    for (std::size_t i = 0; i < icon.size() && i < main.size(); ++i) EXPECT_EQ(icon[i].Argb, main[i].Argb) << i;
    EXPECT_EQ(finfo->MxPanel2->BoundsRect(), Bounds(0, 0, 390, 121));
    EXPECT_EQ(finfo->MxPanel2->BorderOuter(), fsLowered);
    const struct {
      TMxLabel* Label;
      TRect Bounds;
      const char* Text;
    } credits[] = {{finfo->MxLabel1, Bounds(58, 39, 103, 13), "PNG and PSD Viewer"},
                   {finfo->MxLabel2, Bounds(58, 54, 46, 13), "Freeware"},
                   {finfo->MxLabel3, Bounds(308, 22, 59, 13), "\xC2\xA9 Marlox"}};
    for (const auto& c : credits) {
      EXPECT_EQ(c.Label->Parent(), finfo->MxPanel2) << c.Text;
      EXPECT_EQ(c.Label->BoundsRect(), c.Bounds) << c.Text;
      EXPECT_EQ(c.Label->Caption(), c.Text);
      EXPECT_EQ(c.Label->Alignment(), taCenter) << c.Text;
      EXPECT_TRUE(c.Label->Transparent()) << c.Text;
    }
    EXPECT_EQ(finfo->MxLabel3->Font()->Color(), clGray);
    const struct {
      TMxVorReflLabel* Label;
      TWinControl* Parent;
      TRect Bounds;
      std::string Html;
      int Height;
      TColor Color;
      int Reflection;
    } headings[] = {
        {finfo->MxVorReflLabel1, finfo->MxPanel2, Bounds(58, 20, 185, 25), "Marlox Pixolen v1.0", -13, clWindowText, 150},
        {finfo->MxVorReflLabel2, finfo->MxPanel2, Bounds(57, 73, 57, 25),
         "<a href=\"" + HomePageAddress() + "\" title=\"Marlox Freeware\">Homepage</a>", -11, clWindowText, 500},
        {finfo->MxVorReflLabel3, finfo, Bounds(18, 134, 185, 25), "Program's Hotkeys Info :", -13, 0xBD4B06, 150},
    };
    for (const auto& h : headings) {
      SCOPED_TRACE(h.Html);
      EXPECT_EQ(h.Label->Parent(), h.Parent);
      EXPECT_EQ(h.Label->BoundsRect(), h.Bounds);
      EXPECT_EQ(h.Label->GetHTMLText(), h.Html);
      EXPECT_EQ(h.Label->Font()->Name(), "Tahoma");
      EXPECT_EQ(h.Label->Font()->Height(), h.Height);
      EXPECT_EQ(h.Label->Font()->Color(), h.Color);
      EXPECT_EQ(h.Label->Reflection(), h.Reflection);
      EXPECT_EQ(h.Label->ReflectionAxis(), -5);
    }
    EXPECT_EQ(finfo->MxVorReflLabel2->URLColor(), TColor(0xA00000));
    EXPECT_EQ(finfo->MxVorReflLabel2->Hint(), "Marlox Freeware");
    EXPECT_EQ(finfo->MxVorReflImage1->BoundsRect(), Bounds(18, 21, 32, 52));
    EXPECT_EQ(finfo->MxVorReflImage1->ReflectionAxis(), -2);
    EXPECT_EQ(finfo->MxVorReflImage1->Picture()->Width(), 32);
    const TMxVorRTFLabel* lists[] = {finfo->MxVorRTFLabel1, finfo->MxVorRTFLabel2};
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(lists[i]->BoundsRect(), Bounds(i == 0 ? 18 : 209, 165, 185, 119));
      EXPECT_EQ(lists[i]->RichText(), HotkeyListRtf(i));
      EXPECT_FALSE(lists[i]->WordWrap());
    }
    EXPECT_EQ(finfo->btn1->Caption(), "&Ok");
    EXPECT_EQ(finfo->btn1->BoundsRect(), Bounds(292, 66, 75, 25));
    EXPECT_EQ(finfo->ActiveControl(), finfo->btn1);
    EXPECT_FALSE(mainvwer->FHook->Active());
    // The hook is off: Right goes to the box, not to the viewer.
    Driver().Key(VK_RIGHT);
    EXPECT_EQ(ShownWidth(), 1600);
    PressOk();
  });
  ClickInfo();
  EXPECT_TRUE(looked);
  EXPECT_FALSE(finfo->Visible());
  EXPECT_TRUE(mainvwer->FHook->Active());
  Driver().Key(VK_RIGHT);
  EXPECT_EQ(ShownWidth(), 800);

  // Shown again: Ok clicked closes it as well.
  session_->Backend().WhenIdle([&] {
    EXPECT_FALSE(mainvwer->FHook->Active());
    Driver().Click(finfo->Handle(), 292 + 37, 66 + 12);
  });
  ClickInfo();
  EXPECT_FALSE(finfo->Visible());
  EXPECT_TRUE(mainvwer->FHook->Active());
  EXPECT_TRUE(errors_.empty()) << Errors();
}

// "Homepage" runs the desktop's opener once, with the address as its one argument.
TEST_F(TInfoBoxTest, TheHomepageLinkRunsTheOpenerWithTheAddress) {
  FakeOpener();
  Start();
  session_->Backend().WhenIdle([&] {
    TMxVorReflLabel* link = finfo->MxVorReflLabel2;
    const TPoint p = link->ClientToScreen(Point(link->TextWidth() / 2, link->TextHeight() / 2));
    const TPoint origin = finfo->ClientToScreen(Point(0, 0));
    Driver().Click(finfo->Handle(), p.X - origin.X, p.Y - origin.Y);
    EXPECT_EQ(Opened(), std::multiset<std::string>{HomePageAddress() + "\n"});
    PressOk();
  });
  ClickInfo();
  EXPECT_FALSE(finfo->Visible());
  EXPECT_TRUE(errors_.empty()) << Errors();
}

// A running slideshow goes on behind the box; closing it, Enter stops the slideshow again.
TEST_F(TInfoBoxTest, SlidesGoOnBehindTheInfoBox) {
  Start({ThreePictures() + "a.png"});
  Driver().Key(VK_RETURN);
  ASSERT_TRUE(mainvwer->tmre->Enabled());
  session_->Backend().WhenIdle([&] {
    Driver().Advance(4000);
    EXPECT_EQ(ShownWidth(), 800);
    Driver().Advance(4000);
    EXPECT_EQ(ShownWidth(), 320);
    EXPECT_TRUE(mainvwer->tmre->Enabled());
    // The slides leave the keys with the box.
    PressOk();
  });
  ClickInfo();
  EXPECT_TRUE(mainvwer->tmre->Enabled());
  Driver().Key(VK_RETURN);
  EXPECT_FALSE(mainvwer->tmre->Enabled());
  EXPECT_TRUE(errors_.empty()) << Errors();
}
