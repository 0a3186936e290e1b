#include <gtest/gtest.h>

#include "platform/controls/CustomControl.h"
#include "platform/controls/Form.h"
#include "platform/controls/ScrollBars.h"
#include "tests/support/HeadlessSession.h"

namespace {
// Logs its scroll messages as "code:pos" and its sizes.
class TScroller : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  std::vector<std::string> Log;
  std::vector<TPoint> Sizes;

 protected:
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_VSCROLL || message.Msg == WM_HSCROLL)
      Log.push_back(std::string(message.Msg == WM_VSCROLL ? "v" : "h") + std::to_string(LOWORD(message.WParam)) + ":" +
                    std::to_string(HIWORD(message.WParam)));
    if (message.Msg == WM_SIZE) Sizes.push_back(Point(LOWORD(message.LParam), HIWORD(message.LParam)));
    TCustomControl::WndProc(message);
  }
};

struct TScrollForm {
  TForm* Form;
  TScroller* View;  // 10,10 200x150
};

TScrollForm Build() {
  TScrollForm f;
  f.Form = NewForm<TForm>(Application);
  f.Form->SetBorderStyle(fbsNone);
  f.Form->SetBounds(0, 0, 300, 200);
  f.View = new TScroller(f.Form);
  f.View->SetParent(f.Form);
  f.View->SetBounds(10, 10, 200, 150);
  f.Form->Show();
  return f;
}

void SetRange(HWND h, int bar, int max, int page, UINT extra = 0) {
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE | extra;
  info.nMin = 0;
  info.nMax = max;
  info.nPage = UINT(page);
  SetScrollInfo(h, bar, &info, true);
}

std::string Code(const char* bar, int code, int pos = 0) {
  return std::string(bar) + std::to_string(code) + ":" + std::to_string(pos);
}
}  // namespace

TEST(ScrollBars, BarsShowWhenTheyCanScrollAndTakeTheirRoomFromTheClientArea) {
  THeadlessSession s;
  TScrollForm f = Build();
  HWND h = f.View->Handle();
  SetRange(h, SB_VERT, 999, 100);
  EXPECT_EQ(f.View->ClientWidth(), 200 - kScrollBarSize);
  SetRange(h, SB_HORZ, 999, 100);
  EXPECT_EQ(f.View->ClientHeight(), 150 - kScrollBarSize);
  EXPECT_EQ(f.View->Sizes.back(), Point(200 - kScrollBarSize, 150 - kScrollBarSize));
  // The position stays where a whole page still fits.
  EXPECT_EQ(SetScrollPos(h, SB_VERT, 950, true), 0);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 900);
  // A page as large as the range hides the bar; with SIF_DISABLENOSCROLL it stays, disabled.
  SetRange(h, SB_VERT, 99, 100);
  EXPECT_EQ(f.View->ClientWidth(), 200);
  SetRange(h, SB_HORZ, 99, 100, SIF_DISABLENOSCROLL);
  EXPECT_EQ(f.View->ClientHeight(), 150 - kScrollBarSize);
  ShowScrollBar(h, SB_BOTH, false);
  EXPECT_EQ(f.View->ClientRect(), Rect(0, 0, 200, 150));
  ShowScrollBar(h, SB_VERT, true);
  EXPECT_EQ(f.View->ClientWidth(), 200 - kScrollBarSize);
}

TEST(ScrollBars, ArrowsAndTrackSendLineAndPageCodesAndRepeatWhileHeld) {
  THeadlessSession s;
  TScrollForm f = Build();
  HWND v = f.View->Handle();
  SetRange(v, SB_VERT, 999, 100);
  auto& d = s.Driver();
  HWND h = f.Form->Handle();
  const int barX = 10 + 200 - kScrollBarSize / 2;
  d.MouseDown(h, barX, 10 + 150 - 4);
  d.Advance(249);
  EXPECT_EQ(f.View->Log, std::vector<std::string>{Code("v", SB_LINEDOWN)});
  d.Advance(1 + 50 * 3);  // repeats at 250, 300, 350 and 400 ms
  d.MouseUp(h, barX, 10 + 150 - 4);
  d.Advance(500);
  std::vector<std::string> expected(5, Code("v", SB_LINEDOWN));
  expected.push_back(Code("v", SB_ENDSCROLL));
  EXPECT_EQ(f.View->Log, expected);
  // The pointer off the arrow stops the repeat without ending the press.
  f.View->Log.clear();
  d.MouseDown(h, barX, 10 + 4);
  d.MouseMove(h, 100, 100);
  d.Advance(1000);
  d.MouseUp(h, 100, 100);
  EXPECT_EQ(f.View->Log, (std::vector<std::string>{Code("v", SB_LINEUP), Code("v", SB_ENDSCROLL)}));
  // Below the thumb (at the top) is a page down.
  f.View->Log.clear();
  d.Click(h, barX, 10 + 150 - kScrollBarSize - 5);
  EXPECT_EQ(f.View->Log, (std::vector<std::string>{Code("v", SB_PAGEDOWN), Code("v", SB_ENDSCROLL)}));
}

TEST(ScrollBars, DraggingTheThumbTracksAndEndsWithItsPosition) {
  THeadlessSession s;
  TScrollForm f = Build();
  HWND v = f.View->Handle();
  SetRange(v, SB_HORZ, 1000, 0);
  auto& d = s.Driver();
  HWND h = f.Form->Handle();
  const int barY = 10 + 150 - kScrollBarSize / 2;
  // The thumb sits at the left end of the track, right of the left arrow.
  const int start = 10 + kScrollBarSize + 2;
  d.MouseDown(h, start, barY);
  int trackDuring = -1;
  d.MouseMove(h, start + 40, barY);
  SCROLLINFO info;
  info.fMask = SIF_TRACKPOS | SIF_POS;
  GetScrollInfo(v, SB_HORZ, &info);
  trackDuring = info.nTrackPos;
  EXPECT_EQ(info.nPos, 0);  // the program moves the position, not the bar
  d.MouseMove(h, 500, barY);  // past the end: the last position
  d.MouseUp(h, 500, barY);
  ASSERT_GE(f.View->Log.size(), 4u);
  EXPECT_EQ(f.View->Log[0], Code("h", SB_THUMBTRACK, trackDuring));
  EXPECT_GT(trackDuring, 0);
  EXPECT_EQ(f.View->Log[1], Code("h", SB_THUMBTRACK, 1000));
  EXPECT_EQ(f.View->Log[2], Code("h", SB_THUMBPOSITION, 1000));
  EXPECT_EQ(f.View->Log[3], Code("h", SB_ENDSCROLL));
}
