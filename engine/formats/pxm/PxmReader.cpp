#include "engine/formats/pxm/PxmReader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/formats/BoundedInput.h"
#include "engine/formats/PixelBudget.h"
#include "engine/formats/RowsNotReached.h"
#include "platform/graphics/ReaderLimits.h"
#include "platform/rtl/Arith.h"

namespace {

bool IsSpace(int C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\v' || C == '\f'; }
bool IsDigit(int C) { return C >= '0' && C <= '9'; }

// The characters of a netpbm header and of plain samples: numbers between white space and
// comments that run from "#" to the end of the line.
class TPxmText {
 public:
  TPxmText(TBoundedInput& Input, TStringList* Comments) : input_(Input), comments_(Comments) {}

  int Get() {
    Byte b;
    return input_.Next(b) ? b : -1;
  }
  // The first character after white space and comments; -1 at the end of the data.
  int SkipBlanks() {
    for (;;) {
      const int c = Get();
      if (c == '#')
        Comment();
      else if (!IsSpace(c))
        return c;
    }
  }
  // A number from its first digit First on; Stop gets the character after it (a comment there is
  // read). False for no digit or a number above 2^30.
  bool Number(int First, Integer& Value, int& Stop) {
    if (!IsDigit(First)) return false;
    Int64 v = First - '0';
    for (;;) {
      Stop = Get();
      if (!IsDigit(Stop)) break;
      v = v * 10 + (Stop - '0');
      if (v > (Int64(1) << 30)) return false;
    }
    if (Stop == '#') Comment();
    Value = Integer(v);
    return true;
  }

 private:
  void Comment() {
    std::string text;
    for (int c = Get(); c >= 0 && c != '\n' && c != '\r'; c = Get()) text.push_back(char(c));
    const std::size_t first = text.find_first_not_of(" \t");
    if (comments_) comments_->Add(first == std::string::npos ? std::string() : text.substr(first));
  }

  TBoundedInput& input_;
  TStringList* comments_;
};

struct TPxmHeader {
  char Kind = 0;  // '1' to '6'
  Integer Width = 0, Height = 0, MaxVal = 1;
  bool Bitmap() const { return Kind == '1' || Kind == '4'; }
  bool Plain() const { return Kind <= '3'; }
  Integer Samples() const { return Kind == '3' || Kind == '6' ? 3 : 1; }
  bool Wide() const { return MaxVal > 255; }
};

bool ReadHeader(TPxmText& Text, TPxmHeader& H) {
  if (Text.Get() != 'P') return false;
  const int kind = Text.Get();
  if (kind < '1' || kind > '6') return false;
  H.Kind = char(kind);
  int stop = 0;
  if (!Text.Number(Text.SkipBlanks(), H.Width, stop) || !Text.Number(Text.SkipBlanks(), H.Height, stop)) return false;
  if (!H.Bitmap() && !Text.Number(Text.SkipBlanks(), H.MaxVal, stop)) return false;
  // One white-space character ends the header (a comment there ended at its line's end).
  return (IsSpace(stop) || stop == '#') && H.MaxVal >= 1 && H.MaxVal <= 65535;
}

TMXORVPixelFormat FormatOf(const TPxmHeader& H) {
  if (H.Bitmap()) return ie1g;
  if (H.Samples() == 1) return H.Wide() ? ie16g : ie8g;
  return H.Wide() ? ieRGB48 : ie24RGB;
}

// Sample values of a row, in file order, into a row of the bitmap: scaled through a table of
// every value (those above the maxval count as it) to 8 or 16 bits, rounded.
class TPxmRows {
 public:
  explicit TPxmRows(const TPxmHeader& H) : h_(H), values_(std::size_t(H.Width) * std::size_t(H.Samples())) {
    levels_.resize(H.Wide() ? 65536 : 256);
    const Int64 top = H.Wide() ? 65535 : 255;
    for (std::size_t v = 0; v < levels_.size(); ++v)
      levels_[v] = Word((std::min<Int64>(Int64(v), H.MaxVal) * top * 2 + H.MaxVal) / (2 * H.MaxVal));
  }

  // Reads a row into Values; answers the samples there were.
  Integer Read(TBoundedInput& Input, TPxmText& Text) {
    const Integer n = Integer(values_.size());
    if (h_.Plain()) return ReadPlain(Text);
    if (h_.Kind == '4') {
      raw_.resize(std::size_t((h_.Width + 7) / 8));
      const Integer got = Integer(Input.Read(raw_.data(), Int64(raw_.size())));
      for (Integer x = 0; x < std::min(n, got * 8); ++x) values_[std::size_t(x)] = (raw_[std::size_t(x >> 3)] >> (7 - (x & 7))) & 1;
      return std::min(n, got * 8);
    }
    const Integer bytes = h_.Wide() ? 2 : 1;
    raw_.resize(std::size_t(n) * std::size_t(bytes));
    const Integer got = Integer(Input.Read(raw_.data(), Int64(raw_.size())) / bytes);
    if (bytes == 1)
      std::copy(raw_.begin(), raw_.begin() + got, values_.begin());
    else
      for (Integer i = 0; i < got; ++i) values_[std::size_t(i)] = Word(raw_[2 * std::size_t(i)] << 8 | raw_[2 * std::size_t(i) + 1]);
    return got;
  }

  // The row read (its samples from Count on as 0) into a row of the bitmap.
  void Store(Integer Count, Byte* Row) {
    std::fill(values_.begin() + Count, values_.end(), Word(h_.Bitmap() ? 1 : 0));
    const Integer w = h_.Width, n = Integer(values_.size());
    if (h_.Bitmap()) {
      std::memset(Row, 0, std::size_t((w + 7) / 8));
      for (Integer x = 0; x < w; ++x)
        if (!values_[std::size_t(x)]) Row[x >> 3] |= Byte(0x80 >> (x & 7));  // 1 is black, ie1g's 1 white
    } else if (h_.Wide()) {
      for (Integer i = 0; i < n; ++i) {
        const Word v = levels_[values_[std::size_t(i)]];
        std::memcpy(Row + 2 * i, &v, 2);
      }
    } else if (h_.Samples() == 1) {
      for (Integer i = 0; i < n; ++i) Row[i] = Byte(levels_[values_[std::size_t(i)]]);
    } else {
      const Word* v = values_.data();
      for (Integer x = 0; x < w; ++x, v += 3, Row += 3)
        Row[0] = Byte(levels_[v[2]]), Row[1] = Byte(levels_[v[1]]), Row[2] = Byte(levels_[v[0]]);
    }
  }

 private:
  Integer ReadPlain(TPxmText& Text) {
    const Integer n = Integer(values_.size());
    for (Integer i = 0; i < n; ++i) {
      const int first = Text.SkipBlanks();
      Integer v = 0;
      int stop = 0;
      if (h_.Kind == '1') {
        // Plain bitmaps may run their digits together.
        if (first != '0' && first != '1') return i;
        v = first - '0';
      } else if (!Text.Number(first, v, stop) || !(IsSpace(stop) || stop == '#' || stop < 0)) {
        return i;
      }
      values_[std::size_t(i)] = Word(std::min(v, h_.MaxVal));
    }
    return n;
  }

  const TPxmHeader& h_;
  std::vector<Word> values_;
  std::vector<Word> levels_;
  std::vector<Byte> raw_;
};

void FillParams(const TPxmHeader& H, TIOParamsVals& Params) {
  Params.Width = H.Width;
  Params.Height = H.Height;
  Params.BitsPerSample = H.Bitmap() ? 1 : H.Wide() ? 16 : 8;
  Params.SamplesPerPixel = H.Samples();
  Params.SetDpiX(0);
  Params.SetDpiY(0);
  Params.FreePalette();
}

}  // namespace

void LoadPxm(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
             bool ParamsOnly) {
  TBoundedInput input(Stream, Stream.Size());
  TPxmText text(input, &Params.PxmComments);
  TPxmHeader h;
  if (!ReadHeader(text, h) || !ReaderSizeAllowed(h.Width, h.Height)) {
    Progress.SetAborting();
    return;
  }
  FillParams(h, Params);
  if (ParamsOnly) return;
  const Int64 sampleBytes = h.Bitmap() ? 0 : h.Wide() ? 2 : 1;
  const Int64 rowBytes = h.Bitmap() ? (Int64(h.Width) + 7) / 8 : Int64(h.Width) * h.Samples() * sampleBytes;
  if (!PixelDataAllowsAllocation(rowBytes * h.Height, input.Left())) {
    Progress.SetAborting();
    return;
  }
  Bitmap.Allocate(h.Width, h.Height, FormatOf(h));
  TPxmText samples(input, nullptr);
  TPxmRows rows(h);
  const Integer perRow = h.Width * h.Samples();
  const double factor = 100.0 / h.Height;
  Progress.RowCounter = 0;
  Progress.PercentPerRow = factor;
  TAccessModeScope writing(Bitmap, AccessWrite);
  Integer y = 0;
  while (y < h.Height) {
    const Integer got = rows.Read(input, samples);
    rows.Store(got, Bitmap.Scanline(y++));
    if (got < perRow) {
      Progress.SetAborting();
      break;
    }
    ++Progress.RowCounter;
    Progress.Report(Integer(Trunc(Progress.RowCounter * factor)));
    if (Progress.IsAborting()) break;
  }
  ClearRowsNotReached(Bitmap, y, h.Height);
}
