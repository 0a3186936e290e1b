/*
 * Skips extension records up to the first image descriptor, noting the transparent index of a
 * graphic control extension, then decodes that image's lines through its colour table into
 * premultiplied pixels, built locally and moved to `out` only on success.
 */
#include "platform/pictureloader/GifReader.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/gif/GifIO.h"

namespace {

bool ReadImage(GifFileType* gif, const TGifInput& input, int transparent, TPictureBits& out) {
  if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
  const GifImageDesc& desc = gif->Image;
  const std::int64_t width = desc.Width, height = desc.Height;
  // The second test refuses a size that the unread bytes could not encode, before the pixel buffer
  // is allocated.
  if (!PictureSizeAllowed(width, height) || width * height > input.Left() * GifMaxPixelsPerByte)
    return false;

  std::uint32_t colors[256];
  // Black first, so indexes past the table's ColorCount, or any index when there is no table, give
  // opaque black.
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
  for (int l = 0; l < bits.Height; ++l) {
    if (DGifGetLine(gif, line.data(), bits.Width) == GIF_ERROR) return false;
    const int y = GifRowOfLine(l, bits.Height, desc.Interlace);
    std::uint32_t* row = &bits.Pixels[std::size_t(y) * std::size_t(width)];
    for (std::size_t x = 0; x < line.size(); ++x) row[x] = colors[line[x]];
  }
  out = std::move(bits);
  return true;
}

}  // namespace

bool ReadGifFirstImage(const std::uint8_t* data, std::size_t size, TPictureBits& out) {
  TGifInput input(data, size);
  TGifReadFile gif = OpenGifReader(input);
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
    // block[0] is the sub-block length; bit 0 of byte 1 flags transparency and byte 4 holds the
    // index. A later extension without the flag clears an earlier index.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) transparent = (block[1] & 1) ? block[4] : -1;
    // The rest of the extension's sub-blocks must be consumed before the next record can be read.
    while (block)
      if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return false;
  }
}
