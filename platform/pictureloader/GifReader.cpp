#include "platform/pictureloader/GifReader.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// An LZW code of at least 3 bits stands for at most 4096 pixels, so a byte of
// image data can describe no more than this many.
constexpr std::int64_t kMaxPixelsPerByte = 4096 * 8 / 3;

struct TMemoryInput {
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Position = 0;
  std::size_t Left() const { return Size - Position; }
};

int ReadMemory(GifFileType* gif, GifByteType* buffer, int count) {
  auto* in = static_cast<TMemoryInput*>(gif->UserData);
  std::size_t n = std::min(std::size_t(std::max(count, 0)), in->Left());
  std::memcpy(buffer, in->Data + in->Position, n);
  in->Position += n;
  return int(n);
}

struct TGifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

// Rows in the order an interlaced image sends them: every 8th from 0, every
// 8th from 4, every 4th from 2, every 2nd from 1.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(std::size_t(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  return rows;
}

bool ReadImage(GifFileType* gif, const TMemoryInput& input, int transparent, TPictureBits& out) {
  if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
  const GifImageDesc& desc = gif->Image;
  const std::int64_t width = desc.Width, height = desc.Height;
  if (!PictureSizeAllowed(width, height) || width * height > std::int64_t(input.Left()) * kMaxPixelsPerByte)
    return false;

  std::uint32_t colors[256];
  std::fill(std::begin(colors), std::end(colors), OpaquePixel(0, 0, 0));
  if (const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap) {
    const int count = std::clamp(map->ColorCount, 0, 256);
    for (int i = 0; i < count; ++i)
      colors[i] = OpaquePixel(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
  }
  if (transparent >= 0) colors[transparent] = 0;

  TPictureBits bits;
  bits.Width = int(width);
  bits.Height = int(height);
  bits.Pixels.resize(std::size_t(width * height));
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  for (int y : RowOrder(bits.Height, desc.Interlace)) {
    if (DGifGetLine(gif, line.data(), bits.Width) == GIF_ERROR) return false;
    std::uint32_t* row = &bits.Pixels[std::size_t(y) * std::size_t(width)];
    for (std::size_t x = 0; x < line.size(); ++x) row[x] = colors[line[x]];
  }
  out = std::move(bits);
  return true;
}

}  // namespace

bool ReadGifFirstImage(const std::uint8_t* data, std::size_t size, TPictureBits& out) {
  TMemoryInput input{data, size};
  int error = 0;
  std::unique_ptr<GifFileType, TGifCloser> gif(DGifOpen(&input, ReadMemory, &error));
  if (!gif) return false;
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return false;
    if (type == IMAGE_DESC_RECORD_TYPE) return ReadImage(gif.get(), input, transparent, out);
    if (type != EXTENSION_RECORD_TYPE) return false;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) transparent = (block[1] & 1) ? block[4] : -1;
    while (block)
      if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return false;
  }
}
