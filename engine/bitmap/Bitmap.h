// The engine bitmap: a rectangle of pixels in one of nine formats, held in memory, in a
// temporary file or in a platform bitmap, with an optional palette and alpha channel.
// Rows are reached one at a time through GetScanline; row 0 is the top row, and in memory
// the last row lies first. On a file-backed bitmap each GetScanline invalidates the row it
// returned before; code that needs several rows at once uses GetRowExtra.
#pragma once

#include <cassert>
#include <memory>
#include <vector>

#include "engine/bitmap/BaseBitmap.h"
#include "engine/bitmap/ColorSpaces.h"
#include "engine/bitmap/FileBuffer.h"
#include "engine/bitmap/RenderTypes.h"
#include "engine/bitmap/ResampleFilter.h"
#include "platform/graphics/Colors.h"

class TBitmap;
class TCanvas;
class TMXORVDibbitmap;
class TMXORVMask;
class TRawChunkReader;

class TMXORVBitmap : public TMXORVBaseBitmap {
 public:
  TMXORVBitmap();
  TMXORVBitmap(Integer Width, Integer Height, TMXORVPixelFormat PixelFormat);
  // An alpha channel for an owner at OwnerLocation: ie8g, every value 255, AlphaFull set.
  static std::unique_ptr<TMXORVBitmap> CreateAlpha(Integer Width, TMXORVLocation OwnerLocation, Integer Height);
  ~TMXORVBitmap() override;
  TMXORVBitmap(const TMXORVBitmap&) = delete;
  TMXORVBitmap& operator=(const TMXORVBitmap&) = delete;

  // The abstract interface; on ieTBitmap the size and format queries first re-read the
  // platform bitmap, which may have been changed through its own interface.
  Byte* GetScanline(Integer Row) override { return Scanline(Row); }
  Integer GetBitCount() override;
  Integer GetHeight() override;
  Integer GetWidth() override;
  TMXORVPixelFormat GetPixelFormat() override;
  Integer GetRowLen() override;
  Integer GetChannelCount();
  void GetPaletteEntry(Integer Index, TRGB& Color) override;
  void SetPaletteEntry(Integer Index, TRGB Color) override;
  Integer GetPaletteLength() override { return paletteLength_; }
  // Makes room for Width x Height pixels; nothing when they and the format are unchanged and
  // no re-allocation is pending. Raises when the storage cannot be had, leaving the bitmap
  // exactly as it was; every re-allocation drops the alpha channel.
  void Allocate(Integer Width, Integer Height, TMXORVPixelFormat PixelFormat) override;
  // Copies a TMXORVBitmap with its alpha channel and palette; any other source only marks
  // the storage for re-allocation.
  void Assign(TObject* Source) override;

  // Row access without the virtual call. In memory: one multiply and add.
  Byte* Scanline(Integer Row) {
    assert(Row >= 0 && Row < height_);
    if (location_ == ieMemory) return memoryBits_ + Int64(rowLen_) * (height_ - 1 - Row);
    return ScanlineOutsideMemory(Row);
  }
  // Like GetScanline, but on a file-backed bitmap the row stays valid until released.
  Byte* GetRowExtra(Integer Row);
  void ReleaseRowExtra(Integer Row);
  // Releases the current row and every extra row (file-backed rows are written back per AccessMode).
  void ReleaseAllRows();

  // Fields, read directly by the engine's parts.
  Integer Width() const { return width_; }
  Integer Height() const { return height_; }
  Integer BitCount() const { return bitCount_; }
  Integer ChannelCount() const { return channelCount_; }
  Integer RowLen() const { return rowLen_; }
  TMXORVPixelFormat PixelFormat() const { return pixelFormat_; }
  TMXORVLocation Location() const { return location_; }
  TRGB* Palette() { return palette_.get(); }
  Integer PaletteLength() const { return paletteLength_; }
  bool IsAlphaChannel() const { return isAlphaChannel_; }
  bool AlphaFull() const { return alphaFull_; }
  void SetAlphaFull(bool v) { alphaFull_ = v; }
  bool ExternalTBitmap() const { return externalTBitmap_; }
  Int64 MemoryThreshold() const { return memoryThreshold_; }
  void SetMemoryThreshold(Int64 v) { memoryThreshold_ = v; }
  Byte BWConversionMode() const { return bwConversionMode_; }
  void SetBWConversionMode(Byte v) { bwConversionMode_ = v; }
  Integer QuantizeColors() const { return quantizeColors_; }
  void SetQuantizeColors(Integer v) { quantizeColors_ = v; }
  double DisplayRangeMin() const { return displayRangeMin_; }
  double DisplayRangeMax() const { return displayRangeMax_; }
  void SetDisplayRange(double Min, double Max) {
    displayRangeMin_ = Min;
    displayRangeMax_ = Max;
  }
  Integer* ChannelOffsets() { return channelOffsets_; }
  bool ChannelOffsetsActive() const { return channelOffsetsActive_; }
  void SetChannelOffsetsActive(bool v) { channelOffsetsActive_ = v; }
  Integer Contrast() const { return contrast_; }
  void SetContrast(Integer v) { contrast_ = v; }
  Integer RowAlignment() const { return rowAlignment_; }
  bool ReallocPending() const { return reallocPending_; }
  void SetReallocPending(bool v) { reallocPending_ = v; }
  // Counts the calls that give the picture its storage (Allocate, Assign, AssignImage, a
  // MoveStorageTo into it). Readers write no row before one, so a read that leaves the count as
  // it was read nothing at all.
  Cardinal AllocationCount() const { return allocationCount_; }
  Integer UndoTag() const { return undoTag_; }
  void SetUndoTag(Integer v) { undoTag_ = v; }
  TMXORVFileBuffer& FileBuffer() { return *fileBuffer_; }

  // True when Width, Height, RowLen or BitCount is 0.
  bool IsEmpty() const { return width_ == 0 || height_ == 0 || rowLen_ == 0 || bitCount_ == 0; }
  // Frees the storage (and the alpha channel when FreeAlpha); keeps PixelFormat and Location.
  void FreeImage(bool FreeAlpha);
  // Storage for the current Width, Height and PixelFormat, chosen by the memory threshold.
  void AllocateStorage();
  // Copies Source's pixels and palette, keeping this bitmap's alpha channel as it is.
  void AssignImage(TMXORVBitmap& Source);
  // Hands the whole storage, alpha channel included, to Target and leaves this bitmap empty.
  void MoveStorageTo(TMXORVBitmap& Target);
  // Change one dimension keeping the pixels that still fit; new columns (rows) are not initialised.
  void SetWidth(Integer NewWidth);
  void SetHeight(Integer NewHeight);
  // Bits a row is padded to: a positive multiple of 8 (other values are ignored). A platform
  // bitmap keeps its own alignment.
  void SetRowAlignment(Integer Bits);
  // Moves the pixels to another location; the request obeys the memory threshold again.
  void SetLocation(TMXORVLocation NewLocation);

  // The alpha channel.
  bool HasAlphaChannel() const { return alphaChannel_ != nullptr; }
  // The alpha channel or null, never creating one.
  TMXORVBitmap* AlphaChannel() { return alphaChannel_.get(); }
  // Creates one (every value 255) when missing; none on a bitmap that is itself an alpha channel.
  TMXORVBitmap* GetAlphaChannel();
  // Takes Bitmap as the alpha channel and frees the one it replaces.
  void ReplaceAlphaChannel(std::unique_ptr<TMXORVBitmap> Bitmap);
  // Drops the alpha channel, first blending ie24RGB pixels over BackgroundColor when Merge.
  void RemoveAlphaChannel(bool Merge, TColor BackgroundColor);
  // Pixels outside the bitmap read as 0 and are never written.
  Byte GetAlpha(Integer X, Integer Y);
  void SetAlpha(Integer X, Integer Y, Byte Value);

  // Single pixels. Coordinates outside the bitmap read as zero (black) and are not written.
  Byte GetPixelByte(Integer X, Integer Y);
  void SetPixelByte(Integer X, Integer Y, Byte V);
  Word GetPixelWord(Integer X, Integer Y);
  void SetPixelWord(Integer X, Integer Y, Word V);
  float GetPixelSingle(Integer X, Integer Y);
  void SetPixelSingle(Integer X, Integer Y, float V);
  TCMYK GetPixelCMYK(Integer X, Integer Y);
  void SetPixelCMYK(Integer X, Integer Y, TCMYK V);
  TRGB GetPixelRGB(Integer X, Integer Y);
  void SetPixelRGB(Integer X, Integer Y, TRGB V);
  TRGB48 GetPixelRGB48(Integer X, Integer Y);
  void SetPixelRGB48(Integer X, Integer Y, TRGB48 V);
  // The pixel inside row Y (valid as long as that row is); null outside the bitmap.
  TRGB* GetRGBPixelAddress(Integer X, Integer Y);
  TRGB GetPixelAsRGB(Integer X, Integer Y);

  // Fills. Value is a TColor for the colour formats, a gray or index for the 8-bit ones,
  // a 16-bit value, a real for ie32f and zero or not for ie1g.
  void Fill(double Value);
  // The inclusive rectangle, clipped to the bitmap.
  void FillRect(Integer X1, Integer Y1, Integer X2, Integer Y2, double Value);
  // Copies a rectangle into Dest, clipped to both bitmaps (also when Dest is this bitmap).
  void CopyRectTo(TMXORVBitmap& Dest, Integer SrcX, Integer SrcY, Integer DstX, Integer DstY, Integer Width,
                  Integer Height);
  // Keeps the larger of the two alpha values over the rectangle in Dest's alpha channel.
  void MergeAlphaRectMax(TMXORVBitmap& Dest, Integer SrcX, Integer SrcY, Integer DstX, Integer DstY,
                         Integer Width, Integer Height);
  // Moves the inclusive rectangle to (DstX, DstY), filling the place it left with FillColor.
  void MoveRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer DstX, Integer DstY, double FillColor);
  // Changes the size keeping the picture aligned 0 left/top, 1 centred, 2 right/bottom.
  void ResizeCanvas(Integer NewWidth, Integer NewHeight, TColor FillColor, Byte AlphaFill, Integer HorizontalAlign,
                    Integer VerticalAlign);
  // AlphaFull = every byte of every row, padding included, is 255.
  void CheckAlphaFull();
  bool IsAllZero();

  // Pixel-format conversion. SetPixelFormat does nothing for the current format; otherwise the
  // pixels are rebuilt in the new format (ChangePixelFormat). ConvertFrom fills this bitmap,
  // allocated in its format at Source's size, with Source's pixels converted and takes over
  // Source's alpha channel; a source that needs a step through ie24RGB is converted in place.
  void SetPixelFormat(TMXORVPixelFormat PixelFormat);
  void ChangePixelFormat(TMXORVPixelFormat PixelFormat);
  void ConvertFrom(TMXORVBitmap& Source);

  // Copies from and to the platform's and the engine's other pictures.
  void CopyFromTBitmap(TBitmap& Bitmap);
  // The first N colour-table entries of an 8-bit-or-less platform bitmap into the palette.
  void CopyTBitmapPaletteEntries(TBitmap& Bitmap, Integer N);
  void CopyFromDibbitmap(TMXORVDibbitmap* Dib);
  // Null: every pixel becomes 255, size and format unchanged.
  void CopyFromMask(TMXORVMask* Mask);
  void CopyToMask(TMXORVMask& Mask);
  // Reads one raw bitmap record; false (the bitmap untouched) for a wrong magic, a negative
  // first value or a record that does not hold together.
  bool LoadRawFromStream(TRawChunkReader& Reader);
  // Reads through one raw bitmap record as LoadRawFromStream would, keeping no pixels: true
  // when LoadRawFromStream would load it, with the record's size and format.
  static bool SkimRawRecord(TRawChunkReader& Reader, Integer& Width, Integer& Height, TMXORVPixelFormat& Format);
  // False for the formats a platform bitmap cannot hold at ieTBitmap (allocating one raises).
  static bool LocationHolds(TMXORVLocation Location, TMXORVPixelFormat Format);

  // Draws the source rectangle, scaled, into the destination rectangle of an ie24RGB Dest held
  // in memory, in a platform bitmap or in a temporary file (a band of rows at a time, without a
  // row table; errors of the file are raised), clipped to Dest and to ClipRect (inclusive; null
  // for none). The source is converted from its format row by row, blended through its alpha
  // channel (UseAlpha) and Transparency (255 opaque), and for ie24RGB and ieRGB48 adjusted by
  // its channel offsets and contrast and combined with Dest through Operation. A Filter other
  // than rfNone resamples ie1g and ie24RGB sources when the sizes differ; the others are drawn
  // by nearest neighbour. Tables that hold entries on entry are used (XMap and YMap give the
  // source column and row of each destination column and row from DstX and DstY on, and are
  // kept to the source); tables built here are freed when FreeTables, else handed back through
  // the empty references for calls with the same arguments. Source pixels are never changed,
  // nor Dest pixels outside the clipped rectangle; nothing is reported.
  void RenderToBitmapEx(TMXORVBitmap& Dest, TRenderRowTable& DestRowTable, TRenderMap& XMap, TRenderMap& YMap,
                        const TRect* ClipRect, Integer DstX, Integer DstY, Integer DstWidth, Integer DstHeight,
                        Integer SrcX, Integer SrcY, Integer SrcWidth, Integer SrcHeight, bool UseAlpha,
                        bool RepeatRows, Integer Transparency, TResampleFilter Filter, bool FreeTables,
                        TMXORVRenderOperation Operation);
  // The full form with private tables, no clip rectangle, no row repeats, alpha used.
  void RenderToBitmap(TMXORVBitmap& Dest, TMXORVRenderOperation Operation, TResampleFilter Filter,
                      Integer Transparency, Integer SrcX, Integer SrcY, Integer SrcWidth, Integer SrcHeight,
                      Integer DstX, Integer DstY, Integer DstWidth, Integer DstHeight);
  // The same into a 24-bit platform bitmap, which stays the caller's.
  void RenderToTBitmapEx(TBitmap& Dest, TRenderRowTable& DestRowTable, TRenderMap& XMap, TRenderMap& YMap,
                         const TRect* ClipRect, Integer DstX, Integer DstY, Integer DstWidth, Integer DstHeight,
                         Integer SrcX, Integer SrcY, Integer SrcWidth, Integer SrcHeight, bool UseAlpha,
                         bool RepeatRows, Integer Transparency, TResampleFilter Filter, bool FreeTables,
                         TMXORVRenderOperation Operation);
  void RenderToTBitmap(TBitmap& Dest, TMXORVRenderOperation Operation, TResampleFilter Filter,
                       Integer Transparency, Integer SrcX, Integer SrcY, Integer SrcWidth, Integer SrcHeight,
                       Integer DstX, Integer DstY, Integer DstWidth, Integer DstHeight);
  // Copies (without blending) a rectangle of an ie1g or ie24RGB source, scaled, into an ie24RGB
  // Dest, and sets Dest's alpha there: the source's alpha limited to Alpha, or Alpha itself.
  void RenderResampled(TMXORVBitmap& Dest, Integer DstX, Integer DstY, Integer DstWidth, Integer DstHeight,
                       Integer SrcX, Integer SrcY, Integer SrcWidth, Integer SrcHeight, Byte Alpha,
                       TResampleFilter Filter);

  // The platform bitmap behind ieTBitmap.
  TBitmap* GetVclBitmap();
  TCanvas* GetCanvas();
  void EncapsulateTBitmap(TBitmap* Bitmap, bool FreeFirst);
  void SyncWithTBitmap();
  void UpdateTBitmapPalette();
  void BuildScanlineTable();
  void FreeScanlineTable();

 private:
  struct TStorage;

  Byte* ScanlineOutsideMemory(Integer Row);
  TStorage BuildStorage(Integer Width, Integer Height, TMXORVPixelFormat PixelFormat, Integer RowAlignment,
                        TMXORVLocation Location) const;
  void TakeStorage(TStorage&& Storage);
  void ReleaseStorage() noexcept;
  // The ieTBitmap parts of the storage (BitmapPlatform.cpp).
  void BuildPlatformStorage(TStorage& Storage, Integer Width, Integer Height, TMXORVPixelFormat PixelFormat) const;
  void TakePlatformStorage(TStorage& Storage);
  void ReleasePlatformStorage() noexcept;
  void ResizeExternalTBitmap(Integer Width, Integer Height, TMXORVPixelFormat PixelFormat);
  // Gives the platform bitmap Source's size and format for a copy.
  void ReshapePlatformBitmap(Integer Width, Integer Height, TMXORVPixelFormat PixelFormat);
  void ResizePlatformBitmap(Integer Width, Integer Height);
  void ReleaseFileRow(Byte*& Row);
  void CopyPixelsFrom(TMXORVBitmap& Source);
  void CopyPaletteFrom(const TMXORVBitmap& Source);
  void ConvertPixels(TMXORVBitmap& Source);
  void ChangePlatformPixelFormat(TMXORVPixelFormat PixelFormat);
  // New storage of Width x Height at Alignment and Location with the pixels, palette and
  // alpha channel that fit; on failure the old storage is put back.
  void Reshape(Integer Width, Integer Height, Integer Alignment, TMXORVLocation Location);
  void MakeEmptyAlpha();
  Byte* CheckedRow(Integer X, Integer Y, Integer Bytes);
  void FillRows(const Byte* Pattern, Integer Size);
  void FillSpan(Integer X1, Integer Y1, Integer X2, Integer Y2, const Byte* Pattern, Integer Size);
  void ShiftBeforeShrink(Integer NewWidth, Integer NewHeight, double Fill, Integer HorizontalAlign,
                         Integer VerticalAlign);
  void ShiftAfterGrow(Integer OldWidth, Integer OldHeight, double Fill, Integer HorizontalAlign,
                      Integer VerticalAlign);

  std::unique_ptr<TMXORVFileBuffer> fileBuffer_;
  Byte* currentFileRow_ = nullptr;
  std::unique_ptr<TRGB[]> palette_;
  Integer paletteLength_ = 0;
  std::unique_ptr<TMXORVBitmap> alphaChannel_;
  Byte* memoryBits_ = nullptr;
  Byte* memoryBlock_ = nullptr;
  TBitmap* vclBitmap_ = nullptr;
  std::vector<Byte*> scanlineTable_;
  std::vector<Byte*> extraRows_;
  std::vector<Integer> extraRowIndices_;
  Integer width_ = 0;
  Integer height_ = 0;
  Integer bitCount_ = 0;
  Integer channelCount_ = 0;
  Integer rowLen_ = 0;
  TMXORVPixelFormat pixelFormat_ = ieNoFormat;
  bool isAlphaChannel_ = false;
  TMXORVLocation location_ = ieFile;
  bool alphaFull_ = false;
  bool externalTBitmap_ = false;
  Int64 memoryThreshold_ = 0;
  Byte bwConversionMode_ = 1;
  Integer quantizeColors_ = 256;
  double displayRangeMin_ = 0;
  double displayRangeMax_ = 0;
  Integer channelOffsets_[4] = {0, 0, 0, 0};
  bool channelOffsetsActive_ = false;
  Integer contrast_ = 0;
  Integer rowAlignment_ = 32;
  bool reallocPending_ = true;
  Cardinal allocationCount_ = 0;
  Integer undoTag_ = -1;
};

// True for ie8p with a gray palette, ie24RGB with gray pixels, and every other format.
bool IsGrayScale(TMXORVBitmap& Bitmap);
// True when a pixel of the picture is less than opaque: its alpha channel has a value below 255.
// The values are read, not AlphaFull, which is not always set for a channel all 255. False
// without an alpha channel or with one smaller than the picture.
bool HasTransparentPixels(TMXORVBitmap& Bitmap);
