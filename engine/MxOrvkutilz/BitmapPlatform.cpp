// The ieTBitmap location of the engine bitmap.
#include "engine/MxOrvkutilz/Bitmap.h"
#include "engine/MxOrvkutilz/BitmapStorage.h"

// Frees nothing.
void TPlatformBitmapDeleter::operator()(TBitmap*) const noexcept {}

// Platform storage is built as plain memory storage with the bitmap's row alignment, its fields
// moved into Storage; memoryBlock is taken with exchange, leaving the temporary without it.
void TMXORVBitmap::BuildPlatformStorage(TStorage& Storage, Integer Width, Integer Height,
                                        TMXORVPixelFormat PixelFormat) const {
  TStorage memory = BuildStorage(Width, Height, PixelFormat, rowAlignment_, ieMemory);
  Storage.location = memory.location;
  Storage.bitCount = memory.bitCount;
  Storage.channelCount = memory.channelCount;
  Storage.rowLen = memory.rowLen;
  Storage.palette = std::move(memory.palette);
  Storage.paletteLength = memory.paletteLength;
  Storage.memoryBlock = std::exchange(memory.memoryBlock, nullptr);
  Storage.memoryBits = memory.memoryBits;
  Storage.file = std::move(memory.file);
}

// The remaining platform hooks do nothing; GetVclBitmap and GetCanvas return null.
void TMXORVBitmap::TakePlatformStorage(TStorage&) {}
void TMXORVBitmap::ReleasePlatformStorage() noexcept {}
void TMXORVBitmap::ResizeExternalTBitmap(Integer, Integer, TMXORVPixelFormat) {}
void TMXORVBitmap::ReshapePlatformBitmap(Integer, Integer, TMXORVPixelFormat) {}
void TMXORVBitmap::ResizePlatformBitmap(Integer, Integer) {}
TBitmap* TMXORVBitmap::GetVclBitmap() { return nullptr; }
TCanvas* TMXORVBitmap::GetCanvas() { return nullptr; }
void TMXORVBitmap::EncapsulateTBitmap(TBitmap*, bool) {}
void TMXORVBitmap::SyncWithTBitmap() {}
void TMXORVBitmap::UpdateTBitmapPalette() {}
void TMXORVBitmap::BuildScanlineTable() {}
void TMXORVBitmap::FreeScanlineTable() {}
