// Storage built for a size and format before a bitmap takes it, so that a failure leaves
// the bitmap as it was. Internal to the bitmap's own files.
#pragma once

#include <memory>
#include <utility>

#include "engine/base/Memory.h"
#include "engine/bitmap/Bitmap.h"

// Frees a platform bitmap; defined beside the platform code so this header needs no TBitmap.
struct TPlatformBitmapDeleter {
  void operator()(TBitmap* Bitmap) const noexcept;
};

struct TMXORVBitmap::TStorage {
  TStorage() = default;
  TStorage(TStorage&& o) noexcept
      : location(o.location),
        pixelFormat(o.pixelFormat),
        bitCount(o.bitCount),
        channelCount(o.channelCount),
        rowLen(o.rowLen),
        palette(std::move(o.palette)),
        paletteLength(o.paletteLength),
        memoryBlock(std::exchange(o.memoryBlock, nullptr)),
        memoryBits(o.memoryBits),
        file(std::move(o.file)),
        platformBitmap(std::move(o.platformBitmap)),
        scanlineTable(std::move(o.scanlineTable)) {}
  TStorage& operator=(TStorage&&) = delete;
  ~TStorage() { TaggedFree(memoryBlock); }

  TMXORVLocation location = ieMemory;
  // Set when the platform bitmap holds the pixels in another format than asked (ie16g as ie8g).
  TMXORVPixelFormat pixelFormat = ieNoFormat;
  Integer bitCount = 0;
  Integer channelCount = 0;
  Integer rowLen = 0;
  std::unique_ptr<TRGB[]> palette;
  Integer paletteLength = 0;
  Byte* memoryBlock = nullptr;
  Byte* memoryBits = nullptr;
  std::unique_ptr<TMXORVFileBuffer> file;
  std::unique_ptr<TBitmap, TPlatformBitmapDeleter> platformBitmap;
  std::vector<Byte*> scanlineTable;
};
