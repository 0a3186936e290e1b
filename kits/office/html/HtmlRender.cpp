/*
 * HtmlRenderText builds one THtmlRenderer per call that holds the canvas, bounds, options and
 * result. Render saves the canvas's font and brush and resets the result. It then turns the text
 * into markup and runs LineLoop. For each line, LineLoop runs HtmlRenderCore twice: first to
 * measure, then to place and draw from the same starting state. RestoreCanvas puts the font and
 * brush back, also when an exception passes through.
 */
#include "kits/office/html/HtmlRender.h"

#include "kits/office/html/HtmlAttributes.h"
#include "kits/office/html/HtmlDrawing.h"
#include "kits/office/html/HtmlRenderer.h"
#include "kits/office/html/HtmlText.h"
#include "platform/graphics/Gdi.h"

namespace html_detail {

THtmlRenderer::THtmlRenderer(TCanvas* canvas, const TRect& bounds, const THtmlRenderOptions& options,
                             THtmlRenderResult& result)
    : canvas_(canvas), bounds_(bounds), o_(options), r_(result) {}

// A clear brush reads as clNone and SetBrush turns clNone back into a clear brush, so saving and
// setting a brush round-trips.
TColor THtmlRenderer::SavedBrush() const {
  return canvas_->Brush()->Style() == bsClear ? clNone : canvas_->Brush()->Color();
}

void THtmlRenderer::SetBrush(TColor color) {
  canvas_->Brush()->SetColor(color);
  canvas_->Brush()->SetStyle(color == clNone ? bsClear : bsSolid);
}

bool THtmlRenderer::Render(const std::string& text) {
  // Three copies of the starting font are kept: baseFont_ is restored at the end, while
  // measureFont_ and placeFont_ carry each pass's font changes from one line to the next.
  baseFont_.Assign(canvas_->Font());
  measureFont_.Assign(canvas_->Font());
  placeFont_.Assign(canvas_->Font());
  entryBrushColor_ = canvas_->Brush()->Color();
  entryBrushStyle_ = canvas_->Brush()->Style();
  background_ = entryBrushColor_;
  anchorFontColor_ = highlightFontColor_ = baseFont_.Color();
  canvas_->Brush()->SetColor(clNone);
  r_.Width = r_.Height = r_.LinkCount = 0;
  r_.PlainText.clear();
  r_.FocusAnchor.clear();
  r_.MouseLink = -1;
  lineRect_ = bounds_;
  lineRect_.Left += 1;
  SetBkMode(canvas_, TRANSPARENT);
  format_ = DT_BOTTOM | DT_SINGLELINE | DT_EXPANDTABS | DT_EXTERNALLEADING;
  // With " & " in the text, ampersands are drawn as written; without it, "&&" shows one "&".
  if (text.find(" & ") != std::string::npos) format_ |= DT_NOPREFIX;
  if (!o_.WordWrap) format_ |= DT_END_ELLIPSIS;
  try {
    // Entities are replaced first, so "&amp;" has already become "&&" before the later steps see
    // the text.
    LineLoop(LineBreaksToBR(HtmlUnwrapHashTag(ReplaceTextEntities(text)), true));
  } catch (...) {
    RestoreCanvas();
    throw;
  }
  // An empty text still measures one line of height.
  if (r_.Height == 0) r_.Height = TextHeight("gh");
  RestoreCanvas();
  return result_;
}

void THtmlRenderer::LineLoop(std::string markup) {
  while (!markup.empty()) {
    const std::size_t before = markup.size();
    // The measuring pass: it consumes the line, finds its height and width.
    canvas_->Font()->Assign(&measureFont_);
    // The line's starting state is kept so the placing pass can start from it again; anchors,
    // links, lists, picture numbers, shadow and hidden state all change while the line is
    // measured.
    const bool inAnchor = inAnchor_;
    const std::string anchorTarget = anchorTarget_;
    const int linkCount = r_.LinkCount, listLevel = listLevel_, pictureCounter = pictureCounter_;
    subscript_ = superscript_ = false;
    const bool shadow = shadow_, hidden = hidden_;
    subExtra_ = supExtra_ = raise_ = 0;
    lineHeight_ = TextHeight("gh");
    const int gh = lineHeight_;
    measurePass_ = true;
    std::string line = HtmlRenderCore(markup, lineRect_, false, lineIndent_);
    measureFont_.Assign(canvas_->Font());
    // The placing pass starts the line from the same state; measuring alone
    // carries the measured state on, as drawing would.
    if (!o_.MeasureOnly) {
      inAnchor_ = inAnchor;
      anchorTarget_ = anchorTarget;
      r_.LinkCount = linkCount;
      listLevel_ = listLevel;
      pictureCounter_ = pictureCounter;
      shadow_ = shadow;
      hidden_ = hidden;
      subscript_ = superscript_ = false;
    }
    lineHeight_ += o_.LineSpacing;

    // The placing pass draws (or hit-tests) the consumed line where its alignment puts it.
    TRect placed = lineRect_;
    // Alignment 1 pushes the line right and 2 centres it, only when it is narrower than the
    // rectangle. With lineRect_ from 10 to 210 and advance_ at 120, right alignment starts at 90
    // and centring at 10 + 40 = 50.
    if (alignment_ == 1 && lineRect_.Right - advance_ > lineRect_.Left) {
      placed.Left = lineRect_.Right - advance_;
    } else if (alignment_ == 2 && lineRect_.Right - lineRect_.Left - advance_ > 0) {
      placed.Left += (lineRect_.Right - lineRect_.Left - advance_) / 2;
    }
    placed.Left += paragraphIndent_;
    placed.Bottom = placed.Top + lineHeight_ + subExtra_ + supExtra_;
    if (!o_.MeasureOnly) {
      canvas_->Font()->Assign(&placeFont_);
      measurePass_ = false;
      HtmlRenderCore(line, placed, !o_.HitTestOnly, lineIndent_);
      const int bottom = placed.Bottom - raise_;
      // A text hit from the measuring pass counts only when the point also lies within one text
      // height above the raised bottom of the placed line.
      if (textHit_ && bottom - TextHeight("gh") < o_.PointY && o_.PointY < bottom) result_ = true;
      if (pictureHit_) result_ = true;
      lineIndent_ = nextLineIndent_;
      placeFont_.Assign(canvas_->Font());
    }

    const int step = lineHeight_ + subExtra_ + supExtra_;
    lineRect_.Top += step;
    r_.Height += step;
    // The line that crosses the bottom is drawn; nothing after it.
    if (!o_.MeasureOnly && lineRect_.Top + gh > lineRect_.Bottom) break;
    // A line that consumed no markup stops the loop, so malformed markup cannot loop for ever.
    if (markup.size() >= before) break;
  }
}

void THtmlRenderer::RestoreCanvas() {
  // The rotated font is undone first, so the font selected back below is the canvas's own.
  RestoreAngledFont(canvas_, rotatedReplaced_);
  canvas_->Brush()->SetColor(entryBrushColor_);
  canvas_->Brush()->SetStyle(entryBrushStyle_);
  SetBkMode(canvas_, TRANSPARENT);
  canvas_->Font()->Assign(&baseFont_);
  // Selecting the handle again makes the device context use the restored font.
  SelectObject(canvas_, canvas_->Font()->Handle());
}

}  // namespace html_detail

bool HtmlRenderText(TCanvas* canvas, const std::string& text, const TRect& bounds, const THtmlRenderOptions& options,
                    THtmlRenderResult& result) {
  // A fresh renderer per call keeps no state between calls.
  html_detail::THtmlRenderer renderer(canvas, bounds, options, result);
  return renderer.Render(text);
}
