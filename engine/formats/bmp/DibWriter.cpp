/*
 * Prepares engine bitmaps for the DIB writers. At construction, TDibRows settles on the picture to
 * store, either the bitmap itself or a converted copy it owns, and builds its colour table. It
 * then hands out one packed, padded row at a time. PutDibHeader writes the matching 40-byte
 * header.
 */
#include "engine/formats/bmp/DibWriter.h"

#include <algorithm>
#include <cstring>

#include "engine/base/BitUtils.h"
#include "engine/base/ByteOrder.h"
#include "engine/formats/WriterPicture.h"

namespace {

bool Indexed(TMXORVPixelFormat Format) { return Format == ie1g || Format == ie8p || Format == ie8g; }

// Returns the largest index any pixel uses by scanning every row; an ie1g picture can only hold 0
// and 1.
Integer HighestIndex(TMXORVBitmap& Bitmap) {
  if (Bitmap.PixelFormat() == ie1g) return 1;
  Byte most = 0;
  TAccessModeScope reading(Bitmap, AccessRead);
  for (Integer y = 0; y < Bitmap.Height(); ++y) {
    const Byte* row = Bitmap.Scanline(y);
    most = std::max(most, *std::max_element(row, row + Bitmap.Width()));
  }
  return most;
}

// RGBQUAD stores blue, green, red and a reserved zero, in that order.
RGBQUAD Quad(TRGB c) { return RGBQUAD{c.b, c.g, c.r, 0}; }

}  // namespace

void PutDibHeader(Byte* Out, Integer Width, Integer Height, int Depth, std::uint32_t Compression,
                  std::uint32_t ImageSize, Int64 XPelsPerMeter, Int64 YPelsPerMeter, std::uint32_t ColorsUsed) {
  std::memset(Out, 0, 40);
  PutLE32(Out, 40);
  // A positive height marks bottom-up rows, the order the writers store them in.
  PutLE32(Out + 4, std::uint32_t(Width));
  PutLE32(Out + 8, std::uint32_t(Height));
  PutLE16(Out + 12, 1);
  PutLE16(Out + 14, std::uint16_t(Depth));
  PutLE32(Out + 16, Compression);
  PutLE32(Out + 20, ImageSize);
  // The resolution fields are signed 32-bit, so values are clamped into 0..0x7FFFFFFF.
  PutLE32(Out + 24, std::uint32_t(std::clamp<Int64>(XPelsPerMeter, 0, 0x7FFFFFFF)));
  PutLE32(Out + 28, std::uint32_t(std::clamp<Int64>(YPelsPerMeter, 0, 0x7FFFFFFF)));
  PutLE32(Out + 32, ColorsUsed);
}

TDibRows::TDibRows(TMXORVBitmap& Bitmap, int Depth, TMXORVBitmap* Alpha)
    : depth_(Depth), picture_(&Bitmap), alpha_(Alpha) {
  const TMXORVPixelFormat format = Bitmap.PixelFormat();
  // An ie8p picture whose indices reach 12 fits at 4 bits (12 < 16) and is kept as it is; at 1 bit
  // it goes through conversion.
  const bool fits = Depth <= 8 ? Indexed(format) && HighestIndex(Bitmap) < (1 << Depth) : format == ie24RGB;
  TRGB bits[2] = {MakeRGB(0, 0, 0), MakeRGB(255, 255, 255)};
  if (!fits && Depth == 1) {
    picture_ = &OneBitPictureToWrite(Bitmap, copy_, bits);
  } else if (!fits) {
    copy_ = std::make_unique<TMXORVBitmap>();
    copy_->Assign(&Bitmap);
    // Alpha is dropped before the 24-bit step; 32-bit rows take their alpha from the Alpha
    // argument instead.
    copy_->RemoveAlphaChannel(false, 0);
    copy_->SetPixelFormat(ie24RGB);
    if (Depth <= 8) {
      copy_->SetQuantizeColors(1 << Depth);
      copy_->SetPixelFormat(ie8p);
    }
    picture_ = copy_.get();
  }
  if (Depth > 8) return;
  // The table always has 2^Depth entries; entries beyond the palette stay black.
  colors_.assign(std::size_t(1) << Depth, RGBQUAD{});
  switch (picture_->PixelFormat()) {
    case ie1g:
      colors_[0] = Quad(bits[0]);
      colors_[1] = Quad(bits[1]);
      break;
    case ie8g:
      // An ie8g pixel's index is its grey level, so entry i is grey i.
      for (std::size_t i = 0; i < colors_.size(); ++i) colors_[i] = RGBQUAD{Byte(i), Byte(i), Byte(i), 0};
      break;
    default:
      for (Integer i = 0; i < std::min<Integer>(Integer(colors_.size()), picture_->PaletteLength()); ++i)
        colors_[std::size_t(i)] = Quad(picture_->Palette()[i]);
      break;
  }
  // Scratch space for unpacking ie1g pixels at depths 4 and 8.
  indices_.resize(std::size_t(picture_->Width()));
}

TDibRows::~TDibRows() = default;

// Ten pixels at 24 bits give (240 + 31) / 32 x 4 = 32 bytes, two of them padding.
std::int64_t TDibRows::Stride() const { return (std::int64_t(depth_) * Width() + 31) / 32 * 4; }

void TDibRows::Row(Integer Y, Byte* Out) {
  const Integer width = Width();
  // Zeroing first gives zero padding and lets the packing below OR bits into place.
  std::memset(Out, 0, std::size_t(Stride()));
  const Byte* s = picture_->Scanline(Y);
  if (depth_ > 8) {
    if (depth_ == 24) {
      std::memcpy(Out, s, std::size_t(width) * 3);
      return;
    }
    const Byte* a = alpha_ ? alpha_->Scanline(Y) : nullptr;
    // 32-bit rows come from an ie24RGB picture: three bytes in, four bytes out.
    for (Integer x = 0; x < width; ++x, Out += 4, s += 3) {
      Out[0] = s[0], Out[1] = s[1], Out[2] = s[2];
      Out[3] = a ? a[x] : 255;
    }
    return;
  }
  if (picture_->PixelFormat() == ie1g) {
    if (depth_ == 1) {
      // ie1g rows are already packed most significant bit first, the way DIBs store them.
      std::memcpy(Out, s, std::size_t(width + 7) / 8);
      ClearPaddingBits(Out, width);
      return;
    }
    for (Integer x = 0; x < width; ++x) indices_[std::size_t(x)] = (s[x >> 3] >> (7 - (x & 7))) & 1;
    s = indices_.data();
  }
  switch (depth_) {
    case 1:
      // Pixel 0 takes the most significant bit.
      for (Integer x = 0; x < width; ++x) Out[x >> 3] |= Byte(s[x] << (7 - (x & 7)));
      break;
    case 4:
      for (Integer x = 0; x < width; ++x) Out[x >> 1] |= Byte((x & 1) ? s[x] : s[x] << 4);
      break;
    default: std::memcpy(Out, s, std::size_t(width)); break;
  }
}
