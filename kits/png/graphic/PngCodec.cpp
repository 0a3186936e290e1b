/*
 * Implements the shared PNG helpers: zlib result texts, the bare CRC-32 register update built on
 * zlib's crc32, row byte counts per colour type, gamma-mapped grey palettes, whole-buffer inflate
 * and deflate, and zeroed image memory. The two zlib routines have the same shape. Each refuses
 * inputs longer than zlib's uInt count and starts a stream. It then grows the output vector 16384
 * bytes at a time and trims it to what zlib wrote. On failure it reports zlib's own message or
 * ZlibResultText. No state is kept between calls.
 */
#include "kits/png/graphic/PngCodec.h"

#include <zlib.h>

#include <climits>

#include "kits/png/graphic/PngExceptions.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/Exceptions.h"

std::string ZlibResultText(int result) {
  static const char* const kTexts[] = {"incompatible version (-6)", "buffer error (-5)", "insufficient memory (-4)",
                                       "data error (-3)",           "stream error (-2)", "file error (-1)",
                                       "(0)",                       "stream end (1)",    "need dictionary (2)"};
  // Codes -6 to 2 index the table at result + 6, so -3 gives "data error (-3)"; any other code
  // comes back as its bare number in brackets, e.g. "(-7)".
  if (result < -6 || result > 2) return "(" + std::to_string(result) + ")";
  return kTexts[result + 6];
}

std::uint32_t UpdateCrc32(std::uint32_t crc, const void* buffer, std::size_t length) {
  // zlib's crc32 complements on the way in and out; undo both.
  const auto* p = static_cast<const Bytef*>(buffer);
  uLong c = ~crc & 0xFFFFFFFFu;
  while (length > 0) {
    // crc32 takes a uInt length, so longer buffers are fed in pieces of at most UINT_MAX bytes,
    // with the register carried from piece to piece.
    const uInt n = length > UINT_MAX ? UINT_MAX : uInt(length);
    c = crc32(c, p, n);
    p += n;
    length -= n;
  }
  return ~std::uint32_t(c);
}

std::int64_t RowByteCount(std::int64_t width, int colorType, int bitDepth) {
  switch (colorType) {
    case 0:
    // Packed grey and palette rows round up to whole bytes: width 5 at depth 2 is (10 + 7) / 8 = 2
    // bytes; the other types have samples of 8 or 16 bits and divide evenly.
    case 3: return (width * bitDepth + 7) / 8;
    case 2: return width * bitDepth * 3 / 8;
    case 4: return width * bitDepth * 2 / 8;
    case 6: return width * bitDepth * 4 / 8;
    default: return 0;
  }
}

TPalette MakeGreyRamp(int n, const TGammaMap& gamma) {
  TPalette p;
  p.Entries.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    // n = 4 reads gamma at 0, 85, 170 and 255; n = 1 reads only entry 0, which keeps MulDiv from
    // dividing by zero; n = 0 gives an empty palette.
    const Byte g = gamma[std::size_t(n > 1 ? MulDiv(i, 255, n - 1) : 0)];
    p.Entries[std::size_t(i)] = TPaletteEntry{g, g, g, 0};
  }
  return p;
}

namespace {

constexpr std::size_t kZlibStep = 16384;

}  // namespace

bool InflateBuffer(const Byte* input, std::size_t size, std::size_t limit, std::vector<Byte>& output,
                   std::string& message) {
  output.clear();
  message.clear();
  // avail_in is a uInt, so a longer input cannot be handed to zlib in one piece and is refused as
  // a buffer error.
  if (size > UINT_MAX) {
    message = ZlibResultText(Z_BUF_ERROR);
    return false;
  }
  z_stream z{};
  int result = inflateInit(&z);
  if (result != Z_OK) {
    message = z.msg ? z.msg : ZlibResultText(result);
    return false;
  }
  z.next_in = const_cast<Bytef*>(input);
  z.avail_in = uInt(size);
  bool ok = false;
  for (;;) {
    const std::size_t used = output.size();
    if (used >= limit) {
      message = "inflated text too long";
      break;
    }
    // Steps never pass limit: with limit 20000 they are 16384 and then 3616, and a stream still
    // producing output after that fails on the next pass.
    const std::size_t step = std::min(kZlibStep, limit - used);
    output.resize(used + step);
    z.next_out = output.data() + used;
    z.avail_out = uInt(step);
    result = inflate(&z, Z_NO_FLUSH);
    output.resize(used + step - z.avail_out);
    if (result == Z_STREAM_END) {
      ok = true;
      break;
    }
    // Anything but progress (truncated data, a dictionary, an error) ends the work.
    if (result != Z_OK) {
      message = z.msg ? z.msg : ZlibResultText(result);
      break;
    }
  }
  inflateEnd(&z);
  return ok;
}

bool DeflateBuffer(const Byte* input, std::size_t size, int level, std::vector<Byte>& output,
                   std::string& message) {
  output.clear();
  message.clear();
  if (size > UINT_MAX) {
    message = ZlibResultText(Z_BUF_ERROR);
    return false;
  }
  z_stream z{};
  int result = deflateInit(&z, level);
  if (result != Z_OK) {
    message = z.msg ? z.msg : ZlibResultText(result);
    return false;
  }
  z.next_in = const_cast<Bytef*>(input);
  z.avail_in = uInt(size);
  bool ok = false;
  for (;;) {
    const std::size_t used = output.size();
    output.resize(used + kZlibStep);
    z.next_out = output.data() + used;
    z.avail_out = uInt(kZlibStep);
    // With Z_FINISH, Z_OK means the output space ran out before the stream was complete, so the
    // loop adds another 16384 bytes.
    result = deflate(&z, Z_FINISH);
    output.resize(used + kZlibStep - z.avail_out);
    if (result == Z_STREAM_END) {
      ok = true;
      break;
    }
    if (result != Z_OK) {
      message = z.msg ? z.msg : ZlibResultText(result);
      break;
    }
  }
  deflateEnd(&z);
  return ok;
}

TPixelMemory AllocateImageBuffer(std::int64_t bytes) {
  // A zero or negative size is reported as out of memory, and the platform's EOutOfMemory is
  // turned into the PNG kit's own exception.
  if (bytes <= 0) throw EPNGOutMemory(EPNGOutMemoryText);
  try {
    return AllocatePixelMemory(bytes);
  } catch (const EOutOfMemory&) {
    throw EPNGOutMemory(EPNGOutMemoryText);
  }
}
