// The group box: where the caption and image go, the client area its
// children get, and the frame it paints with the caption over the line, over
// its parent or its own colour.
#include <gtest/gtest.h>

#include <string>

#include "kits/office/groupbox/GroupBox.h"
#include "platform/controls/Application.h"
#include "platform/controls/ImageList.h"
#include "platform/graphics/Gdi.h"
#include "tests/kits/framed/FramedTestSupport.h"
#include "tests/kits/office/ChoicesSupport.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {
constexpr TColor kFace = 0x00FF00;  // the form, so that what the box leaves shows
constexpr TColor kFrame = 0x0000FF;

// Every box gets the kFrame border, so frame pixels can be found by exact colour.
TMxVorGroupBox* NewBox(TForm* form, const TRect& bounds, const std::string& caption) {
  auto* b = new TMxVorGroupBox(form);
  b->SetParent(form);
  b->SetBoundsRect(bounds);
  b->SetCaption(caption);
  b->SetBorderColor(kFrame);
  return b;
}

// The caption's size as the window system's text functions give it in the dialogs' font.
TSize CaptionSize(const std::string& caption) {
  // With DT_CALCRECT, DrawText only measures, shrinking r to the text's extent without drawing.
  // Height -11 asks GDI for a character height of 11 pixels.
  TCanvas dc;
  dc.Font()->SetName("Tahoma");
  dc.Font()->SetHeight(-11);
  TRect r = Rect(0, 0, 1000, 100);
  DrawText(&dc, caption, r, DT_CALCRECT | DT_SINGLELINE);
  return {r.Width(), r.Height()};
}
}  // namespace

TEST(GroupBox, TheCaptionAndImageStandAtTheirPlace) {
  THeadlessSession s;
  TForm* form = ChoicesForm(320, 200);
  TMxVorGroupBox* box = NewBox(form, Rect(10, 10, 210, 110), "Caption");
  const TSize t = CaptionSize("Caption");
  TImageList images(form);
  images.SetWidth(16);
  images.SetHeight(20);
  struct TCase {
    TCaptionPosition Position;
    bool Image;
    int Left;  // the rectangle's left edge; its width follows from the contents
    bool Top;
  };
  // w is the bare caption width. wi adds a 16-pixel image and a 3-pixel gap in front of the text.
  const int w = t.cx, wi = 16 + 3 + t.cx;
  // For the 200-wide box, left captions start at 8, right ones at 200 - 8 - width, and centred
  // ones at (200 - width) / 2. For example, a width of 40 gives 152 and 80.
  const TCase cases[] = {
      {cpTopLeft, false, 8, true},           {cpTopRight, false, 200 - 8 - w, true},
      {cpTopCenter, false, (200 - w) / 2, true}, {cpBottomLeft, false, 8, false},
      {cpBottomRight, false, 200 - 8 - w, false}, {cpBottomCenter, false, (200 - w) / 2, false},
      {cpTopLeft, true, 8, true},            {cpBottomRight, true, 200 - 8 - wi, false},
  };
  for (const TCase& c : cases) {
    // Encodes the case as position times 10 plus 1 when it has an image.
    SCOPED_TRACE(int(c.Position) * 10 + c.Image);
    box->SetCaptionPosition(c.Position);
    box->SetImages(c.Image ? &images : nullptr);
    box->SetImageIndex(c.Image ? 0 : -1);
    // The rectangle is as tall as the taller of the text and the 20-pixel image, plus 2. Bottom
    // captions end at the box's 100-pixel bottom.
    const int h = (c.Image ? std::max(t.cy, 20) : t.cy) + 2;
    const int width = c.Image ? wi : w;
    const TRect expected = c.Top ? Rect(c.Left, 0, c.Left + width, h) : Rect(c.Left, 100 - h, c.Left + width, 100);
    EXPECT_EQ(box->GetCaptionRect(), expected);
  }
  box->SetImages(nullptr);
  // Removing the list also clears the index to -1.
  EXPECT_EQ(box->ImageIndex(), -1) << "no list, no image";
  box->SetCaptionPosition(cpTopCenter);
  // At a width of 20, (20 - w) / 2 turns negative for any caption wider than 20.
  box->SetWidth(20);
  EXPECT_LT(box->GetCaptionRect().Left, 0) << "a caption wider than the box starts left of it";
}

TEST(GroupBox, ChildrenAreAlignedInsideTheFrameAndOffTheCaption) {
  struct TCase {
    MxVorGroupBox::TBorderStyle Style;
    bool Ctl3D;
    TCaptionPosition Position;
    const char* Caption;
    int Frame;
  };
  // Frame widths expected: bsNone 1, single 2 in 3-D and 1 flat, double 4 in 3-D and 2 flat. The
  // caption's position and text leave the width unchanged.
  const TCase cases[] = {
      {MxVorGroupBox::bsNone, true, cpTopLeft, "Caption", 1},
      {MxVorGroupBox::bsSingle, true, cpTopLeft, "Caption", 2},
      {MxVorGroupBox::bsSingle, false, cpTopLeft, "Caption", 1},
      {MxVorGroupBox::bsDouble, true, cpTopLeft, "Caption", 4},
      {MxVorGroupBox::bsDouble, false, cpTopLeft, "Caption", 2},
      {MxVorGroupBox::bsDouble, true, cpBottomCenter, "Caption", 4},
      {MxVorGroupBox::bsDouble, true, cpTopLeft, "", 4},
  };
  const int captionHeight = CaptionSize("Caption").cy + 2;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Style) + " " + std::to_string(c.Ctl3D) + " " + std::to_string(c.Position));
    THeadlessSession s;
    TForm* form = ChoicesForm(320, 200);
    TMxVorGroupBox* box = NewBox(form, Rect(10, 10, 210, 110), c.Caption);
    box->SetBorderStyle(c.Style);
    box->SetCtl3D(c.Ctl3D);
    box->SetCaptionPosition(c.Position);
    auto* child = new TCustomControl(form);
    child->SetParent(box);
    child->SetAlign(alClient);
    EXPECT_EQ(box->FrameWidth(), c.Frame);
    // The caption side is inset by the larger of the caption height and the frame, plus 1. The
    // other sides are inset by the frame plus 1. With the empty caption and a double 3-D frame,
    // both come to 5.
    const int band = std::max(*c.Caption ? captionHeight : 0, c.Frame) + 1;
    const int edge = c.Frame + 1;
    // The cases use only cpTopLeft and cpBottomCenter, so "not top" here means a bottom caption.
    const bool top = c.Position == cpTopLeft;
    // With alClient, the child fills the box's client area inside the 200 x 100 box.
    EXPECT_EQ(child->BoundsRect(), Rect(edge, top ? band : edge, 200 - edge, 100 - (top ? edge : band)));
  }
}

TEST(GroupBox, TheFrameRunsBehindTheCaptionAndUnbrokenWithoutOne) {
  THeadlessSession s;
  TForm* form = ChoicesForm(320, 240);
  form->SetColor(kFace);
  TMxVorGroupBox* top = NewBox(form, Rect(10, 10, 130, 70), "Caption");
  TMxVorGroupBox* bare = NewBox(form, Rect(150, 10, 270, 70), "");
  TMxVorGroupBox* bottom = NewBox(form, Rect(10, 90, 130, 150), "");
  bottom->SetCaptionPosition(cpBottomLeft);
  TMxVorGroupBox* opaque = NewBox(form, Rect(150, 90, 270, 150), "");
  opaque->SetTransparent(false);
  opaque->SetParentColor(false);
  opaque->SetColor(clYellow);
  s.Driver().Pump();
  // A picture of the whole form, so box coordinates get the box's offset added, such as 10 for the
  // top box.
  auto shot = WindowPicture(s.Backend(), form->Handle());
  auto at = [&](int x, int y) { return PixelColor(*shot, x, y); };

  const TRect c = top->GetCaptionRect();
  // The frame's top line runs at half the caption height.
  const int line = 10 + top->CaptionHeight() / 2;
  // Frame pixels lie two to the left of the caption rectangle and one to the right of its end.
  // Every pixel from c.Left - 1 up to c.Right must be free of the frame.
  EXPECT_EQ(at(10 + c.Left - 2, line), kFrame);
  EXPECT_EQ(at(10 + c.Right + 1, line), kFrame);
  for (int x = c.Left - 1; x < c.Right + 1; ++x) EXPECT_NE(at(10 + x, line), kFrame) << "under the caption, x " << x;
  EXPECT_EQ(at(10, 69), kFrame) << "the left side down to the bottom";
  EXPECT_EQ(at(60, 40), kFace) << "the parent shows inside";

  const int bareLine = 10 + bare->CaptionHeight() / 2;
  // Without a caption, the line runs unbroken across the full 120 pixels.
  for (int x = 150; x < 270; ++x) EXPECT_EQ(at(x, bareLine), kFrame) << x;
  // Row 149 is the last row of the bottom box.
  for (int x = 10; x < 130; ++x) EXPECT_EQ(at(x, 149), kFrame) << "bottom place without caption: the client bottom";
  // The row just above the bottom box still shows the form.
  EXPECT_EQ(at(60, 89), kFace);
  EXPECT_EQ(at(200, 120), ColorToRGB(clYellow)) << "not transparent: the box's own fill";
}

TEST(GroupBox, DoubleFramesPaintTheirTwoLines) {
  THeadlessSession s;
  TForm* form = ChoicesForm(200, 100);
  form->SetColor(kFace);
  TMxVorGroupBox* raised = NewBox(form, Rect(10, 10, 90, 70), "");
  raised->SetBorderStyle(MxVorGroupBox::bsDouble);
  TMxVorGroupBox* flat = NewBox(form, Rect(100, 10, 180, 70), "");
  flat->SetBorderStyle(MxVorGroupBox::bsDouble);
  flat->SetCtl3D(false);
  s.Driver().Pump();
  auto shot = WindowPicture(s.Backend(), form->Handle());
  // Half the caption height of an empty caption places the top line.
  const int line = 10 + raised->CaptionHeight() / 2;
  // Down the left side of the 3-D frame: grey, white, grey, white; of the flat one: frame, face, frame.
  EXPECT_EQ(PixelColor(*shot, 10, 40), ColorToRGB(clGray));
  EXPECT_EQ(PixelColor(*shot, 11, 40), ColorToRGB(clWhite));
  EXPECT_EQ(PixelColor(*shot, 12, 40), ColorToRGB(clGray));
  EXPECT_EQ(PixelColor(*shot, 13, 40), ColorToRGB(clWhite));
  EXPECT_EQ(PixelColor(*shot, 14, 40), kFace);
  EXPECT_EQ(PixelColor(*shot, 100, 40), kFrame);
  EXPECT_EQ(PixelColor(*shot, 101, 40), kFace);
  EXPECT_EQ(PixelColor(*shot, 102, 40), kFrame);
  EXPECT_EQ(PixelColor(*shot, 50, line), ColorToRGB(clGray)) << "the top line";
  EXPECT_EQ(raised->Version(), "1.0.0.1");
}
