/*
 * Lays out rich text paragraphs line by line and draws them on a canvas. TLayout walks each
 * paragraph's runs and resolves each distinct format to a cached font once. It gathers text into
 * pieces of one font at pixel offsets along the current line, and tabs and line breaks close the
 * open piece. FinishLine takes the line's height from every font met on it, draws the pieces with
 * the alignment shift and moves down; a line that would pass the rectangle's bottom is not drawn,
 * and that stops all remaining paragraphs. DrawRichText runs this inside a saved device state,
 * clipped to the rectangle.
 */
#include "platform/richtext/RichTextLayout.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/text/FontDetails.h"
#include "platform/graphics/text/FontEngine.h"
#include "platform/rtl/Arith.h"

namespace {

constexpr int kTwipsPerInch = 1440;
// The default tab stops fall every half inch.
constexpr int kDefaultTabTwips = 720;

struct TResolvedFont {
  TRichTextFormat Format;
  HFONT Handle;
  TFontDesc Desc;
  TFontMetrics Metrics;
  TColor Color = clBlack;
};

// A stretch of one font's text placed on a line.
struct TPiece {
  int Font = 0;
  int X = 0;
  std::string Text;
};

class TLayout {
 public:
  TLayout(TCanvas* dc, const TRect& rect, const TRichTextDefaults& defaults, bool wordWrap, int dpiX, int dpiY)
      : dc_(dc), rect_(rect), defaults_(defaults), wordWrap_(wordWrap), dpiX_(dpiX), dpiY_(dpiY),
        tabStep_(std::max(1, MulDiv(kDefaultTabTwips, dpiX, kTwipsPerInch))), y_(rect.Top) {}

  // Lays the paragraph out and draws its lines; false once a line did not fit.
  bool Paragraph(const TRichTextParagraph& p);
  int Lines() const { return lines_; }

 private:
  // Converts horizontal twips at dpiX; 720 twips at 96 dpi are 48 pixels.
  int Px(int twips) const { return MulDiv(twips, dpiX_, kTwipsPerInch); }
  int FontOf(const TRichTextFormat& format);
  bool Runs(const std::vector<TRichTextRun>& runs);
  bool Text(int font, std::string_view text);
  void Append(int font, std::string_view text, int width, int inkWidth);
  void Tab(int font);
  void ClosePiece();
  bool NewLine();
  bool FinishLine();

  TCanvas* dc_;
  TRect rect_;
  const TRichTextDefaults& defaults_;
  bool wordWrap_;
  int dpiX_;
  int dpiY_;
  int tabStep_;
  std::vector<TResolvedFont> fonts_;

  // The paragraph.
  int lineStart_ = 0;  // where lines after the first start
  int limit_ = 0;      // where lines end
  // The hanging indent's tab stop on the first line, or -1 for none; NewLine clears it so later
  // lines use only the regular stops.
  int hangingStop_ = -1;
  int markFont_ = 0;
  TRichTextAlign align_ = rtaLeft;
  // The line, in pixels from the rectangle's left.
  std::vector<TPiece> pieces_;
  std::vector<int> lineFonts_;  // fonts met on the line, pieces' and tabs'
  TPiece piece_;
  bool pieceOpen_ = false;
  int x_ = 0;
  // The right end of the line's visible text, leaving out trailing blanks; centre and right
  // alignment measure from it.
  int inkRight_ = 0;
  // Tells whether the line holds a nonblank character yet; an overflowing word moves to a new line
  // only when this is set.
  bool lineHasInk_ = false;
  int y_;
  int lines_ = 0;
};

// Searches the cache linearly by format equality, so each distinct format creates one font handle
// for the whole drawing. Fields the format leaves unset keep defaults_.Font.
int TLayout::FontOf(const TRichTextFormat& format) {
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i].Format == format) return int(i);
  LOGFONT font = defaults_.Font;
  if (!format.Face.empty()) font.lfFaceName = format.Face;
  // A negative lfHeight asks for that character height; 24 half points at 96 dpi give MulDiv(24,
  // 96, 144) = 16, so the height is -16.
  if (format.HalfPoints > 0) font.lfHeight = -MulDiv(format.HalfPoints, dpiY_, 2 * 72);
  if (format.Bold) font.lfWeight = FW_BOLD;
  if (format.Italic) font.lfItalic = 1;
  if (format.Underline) font.lfUnderline = 1;
  TResolvedFont resolved;
  resolved.Format = format;
  resolved.Handle = CreateFontIndirect(font);
  resolved.Desc = FontDescOf(font);
  resolved.Metrics = FontEngine::Metrics(resolved.Desc);
  resolved.Color = format.Color == clNone ? defaults_.Color : format.Color;
  fonts_.push_back(std::move(resolved));
  return int(fonts_.size() - 1);
}

bool TLayout::Paragraph(const TRichTextParagraph& p) {
  // This can be negative when the hanging indent is larger than the left indent; it is clamped to
  // 0 further down.
  const int first = Px(p.LeftIndent + p.FirstIndent);
  lineStart_ = std::max(0, Px(p.LeftIndent));
  limit_ = rect_.Width() - Px(p.RightIndent);
  // With a hanging indent, the first tab on the first line jumps to the left indent, where the
  // following lines start.
  hangingStop_ = p.FirstIndent < 0 ? lineStart_ : -1;
  align_ = p.Align;
  // The mark's font gives an empty line its height.
  markFont_ = FontOf(p.Mark);
  x_ = inkRight_ = std::max(0, first);
  if (!p.Bullet.empty()) {
    if (!Runs(p.Bullet)) return false;
    // The bullet's tab is taken in its last run's font, so that font counts toward the first
    // line's height.
    Tab(FontOf(p.Bullet.back().Format));
  }
  // FinishLine closes the last line even when it is empty, so an empty paragraph still takes one
  // line of the mark's height.
  return Runs(p.Runs) && FinishLine();
}

bool TLayout::Runs(const std::vector<TRichTextRun>& runs) {
  for (const TRichTextRun& run : runs) {
    const int font = FontOf(run.Format);
    std::string_view text = run.Text;
    while (!text.empty()) {
      // Each run is split at tabs and line breaks, and the text between them goes through Text.
      const std::size_t stop = text.find_first_of("\t\n");
      if (!Text(font, text.substr(0, stop))) return false;
      if (stop == std::string_view::npos) break;
      if (text[stop] == '\t') {
        Tab(font);
      } else {
        // The font is noted so that a line emptied by a break still takes this font's height.
        lineFonts_.push_back(font);
        if (!NewLine()) return false;
      }
      text.remove_prefix(stop + 1);
    }
  }
  return true;
}

bool TLayout::Text(int font, std::string_view text) {
  if (text.empty()) return true;
  // at[k] is used as the width of the text's first k bytes, so at.back() is the width of the whole
  // text.
  const std::vector<int> at = FontEngine::Advances(fonts_[std::size_t(font)].Desc, text);
  if (!wordWrap_) {
    // Without wrap the whole stretch becomes one piece, and the clip cuts off whatever passes the
    // right edge.
    Append(font, text, at.back(), at.back());
    return true;
  }
  std::size_t i = 0;
  while (i < text.size()) {
    // A word and the blanks after it.
    std::size_t wordEnd = text.find(' ', i);
    if (wordEnd == std::string_view::npos) wordEnd = text.size();
    std::size_t end = text.find_first_not_of(' ', wordEnd);
    if (end == std::string_view::npos) end = text.size();
    // ink is the word's width without its trailing blanks, so those blanks may run past limit_
    // without forcing a break.
    const int ink = at[wordEnd] - at[i];
    // A word that overflows a line that already holds text goes to the next line and is measured
    // again there.
    if (x_ + ink > limit_ && lineHasInk_) {
      if (!NewLine()) return false;
      continue;
    }
    // Only a nonempty word is split; blanks that already pass limit_ at a line's start fall
    // through and are appended as they are.
    if (x_ + ink > limit_ && wordEnd > i) {
      // Wider than a whole line: as many letters as fit, at least one.
      auto boundary = [&](std::size_t k) { return k >= text.size() || (std::uint8_t(text[k]) & 0xC0) != 0x80; };
      // k starts after the first whole character, so at least one character is placed even when it
      // alone overflows.
      std::size_t k = i + 1;
      while (k < wordEnd && !boundary(k)) ++k;
      for (std::size_t next = k; next < wordEnd;) {
        ++next;
        while (next < wordEnd && !boundary(next)) ++next;
        // Stops at the first character that would pass limit_; with limit 100, x_ 0 and advances
        // 40, 80, 120, the first two characters are kept.
        if (x_ + at[next] - at[i] > limit_) break;
        k = next;
      }
      Append(font, text.substr(i, k - i), at[k] - at[i], at[k] - at[i]);
      i = k;
      // The line is broken only when text follows, and the rest of the word continues on the new
      // line.
      if (i < text.size() && !NewLine()) return false;
      continue;
    }
    // The piece includes the trailing blanks, so x_ moves past them while inkRight_ stops at the
    // word's end.
    Append(font, text.substr(i, end - i), at[end] - at[i], ink);
    i = end;
  }
  return true;
}

void TLayout::Append(int font, std::string_view text, int width, int inkWidth) {
  // A change of font closes the open piece, so each piece is drawn with one font.
  if (pieceOpen_ && piece_.Font != font) ClosePiece();
  if (!pieceOpen_) {
    piece_ = TPiece{font, x_, {}};
    pieceOpen_ = true;
  }
  piece_.Text += text;
  if (inkWidth > 0 || width > 0) {
    inkRight_ = std::max(inkRight_, x_ + inkWidth);
    lineHasInk_ = lineHasInk_ || inkWidth > 0;
  }
  x_ += width;
}

void TLayout::Tab(int font) {
  ClosePiece();
  lineFonts_.push_back(font);
  if (hangingStop_ > x_) {
    x_ = hangingStop_;
  } else {
    // Moves to the next multiple of tabStep_ strictly past x_; with a step of 48, both x_ 48 and
    // x_ 50 go to 96. A negative x_ counts as 0.
    x_ = (std::max(x_, 0) / tabStep_ + 1) * tabStep_;
  }
}

void TLayout::ClosePiece() {
  if (!pieceOpen_) return;
  lineFonts_.push_back(piece_.Font);
  pieces_.push_back(std::move(piece_));
  pieceOpen_ = false;
}

bool TLayout::NewLine() {
  if (!FinishLine()) return false;
  // Lines after the first start at the left indent, not at the first-line indent.
  x_ = inkRight_ = lineStart_;
  hangingStop_ = -1;
  return true;
}

bool TLayout::FinishLine() {
  ClosePiece();
  // A line with no text and no tabs takes the paragraph mark's height.
  if (lineFonts_.empty()) lineFonts_.push_back(markFont_);
  int ascent = 0, descent = 0;
  for (int f : lineFonts_) {
    ascent = std::max(ascent, fonts_[std::size_t(f)].Metrics.Ascent);
    descent = std::max(descent, fonts_[std::size_t(f)].Metrics.Descent);
  }
  // A line that fits only partly is not drawn, and returning false stops everything below it.
  const bool fits = y_ + ascent + descent <= rect_.Bottom;
  if (fits) {
    int shift = 0;
    // The shift is measured from inkRight_, so trailing blanks do not push aligned text left;
    // limit 500 with ink ending at 300 gives a centre shift of 100.
    if (align_ != rtaLeft) shift = std::max(0, limit_ - inkRight_) / (align_ == rtaCenter ? 2 : 1);
    for (const TPiece& piece : pieces_) {
      const TResolvedFont& font = fonts_[std::size_t(piece.Font)];
      SelectObject(dc_, font.Handle);
      SetTextColor(dc_, font.Color);
      // Each piece is lowered by its ascent's difference from the tallest, so all fonts share one
      // baseline.
      TextOut(dc_, rect_.Left + shift + piece.X, y_ + ascent - font.Metrics.Ascent, piece.Text);
    }
    y_ += ascent + descent;
    ++lines_;
  }
  // The line state is cleared even when the line did not fit.
  pieces_.clear();
  lineFonts_.clear();
  lineHasInk_ = false;
  return fits;
}

}  // namespace

int DrawRichText(TCanvas* dc, const TRichTextDocument& document, const TRect& rect, const TRichTextDefaults& defaults,
                 bool wordWrap, int dpiX, int dpiY) {
  if (!dc || rect.Width() <= 0 || rect.Height() <= 0) return 0;
  // The saved state lets the clip, background mode, text alignment and the fonts selected while
  // drawing all be restored afterwards.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, rect.Left, rect.Top, rect.Right, rect.Bottom);
  SetBkMode(dc, TRANSPARENT);
  // With top alignment, the y passed to TextOut is the top of the glyphs, which the baseline
  // calculation above relies on.
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  TLayout layout(dc, rect, defaults, wordWrap, dpiX, dpiY);
  for (const TRichTextParagraph& p : document.Paragraphs)
    if (!layout.Paragraph(p)) break;
  RestoreDC(dc, saved);
  return layout.Lines();
}
