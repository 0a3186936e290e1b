// Painting the reflection label and building its reflection.
#include <algorithm>

#include "kits/office/reflection/ReflLabel.h"
#include "kits/office/reflection/Reflection.h"
#include "platform/controls/Screen.h"
#include "platform/gdiplus/GPGraphics.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/SysUtils.h"

void TMxVorReflLabel::Paint() {
  PaintText();
  // A stale reflection is built from what was just drawn, then everything is painted again over it.
  if (!reflectionStale_ || Loading() || textHeight_ <= 0) return;
  BuildLabelReflection();
  PaintText();
}

void TMxVorReflLabel::PaintText() {
  SetCaption("");
  const TRect r = ClientRect();
  TCanvas* canvas = Canvas();
  if (!Transparent()) {
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Pen()->SetColor(Color());
    canvas->Rectangle(r);
  }
  canvas->Font()->Assign(Font());
  const std::string text = GetHTMLText();
  canvas->Brush()->SetColor(Color());
  if (reflectionBitmap_ && !reflectionStale_) {
    TGPGraphics graphics(canvas);
    graphics.DrawImage(reflectionBitmap_.get(), reflectionLeft_, textHeight_ + reflectionAxis_,
                       int(reflectionBitmap_->GetWidth()), int(reflectionBitmap_->GetHeight()));
  }
  const TPoint p = ScreenToClient(Mouse->CursorPos());
  THtmlRenderResult result;
  RenderHTML(canvas, text, r, p.X, p.Y, hoverAnchorIndex_, false, urlColor_, clNone, clNone, clGray, result);
}

void TMxVorReflLabel::BuildLabelReflection() {
  if (Loading() || textHeight_ <= 0) return;
  reflectionStale_ = false;
  const int h = textHeight_, w = textWidth_;
  reflectionLeft_ = 0;
  // The align attribute counts however it is spaced or written.
  std::string scan = LowerCase(GetHTMLText());
  std::erase(scan, ' ');
  if (scan.find("align=\"center\"") != std::string::npos) {
    reflectionLeft_ = Div(Width() - w, 2);
  } else if (scan.find("align=\"right\"") != std::string::npos) {
    reflectionLeft_ = Width() - w;
  }
  // What the label shows where the text lies: the text over what is behind it.
  TBitmap copy(std::max(w, 0), h, pf24bit);
  copy.Canvas()->SetCopyMode(cmSrcCopy);
  copy.Canvas()->CopyRect(Rect(0, 0, w, h), Canvas(), Rect(reflectionLeft_, 0, reflectionLeft_ + w, h));
  reflectionBitmap_ = BuildReflection([&copy](TStream& bytes) { copy.SaveToStream(bytes); }, w, h, reflection_,
                                      "Could not allocate memory for reflection Label");
}
