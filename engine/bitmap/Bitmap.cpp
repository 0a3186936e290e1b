// Creation, storage and row access of the engine bitmap.
#include "engine/bitmap/Bitmap.h"

#include <cstring>

#include "engine/base/BitUtils.h"
#include "engine/base/Memory.h"
#include "engine/bitmap/BitmapStorage.h"
#include "platform/rtl/Exceptions.h"

// Indexed by the enum value; any format past ieCIELab gives "".
const char* PixelFormatName(TMXORVPixelFormat f) {
  static constexpr const char* names[10] = {"ieNoFormat", "ie1g",  "ie8p",   "ie8g",    "ie16g",
                                            "ie24RGB",    "ie32f", "ieCMYK", "ieRGB48", "ieCIELab"};
  return f <= ieCIELab ? names[f] : "";
}

TMXORVBitmap::TMXORVBitmap()
    : fileBuffer_(std::make_unique<TMXORVFileBuffer>()), memoryThreshold_(ResolveMemoryThreshold()) {}

TMXORVBitmap::TMXORVBitmap(Integer Width, Integer Height, TMXORVPixelFormat PixelFormat) : TMXORVBitmap() {
  Allocate(Width, Height, PixelFormat);
}

std::unique_ptr<TMXORVBitmap> TMXORVBitmap::CreateAlpha(Integer Width, TMXORVLocation OwnerLocation,
                                                        Integer Height) {
  auto alpha = std::make_unique<TMXORVBitmap>();
  alpha->isAlphaChannel_ = true;
  // An alpha channel never uses platform storage: an ieTBitmap owner gives a memory alpha. It is
  // 8-bit gray with every sample set to 255.
  alpha->location_ = OwnerLocation == ieTBitmap ? ieMemory : OwnerLocation;
  alpha->Allocate(Width, Height, ie8g);
  alpha->Fill(255);
  return alpha;
}

TMXORVBitmap::~TMXORVBitmap() {
  alphaChannel_.reset();
  ReleaseStorage();
}

// ---- storage ----

TMXORVBitmap::TStorage TMXORVBitmap::BuildStorage(Integer Width, Integer Height, TMXORVPixelFormat PixelFormat,
                                                  Integer RowAlignment, TMXORVLocation Location) const {
  TStorage s;
  s.location = Location;
  s.file = std::make_unique<TMXORVFileBuffer>();
  // A size of zero or less, or a format with no bits, returns storage with nothing allocated
  // except the closed file buffer.
  if (Width <= 0 || Height <= 0 || PixelFormatBitCount(PixelFormat) == 0) return s;
  if (Location == ieTBitmap) {
    BuildPlatformStorage(s, Width, Height, PixelFormat);
    return s;
  }
  if (PixelFormat == ie8p) {
    s.palette.reset(new TRGB[256]());
    s.paletteLength = 256;
  }
  s.bitCount = PixelFormatBitCount(PixelFormat);
  s.channelCount = PixelFormatChannels(PixelFormat);
  // Computed in 64 bits and rejected above MaxInt, so rowLen_ always fits an Integer.
  Int64 rowLen = RowLengthBytes64(Width, s.bitCount, RowAlignment);
  if (rowLen > MaxInt) OutOfMemoryError();
  s.rowLen = Integer(rowLen);
  const Int64 size = rowLen * Height;
  // Example with threshold 33554432: a size of 12000000 turns a requested ieFile into ieMemory,
  // and 40000000 turns ieMemory into ieFile; an equal size keeps the request.
  if (Location == ieFile && memoryThreshold_ > size) s.location = ieMemory;
  if (Location == ieMemory && memoryThreshold_ < size) s.location = ieFile;
  if (s.location == ieFile && !s.file->Open("IMG", size)) s.location = ieMemory;
  if (s.location == ieMemory) {
    // The 32 spare bytes let the start move up to a 32-byte boundary: an address with remainder 5
    // gets offset 27. memoryBlock is kept for freeing.
    s.memoryBlock = TaggedAlloc(std::size_t(size) + 32);
    auto address = reinterpret_cast<std::uintptr_t>(s.memoryBlock);
    s.memoryBits = s.memoryBlock + ((32 - address % 32) % 32);
  }
  return s;
}

void TMXORVBitmap::TakeStorage(TStorage&& s) {
  // Allocate builds the new storage before FreeImage, so a failure in BuildStorage leaves the old
  // image untouched.
  ReleaseStorage();
  bitCount_ = s.bitCount;
  channelCount_ = s.channelCount;
  rowLen_ = s.rowLen;
  location_ = s.location;
  palette_ = std::move(s.palette);
  paletteLength_ = s.paletteLength;
  // The block is taken out of s so that the temporary no longer holds it.
  memoryBlock_ = std::exchange(s.memoryBlock, nullptr);
  memoryBits_ = s.memoryBits;
  fileBuffer_ = std::move(s.file);
  TakePlatformStorage(s);
  alphaFull_ = false;
}

void TMXORVBitmap::ReleaseStorage() noexcept {
  // The file goes away with its rows, so they are dropped rather than written back.
  currentFileRow_ = nullptr;
  extraRows_.clear();
  extraRowIndices_.clear();
  fileBuffer_->Close();
  palette_.reset();
  paletteLength_ = 0;
  TaggedFree(memoryBlock_);
  memoryBits_ = nullptr;
  ReleasePlatformStorage();
}

void TMXORVBitmap::FreeImage(bool FreeAlpha) {
  if (FreeAlpha) alphaChannel_.reset();
  ReleaseStorage();
  width_ = height_ = rowLen_ = bitCount_ = channelCount_ = 0;
  alphaFull_ = false;
  externalTBitmap_ = false;
}

void TMXORVBitmap::Allocate(Integer Width, Integer Height, TMXORVPixelFormat PixelFormat) {
  ++allocationCount_;
  // The same size and format with no pending reallocation keep the current pixels;
  // allocationCount_ still counts the call.
  if (!reallocPending_ && Width == width_ && Height == height_ && PixelFormat == pixelFormat_) return;
  // A bitmap over an external platform bitmap is resized in place instead of rebuilt.
  if (externalTBitmap_) {
    ResizeExternalTBitmap(Width, Height, PixelFormat);
    return;
  }
  TStorage s = BuildStorage(Width, Height, PixelFormat, rowAlignment_, location_);
  FreeImage(true);
  width_ = Width;
  height_ = Height;
  // Platform storage may choose its own format; ieNoFormat means the requested one stands.
  pixelFormat_ = s.pixelFormat == ieNoFormat ? PixelFormat : s.pixelFormat;
  TakeStorage(std::move(s));
  reallocPending_ = false;
}

// Only storage is rebuilt, for the current size and format; unlike Allocate, the alpha channel is
// kept because TakeStorage releases storage without FreeImage.
void TMXORVBitmap::AllocateStorage() {
  TStorage s = BuildStorage(width_, height_, pixelFormat_, rowAlignment_, location_);
  if (s.pixelFormat != ieNoFormat) pixelFormat_ = s.pixelFormat;
  TakeStorage(std::move(s));
}

// ---- rows ----

Byte* TMXORVBitmap::ScanlineOutsideMemory(Integer Row) {
  if (location_ == ieFile) {
    // A file bitmap has one current row, so mapping a row releases the one returned before. Rows
    // that must stay mapped together go through GetRowExtra.
    ReleaseFileRow(currentFileRow_);
    currentFileRow_ = fileBuffer_->MapBlock(accessMode_, Int64(Row) * rowLen_, rowLen_);
    return currentFileRow_;
  }
  // The unsigned cast turns a negative Row into a huge value, so it misses the table. Other
  // locations, and rows outside the table, give null.
  if (location_ == ieTBitmap && std::size_t(Row) < scanlineTable_.size()) return scanlineTable_[std::size_t(Row)];
  return nullptr;
}

void TMXORVBitmap::ReleaseFileRow(Byte*& Row) {
  if (!Row) return;
  // The member is cleared before the release, so it never points at a released block.
  Byte* block = std::exchange(Row, nullptr);
  fileBuffer_->ReleaseBlock(block);
}

Byte* TMXORVBitmap::GetRowExtra(Integer Row) {
  if (location_ != ieFile) return Scanline(Row);
  assert(Row >= 0 && Row < height_);
  // Extra rows also release the current row, so a pointer from an earlier Scanline call stops
  // being valid here as well.
  ReleaseFileRow(currentFileRow_);
  Byte* block = fileBuffer_->MapBlock(accessMode_, Int64(Row) * rowLen_, rowLen_);
  extraRows_.push_back(block);
  extraRowIndices_.push_back(Row);
  return block;
}

void TMXORVBitmap::ReleaseRowExtra(Integer Row) {
  if (location_ != ieFile) return;
  // Only the first matching entry is released, so a row mapped twice needs two calls; an unknown
  // row does nothing.
  for (std::size_t i = 0; i < extraRowIndices_.size(); ++i) {
    if (extraRowIndices_[i] != Row) continue;
    Byte* block = extraRows_[i];
    extraRows_.erase(extraRows_.begin() + std::ptrdiff_t(i));
    extraRowIndices_.erase(extraRowIndices_.begin() + std::ptrdiff_t(i));
    fileBuffer_->ReleaseBlock(block);
    return;
  }
}

void TMXORVBitmap::ReleaseAllRows() {
  ReleaseFileRow(currentFileRow_);
  // Releases the extra rows newest first, and keeps the two vectors the same length.
  while (!extraRows_.empty()) {
    Byte* block = extraRows_.back();
    extraRows_.pop_back();
    extraRowIndices_.pop_back();
    fileBuffer_->ReleaseBlock(block);
  }
}

// ---- interface queries ----

Integer TMXORVBitmap::GetBitCount() {
  SyncWithTBitmap();
  return bitCount_;
}

Integer TMXORVBitmap::GetHeight() {
  SyncWithTBitmap();
  return height_;
}

Integer TMXORVBitmap::GetWidth() {
  SyncWithTBitmap();
  return width_;
}

TMXORVPixelFormat TMXORVBitmap::GetPixelFormat() {
  SyncWithTBitmap();
  return pixelFormat_;
}

Integer TMXORVBitmap::GetRowLen() {
  SyncWithTBitmap();
  return rowLen_;
}

Integer TMXORVBitmap::GetChannelCount() {
  SyncWithTBitmap();
  return channelCount_;
}

void TMXORVBitmap::GetPaletteEntry(Integer Index, TRGB& Color) {
  if (Index >= 0 && Index < paletteLength_) Color = palette_[std::size_t(Index)];
}

void TMXORVBitmap::SetPaletteEntry(Integer Index, TRGB Color) {
  if (Index < 0 || Index >= paletteLength_) return;
  palette_[std::size_t(Index)] = Color;
  // The platform bitmap's palette is brought in line after each change of an entry.
  UpdateTBitmapPalette();
}
