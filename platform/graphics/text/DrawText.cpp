#include "platform/graphics/text/DrawText.h"

#include <algorithm>
#include <limits>

#include "platform/graphics/text/FontDetails.h"

namespace {

constexpr std::string_view kEllipsis = "...";

std::size_t CharLen(std::string_view s, std::size_t i) {
  std::uint8_t b = std::uint8_t(s[i]);
  std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  return std::min(n, s.size() - i);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// How far `to` lies beyond `from`, held to int: a rectangle's sides may lie
// further apart than int reaches.
int Span(int from, int to) {
  return int(std::clamp<long long>((long long)to - from, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()));
}

// The start that centres a length between two edges.
int Centred(int from, int to, int length) { return int(from + ((long long)to - from - length) / 2); }

// The text with "&&" made "&" and single '&'s taken out; the character after the
// last single '&' is the one underlined.
struct TPrefixed {
  std::string Text;
  std::ptrdiff_t Underline = -1;
};

TPrefixed ProcessPrefixes(std::string_view s, bool noPrefix) {
  TPrefixed out;
  if (noPrefix) {
    out.Text = s;
    return out;
  }
  out.Text.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out.Text += s[i];
    } else if (i + 1 < s.size() && s[i + 1] == '&') {
      out.Text += '&';
      ++i;
    } else if (i + 1 < s.size() && std::uint8_t(s[i + 1]) >= 0x20) {
      out.Underline = std::ptrdiff_t(out.Text.size());
    }
  }
  return out;
}

// Positions along a piece of text with tabs expanded from its start.
class TLineRuler {
 public:
  TLineRuler(std::string_view text, std::vector<int> advances, int tab)
      : text_(text), pos_(std::move(advances)), tab_(tab) {}

  // x of every byte boundary of text[a, b) measured from a (b - a + 1 values).
  std::vector<int> Xs(std::size_t a, std::size_t b) const {
    std::vector<int> xs(b - a + 1, 0);
    int x = 0;
    std::size_t seg = a;
    for (std::size_t k = a; k < b; ++k) {
      if (text_[k] == '\t' && tab_ > 0) {
        x += pos_[k] - pos_[seg];
        x = (x / tab_ + 1) * tab_;
        seg = k + 1;
        xs[k + 1 - a] = x;
      } else {
        xs[k + 1 - a] = x + pos_[k + 1] - pos_[seg];
      }
    }
    return xs;
  }
  int Width(std::size_t a, std::size_t b) const { return Xs(a, b).back(); }
  int Advance(std::size_t a, std::size_t b) const { return pos_[b] - pos_[a]; }
  bool ExpandsTabs() const { return tab_ > 0; }

 private:
  std::string_view text_;
  std::vector<int> pos_;
  int tab_;
};

struct TRange {
  std::size_t Begin, End;
};

// Greedy word wrapping of one paragraph [begin, end) of text into lines no wider
// than width: breaks fall at blanks (which are dropped) and after hyphens; a word
// wider than the line stays whole unless charBreak allows splitting it.
std::vector<TRange> Wrap(std::string_view text, const TLineRuler& ruler, std::size_t begin, std::size_t end,
                         int width, bool charBreak) {
  std::vector<TRange> lines;
  std::size_t s = begin;
  while (true) {
    std::vector<int> xs = ruler.Xs(s, end);
    std::size_t k = s, breakEnd = s, breakNext = s;
    bool broken = false;
    while (k < end) {
      if (IsBlank(text[k])) {
        std::size_t ws = k;
        while (k < end && IsBlank(text[k])) ++k;
        if (ws > s) {
          breakEnd = ws;
          breakNext = k;
        }
        continue;
      }
      std::size_t next = k + CharLen(text, k);
      if (xs[next - s] > width && k > s) {
        std::size_t lineEnd, nextStart;
        if (breakEnd > s) {
          lineEnd = breakEnd;
          nextStart = breakNext;
        } else if (charBreak) {
          lineEnd = nextStart = k;
        } else {
          // The word runs on to its end and overflows.
          std::size_t e = k;
          while (e < end && !IsBlank(text[e]) && text[e] != '-') e += CharLen(text, e);
          if (e < end && text[e] == '-') ++e;
          lineEnd = nextStart = e;
          while (nextStart < end && IsBlank(text[nextStart])) ++nextStart;
        }
        lines.push_back({s, lineEnd});
        s = nextStart;
        broken = true;
        break;
      }
      k = next;
      if (text[k - 1] == '-') breakEnd = breakNext = k;
    }
    if (!broken) {
      lines.push_back({s, end});
      return lines;
    }
    if (s >= end) return lines;
  }
}

struct TFinalLine {
  std::string Text;
  std::ptrdiff_t Underline = -1;
};

// The line cut at its end so that it and an ellipsis fit in width.
TFinalLine EndEllipsis(std::string_view text, const TLineRuler& ruler, TRange r, std::ptrdiff_t underline,
                       int width, int dots) {
  std::vector<int> xs = ruler.Xs(r.Begin, r.End);
  std::size_t k = r.Begin;
  for (std::size_t i = r.Begin; i < r.End; i += CharLen(text, i))
    if (xs[i + CharLen(text, i) - r.Begin] + dots <= width) k = i + CharLen(text, i);
  TFinalLine out{std::string(text.substr(r.Begin, k - r.Begin)) + std::string(kEllipsis)};
  if (underline >= std::ptrdiff_t(r.Begin) && underline < std::ptrdiff_t(k)) out.Underline = underline - r.Begin;
  return out;
}

// Characters taken from the end of the folder part so that the part after the
// last path separator stays whole.
TFinalLine PathEllipsis(std::string_view text, const TLineRuler& ruler, TRange r, std::ptrdiff_t underline,
                        int width, int dots) {
  std::size_t sep = std::string_view::npos;
  for (std::size_t i = r.Begin; i < r.End; ++i)
    if (text[i] == '/' || text[i] == '\\') sep = i;
  if (sep == std::string_view::npos) return EndEllipsis(text, ruler, r, underline, width, dots);
  int tail = ruler.Width(sep, r.End);
  std::vector<int> xs = ruler.Xs(r.Begin, sep);
  if (xs[0] + dots + tail > width) return EndEllipsis(text, ruler, r, underline, width, dots);
  std::size_t k = r.Begin;
  for (std::size_t i = r.Begin; i < sep; i += CharLen(text, i))
    if (xs[i + CharLen(text, i) - r.Begin] + dots + tail <= width) k = i + CharLen(text, i);
  TFinalLine out{std::string(text.substr(r.Begin, k - r.Begin)) + std::string(kEllipsis) +
                 std::string(text.substr(sep, r.End - sep))};
  if (underline >= std::ptrdiff_t(r.Begin) && underline < std::ptrdiff_t(k))
    out.Underline = underline - r.Begin;
  else if (underline >= std::ptrdiff_t(sep) && underline < std::ptrdiff_t(r.End))
    out.Underline = std::ptrdiff_t(k - r.Begin + kEllipsis.size()) + (underline - std::ptrdiff_t(sep));
  return out;
}

TFinalLine Plain(std::string_view text, TRange r, std::ptrdiff_t underline) {
  TFinalLine out{std::string(text.substr(r.Begin, r.End - r.Begin))};
  if (underline >= std::ptrdiff_t(r.Begin) && underline < std::ptrdiff_t(r.End)) out.Underline = underline - r.Begin;
  return out;
}

}  // namespace

TDrawTextLayout LayoutDrawText(const TFontDesc& font, std::string_view text, const TRect& rect, unsigned format) {
  int tabChars = 8;
  if (format & DT_TABSTOP) {
    // The tab length takes the bits of the flags it shares them with.
    tabChars = int((format >> 8) & 0xFF);
    if (tabChars == 0) tabChars = 8;
    format &= ~0xFF00u;
  }
  const bool singleLine = format & DT_SINGLELINE;
  const bool wordBreak = (format & DT_WORDBREAK) && !singleLine;
  const bool calc = format & DT_CALCRECT;
  const TFontMetrics metrics = FontEngine::Metrics(font);
  const TFontLineMetrics lineMetrics = FontEngine::LineMetrics(font);
  const int tab = (format & DT_EXPANDTABS) ? tabChars * metrics.AveCharWidth : 0;
  const int lineHeight = metrics.Height + ((format & DT_EXTERNALLEADING) ? metrics.ExternalLeading : 0);
  const int width = Span(rect.Left, rect.Right);

  TDrawTextLayout out;
  out.Rect = rect;
  if (text.empty()) {
    if (calc) out.Rect = {rect.Left, rect.Top, rect.Left, rect.Top};
    return out;
  }
  TPrefixed prefixed = ProcessPrefixes(text, format & DT_NOPREFIX);
  const std::string& p = prefixed.Text;
  TLineRuler ruler(p, FontEngine::Advances(font, p), tab);
  const int dots = FontEngine::Extent(font, kEllipsis).cx;

  // Paragraphs end at CR LF, LF CR, CR or LF; a single line keeps them as text.
  std::vector<TRange> paragraphs;
  if (singleLine) {
    paragraphs.push_back({0, p.size()});
  } else {
    std::size_t start = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
      if (p[i] != '\r' && p[i] != '\n') continue;
      paragraphs.push_back({start, i});
      if (i + 1 < p.size() && (p[i + 1] == '\r' || p[i + 1] == '\n') && p[i + 1] != p[i]) ++i;
      start = i + 1;
    }
    paragraphs.push_back({start, p.size()});
  }
  std::vector<TRange> ranges;
  std::vector<std::size_t> paragraphEnds;
  for (const TRange& para : paragraphs) {
    if (wordBreak) {
      for (const TRange& r : Wrap(p, ruler, para.Begin, para.End, width, format & DT_EDITCONTROL)) {
        ranges.push_back(r);
        paragraphEnds.push_back(para.End);
      }
    } else {
      ranges.push_back(para);
      paragraphEnds.push_back(para.End);
    }
  }

  // An edit control shows no partly visible last line; with an end ellipsis the
  // last line it shows says that more follows.
  std::size_t shown = ranges.size();
  if (!calc && (format & DT_EDITCONTROL) && !singleLine) {
    std::size_t fit = std::size_t(std::max(0, Span(rect.Top, rect.Bottom)) / lineHeight);
    shown = std::clamp<std::size_t>(fit, 1, ranges.size());
  }
  std::vector<TFinalLine> lines;
  for (std::size_t i = 0; i < shown; ++i) {
    TRange r = ranges[i];
    bool tooWide = ruler.Width(r.Begin, r.End) > width;
    bool last = i + 1 == ranges.size();
    bool cutBelow = i + 1 == shown && shown < ranges.size() && wordBreak && (format & DT_END_ELLIPSIS);
    if (cutBelow) {
      if (paragraphEnds[i + 1] == paragraphEnds[i]) {
        // The rest of the paragraph runs on in this line and is cut.
        lines.push_back(EndEllipsis(p, ruler, {r.Begin, paragraphEnds[i]}, prefixed.Underline, width, dots));
      } else if (ruler.Width(r.Begin, r.End) + dots <= width) {
        lines.push_back(Plain(p, r, prefixed.Underline));
        lines.back().Text += kEllipsis;
      } else {
        lines.push_back(EndEllipsis(p, ruler, r, prefixed.Underline, width, dots));
      }
    } else if (tooWide && (format & DT_PATH_ELLIPSIS) && (last || !wordBreak)) {
      lines.push_back(PathEllipsis(p, ruler, r, prefixed.Underline, width, dots));
    } else if (tooWide && (((format & DT_END_ELLIPSIS) && (last || !wordBreak)) || (format & DT_WORD_ELLIPSIS))) {
      lines.push_back(EndEllipsis(p, ruler, r, prefixed.Underline, width, dots));
    } else {
      lines.push_back(Plain(p, r, prefixed.Underline));
    }
  }

  // Measure the final lines, then place them.
  std::vector<TLineRuler> rulers;
  int maxWidth = 0;
  for (const TFinalLine& line : lines) {
    rulers.emplace_back(line.Text, FontEngine::Advances(font, line.Text), tab);
    maxWidth = std::max(maxWidth, rulers.back().Width(0, line.Text.size()));
  }
  const int total = int(ranges.size()) * lineHeight;
  TRect box = rect;
  if (calc) box = {rect.Left, rect.Top, rect.Left + maxWidth, rect.Top + total};
  out.Rect = box;
  int y = box.Top;
  if (singleLine && (format & DT_VCENTER)) y = Centred(box.Top, box.Bottom, lineHeight);
  if (singleLine && (format & DT_BOTTOM)) y = box.Bottom - lineHeight;
  out.Height = singleLine && (format & (DT_VCENTER | DT_BOTTOM)) ? Span(box.Top, y + lineHeight) : total;

  for (std::size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
    const TFinalLine& line = lines[i];
    const TLineRuler& lr = rulers[i];
    std::vector<int> xs = lr.Xs(0, line.Text.size());
    int lineWidth = xs.back();
    int x = box.Left;
    if (format & DT_CENTER) x = Centred(box.Left, box.Right, lineWidth);
    else if (format & DT_RIGHT) x = box.Right - lineWidth;
    std::size_t a = 0;
    while (a <= line.Text.size()) {
      std::size_t b = lr.ExpandsTabs() ? line.Text.find('\t', a) : std::string::npos;
      if (b == std::string::npos) b = line.Text.size();
      TDrawTextLine piece;
      piece.X = x + xs[a];
      piece.Y = y;
      piece.Width = lr.Advance(a, b);
      piece.Text = line.Text.substr(a, b - a);
      std::ptrdiff_t u = line.Underline;
      if (u >= std::ptrdiff_t(a) && u < std::ptrdiff_t(b) && !(format & DT_HIDEPREFIX)) {
        std::size_t ue = std::size_t(u) + CharLen(line.Text, std::size_t(u));
        int top = y + metrics.Ascent + lineMetrics.UnderlineOffset;
        piece.Underline = {x + xs[std::size_t(u)], top, x + xs[ue], top + lineMetrics.UnderlineThickness};
      }
      if (format & DT_PREFIXONLY) piece.Text.clear();
      if (!piece.Text.empty() || !IsRectEmpty(piece.Underline)) out.Lines.push_back(std::move(piece));
      a = b + 1;
    }
  }
  return out;
}
