// The ieTBitmap location of the engine bitmap: the pixels live in a platform bitmap and rows
// are reached through a table of its row addresses.
#include <string>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/BitmapStorage.h"
#include "engine/bitmap/TBitmapUtils.h"
#include "platform/graphics/Canvas.h"
#include "platform/rtl/Exceptions.h"

// Defined here, where TBitmap is complete, so that TStorage can hold a TBitmap without its header.
void TPlatformBitmapDeleter::operator()(TBitmap* Bitmap) const noexcept { delete Bitmap; }

namespace {

// The platform format that holds an engine format; pfCustom when there is none.
// ie16g is held as 8-bit gray.
TPixelFormat PlatformFormat(TMXORVPixelFormat f) {
  switch (f) {
    case ie1g: return pf1bit;
    case ie8p:
    case ie8g:
    // There is no 16-bit gray platform format. ie16g shares pf8bit, and callers hold it as ie8g.
    case ie16g: return pf8bit;
    case ie24RGB: return pf24bit;
    default: return pfCustom;
  }
}

[[noreturn]] void RefuseFormat(TMXORVPixelFormat f) {
  throw Exception(std::string(PixelFormatName(f)) + " pixel format not allowed when Location=ieTBitmap");
}

// One pointer per row, taken from ScanLine. It is empty for an empty bitmap. It must be rebuilt
// whenever the platform bitmap's size or format changes.
std::vector<Byte*> RowTable(const TBitmap& bitmap) {
  std::vector<Byte*> rows;
  if (bitmap.Empty()) return rows;
  rows.reserve(std::size_t(bitmap.Height()));
  for (int r = 0; r < bitmap.Height(); ++r) rows.push_back(bitmap.ScanLine(r));
  return rows;
}

// Gives a platform bitmap the size and format; an ie8g one gets the gray ramp.
void ShapeTBitmap(TBitmap& bitmap, Integer Width, Integer Height, TMXORVPixelFormat f) {
  // The format is changed while the bitmap is 1 x 1, so only a single pixel exists when it
  // changes. The real size is set afterwards.
  bitmap.SetSize(1, 1);
  bitmap.SetPixelFormat(PlatformFormat(f));
  bitmap.SetSize(Width, Height);
  if (f == ie8g || f == ie16g) SetGrayPaletteTBitmap(bitmap);
}

}  // namespace

// Every location other than ieTBitmap holds any format. ieTBitmap holds only ie1g, ie8p, ie8g,
// ie16g and ie24RGB.
bool TMXORVBitmap::LocationHolds(TMXORVLocation Location, TMXORVPixelFormat Format) {
  return Location != ieTBitmap || PlatformFormat(Format) != pfCustom;
}

// Fills TStorage without touching this bitmap, so a throw leaves it unchanged. An unsupported
// format is refused before anything is allocated.
void TMXORVBitmap::BuildPlatformStorage(TStorage& s, Integer Width, Integer Height,
                                        TMXORVPixelFormat PixelFormat) const {
  if (PlatformFormat(PixelFormat) == pfCustom) RefuseFormat(PixelFormat);
  const TMXORVPixelFormat held = PixelFormat == ie16g ? ie8g : PixelFormat;
  s.pixelFormat = held;
  s.platformBitmap.reset(new TBitmap());
  ShapeTBitmap(*s.platformBitmap, Width, Height, held);
  if (held == ie8p) {
    // An ie8p bitmap starts with a zeroed palette of 256 entries.
    s.palette.reset(new TRGB[256]());
    s.paletteLength = 256;
  }
  s.bitCount = PixelFormatBitCount(held);
  s.channelCount = PixelFormatChannels(held);
  // The row length comes from the platform bitmap and can differ from the engine's own row
  // alignment.
  s.rowLen = s.platformBitmap->RowBytes();
  s.scanlineTable = RowTable(*s.platformBitmap);
}

// From here vclBitmap_ is a raw owned pointer. ReleasePlatformStorage deletes it unless
// externalTBitmap_ is set.
void TMXORVBitmap::TakePlatformStorage(TStorage& s) {
  vclBitmap_ = s.platformBitmap.release();
  scanlineTable_ = std::move(s.scanlineTable);
}

void TMXORVBitmap::ReleasePlatformStorage() noexcept {
  // An encapsulated bitmap belongs to its caller and is only let go here.
  if (!externalTBitmap_) delete vclBitmap_;
  vclBitmap_ = nullptr;
  scanlineTable_.clear();
}

// Reshapes the current platform bitmap in place, which may be an encapsulated one. It drops the
// alpha channel. The width and height are read back from the platform bitmap, not taken from the
// arguments.
void TMXORVBitmap::ResizeExternalTBitmap(Integer Width, Integer Height, TMXORVPixelFormat PixelFormat) {
  if (PlatformFormat(PixelFormat) == pfCustom) RefuseFormat(PixelFormat);
  alphaChannel_.reset();
  const TMXORVPixelFormat held = PixelFormat == ie16g ? ie8g : PixelFormat;
  ShapeTBitmap(*vclBitmap_, Width, Height, held);
  width_ = vclBitmap_->Width();
  height_ = vclBitmap_->Height();
  pixelFormat_ = held;
  bitCount_ = PixelFormatBitCount(held);
  channelCount_ = PixelFormatChannels(held);
  rowLen_ = vclBitmap_->RowBytes();
  if (held == ie8p) {
    // An existing palette is kept when the format stays ie8p.
    if (!palette_) palette_.reset(new TRGB[256]());
    paletteLength_ = 256;
  } else {
    palette_.reset();
    paletteLength_ = 0;
  }
  BuildScanlineTable();
  alphaFull_ = false;
  reallocPending_ = false;
}

void TMXORVBitmap::ReshapePlatformBitmap(Integer Width, Integer Height, TMXORVPixelFormat PixelFormat) {
  // Only the formats a platform bitmap holds as they are can be copied into one.
  if (PixelFormat == ie16g || PlatformFormat(PixelFormat) == pfCustom) RefuseFormat(PixelFormat);
  // A bitmap created here is owned, so ReleasePlatformStorage will delete it.
  if (!vclBitmap_) {
    vclBitmap_ = new TBitmap();
    externalTBitmap_ = false;
  }
  ShapeTBitmap(*vclBitmap_, Width, Height, PixelFormat);
  // Unlike the resize methods, the size is stored as requested rather than read back.
  width_ = Width;
  height_ = Height;
  pixelFormat_ = PixelFormat;
  bitCount_ = PixelFormatBitCount(PixelFormat);
  channelCount_ = PixelFormatChannels(PixelFormat);
  rowLen_ = vclBitmap_->RowBytes();
  if (PixelFormat == ie8p) {
    if (!palette_) palette_.reset(new TRGB[256]());
    paletteLength_ = 256;
  } else {
    palette_.reset();
    paletteLength_ = 0;
  }
  BuildScanlineTable();
}

// Only the size changes. pixelFormat_, the counts and the palette stay as they were.
void TMXORVBitmap::ResizePlatformBitmap(Integer Width, Integer Height) {
  if (!vclBitmap_) {
    vclBitmap_ = new TBitmap();
    externalTBitmap_ = false;
  }
  vclBitmap_->SetSize(Width, Height);
  width_ = vclBitmap_->Width();
  height_ = vclBitmap_->Height();
  rowLen_ = vclBitmap_->RowBytes();
  BuildScanlineTable();
}

// Reads the engine fields back from the platform bitmap after outside code may have changed it.
// Call it before relying on width_, rowLen_ or the row table.
void TMXORVBitmap::SyncWithTBitmap() {
  if (location_ != ieTBitmap || !vclBitmap_) return;
  TBitmap& b = *vclBitmap_;
  // Depths the engine cannot read row by row become 24-bit, keeping their colours.
  if (b.PixelFormat() != pf1bit && b.PixelFormat() != pf8bit && b.PixelFormat() != pf24bit)
    b.SetPixelFormat(pf24bit);
  TMXORVPixelFormat format = ie24RGB;
  if (b.PixelFormat() == pf1bit) format = ie1g;
  // Inside an alpha channel, or with a gray ramp palette, 8-bit rows are gray. Otherwise they are
  // palette indices.
  if (b.PixelFormat() == pf8bit) format = isAlphaChannel_ || HasGrayPaletteTBitmap(b) ? ie8g : ie8p;
  if (b.Width() != width_ || b.Height() != height_ || format != pixelFormat_ || b.RowBytes() != rowLen_) {
    width_ = b.Width();
    height_ = b.Height();
    pixelFormat_ = format;
    bitCount_ = PixelFormatBitCount(format);
    channelCount_ = PixelFormatChannels(format);
    rowLen_ = b.RowBytes();
    // A differently sized alpha channel is reallocated to the new size.
    if (alphaChannel_ && (alphaChannel_->width_ != width_ || alphaChannel_->height_ != height_))
      alphaChannel_->Allocate(width_, height_, ie8g);
    BuildScanlineTable();
  }
  // Rows can move even when the size and format match. A changed first-row address forces a fresh
  // table.
  if (!b.Empty() && (scanlineTable_.empty() || scanlineTable_[0] != b.ScanLine(0))) BuildScanlineTable();
  if (format == ie8p) {
    if (!palette_) palette_.reset(new TRGB[256]());
    paletteLength_ = 256;
    const std::vector<RGBQUAD>& table = b.ColorTable();
    // Copies at most 256 entries. Slots past the platform table keep their earlier values, or zero
    // in a new palette.
    for (std::size_t i = 0; i < table.size() && i < 256; ++i)
      palette_[i] = MakeRGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
  } else {
    palette_.reset();
    paletteLength_ = 0;
  }
}

// Pushes the engine palette to the platform bitmap. It does nothing outside ieTBitmap or without
// palette entries.
void TMXORVBitmap::UpdateTBitmapPalette() {
  if (location_ != ieTBitmap || !vclBitmap_ || paletteLength_ < 1) return;
  TPalette palette;
  for (Integer i = 0; i < paletteLength_; ++i) {
    const TRGB c = palette_[std::size_t(i)];
    palette.Entries.push_back(TPaletteEntry{c.r, c.g, c.b, 0});
  }
  vclBitmap_->SetPalette(palette);
}

void TMXORVBitmap::BuildScanlineTable() {
  scanlineTable_.clear();
  if (vclBitmap_) scanlineTable_ = RowTable(*vclBitmap_);
}

void TMXORVBitmap::FreeScanlineTable() { scanlineTable_.clear(); }

// Switches the location to ieTBitmap before returning, so the pointer covers the current pixels.
TBitmap* TMXORVBitmap::GetVclBitmap() {
  SetLocation(ieTBitmap);
  return vclBitmap_;
}

TCanvas* TMXORVBitmap::GetCanvas() {
  if (location_ != ieTBitmap) SetLocation(ieTBitmap);
  return vclBitmap_ ? vclBitmap_->Canvas() : nullptr;
}

// Makes Bitmap the pixel store without taking ownership. Its fields come from SyncWithTBitmap.
void TMXORVBitmap::EncapsulateTBitmap(TBitmap* Bitmap, bool FreeFirst) {
  // The storage held so far goes either way, so that nothing is lost track of; FreeFirst
  // drops the alpha channel as well.
  if (FreeFirst)
    FreeImage(true);
  else
    ReleaseStorage();
  // A null Bitmap leaves this bitmap with its storage already released.
  if (!Bitmap) return;
  vclBitmap_ = Bitmap;
  externalTBitmap_ = true;
  location_ = ieTBitmap;
  width_ = height_ = rowLen_ = -1;  // SyncWithTBitmap takes every field from the platform bitmap
  SyncWithTBitmap();
  reallocPending_ = false;
}
