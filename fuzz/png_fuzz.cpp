// Feeds arbitrary bytes to the PNG graphic class: a bad file must raise one
// of its exceptions (or the platform's out-of-memory), never crash, hang or
// allocate without bound.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kits/png/graphic/Chunk.h"
#include "kits/png/graphic/ChunkList.h"
#include "kits/png/graphic/ImageChunks.h"
#include "kits/png/graphic/PngCodec.h"
#include "kits/png/graphic/PngExceptions.h"
#include "kits/png/graphic/PngGraphic.h"
#include "platform/graphics/Canvas.h"

namespace {

// Headers for more pixels than this are skipped: the class would honour them
// with buffers of up to 2 GB, which a fuzzing run cannot afford. Every IHDR
// counts, wherever it stands: the class takes a second one too.
constexpr std::uint64_t kMaxFuzzPixels = std::uint64_t(1) << 22;

bool HeaderTooLarge(const std::uint8_t* data, std::size_t size) {
  auto be32 = [&](std::size_t at) {
    return std::uint32_t(data[at]) << 24 | std::uint32_t(data[at + 1]) << 16 | std::uint32_t(data[at + 2]) << 8 |
           data[at + 3];
  };
  for (std::size_t at = 0; at + 12 <= size; ++at)
    if (std::memcmp(data + at, "IHDR", 4) == 0 && std::uint64_t(be32(at + 4)) * be32(at + 8) > kMaxFuzzPixels)
      return true;
  return false;
}

// Mutations rarely keep a chunk's CRC right; for inputs of even size the CRCs
// of the well-framed chunks are recomputed so the decoder behind them is reached.
void FixCrcs(std::vector<std::uint8_t>& bytes) {
  std::size_t p = 8;
  while (p + 12 <= bytes.size()) {
    const std::uint32_t length = std::uint32_t(bytes[p]) << 24 | std::uint32_t(bytes[p + 1]) << 16 |
                                 std::uint32_t(bytes[p + 2]) << 8 | bytes[p + 3];
    if (length > bytes.size() - p - 12) break;
    const std::uint32_t crc = ~UpdateCrc32(0xFFFFFFFFu, &bytes[p + 4], 4 + std::size_t(length));
    WriteBigEndian32(&bytes[p + 8 + length], crc);
    p += 12 + std::size_t(length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (HeaderTooLarge(data, size)) return 0;
  std::vector<std::uint8_t> bytes(data, data + size);
  if (size % 2 == 0) FixCrcs(bytes);
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  stream.SetPosition(0);
  TMXPNGObj image;
  try {
    image.LoadFromStream(stream);
  } catch (const Exception&) {
    return 0;
  }
  // What loads must also draw, copy and save.
  TBitmap target(16, 16, pf24bit);
  try {
    target.Canvas()->StretchDraw(Rect(0, 0, 16, 16), &image);
    target.Canvas()->Draw(-3, -3, &image);
  } catch (const EPngError&) {
    // A palette index the palette lacks.
  }
  TMXPNGObj copy;
  copy.Assign(&image);
  copy.SetInterlaceMethod(Byte(1 - copy.InterlaceMethod()));
  TMemoryStream out;
  copy.SaveToStream(out);
  return 0;
}
