/*
 * Builds the fading mirror image shared by the reflection controls. BuildReflection lets the
 * caller write image file bytes into a memory stream, decodes and flips them, and copies each
 * visible pixel into a new ARGB bitmap. Each pixel's alpha is scaled by ReflectionRowOpacity for
 * its row.
 */
#include "kits/office/reflection/Reflection.h"

#include <algorithm>
#include <new>

#include "platform/rtl/Arith.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

int ReflectionRowOpacity(int y, int h, int reflection) {
  if (h <= 0) return 0;
  // Example with h = 40 and reflection 100: at row 10, 255 / 40 x 30 = 191.25 rounds to 191, minus
  // 100 gives 91. Row 0 gets 255 - 100 = 155.
  const std::int64_t full = RoundExtended(255.0L / h * (h - y));
  return int(std::clamp<std::int64_t>(full - reflection, 0, 255));
}

std::unique_ptr<TGPBitmap> BuildReflection(const std::function<void(TStream&)>& write, int w, int h, int reflection,
                                           const char* outOfMemory) {
  try {
    TMemoryStream bytes;
    write(bytes);
    TGPBitmap picture(bytes.Memory(), std::size_t(bytes.Size()));
    picture.RotateFlip(Rotate180FlipX);
    auto result = std::make_unique<TGPBitmap>(w, h, PixelFormat32bppARGB);
    // Only the overlap of the decoded image and the w x h target is copied.
    const int rows = std::min(h, int(picture.GetHeight())), columns = std::min(w, int(picture.GetWidth()));
    for (int y = 0; y < rows; ++y) {
      const long double opacity = ReflectionRowOpacity(y, h, reflection) / 255.0L;
      for (int x = 0; x < columns; ++x) {
        ARGB c = 0;
        picture.GetPixel(x, y, &c);
        // Fully transparent source pixels are skipped and not written.
        if (GetAlpha(c) == 0) continue;
        const auto alpha = std::uint8_t(RoundExtended(opacity * GetAlpha(c)));
        result->SetPixel(x, y, MakeColor(alpha, GetRed(c), GetGreen(c), GetBlue(c)));
      }
    }
    return result;
  } catch (const std::bad_alloc&) {
    throw Exception(outOfMemory);
  } catch (const EOutOfMemory&) {
    throw Exception(outOfMemory);
  }
}
