// Copying between engine bitmaps, handing storage over and changing size, alignment and location.
#include <cstring>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/BitmapStorage.h"

// There are three paths. When both sides are files with the same row length and height, the whole
// buffer is copied at once. A file target with an equal layout takes the source rows in one write.
// Anything else copies the common rows and the shorter row length one by one.
void TMXORVBitmap::CopyPixelsFrom(TMXORVBitmap& Source) {
  TAccessModeScope reading(Source, AccessRead);
  TAccessModeScope writing(*this, AccessWrite);
  if (location_ == ieFile && Source.location_ == ieFile && rowLen_ == Source.rowLen_ && height_ == Source.height_) {
    // Held rows are released first, so no row still held out is written back later over the copied
    // bytes, and the source file holds every row before it is read.
    ReleaseAllRows();
    Source.ReleaseAllRows();
    Source.fileBuffer_->CopyTo(*fileBuffer_, 0, Int64(rowLen_) * height_);
    return;
  }
  if (location_ == ieFile && Source.location_ != ieFile && rowLen_ == Source.rowLen_ && height_ == Source.height_ &&
      fileBuffer_->IsOpen()) {
    // Rows in memory go to the file as they stand, without a copy of each in between.
    ReleaseAllRows();
    // The source is not file-backed here, so all these row pointers stay valid together.
    std::vector<const Byte*> rows(static_cast<std::size_t>(height_));
    for (Integer r = 0; r < height_; ++r) rows[std::size_t(r)] = Source.Scanline(r);
    fileBuffer_->WriteRows(0, rows.data(), height_, rowLen_);
    return;
  }
  const Integer rows = IMin(height_, Source.height_);
  const std::size_t bytes = std::size_t(IMax(IMin(rowLen_, Source.rowLen_), 0));
  // An empty side has rows without storage.
  if (bytes == 0) return;
  for (Integer r = 0; r < rows; ++r) std::memcpy(Scanline(r), Source.Scanline(r), bytes);
}

// Only the shorter palette's length is copied; later entries of this palette are left as they
// were.
void TMXORVBitmap::CopyPaletteFrom(const TMXORVBitmap& Source) {
  const Integer n = IMin(paletteLength_, Source.paletteLength_);
  if (n > 0) std::memcpy(palette_.get(), Source.palette_.get(), std::size_t(n) * sizeof(TRGB));
  UpdateTBitmapPalette();
}

void TMXORVBitmap::Assign(TObject* Source) {
  // The counter and the re-allocation flag move before the type check, so a foreign source or this
  // bitmap itself still counts as an allocation without copying anything.
  ++allocationCount_;
  reallocPending_ = true;
  auto* source = dynamic_cast<TMXORVBitmap*>(Source);
  if (!source || source == this) return;
  if (location_ == ieTBitmap) {
    if (source->IsEmpty()) return;
    ReshapePlatformBitmap(source->width_, source->height_, source->pixelFormat_);
    rowAlignment_ = source->rowAlignment_;
  } else {
    // The storage is built before FreeImage, so if it cannot be had this bitmap keeps its old
    // pixels. The source's row alignment is copied so that equal row lengths let CopyPixelsFrom
    // take a bulk path.
    TStorage s = BuildStorage(source->width_, source->height_, source->pixelFormat_, source->rowAlignment_,
                              location_);
    FreeImage(true);
    width_ = source->width_;
    height_ = source->height_;
    pixelFormat_ = source->pixelFormat_;
    rowAlignment_ = source->rowAlignment_;
    TakeStorage(std::move(s));
  }
  alphaFull_ = source->alphaFull_;
  CopyPixelsFrom(*source);
  if (!isAlphaChannel_) {
    if (source->alphaChannel_) {
      // The empty channel gets its size, format and pixels from the recursive Assign.
      MakeEmptyAlpha();
      alphaChannel_->Assign(source->alphaChannel_.get());
    } else {
      RemoveAlphaChannel(false, 0);
    }
  }
  CopyPaletteFrom(*source);
  bwConversionMode_ = source->bwConversionMode_;
}

void TMXORVBitmap::AssignImage(TMXORVBitmap& Source) {
  if (Source.IsEmpty()) return;
  ++allocationCount_;
  reallocPending_ = true;
  if (&Source == this) return;
  if (location_ == ieTBitmap) {
    ReshapePlatformBitmap(Source.width_, Source.height_, Source.pixelFormat_);
  } else {
    // This bitmap keeps its own row alignment, so its row length may differ from the source's and
    // the copy falls back to row by row. FreeImage(false) keeps the alpha channel.
    TStorage s = BuildStorage(Source.width_, Source.height_, Source.pixelFormat_, rowAlignment_, location_);
    FreeImage(false);
    width_ = Source.width_;
    height_ = Source.height_;
    pixelFormat_ = Source.pixelFormat_;
    TakeStorage(std::move(s));
  }
  alphaFull_ = false;
  CopyPixelsFrom(Source);
  CopyPaletteFrom(Source);
}

void TMXORVBitmap::MoveStorageTo(TMXORVBitmap& Target) {
  if (&Target == this) return;
  // The fresh buffer is made before anything moves, so a failure to make it leaves both bitmaps
  // untouched.
  auto freshBuffer = std::make_unique<TMXORVFileBuffer>();
  Target.FreeImage(true);
  ++Target.allocationCount_;
  Target.width_ = std::exchange(width_, 0);
  Target.height_ = std::exchange(height_, 0);
  Target.bitCount_ = std::exchange(bitCount_, 0);
  Target.channelCount_ = std::exchange(channelCount_, 0);
  Target.rowLen_ = std::exchange(rowLen_, 0);
  Target.pixelFormat_ = std::exchange(pixelFormat_, ieNoFormat);
  Target.currentFileRow_ = std::exchange(currentFileRow_, nullptr);
  Target.palette_ = std::move(palette_);
  Target.paletteLength_ = std::exchange(paletteLength_, 0);
  Target.alphaChannel_ = std::move(alphaChannel_);
  Target.isAlphaChannel_ = isAlphaChannel_;
  Target.memoryBits_ = std::exchange(memoryBits_, nullptr);
  Target.memoryBlock_ = std::exchange(memoryBlock_, nullptr);
  Target.vclBitmap_ = std::exchange(vclBitmap_, nullptr);
  Target.scanlineTable_ = std::move(scanlineTable_);
  // A moved-from vector is only valid, not known to be empty; clear makes it empty.
  scanlineTable_.clear();
  Target.location_ = location_;
  Target.alphaFull_ = std::exchange(alphaFull_, false);
  Target.externalTBitmap_ = std::exchange(externalTBitmap_, false);
  // The location, conversion mode and row alignment are copied, not cleared, so this bitmap stays
  // ready to allocate again in the same place.
  Target.bwConversionMode_ = bwConversionMode_;
  Target.rowAlignment_ = rowAlignment_;
  Target.fileBuffer_ = std::exchange(fileBuffer_, std::move(freshBuffer));
  Target.extraRows_ = std::move(extraRows_);
  Target.extraRowIndices_ = std::move(extraRowIndices_);
  extraRows_.clear();
  extraRowIndices_.clear();
  reallocPending_ = true;
}

// The old storage is parked in a local and comes back if Allocate raises. Allocate drops the alpha
// channel, so the old one is moved over afterwards; Reshape does not resize it, which SetWidth and
// SetHeight do first. The old pixels are freed when the local goes out of scope.
void TMXORVBitmap::Reshape(Integer Width, Integer Height, Integer Alignment, TMXORVLocation Location) {
  TMXORVBitmap old;
  MoveStorageTo(old);
  rowAlignment_ = Alignment;
  location_ = Location;
  try {
    Allocate(Width, Height, old.pixelFormat_);
  } catch (...) {
    old.MoveStorageTo(*this);
    throw;
  }
  CopyPixelsFrom(old);
  CopyPaletteFrom(old);
  alphaChannel_ = std::move(old.alphaChannel_);
}

void TMXORVBitmap::SetWidth(Integer NewWidth) {
  if (NewWidth == width_) return;
  if (alphaChannel_) alphaChannel_->SetWidth(NewWidth);
  if (location_ == ieTBitmap) {
    ResizePlatformBitmap(NewWidth, height_);
  } else if (pixelFormat_ == ieNoFormat || height_ <= 0) {
    width_ = NewWidth;
  } else {
    Reshape(NewWidth, height_, rowAlignment_, location_);
    alphaFull_ = false;
  }
}

void TMXORVBitmap::SetHeight(Integer NewHeight) {
  if (NewHeight == height_) return;
  if (alphaChannel_) alphaChannel_->SetHeight(NewHeight);
  if (location_ == ieTBitmap) {
    ResizePlatformBitmap(width_, NewHeight);
  } else if (pixelFormat_ == ieNoFormat || width_ <= 0) {
    height_ = NewHeight;
  } else {
    Reshape(width_, NewHeight, rowAlignment_, location_);
    alphaFull_ = false;
  }
}

void TMXORVBitmap::SetRowAlignment(Integer Bits) {
  // Example: 12 and 4 are ignored, while 16 is taken.
  if (Bits == rowAlignment_ || Bits < 8 || Bits % 8 != 0) return;
  reallocPending_ = true;
  // A platform bitmap always pads its rows to 32 bits.
  if (location_ == ieTBitmap) return;
  Reshape(width_, height_, Bits, location_);
  // The storage was rebuilt: the next Allocate builds it afresh even with the same arguments.
  reallocPending_ = true;
}

void TMXORVBitmap::SetLocation(TMXORVLocation NewLocation) {
  if (NewLocation == location_) return;
  Reshape(width_, height_, rowAlignment_, NewLocation);
  reallocPending_ = true;
}
