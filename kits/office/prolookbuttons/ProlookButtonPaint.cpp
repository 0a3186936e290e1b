// The shared control's painting: the parent under it, the glyph, the caption
// (embossed when disabled) and the dotted focus frame around the caption.
#include "kits/office/base/FocusFrame.h"
#include "kits/office/base/SystemFont.h"
#include "kits/office/html/HtmlRender.h"
#include "kits/office/prolookbuttons/ProlookButton.h"
#include "platform/controls/ParentBackground.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Resources.h"

THtmlRenderOptions TProlookButtonControl::CaptionOptions() {
  // Ellipsis turns word wrap off. All renders share one picture cache, which CM_TEXTCHANGED
  // clears.
  THtmlRenderOptions o;
  o.Images = images_;
  o.ShadowOffset = shadowOffset_;
  o.ShadowColor = shadowColor_;
  o.LinkColor = urlColor_;
  o.WordWrap = !ellipsis_;
  o.PictureContainer = pictureContainer_;
  o.PictureCache = &pictureCache_;
  return o;
}

std::string TProlookButtonControl::RenderCaption(int x, int y) {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  TRect r = ClientRect();
  // The offset is always (17, 4), whatever CaptionIndent, glyph side or PlaceCaption would give
  // when painting.
  r.Left += 17;
  r.Top += 4;
  THtmlRenderOptions o = CaptionOptions();
  o.PointX = x;
  o.PointY = y;
  o.HitTestOnly = true;
  THtmlRenderResult found;
  // The anchor counts only when the renderer reports a hit at the point; otherwise the result is
  // empty.
  return HtmlRenderText(canvas, Caption(), r, o, found) ? found.Anchor : std::string();
}

void TProlookButtonControl::DrawGlyph(TCanvas* canvas) {
  // The name is the prefix, then C or U, then D when pressed or else H when hot. Pressed wins over
  // hot, so a pressed, checked radio glyph is "MxEMZOFRCD".
  std::string name = GlyphPrefix();
  name += ShowsChecked() ? "C" : "U";
  if (down_) {
    name += "D";
  } else if (hot_) {
    name += "H";
  }
  TBitmap glyph;
  glyph.LoadFromResourceName(HInstance, name);
  glyph.SetTransparent(true);
  glyph.SetTransparentMode(tmAuto);
  const TRect client = ClientRect();
  int top = 4;
  if (buttonVertAlign_ == tlCenter) {
    // Example: a client height of 20 and a glyph height of 12 give 10 - 6 = 4.
    top = (client.Bottom - client.Top) / 2 - glyph.Height() / 2;
  } else if (buttonVertAlign_ == tlBottom) {
    top = client.Bottom - glyph.Height() - BottomGlyphGap();
  }
  // A right-side glyph stands one pixel in from the right edge.
  const int left = GlyphAtRight() ? client.Right - glyph.Width() - 1 : 0;
  canvas->Draw(left, top, &glyph);
}

void TProlookButtonControl::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Font()->Assign(Font());
  if (paintParentBackground_ || HasGetLocaleInfoEx()) PaintParentBackground(this, canvas, false);
  DrawGlyph(canvas);

  TRect r = ClientRect();
  if (GlyphAtRight()) {
    r.Left = 0;
    r.Right -= CaptionIndent();
  } else {
    r.Left += CaptionIndent();
  }
  r.Top += 4;
  PlaceCaption(r);
  THtmlRenderOptions o = CaptionOptions();
  THtmlRenderOptions measuring = o;
  measuring.HitTestOnly = true;
  THtmlRenderResult size;
  // The first pass only measures. Its width and height place a right-to-left caption and size the
  // focus frame.
  HtmlRenderText(canvas, Caption(), r, measuring, size);
  // Example: r.Right 117 and a measured width 50 give r.Left 64, so the text ends 3 pixels short
  // of the right edge.
  if (UseRightToLeftAlignment()) r.Left = r.Right - size.Width - 3;

  THtmlRenderResult drawn;
  if (Enabled()) {
    HtmlRenderText(canvas, Caption(), r, o, drawn);
  } else {
    // When disabled, the caption is drawn white one pixel down and right, then grey in place,
    // which gives the embossed look.
    TRect raised = r;
    OffsetRect(raised, 1, 1);
    canvas->Font()->SetColor(clWhite);
    o.LinkColor = 0xFFFFFF;
    HtmlRenderText(canvas, Caption(), raised, o, drawn);
    canvas->Font()->SetColor(clGray);
    o.LinkColor = 0x808080;
    HtmlRenderText(canvas, Caption(), r, o, drawn);
  }
  if (focused_) {
    // The frame wraps the measured text plus 3 pixels, not the whole caption rectangle.
    r.Right = r.Left + size.Width + 3;
    r.Bottom = r.Top + size.Height;
    DrawFocusFrameDotted(canvas, r, clBlack);
  }
}
