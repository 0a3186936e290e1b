// The abstract bitmap interface that the engine bitmap and the DIB bitmap implement.
#pragma once

#include "engine/base/NumericHelpers.h"
#include "engine/bitmap/PixelFormat.h"
#include "platform/rtl/Classes.h"

// Flags of AccessMode: rows are read, rows are written.
constexpr Byte AccessRead = 1;
constexpr Byte AccessWrite = 2;

class TMXORVBaseBitmap : public TObject {
 public:
  virtual Byte* GetScanline(Integer Row) = 0;
  virtual Integer GetBitCount() = 0;
  virtual Integer GetHeight() = 0;
  virtual Integer GetWidth() = 0;
  virtual TMXORVPixelFormat GetPixelFormat() = 0;
  virtual Integer GetRowLen() = 0;
  // The entry when Index is inside the palette; otherwise Color stays as the caller set it.
  virtual void GetPaletteEntry(Integer Index, TRGB& Color) = 0;
  virtual void SetPaletteEntry(Integer Index, TRGB Color) = 0;
  virtual Integer GetPaletteLength() = 0;
  virtual void Allocate(Integer Width, Integer Height, TMXORVPixelFormat PixelFormat) = 0;
  virtual void Assign(TObject* Source) = 0;

  // How file-backed rows move: AccessRead reads a row in when it is paged, AccessWrite
  // writes it back when it is released.
  Byte AccessMode() const { return accessMode_; }
  void SetAccessMode(Byte Mode) { accessMode_ = Mode; }

 protected:
  Byte accessMode_ = AccessRead | AccessWrite;
};

// Sets a bitmap's AccessMode for the life of a scope.
class TAccessModeScope {
 public:
  TAccessModeScope(TMXORVBaseBitmap& Bitmap, Byte Mode) : bitmap_(Bitmap), old_(Bitmap.AccessMode()) {
    bitmap_.SetAccessMode(Mode);
  }
  ~TAccessModeScope() { bitmap_.SetAccessMode(old_); }
  TAccessModeScope(const TAccessModeScope&) = delete;
  TAccessModeScope& operator=(const TAccessModeScope&) = delete;

 private:
  TMXORVBaseBitmap& bitmap_;
  Byte old_;
};
