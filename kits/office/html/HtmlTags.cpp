// The tags: dispatched on the letter after "<" (opening) or "</" (closing),
// upper-cased, with one more letter where two tags share the first.
#include <cctype>

#include "kits/office/html/HtmlAttributes.h"
#include "kits/office/html/HtmlColors.h"
#include "kits/office/html/HtmlDrawing.h"
#include "kits/office/html/HtmlRenderer.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/text/FontEngine.h"
#include "platform/rtl/SysUtils.h"

namespace html_detail {

namespace {

// Upper-cases the byte at `at`, or gives '\0' past the end. A short tag such as "<B" therefore
// never reads beyond the markup.
char Letter(const std::string& markup, std::size_t at) {
  return at < markup.size() ? char(std::toupper(static_cast<unsigned char>(markup[at]))) : '\0';
}

// Attribute texts start after "<FONT" and "<BODY", or after "<" and one letter.
constexpr std::size_t kLongTagAttributes = 5;
// With offset 2, "<P ALIGN=..." yields " ALIGN=...". For longer names such as "<IND" the rest of
// the name stays in front, ahead of the attributes.
constexpr std::size_t kShortTagAttributes = 2;
// How far each list level moves its items.
constexpr int kListIndent = 12;
// The bytes of the Symbol face's code page that mark list items: its bullet
// on odd levels, "o" on even ones.
constexpr const char* kOddLevelBullet = "\xB7";
constexpr const char* kEvenLevelBullet = "o";

// Reads the style set, adds or removes one style and writes it back, leaving the other styles as
// they were.
void SetStyle(TFont* font, TFontStyle style, bool on) {
  TFontStyles styles = font->Style();
  if (on) styles.Include(style);
  else styles.Exclude(style);
  font->SetStyle(styles);
}

// FONT SIZE: 1 to 5 are the HTML sizes, any other number is points.
int FontPoints(int size) {
  static constexpr int kPoints[] = {8, 10, 12, 14, 16};
  // Example: SIZE 3 gives 12 points, and SIZE 9 gives 9 points. Zero or a negative number passes
  // through unchanged.
  return size >= 1 && size <= 5 ? kPoints[size - 1] : size;
}

// SIZE reads the number after "=" and after a double quote when there is one.
bool FindSize(const std::string& attributes, int& size) {
  const std::size_t at = attributes.find("SIZE");
  if (at == std::string::npos) return false;
  // Example with upper-cased attributes: SIZE="4" leaves "=\"4\"", then "\"4\"", then "4\"", which
  // is read as 4. The quote taken is the first one anywhere after SIZE.
  std::string_view rest = std::string_view(attributes).substr(at + 4);
  const std::size_t equals = rest.find('=');
  if (equals != std::string::npos) rest.remove_prefix(equals + 1);
  const std::size_t quote = rest.find('"');
  if (quote != std::string::npos) rest.remove_prefix(quote + 1);
  size = LeadingNumber(rest);
  return true;
}

}  // namespace

void THtmlRenderer::OpeningTag(const std::string& markup) {
  TFont* font = canvas_->Font();
  const char second = Letter(markup, 2);
  switch (Letter(markup, 1)) {
    case 'A': AnchorTag(markup); break;
    case 'B':
      // "<B>" alone means bold. Longer B tags are told apart by their second letter: BL, BO or BR.
      if (second == '>') {
        SetStyle(font, fsBold, true);
      } else if (second == 'L') {
        // While the blink phase is off, blinking text takes the background colour, so it is drawn
        // but cannot be seen.
        if (!o_.BlinkOn) font->SetColor(background_);
      } else if (second == 'O') {
        BodyTag(markup);
      } else if (second == 'R') {
        lineDone_ = true;
        // The carriage return is added only on the measuring pass, so the drawing pass does not
        // add it a second time.
        if (measurePass_) r_.PlainText += '\r';
      }
      break;
    case 'E':
      if (drawing_) errorMark_ = true;
      break;
    case 'F': FontTag(markup); break;
    case 'H':
      if (second == 'I' && drawing_) {
        // The font colour and brush are saved here and put back by the closing tag, which also
        // restores them only while drawing.
        highlightFontColor_ = font->Color();
        highlightBrush_ = SavedBrush();
        SetBrush(clHighlight);
        font->SetColor(clHighlightText);
      } else if (second == 'R') {
        lineDone_ = true;
        if (drawing_) {
          const TColor pen = canvas_->Pen()->Color();
          canvas_->Pen()->SetColor(clBlack);
          // The black rule runs one pixel below the line's bottom, from R_.Left to R_.Right. The
          // pen colour is put back afterwards.
          canvas_->MoveTo(R_.Left, W_.Bottom + 1);
          canvas_->LineTo(R_.Right, W_.Bottom + 1);
          canvas_->Pen()->SetColor(pen);
        }
      }
      break;
    case 'I':
      if (second == '>') {
        SetStyle(font, fsItalic, true);
      } else if (second == 'N') {
        std::string value;
        int n = 0;
        if (FindLetterValue(AttributeText(markup, kShortTagAttributes), 'x', value) && TryStrToInt(value, n) &&
            advance_ < ClampMarkupPixels(n)) {
          advance_ = ClampMarkupPixels(n);
          W_.Left = bounds_.Left + advance_;
        }
      } else if (second == 'M') {
        ImageTag(markup);
      }
      break;
    case 'L': ListItemTag(); break;
    case 'O':
      if (second == 'F') {
        std::string value;
        FindLetterValue(AttributeText(markup, kShortTagAttributes), 'x', value);
        const int n = MarkupPixels(value);
        // The offset applies at once to this line, replacing any advance so far. Through
        // nextLineIndent_ it also applies to later lines until the closing tag resets it.
        nextLineIndent_ = n;
        W_.Left = R_.Left + n;
        advance_ = n;
      }
      break;
    case 'P': ParagraphTag(markup); break;
    case 'R': {
      std::string value;
      FindLetterValue(AttributeText(markup, kShortTagAttributes), 'a', value);
      // The angle is the leading number of the a value. rotatedReplaced_ is handed to
      // RestoreAngledFont at the closing tag.
      SelectAngledFont(canvas_, LeadingNumber(value), rotatedReplaced_);
      break;
    }
    case 'S':
      if (second == '>') SetStyle(font, fsStrikeOut, true);
      else if (second == 'H') shadow_ = true;
      else if (StartsText("<SUB>", markup)) subscript_ = true;
      else if (StartsText("<SUP>", markup)) superscript_ = true;
      break;
    case 'U':
      if (second == '>') {
        SetStyle(font, fsUnderline, true);
      } else {
        // Any U tag other than "<U>" counts as a list. It deepens the level that ListItemTag reads
        // and ends the current line.
        ++listLevel_;
        lineDone_ = true;
      }
      break;
    case 'Z': hidden_ = true; break;
    default: break;
  }
}

void THtmlRenderer::ClosingTag(const std::string& markup) {
  TFont* font = canvas_->Font();
  const char second = Letter(markup, 3);
  switch (Letter(markup, 2)) {
    case 'A': AnchorEnd(); break;
    case 'B':
      if (second == '>') SetStyle(font, fsBold, false);
      else font->SetColor(baseFont_.Color());
      break;
    case 'E':
      if (drawing_) errorMark_ = false;
      break;
    case 'F':
      // Face and height return to the entry font, undoing FACE and SIZE. Colour and brush return
      // only under the conditions in which FontTag saved fontBrush_.
      font->SetName(baseFont_.Name());
      font->SetHeight(baseFont_.Height());
      if (drawing_ && !o_.KeepColors) {
        font->SetColor(baseFont_.Color());
        SetBrush(fontBrush_);
      }
      break;
    case 'H':
      if (drawing_) {
        font->SetColor(highlightFontColor_);
        SetBrush(highlightBrush_);
      }
      break;
    case 'I': SetStyle(font, fsItalic, false); break;
    case 'L': lineDone_ = true; break;
    case 'O': nextLineIndent_ = 0; break;
    case 'P':
      lineDone_ = true;
      if (drawing_) {
        // Puts back the brush that ParagraphTag saved before a plain BGCOLOR fill.
        SetBrush(paragraphBrush_);
        paragraphFill_ = false;
      }
      break;
    case 'R': RestoreAngledFont(canvas_, rotatedReplaced_); break;
    case 'S':
      // The ends of SUB and SUP share the second letter U, so either one clears both flags.
      if (second == 'U') subscript_ = superscript_ = false;
      else if (second == 'H') shadow_ = false;
      else SetStyle(font, fsStrikeOut, false);
      break;
    case 'U':
      if (second == '>') SetStyle(font, fsUnderline, false);
      else if (listLevel_ > 0) --listLevel_;
      else SetStyle(font, fsUnderline, false);
      break;
    case 'Z': hidden_ = false; break;
    default: break;
  }
}

void THtmlRenderer::AnchorTag(const std::string& markup) {
  TFont* font = canvas_->Font();
  // FocusLink counts from 0 and HoverLink counts from 1. For the first anchor, LinkCount is 0
  // here, matching FocusLink 0, and 1 after the increment, matching HoverLink 1.
  if (drawing_ && r_.LinkCount == o_.FocusLink) {
    focusRect_.Left = W_.Left;
    focusRect_.Top = W_.Top;
  }
  ++r_.LinkCount;
  const bool hovered = o_.HoverLink == r_.LinkCount;
  // In hover-only mode, the underline and hover colours go only to the hovered link. Otherwise
  // every link gets them, on the drawing pass only.
  if ((!o_.HoverOnly || hovered) && drawing_) {
    SetStyle(font, fsUnderline, true);
    if (o_.HoverColor != clNone) {
      anchorBrush_ = SavedBrush();
      SetBrush(o_.HoverColor);
    }
    if (o_.HoverTextColor != clNone) {
      anchorFontColor_ = font->Color();
      font->SetColor(o_.HoverTextColor);
    }
  }
  // The link colour replaces the font colour unless colours are kept, or unless the hovered link
  // in hover-only mode has already taken HoverTextColor.
  if (!o_.KeepColors && (o_.HoverTextColor == clNone || !hovered || !o_.HoverOnly)) font->SetColor(o_.LinkColor);
  anchorTarget_ = FirstQuoted(AttributeText(markup, kShortTagAttributes));
  inAnchor_ = true;
  // Records where the anchor opened, so AnchorEnd can tell whether it closes on the same line.
  anchorStartAdvance_ = advance_;
  anchorStartTop_ = R_.Top;
}

void THtmlRenderer::AnchorEnd() {
  TFont* font = canvas_->Font();
  // LinkCount is unchanged since AnchorTag, so this condition matches the one that turned the
  // styling on.
  if ((!o_.HoverOnly || o_.HoverLink == r_.LinkCount) && drawing_) {
    SetStyle(font, fsUnderline, false);
    if (o_.HoverColor != clNone) SetBrush(anchorBrush_);
    if (o_.HoverTextColor != clNone) font->SetColor(anchorFontColor_);
  }
  if (!o_.KeepColors) font->SetColor(baseFont_.Color());
  inAnchor_ = false;
  if (anchorHitPending_) {
    const bool openedHere = anchorStartTop_ == R_.Top;
    // Example: an anchor opened at advance 40 on this line and closed at 90 spans R_.Left + 40 to
    // R_.Left + 90. One opened on an earlier line starts at R_.Left.
    r_.HoverRect = {openedHere ? R_.Left + anchorStartAdvance_ : R_.Left, R_.Top, R_.Left + advance_, R_.Bottom};
    r_.MouseLink = r_.LinkCount;
    anchorHitPending_ = false;
  }
  if (r_.LinkCount - 1 == o_.FocusLink) {
    focusRect_.Right = W_.Left;
    focusRect_.Bottom = W_.Bottom - raise_;
    // The frame ends at the current left edge, sits on the line's bottom less any raise, and is
    // one "gh" height tall. The measuring pass only widens it by one pixel on each side.
    focusRect_.Top = focusRect_.Bottom - TextHeight("gh");
    if (drawing_) {
      DrawFocusFrame();
    } else {
      InflateRect(focusRect_, 1, 1);
    }
  }
}

void THtmlRenderer::FontTag(const std::string& markup) {
  // An unterminated tag is ignored. Attributes are upper-cased so names match in any case, and the
  // values, including the face name, come back upper-cased too.
  if (markup.find('>') == std::string::npos) return;
  TFont* font = canvas_->Font();
  const std::string attributes = UpperCase(AttributeText(markup, kLongTagAttributes));
  std::string value;
  if (FindAttribute(attributes, "FACE", value)) font->SetName(value);
  // The leading space keeps " COLOR" from matching inside "BGCOLOR".
  if (FindAttribute(attributes, " COLOR", value) && !value.empty() && !o_.KeepColors)
    font->SetColor(HtmlColorFromName(value));
  if (FindAttribute(attributes, "BGCOLOR", value) && !value.empty() && drawing_ && !o_.KeepColors) {
    fontBrush_ = SavedBrush();
    SetBrush(HtmlColorFromName(value));
  }
  int size = 0;
  if (FindSize(attributes, size)) font->SetSize(FontPoints(size));
}

void THtmlRenderer::ParagraphTag(const std::string& markup) {
  if (markup.find('>') == std::string::npos) return;
  const std::string attributes = UpperCase(AttributeText(markup, kShortTagAttributes));
  std::string value;
  if (FindAttribute(attributes, "ALIGN", value)) {
    // The checks run right, then left, then centre, and a later match wins. A value with none of
    // these words leaves the alignment as it was.
    if (value.find("RIGHT") != std::string::npos) alignment_ = 1;
    if (value.find("LEFT") != std::string::npos) alignment_ = 0;
    if (value.find("CENTER") != std::string::npos) alignment_ = 2;
  }
  if (FindAttribute(attributes, "INDENT", value)) paragraphIndent_ = MarkupPixels(value);
  // The fill happens only while drawing. An empty BGCOLOR value fills with clNone.
  if (!FindAttribute(attributes, "BGCOLOR", value) || !drawing_) return;
  const TColor color = value.empty() ? clNone : HtmlColorFromName(value);
  paragraphFill_ = true;
  std::string to;
  if (FindAttribute(attributes, "BGCOLORTO", to)) {
    // The gradient covers the full width of the bounds and two pixels below the line. The brush is
    // then cleared, and no brush is saved for the closing tag.
    HtmlFillGradient(canvas_, color, to.empty() ? clNone : HtmlColorFromName(to), clNone, 64,
                     {bounds_.Left, R_.Top, bounds_.Right, R_.Bottom + 2}, true);
    canvas_->Brush()->SetStyle(bsClear);
  } else {
    paragraphBrush_ = SavedBrush();
    SetBrush(color);
    canvas_->FillRect({bounds_.Left, R_.Top, bounds_.Right, R_.Bottom});
  }
}

void THtmlRenderer::ListItemTag() {
  // A second item on the line starts the next line, leaving this one's width alone.
  if (listItemSeen_) {
    breakBefore_ = true;
    return;
  }
  listItemSeen_ = true;
  // Example at level 2: advance_ grows by 24, the bullet is drawn 12 pixels in, and the text
  // starts 24 pixels in after the last step. At level 1 the bullet sits at the current left edge.
  advance_ += listLevel_ * kListIndent;
  W_.Left += listLevel_ * kListIndent - kListIndent;
  if (drawing_ && !hidden_) {
    TFont* font = canvas_->Font();
    // The face changes to Symbol only for the bullet and is restored by name afterwards. Odd
    // levels get one mark and even levels the other.
    const std::string name = font->Name();
    font->SetName("Symbol");
    TRect place = W_;
    DrawText(canvas_, FontEngine::SymbolText(font->Desc(), listLevel_ % 2 ? kOddLevelBullet : kEvenLevelBullet),
             place, 0);
    font->SetName(name);
  }
  W_.Left += kListIndent;
}

}  // namespace html_detail
