#include "platform/richtext/RtfReader.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/graphics/text/FontEngine.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Windows-1252's characters for the bytes $80..$9F; the other bytes are Latin-1.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only bytes 0x80 to 0x9F go through the table; every other byte keeps its own value as a code
// point.
char16_t FromWindows1252(std::uint8_t b) { return b >= 0x80 && b < 0xA0 ? kWindows1252[b - 0x80] : char16_t(b); }

std::string Utf8Of(std::u16string_view units) { return UTF16ToUTF8(units); }

// The length of the UTF-8 sequence starting at text[at], 0 when none starts there.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return at + i < text.size() ? std::uint8_t(text[at + i]) : 0; };
  const std::uint8_t lead = byte(0);
  // Lead bytes C2–DF start 2-byte sequences, E0–EF 3-byte and F0–F4 4-byte; C0, C1 and F5 and
  // above could only start overlong or out-of-range forms, so they give 0.
  std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
  const std::uint8_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const std::uint8_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  // Past the end of the text byte() gives 0, which fails the range check, so a truncated sequence
  // also gives 0. E2 82 AC passes: 82 lies in 80–BF and AC is a continuation byte, giving length
  // 3.
  if (length && (byte(1) < low || byte(1) > high)) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  return length;
}

// Text bytes as the reader takes them: UTF-8 where they form UTF-8, otherwise Windows-1252.
std::string Utf8FromBytes(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::uint8_t b = std::uint8_t(bytes[i]);
    const std::size_t sequence = b >= 0x80 ? Utf8SequenceAt(bytes, i) : 0;
    if (sequence) {
      out += bytes.substr(i, sequence);
      i += sequence;
    } else {
      // A byte that starts no valid sequence is taken alone; a lone 0xE9 followed by ASCII becomes
      // U+00E9, written as two UTF-8 bytes.
      out += b < 0x80 ? std::string(1, char(b)) : Utf8Of(std::u16string(1, FromWindows1252(b)));
      ++i;
    }
  }
  return out;
}

// The \fcharset value that marks a symbol font, whose bytes go through FontEngine::SymbolText.
constexpr int kSymbolCharset = 2;
// Groups nested deeper than this share the innermost state kept.
constexpr std::size_t kMaxDepth = 1000;
constexpr int kMaxIndent = 31680;  // 22 inches
// Sizes from \fs are clamped to this many half points.
constexpr int kMaxHalfPoints = 3276;

// Where a group's text goes.
enum class TDest { Text, Skip, FontTable, ColorTable, BulletText, Numbering, NumberingText };

// What a group carries; its inner groups start with a copy.
struct TGroup {
  // Inner groups inherit this, so a skipped group also skips everything nested in it.
  TDest Dest = TDest::Text;
  int Font = -1;  // number in the font table; -1: the default font
  int HalfPoints = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  int Color = -1;  // index in the colour table; -1: automatic
  int FallbackCount = 1;  // characters after \u that stand in for it
};

struct TFontEntry {
  std::string Name;
  int Charset = 0;
  // Set at the entry's ';'; any text of the entry after that is ignored.
  bool NameDone = false;
};

// Paragraph properties, which last until \pard.
struct TParagraphFormat {
  int LeftIndent = 0;
  int FirstIndent = 0;
  int RightIndent = 0;
  TRichTextAlign Align = rtaLeft;
  bool Bulleted = false;  // \pnlvlblt
  int BulletFont = -1;    // \pnf
  std::string BulletBytes;  // {\pntxtb ...}
};

// Destinations whose text is not part of the document.
constexpr std::string_view kSkippedDestinations[] = {
    "author",  "bkmkend",  "bkmkstart", "buptim",  "colorschememapping", "comment", "creatim", "datastore",
    "doccomm", "filetbl",  "fldinst",   "footer",  "footerf",  "footerl",  "footerr",  "footnote",
    "generator", "header", "headerf",   "headerl", "headerr",  "info",     "keywords", "latentstyles",
    "listoverridetable", "listtable", "mmathPr", "objdata", "object", "operator", "pgdsctbl", "pict",
    "printim", "private1", "revtbl",    "revtim",  "rsidtbl",  "rxe",      "stylesheet", "subject",
    "tc",      "themedata", "title",    "txe",     "xe",       "xmlnstbl"};

// Clamps in long long before narrowing, so a large parameter cannot wrap around.
int Clamp(long long v, int low, int high) { return int(std::clamp<long long>(v, low, high)); }

class TRtfReader {
 public:
  explicit TRtfReader(std::string_view text) : in_(text) {}
  TRichTextDocument Read();

 private:
  TGroup& Top() { return groups_.back(); }
  void OpenGroup();
  void CloseGroup();
  void ReadControl();
  void ControlWord(std::string_view word, bool hasParam, long long param);
  void DestinationWord(std::string_view word);
  void TextByte();
  void HexByte();
  // Text of the current group's destination.
  void AddText(const std::string& utf8);
  void AddByte(std::uint8_t b);  // a byte in the current font's character set
  void AddUnicode(long long value);
  void EndParagraph();
  TRichTextFormat CurrentFormat() const;
  TFontDesc FaceOf(int font) const;
  bool IsSymbolFont(int font) const;
  int FontOf(const TGroup& g) const { return g.Font >= 0 ? g.Font : defaultFont_; }

  std::string_view in_;
  std::size_t pos_ = 0;
  bool ended_ = false;
  // The first state stands for the level outside every group; the document's own '{' pushes the
  // second.
  std::vector<TGroup> groups_{TGroup{}};
  std::size_t overflow_ = 0;  // groups opened past kMaxDepth
  bool star_ = false;         // "\*": the next word names a destination that may be skipped
  int fallbackLeft_ = 0;      // characters after \u still to skip
  char16_t highSurrogate_ = 0;

  std::map<int, TFontEntry> fonts_;
  int fontEntry_ = -1;  // the entry the font table is reading
  int defaultFont_ = -1;
  std::vector<TColor> colors_;
  // -1 marks a component not yet given for the colour entry being read.
  int red_ = -1, green_ = -1, blue_ = -1;
  TParagraphFormat format_;
  TRichTextParagraph paragraph_;
  std::vector<TRichTextRun> bulletText_;  // {\pntext ...} of the paragraph
  TRichTextDocument document_;
};

TRichTextDocument TRtfReader::Read() {
  while (pos_ < in_.size() && !ended_) {
    const char c = in_[pos_];
    if (c == '{') {
      ++pos_;
      OpenGroup();
    } else if (c == '}') {
      ++pos_;
      CloseGroup();
    } else if (c == '\\') {
      ReadControl();
    } else {
      TextByte();
    }
  }
  // A final paragraph without \par is kept only when it has text or bullet text.
  if (!paragraph_.Runs.empty() || !bulletText_.empty()) EndParagraph();
  return std::move(document_);
}

void TRtfReader::OpenGroup() {
  fallbackLeft_ = 0;
  star_ = false;
  // Braces past the depth limit are only counted, so their matching '}' pops nothing.
  if (groups_.size() >= kMaxDepth) {
    ++overflow_;
    return;
  }
  // Copied to a local first, since push_back may reallocate and leave the reference from Top()
  // dangling.
  const TGroup inner = Top();
  groups_.push_back(inner);
}

void TRtfReader::CloseGroup() {
  fallbackLeft_ = 0;
  star_ = false;
  if (overflow_ > 0) {
    --overflow_;
    return;
  }
  // The base state is never popped.
  if (groups_.size() > 1) groups_.pop_back();
  // The document's own group has closed (or a '}' came with none open).
  if (groups_.size() <= 1) ended_ = true;
}

void TRtfReader::ReadControl() {
  ++pos_;  // the backslash
  // A backslash at the very end of the input is ignored.
  if (pos_ >= in_.size()) return;
  const char c = in_[pos_];
  const auto isLetter = [](char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); };
  const auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
  if (!isLetter(c)) {
    if (c == '\'') {
      ++pos_;
      HexByte();
      return;
    }
    ++pos_;
    // A control symbol counts as one fallback character.
    if (fallbackLeft_ > 0) {
      --fallbackLeft_;
      return;
    }
    switch (c) {
      // \\, \{ and \} stand for the literal bytes.
      case '\\': case '{': case '}': AddByte(std::uint8_t(c)); break;
      case '~': AddText("\u00A0"); break;
      case '_': AddText("\u2011"); break;
      case '*': star_ = true; break;
      // A backslash before a line end is a paragraph break in body text.
      case '\r': case '\n': if (Top().Dest == TDest::Text) EndParagraph(); break;
      default: break;  // \- (optional hyphen), \| and the others show nothing
    }
    return;
  }
  const std::size_t start = pos_;
  while (pos_ < in_.size() && isLetter(in_[pos_])) ++pos_;
  const std::string_view word = in_.substr(start, pos_ - start);
  bool negative = false, hasParam = false;
  long long param = 0;
  // A '-' counts only when a digit follows it, so in "\li-x" the '-' is read as text.
  if (pos_ + 1 < in_.size() && in_[pos_] == '-' && isDigit(in_[pos_ + 1])) {
    negative = true;
    ++pos_;
  }
  while (pos_ < in_.size() && isDigit(in_[pos_])) {
    hasParam = true;
    // Capping at 2^40 keeps param * 10 from overflowing on long digit strings.
    param = std::min<long long>(param * 10 + (in_[pos_] - '0'), 1LL << 40);
    ++pos_;
  }
  if (negative) param = -param;
  // One space after a control word is its delimiter, not text.
  if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
  // Binary data is skipped whatever it holds, braces included.
  if (word == "bin") {
    // The skip is bounded by the input left, so a length past the end simply ends reading. \bin is
    // handled before the fallback check, so it never uses up a fallback character.
    if (param > 0) pos_ += std::size_t(std::min<long long>(param, (long long)(in_.size() - pos_)));
    return;
  }
  // A control word also counts as one fallback character.
  if (fallbackLeft_ > 0) {
    --fallbackLeft_;
    return;
  }
  ControlWord(word, hasParam, param);
}

void TRtfReader::HexByte() {
  const auto hex = [&](std::size_t i) -> int {
    if (pos_ + i >= in_.size()) return -1;
    const char h = in_[pos_ + i];
    if (h >= '0' && h <= '9') return h - '0';
    if (h >= 'a' && h <= 'f') return h - 'a' + 10;
    if (h >= 'A' && h <= 'F') return h - 'A' + 10;
    return -1;
  };
  // The low digit is read only when the high one is valid.
  const int high = hex(0), low = high < 0 ? -1 : hex(1);
  if (low < 0) {
    // A broken escape shows nothing, its one digit neither.
    if (high >= 0) ++pos_;
    return;
  }
  pos_ += 2;
  if (fallbackLeft_ > 0) {
    --fallbackLeft_;
    return;
  }
  // "\'e9" gives the byte 0xE9 in the current font's character set.
  AddByte(std::uint8_t(high << 4 | low));
}

void TRtfReader::DestinationWord(std::string_view word) {
  TGroup& g = Top();
  if (word == "fonttbl") {
    g.Dest = TDest::FontTable;
  } else if (word == "colortbl") {
    g.Dest = TDest::ColorTable;
  } else if (word == "pntext") {
    g.Dest = TDest::BulletText;
    // A new \pntext group replaces the paragraph's earlier bullet text.
    bulletText_.clear();
  } else if (word == "pn") {
    g.Dest = TDest::Numbering;
    // A \pn group starts the numbering format afresh.
    format_.Bulleted = false;
    format_.BulletFont = -1;
    format_.BulletBytes.clear();
  } else if (word == "pntxtb") {
    g.Dest = TDest::NumberingText;
    format_.BulletBytes.clear();
  } else {
    // pntxta and the listed destinations are skipped together with all their contents.
    g.Dest = TDest::Skip;
  }
}

void TRtfReader::ControlWord(std::string_view word, bool hasParam, long long param) {
  TGroup& g = Top();
  // star_ is used up by the first control word after \*.
  const bool star = star_;
  star_ = false;
  // In a skipped group every word is ignored, destinations included, so nested groups stay
  // skipped.
  if (g.Dest == TDest::Skip) return;
  if (word == "fonttbl" || word == "colortbl" || word == "pntext" || word == "pn" || word == "pntxtb" ||
      word == "pntxta" || std::find(std::begin(kSkippedDestinations), std::end(kSkippedDestinations), word) !=
                              std::end(kSkippedDestinations)) {
    DestinationWord(word);
    return;
  }
  // Known destinations were handled above even when preceded by \*; any other word after \* skips
  // its group.
  if (star) {
    g.Dest = TDest::Skip;
    return;
  }
  // A flag with no parameter or a nonzero one turns on, so "\b" sets bold and "\b0" clears it.
  const bool on = !hasParam || param != 0;
  if (g.Dest == TDest::FontTable) {
    if (word == "f") {
      // \f in the font table starts a new entry; a repeated number replaces the earlier entry.
      fontEntry_ = Clamp(param, 0, 1 << 30);
      fonts_[fontEntry_] = TFontEntry{};
    } else if (word == "fcharset" && fontEntry_ >= 0) {
      fonts_[fontEntry_].Charset = Clamp(param, 0, 255);
    }
    return;
  }
  if (g.Dest == TDest::ColorTable) {
    // Components persist until the ';' that ends the colour entry.
    if (word == "red") red_ = Clamp(param, 0, 255);
    else if (word == "green") green_ = Clamp(param, 0, 255);
    else if (word == "blue") blue_ = Clamp(param, 0, 255);
    return;
  }
  // Character formats.
  if (word == "b") g.Bold = on;
  else if (word == "i") g.Italic = on;
  else if (word == "ul") g.Underline = on;
  else if (word == "ulnone") g.Underline = false;
  else if (word == "cf") g.Color = Clamp(param, -1, 1 << 30);
  else if (word == "f") g.Font = Clamp(param, 0, 1 << 30);
  else if (word == "fs") g.HalfPoints = param > 0 ? Clamp(param, 2, kMaxHalfPoints) : 0;
  else if (word == "plain") {
    g.Font = -1;
    g.HalfPoints = 0;
    g.Bold = g.Italic = g.Underline = false;
    g.Color = -1;
  } else if (word == "deff") defaultFont_ = Clamp(param, 0, 1 << 30);
  else if (word == "uc") g.FallbackCount = Clamp(param, 0, 255);
  else if (word == "u") {
    AddUnicode(param);
    fallbackLeft_ = g.FallbackCount;
  }
  // Paragraph formats.
  else if (word == "pard") format_ = TParagraphFormat{};
  else if (word == "li") format_.LeftIndent = Clamp(param, -kMaxIndent, kMaxIndent);
  else if (word == "fi") format_.FirstIndent = Clamp(param, -kMaxIndent, kMaxIndent);
  else if (word == "ri") format_.RightIndent = Clamp(param, -kMaxIndent, kMaxIndent);
  else if (word == "ql" || word == "qj") format_.Align = rtaLeft;
  else if (word == "qc") format_.Align = rtaCenter;
  else if (word == "qr") format_.Align = rtaRight;
  else if (word == "pnlvlblt") format_.Bulleted = true;
  else if (word == "pnf") format_.BulletFont = Clamp(param, 0, 1 << 30);
  // Breaks and special characters.
  else if (word == "par") { if (g.Dest == TDest::Text) EndParagraph(); }
  else if (word == "line") AddText("\n");
  else if (word == "tab") AddText("\t");
  else if (word == "bullet") AddText("\u2022");
  else if (word == "emdash") AddText("\u2014");
  else if (word == "endash") AddText("\u2013");
  else if (word == "lquote") AddText("\u2018");
  else if (word == "rquote") AddText("\u2019");
  else if (word == "ldblquote") AddText("\u201C");
  else if (word == "rdblquote") AddText("\u201D");
}

void TRtfReader::TextByte() {
  const std::uint8_t b = std::uint8_t(in_[pos_]);
  const std::size_t sequence = b >= 0x80 ? Utf8SequenceAt(in_, pos_) : 0;
  pos_ += sequence ? sequence : 1;
  // Raw line ends in RTF are not text and do not use up a fallback character.
  if (b == '\r' || b == '\n') return;
  if (fallbackLeft_ > 0) {
    --fallbackLeft_;
    return;
  }
  // Text that follows \* cancels it.
  star_ = false;
  if (b == '\t') {
    AddText("\t");
  } else if (sequence && (Top().Dest == TDest::FontTable || !IsSymbolFont(FontOf(Top())))) {
    AddText(std::string(in_.substr(pos_ - sequence, sequence)));
  } else if (b >= 0x20) {
    // Control characters below a space are dropped.
    AddByte(b);
  }
}

void TRtfReader::AddText(const std::string& utf8) {
  TGroup& g = Top();
  if (g.Dest == TDest::FontTable) {
    auto it = fonts_.find(fontEntry_);
    // Name text collects until the entry's ';' sets NameDone.
    if (it != fonts_.end() && !it->second.NameDone) it->second.Name += utf8;
    return;
  }
  std::vector<TRichTextRun>* runs = nullptr;
  if (g.Dest == TDest::Text) runs = &paragraph_.Runs;
  else if (g.Dest == TDest::BulletText) runs = &bulletText_;
  if (!runs || utf8.empty()) return;
  // The tab that follows a bullet's text is the layout's own.
  if (runs == &bulletText_ && utf8 == "\t") return;
  const TRichTextFormat format = CurrentFormat();
  // A new run starts only when the format changes, so consecutive text in one format merges into
  // one run.
  if (runs->empty() || !(runs->back().Format == format)) runs->push_back(TRichTextRun{format, {}});
  runs->back().Text += utf8;
}

void TRtfReader::AddByte(std::uint8_t b) {
  TGroup& g = Top();
  switch (g.Dest) {
    case TDest::FontTable: {
      auto it = fonts_.find(fontEntry_);
      if (it == fonts_.end() || it->second.NameDone) return;
      // The ';' ends the entry's name, which is then trimmed.
      if (b == ';') {
        it->second.NameDone = true;
        it->second.Name = Trim(it->second.Name);
        return;
      }
      break;
    }
    case TDest::ColorTable:
      if (b == ';') {
        // An entry with no components gives clNone, the automatic colour, and "\red255;" gives
        // RGB(255, 0, 0); an empty first entry thus makes index 0 automatic.
        colors_.push_back(red_ < 0 && green_ < 0 && blue_ < 0
                              ? clNone
                              : TColor(RGB(std::max(red_, 0), std::max(green_, 0), std::max(blue_, 0))));
        red_ = green_ = blue_ = -1;
      }
      return;
    case TDest::NumberingText:
      // Numbering bytes are kept raw, and EndParagraph decodes them with the bullet's font.
      format_.BulletBytes += char(b);
      return;
    default:
      break;
  }
  const int font = FontOf(g);
  if (IsSymbolFont(font) && g.Dest != TDest::FontTable) {
    AddText(FontEngine::SymbolText(FaceOf(font), std::string(1, char(b))));
  } else {
    AddText(Utf8Of(std::u16string(1, FromWindows1252(b))));
  }
}

void TRtfReader::AddUnicode(long long value) {
  // The parameter is a signed 16-bit number: negative values stand for 32768 and up.
  const char16_t unit = char16_t(value < 0 ? value + 65536 : value);
  // Values outside both the signed and the unsigned 16-bit ranges are ignored.
  if (value < -32768 || value > 65535) return;
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    highSurrogate_ = unit;
    return;
  }
  std::u16string units;
  // A low surrogate joins the held high one; a held high surrogate followed by any other unit is
  // dropped.
  if (unit >= 0xDC00 && unit <= 0xDFFF && highSurrogate_) units += highSurrogate_;
  units += unit;
  highSurrogate_ = 0;
  const int font = FontOf(Top());
  // Symbol faces keep their bytes at $F000 and up.
  if (IsSymbolFont(font) && unit >= 0xF020 && unit <= 0xF0FF) {
    AddText(FontEngine::SymbolText(FaceOf(font), std::string(1, char(unit - 0xF000))));
  } else {
    AddText(Utf8Of(units));
  }
}

void TRtfReader::EndParagraph() {
  // The paragraph takes the format in force at its end, not at its start.
  paragraph_.LeftIndent = format_.LeftIndent;
  paragraph_.FirstIndent = format_.FirstIndent;
  paragraph_.RightIndent = format_.RightIndent;
  paragraph_.Align = format_.Align;
  paragraph_.Mark = CurrentFormat();
  if (format_.Bulleted && !format_.BulletBytes.empty()) {
    // The bullet takes the size and colour of the paragraph's first text.
    TRichTextFormat bullet = paragraph_.Runs.empty() ? paragraph_.Mark : paragraph_.Runs.front().Format;
    bullet.Bold = bullet.Italic = bullet.Underline = false;
    auto it = fonts_.find(format_.BulletFont);
    if (it != fonts_.end()) bullet.Face = it->second.Name;
    std::string text;
    // A symbol bullet font maps the raw bytes through SymbolText; otherwise each byte is read as
    // Windows-1252.
    if (IsSymbolFont(format_.BulletFont)) {
      text = FontEngine::SymbolText(FaceOf(format_.BulletFont), format_.BulletBytes);
    } else {
      for (char b : format_.BulletBytes) text += Utf8Of(std::u16string(1, FromWindows1252(std::uint8_t(b))));
    }
    paragraph_.Bullet = {TRichTextRun{bullet, text}};
  } else {
    // Without \pn bullet bytes, the runs of the \pntext group serve as the bullet.
    paragraph_.Bullet = std::move(bulletText_);
  }
  document_.Paragraphs.push_back(std::move(paragraph_));
  // Only the paragraph's content is reset here; format_ lasts until \pard.
  paragraph_ = TRichTextParagraph{};
  bulletText_.clear();
}

TRichTextFormat TRtfReader::CurrentFormat() const {
  const TGroup& g = groups_.back();
  TRichTextFormat f;
  auto it = fonts_.find(FontOf(g));
  if (it != fonts_.end()) f.Face = it->second.Name;
  f.HalfPoints = g.HalfPoints;
  f.Bold = g.Bold;
  f.Italic = g.Italic;
  f.Underline = g.Underline;
  // A \cf index outside the colour table keeps the automatic colour.
  if (g.Color >= 0 && std::size_t(g.Color) < colors_.size()) f.Color = colors_[std::size_t(g.Color)];
  return f;
}

TFontDesc TRtfReader::FaceOf(int font) const {
  TFontDesc desc;
  auto it = fonts_.find(font);
  if (it != fonts_.end()) desc.Name = it->second.Name;
  return desc;
}

bool TRtfReader::IsSymbolFont(int font) const {
  auto it = fonts_.find(font);
  return it != fonts_.end() && it->second.Charset == kSymbolCharset;
}

// Lines of plain text, each a paragraph.
TRichTextDocument ReadPlainText(std::string_view text) {
  TRichTextDocument document;
  std::size_t start = 0;
  // "a\n" gives one paragraph, "\n\n" gives two empty ones, and "" gives none, because a final
  // piece that is empty is not added.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    TRichTextParagraph paragraph;
    if (end > start) paragraph.Runs.push_back(TRichTextRun{{}, Utf8FromBytes(text.substr(start, end - start))});
    if (end < text.size() || !paragraph.Runs.empty()) document.Paragraphs.push_back(std::move(paragraph));
    if (end >= text.size()) break;
    // "\r\n" counts as one break, as does a lone "\r" or "\n".
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return document;
}

}  // namespace

TRichTextDocument ReadRtf(std::string_view text) {
  // Only input that starts exactly with "{\rtf" is read as RTF.
  if (text.substr(0, 5) != "{\\rtf") return ReadPlainText(text);
  return TRtfReader(text).Read();
}
