// The line routine: runs of text up to a blank or a tag, measured or drawn,
// word wrapping, and the tags between them.
#include "kits/office/html/HtmlAttributes.h"
#include "kits/office/html/HtmlRenderer.h"
#include "platform/graphics/Gdi.h"

namespace html_detail {

namespace {

// The next run: up to and including the first blank when wrapping and it
// comes before any "<", else the text before the first "<" (maybe empty), or
// all of the markup.
std::size_t RunLength(const std::string& markup, bool wordWrap) {
  const std::size_t lt = markup.find('<');
  const std::size_t sp = wordWrap ? markup.find(' ') : std::string::npos;
  if (sp != std::string::npos && (lt == std::string::npos || sp < lt)) return sp + 1;
  return lt == std::string::npos ? markup.size() : lt;
}

}  // namespace

std::string THtmlRenderer::HtmlRenderCore(std::string& markup, const TRect& rect, bool drawing, int lineIndent) {
  std::string consumed, lineSoFar;
  int trailingSpace = 0;
  drawing_ = drawing;
  lineDone_ = breakBefore_ = listItemSeen_ = false;
  textHit_ = pictureHit_ = false;
  advance_ = 0;
  R_ = rect;
  R_.Bottom -= subExtra_;
  W_ = R_;
  if (drawing) W_.Left += lineIndent;
  if (drawing && paragraphFill_) canvas_->FillRect({bounds_.Left, R_.Top, bounds_.Right, R_.Top + lineHeight_});

  while (!markup.empty() && !lineDone_ && !breakBefore_) {
    const std::size_t n = RunLength(markup, o_.WordWrap);
    if (n > 0) {
      std::string run = markup.substr(0, n);
      ReplaceRunEntities(run);
      const int h = TextHeight(run);
      if (subscript_ && subExtra_ < h / 4) subExtra_ = h / 4;
      if (superscript_ && supExtra_ < h / 4) supExtra_ = h / 4;
      if (lineHeight_ < h) lineHeight_ = h;
      if (hidden_) {
        if (measurePass_) r_.PlainText += run;
        markup.erase(0, n);
        continue;
      }
      int runWidth = 0;
      if (drawing) {
        DrawRun(run);
      } else {
        W_ = R_;
        DrawText(canvas_, run, W_, format_ | DT_CALCRECT);
        runWidth = W_.Right - W_.Left;
        advance_ += runWidth;
        const int x = o_.PointX - W_.Left;
        if (inAnchor_ && advance_ - runWidth <= x && x <= advance_) {
          textHit_ = true;
          if (o_.PointY > W_.Top) {
            r_.Anchor = anchorTarget_;
            anchorHitPending_ = true;
          }
        }
      }
      const int available = R_.Right - R_.Left - lineIndent;
      // A word split by tags is never broken.
      const bool fits = advance_ < available || runWidth >= available || (!lineSoFar.empty() && lineSoFar.back() != ' ');
      lineSoFar += run;
      if (fits || !o_.WordWrap) {
        // A run that moves to the next line is added there, so each run shows once.
        if (measurePass_) r_.PlainText += run;
        consumed.append(markup, 0, n);
        markup.erase(0, n);
        // Entities may have made the run shorter than its markup: then it ends in no blank.
        trailingSpace = run.size() >= n && run[n - 1] == ' ' ? canvas_->TextWidth(" ") : 0;
      } else {
        lineDone_ = true;
        advance_ -= runWidth;
      }
    }
    if (!markup.empty() && markup[0] == '<' && markup.size() <= 2) markup.clear();
    if (lineDone_ || markup.empty() || markup[0] != '<' || markup.size() < 3) continue;

    if (markup[1] == '/' && markup.size() > 3) ClosingTag(markup);
    else OpeningTag(markup);
    if (breakBefore_) break;
    const std::size_t close = markup.find('>');
    if (close == std::string::npos) {
      markup.clear();
    } else {
      consumed.append(markup, 0, close + 1);
      markup.erase(0, close + 1);
    }
  }

  advance_ -= trailingSpace;
  if (advance_ > r_.Width) r_.Width = advance_ + 2;
  // The focused anchor runs on past the line's end: frame this line's part.
  if (drawing && inAnchor_ && r_.LinkCount - 1 == o_.FocusLink) {
    focusRect_.Right = W_.Left;
    focusRect_.Bottom = W_.Bottom;
    DrawFocusFrame();
    focusRect_.Left = R_.Left + 1;
    focusRect_.Top = focusRect_.Bottom;
  }
  return consumed;
}

void THtmlRenderer::DrawFocusFrame() {
  InflateRect(focusRect_, 1, 1);
  DrawFocusRect(canvas_, focusRect_);
}

void THtmlRenderer::DrawRun(const std::string& run) {
  const unsigned format = format_ & ~DT_EXTERNALLEADING;
  if (superscript_) W_.Bottom -= supExtra_;
  if (subscript_) W_.Bottom += subExtra_;
  W_.Bottom -= raise_;
  if (shadow_) {
    const TColor color = canvas_->Font()->Color();
    OffsetRect(W_, o_.ShadowOffset, o_.ShadowOffset);
    canvas_->Font()->SetColor(o_.ShadowColor);
    DrawText(canvas_, run, W_, format);
    OffsetRect(W_, -o_.ShadowOffset, -o_.ShadowOffset);
    canvas_->Font()->SetColor(color);
  }
  DrawText(canvas_, run, W_, format);
  DrawText(canvas_, run, W_, format_ | DT_CALCRECT);
  if (inAnchor_ && r_.LinkCount - 1 == o_.FocusLink) r_.FocusAnchor = anchorTarget_;
  if (errorMark_) DrawErrorMark();
  W_ = {W_.Right, R_.Top, R_.Right, R_.Bottom};
}

// A red zigzag of 2-pixel steps under the run, its phase fixed by the x position.
void THtmlRenderer::DrawErrorMark() {
  canvas_->Pen()->SetColor(clRed);
  canvas_->Pen()->SetWidth(1);
  const int x0 = W_.Left / 2 * 2;
  int phase = x0 % 4 == 0 ? 2 : 0;
  const int y = R_.Bottom - 1;
  canvas_->MoveTo(x0, y + phase);
  for (int x = x0; x < W_.Right; x += 2) {
    phase = 2 - phase;
    canvas_->LineTo(x + 2, y + phase);
  }
}

}  // namespace html_detail
