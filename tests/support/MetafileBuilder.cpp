/*
 * Builds WMF and EMF files in memory. Records are appended to a byte buffer as they are added, and
 * Bytes wraps them in the headers and the end record, filling in counts and sizes from what was
 * added. Every field is written by the little-endian helpers, and LoadMetafile feeds the finished
 * bytes to TMetafile through a memory stream.
 */
#include "tests/support/MetafileBuilder.h"

#include <algorithm>

#include "platform/graphics/Metafile.h"
#include "platform/rtl/SysUtils.h"

std::unique_ptr<TMetafile> LoadMetafile(const std::vector<Byte>& bytes) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  // The stream is rewound so that loading starts at the first byte written.
  s.SetPosition(0);
  auto m = std::make_unique<TMetafile>();
  m->LoadFromStream(s);
  return m;
}

void PutLE16(std::vector<Byte>& out, int value) {
  out.push_back(Byte(value & 0xFF));
  // Only the low 16 bits are kept, so a negative value becomes its two's-complement word; e.g. -1
  // gives FF FF.
  out.push_back(Byte((value >> 8) & 0xFF));
}

void PutLE32(std::vector<Byte>& out, std::uint32_t value) {
  PutLE16(out, int(value & 0xFFFF));
  PutLE16(out, int(value >> 16));
}

std::vector<Byte> Utf16Bytes(const std::string& utf8) {
  std::vector<Byte> out;
  for (char16_t c : UTF8ToUTF16(utf8)) PutLE16(out, c);
  return out;
}

std::vector<int> ColorWords(TColor color) {
  const std::uint32_t v = std::uint32_t(color);
  // The low word comes first: 0x00BBGGRR splits into 0xGGRR, then 0x00BB.
  return {int(v & 0xFFFF), int(v >> 16)};
}

std::vector<Byte> PackedDib24(int width, int height, const std::vector<TColor>& pixels) {
  std::vector<Byte> out;
  // Rows are padded to 4 bytes; e.g. width 5 needs 15 bytes, giving a stride of 16.
  const int stride = (width * 3 + 3) & ~3;
  // Writes a 40-byte info header: positive height (so rows run bottom first), one plane, 24 bits,
  // no compression and the image size, with the last four fields left zero.
  PutLE32(out, 40);
  PutLE32(out, std::uint32_t(width));
  PutLE32(out, std::uint32_t(height));
  PutLE16(out, 1);
  PutLE16(out, 24);
  PutLE32(out, 0);
  PutLE32(out, std::uint32_t(stride * height));
  for (int i = 0; i < 4; ++i) PutLE32(out, 0);
  // The bottom top-down row is written first. Each pixel's bytes are blue, green, red, taken from
  // 0x00BBGGRR.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = std::uint32_t(pixels[std::size_t(y * width + x)]);
      out.push_back(Byte(c >> 16));
      out.push_back(Byte(c >> 8));
      out.push_back(Byte(c));
    }
    for (int k = width * 3; k < stride; ++k) out.push_back(0);
  }
  return out;
}

TWmfBuilder::TWmfBuilder(int units, TRect box) : units_(units), box_(box) {}

TWmfBuilder& TWmfBuilder::Add(int function, const std::vector<int>& words) {
  std::vector<Byte> params;
  for (int w : words) PutLE16(params, w);
  return AddBytes(function, std::move(params));
}

TWmfBuilder& TWmfBuilder::AddBytes(int function, std::vector<Byte> params) {
  // An odd byte count is padded to whole words. The size counts the 3 words of size and function
  // plus the parameter words; e.g. 5 bytes pad to 6, giving 3 + 3 = 6 words.
  if (params.size() % 2) params.push_back(0);
  const std::size_t words = 3 + params.size() / 2;
  PutLE32(records_, std::uint32_t(words));
  PutLE16(records_, function);
  records_.insert(records_.end(), params.begin(), params.end());
  largest_ = std::max(largest_, words);
  return *this;
}

std::vector<Byte> TWmfBuilder::Bytes(int objects) const {
  std::vector<Byte> out;
  // The placeable header is written only for nonzero units. Its checksum XORs the ten 16-bit words
  // written before it.
  if (units_) {
    PutLE32(out, 0x9AC6CDD7);
    PutLE16(out, 0);
    PutLE16(out, box_.Left);
    PutLE16(out, box_.Top);
    PutLE16(out, box_.Right);
    PutLE16(out, box_.Bottom);
    PutLE16(out, units_);
    PutLE32(out, 0);
    int sum = 0;
    for (std::size_t i = 0; i < out.size(); i += 2) sum ^= out[i] | out[i + 1] << 8;
    PutLE16(out, sum);
  }
  // The file size in words is the 9-word header, the records (always whole words) and the 3-word
  // end record; e.g. one 4-word record gives 16.
  const std::size_t words = 9 + records_.size() / 2 + 3;
  PutLE16(out, 1);
  PutLE16(out, 9);
  PutLE16(out, 0x300);
  PutLE32(out, std::uint32_t(words));
  PutLE16(out, objects);
  // The largest record in words starts at 3, the end record's size, so a file with no records
  // still reports a valid maximum.
  PutLE32(out, std::uint32_t(largest_));
  PutLE16(out, 0);
  out.insert(out.end(), records_.begin(), records_.end());
  // The end record is 3 words with function 0.
  PutLE32(out, 3);
  PutLE16(out, 0);
  return out;
}

TEmfBuilder::TEmfBuilder(TRect frame, TSize pixels, TSize millimeters)
    : frame_(frame), pixels_(pixels), millimeters_(millimeters) {}

TEmfBuilder TEmfBuilder::OneToOne(int width, int height) {
  return TEmfBuilder(Rect(0, 0, width, height), {1000, 1000}, {10, 10});
}

TEmfBuilder& TEmfBuilder::Add(std::uint32_t type, const std::vector<std::int32_t>& fields) {
  std::vector<Byte> params;
  for (std::int32_t f : fields) PutLE32(params, std::uint32_t(f));
  return AddBytes(type, std::move(params));
}

TEmfBuilder& TEmfBuilder::AddBytes(std::uint32_t type, std::vector<Byte> params) {
  while (params.size() % 4) params.push_back(0);
  PutLE32(records_, type);
  PutLE32(records_, std::uint32_t(8 + params.size()));
  records_.insert(records_.end(), params.begin(), params.end());
  ++count_;
  return *this;
}

std::vector<Byte> TEmfBuilder::Bytes(int handles) const {
  std::vector<Byte> out;
  // The total counts the 88-byte header, the records and the 20-byte EOF record. The record count
  // below adds those two records to the ones added.
  const std::uint32_t total = std::uint32_t(88 + records_.size() + 20);
  PutLE32(out, 1);
  PutLE32(out, 88);
  // The bounds: the frame in the reference device's pixels.
  auto pixelsX = [&](int v) { return std::uint32_t(std::int64_t(v) * pixels_.cx / (100LL * millimeters_.cx)); };
  auto pixelsY = [&](int v) { return std::uint32_t(std::int64_t(v) * pixels_.cy / (100LL * millimeters_.cy)); };
  for (std::uint32_t v : {pixelsX(frame_.Left), pixelsY(frame_.Top), pixelsX(frame_.Right), pixelsY(frame_.Bottom)})
    PutLE32(out, v);
  // Next come the frame as given, fixed fields, the file's byte size and the record count.
  for (int v : {frame_.Left, frame_.Top, frame_.Right, frame_.Bottom}) PutLE32(out, std::uint32_t(v));
  PutLE32(out, 0x464D4520);
  PutLE32(out, 0x10000);
  PutLE32(out, total);
  PutLE32(out, std::uint32_t(count_ + 2));
  PutLE16(out, handles);
  PutLE16(out, 0);
  PutLE32(out, 0);
  PutLE32(out, 0);
  PutLE32(out, 0);
  PutLE32(out, std::uint32_t(pixels_.cx));
  PutLE32(out, std::uint32_t(pixels_.cy));
  PutLE32(out, std::uint32_t(millimeters_.cx));
  PutLE32(out, std::uint32_t(millimeters_.cy));
  out.insert(out.end(), records_.begin(), records_.end());
  // EOF: no palette entries, offset and size of the record.
  PutLE32(out, 14);
  PutLE32(out, 20);
  PutLE32(out, 0);
  PutLE32(out, 16);
  PutLE32(out, 20);
  return out;
}
