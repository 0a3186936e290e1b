/*
 * Implements TMXPNGObj, a graphic whose state is its chunk list, its coding settings and two gamma
 * maps. Loading checks the signature, then reads chunk heads in a loop, making one chunk object
 * per name through NewChunkByName and letting it read itself, until IEND. Saving writes the
 * signature and then each chunk in list order. The first chunk must be the IHDR; rows, alpha,
 * palette and drawing are all reached through it by HeaderChunk. Loading, copying and building
 * from a bitmap clear the list when they fail, and clearing always resets both gamma maps to
 * identity.
 */
#include "kits/png/graphic/PngGraphic.h"

#include <cstring>
#include <numeric>

#include "platform/graphics/Blit.h"
#include "platform/graphics/Canvas.h"

namespace {

constexpr Byte kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;

// Registers the chunk classes and the graphic class for ".png" at start-up, and undoes both at exit.
struct TModuleRegistration {
  TModuleRegistration() {
    AddStandardChunkClasses();
    TPicture::RegisterFileFormat("PNG", "Portable Network Graphics", GraphicClassOf<TMXPNGObj>());
  }
  ~TModuleRegistration() {
    TPicture::UnregisterGraphicClass(GraphicClassOf<TMXPNGObj>());
    ClearChunkClasses();
  }
};
const TModuleRegistration registration;

// Entry i holds i, so until a gAMA chunk rebuilds the maps every sample passes through unchanged.
void ResetGammaMap(TGammaMap& map) { std::iota(map.begin(), map.end(), Byte(0)); }

// Reads exactly count bytes; false when the stream ends first.
bool ReadFully(TStream& stream, void* buffer, std::int64_t count) { return stream.Read(buffer, count) == count; }

}  // namespace

TMXPNGObj::TMXPNGObj() : chunks_(this), canvas_(std::make_unique<TCanvas>()) {
  ResetGammaMap(gammaMap_);
  ResetGammaMap(inverseGammaMap_);
}

TMXPNGObj::~TMXPNGObj() { ClearChunks(); }

void TMXPNGObj::ClearChunks() {
  chunks_.Clear();
  // The maps are rebuilt by a gAMA chunk, so once the chunks are gone they go back to identity as
  // well.
  ResetGammaMap(gammaMap_);
  ResetGammaMap(inverseGammaMap_);
}

bool TMXPNGObj::HasHeader() const { return dynamic_cast<TChunkIHDR*>(chunks_.Item(0)) != nullptr; }

TChunkIHDR* TMXPNGObj::HeaderChunk() const {
  auto* header = dynamic_cast<TChunkIHDR*>(chunks_.Item(0));
  if (!header) RaisePngError<EPNGHeaderNotPresent>(EPNGHeaderNotPresentText);
  return header;
}

int TMXPNGObj::Width() const { return HasHeader() ? int(HeaderChunk()->Width()) : 0; }
int TMXPNGObj::Height() const { return HasHeader() ? int(HeaderChunk()->Height()) : 0; }

void TMXPNGObj::LoadFromStream(TStream& stream) {
  ClearChunks();
  try {
    Byte signature[8];
    if (!ReadFully(stream, signature, 8) || std::memcmp(signature, kSignature, 8) != 0) {
      RaisePngError<EPNGInvalidFileHeader>(EPNGInvalidFileHeaderText);
    }
    const std::int64_t size = stream.Size();
    bool imageRead = false;
    for (;;) {
      Byte head[8];
      if (!ReadFully(stream, head, 8)) RaisePngError<EPngUnexpectedEnd>(EPngUnexpectedEndText);
      const std::uint32_t length = ReadBigEndian32(head);
      const std::string name(reinterpret_cast<const char*>(head + 4), 4);
      // The header comes first and only once: a second one would make a second image buffer.
      if ((chunks_.Count() == 0) != (name == "IHDR")) RaisePngError<EPNGIHDRNotFirst>(EPNGIHDRNotFirstText);
      // The length is checked against the stream before anything is allocated or skipped.
      if (length > kMaxChunkLength || std::int64_t(length) + 4 > size - stream.Position()) {
        // Example: with size 100 and position 41, 59 bytes remain, so a length of 56 fails because
        // 56 plus the 4 CRC bytes is 60.
        RaisePngError<EPngUnexpectedEnd>(EPngUnexpectedEndText);
      }
      // cHRM chunks and every IDAT after the first one read are passed over, data and CRC
      // together, without making a chunk object.
      if (name == "cHRM" || (name == "IDAT" && imageRead)) {
        stream.Seek(std::int64_t(length) + 4, soCurrent);
        continue;
      }
      // The chunk joins the list before the critical check and before reading, so a raise from
      // either is disposed of with the rest in the catch below.
      TChunk* chunk = chunks_.Add(NewChunkByName(this, name));
      // A plain TChunk means no class is registered for the name; bit 0x20 is the ancillary bit,
      // so only names whose first letter is upper case are refused.
      if (typeid(*chunk) == typeid(TChunk) && !(name[0] & 0x20)) {
        RaisePngError<EPNGUnknownCriticalChunk>(EPNGUnknownCriticalChunkText);
      }
      chunk->ReadChunk(stream, name, length);
      if (name == "IDAT") imageRead = true;
      if (name == "IEND") break;
    }
    if (!imageRead) RaisePngError<EPNGNoImageData>(EPNGNoImageDataText);
  } catch (...) {
    // A failed load leaves no half-built image behind.
    ClearChunks();
    throw;
  }
}

void TMXPNGObj::SaveToStream(TStream& stream) const {
  if (HasHeader()) {
    // Both settings are checked before any byte is written, so a refused value leaves the stream
    // untouched; level 10, for instance, raises with the text ending in "stream error (-2)".
    if (interlaceMethod_ > 1) RaisePngError<EPNGUnknownInterlace>(EPNGUnknownInterlaceText);
    if (deflateLevel_ > 9) RaisePngError<EPngError>(EPNGDeflateErrorText + ZlibResultText(-2));
  }
  stream.WriteBuffer(kSignature, 8);
  for (int i = 0; i < chunks_.Count(); ++i) chunks_.Item(i)->WriteChunk(stream);
}

void TMXPNGObj::CopyFromImage(const TMXPNGObj& source) {
  if (&source == this) return;
  interlaceMethod_ = source.interlaceMethod_;
  SetIdatChunkSize(source.idatChunkSize_);
  deflateLevel_ = source.deflateLevel_;
  rowFilters_ = source.rowFilters_;
  // Settings are copied first, so if a chunk copy fails the list ends up empty but the copied
  // settings stay.
  ClearChunks();
  try {
    for (int i = 0; i < source.chunks_.Count(); ++i) {
      const TChunk* from = source.chunks_.Item(i);
      chunks_.Add(from->NewOfSameClass(this))->CopyFrom(*from);
    }
  } catch (...) {
    ClearChunks();
    throw;
  }
}

void TMXPNGObj::Assign(const TPersistent* source) {
  if (!source) {
    ClearChunks();
  } else if (const auto* image = dynamic_cast<const TMXPNGObj*>(source)) {
    CopyFromImage(*image);
  } else if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
    AssignFromBitmap(bitmap, bitmap->Transparent(), ColorToRGB(bitmap->TransparentColor()));
  } else {
    TGraphic::Assign(source);
  }
}

void TMXPNGObj::AssignTo(TPersistent* dest) const {
  if (auto* image = dynamic_cast<TMXPNGObj*>(dest)) {
    image->CopyFromImage(*this);
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(dest); bitmap && HasHeader()) {
    bitmap->SetPixelFormat(PixelFormatForBitmap());
    bitmap->SetSize(Width(), Height());
    // Draw is not const, hence the cast; it renders into the bitmap that was just given the
    // image's format and size.
    const_cast<TMXPNGObj*>(this)->Draw(bitmap->Canvas(), Rect(0, 0, Width(), Height()));
    // Only a single transparent colour carries over as the bitmap's transparent colour; partial
    // alpha is blended during Draw instead.
    if (TransparencyKind() == trBit) {
      bitmap->SetTransparentColor(KeyColor());
      bitmap->SetTransparent(true);
    }
  } else {
    TGraphic::AssignTo(dest);
  }
}

TPixelFormat TMXPNGObj::PixelFormatForBitmap() const {
  // Partial alpha always needs 24 bits. Otherwise depth 1 gives 1 bit, depths 2 and 4 give 4 bits,
  // 8- or 16-bit grey or RGB gives 24 bits, and palette gives 8 bits. Any other combination
  // raises.
  if (TransparencyKind() == trPartial) return pf24bit;
  const TChunkIHDR* header = HeaderChunk();
  switch (header->BitDepth()) {
    case 1: return pf1bit;
    case 2:
    case 4: return pf4bit;
    case 8:
    case 16:
      if (header->ColorType() == 0 || header->ColorType() == 2) return pf24bit;
      if (header->ColorType() == 3) return pf8bit;
      break;
    default: break;
  }
  throw Exception("");
}

void TMXPNGObj::AssignFromBitmap(const TBitmap* bitmap, bool transparent, TColor color) {
  ClearChunks();
  if (!bitmap || bitmap->Empty()) return;
  try {
    const int bits = BitsPerPixel(bitmap->PixelFormat());
    auto header = std::make_unique<TChunkIHDR>(this);
    // Depths below 16 make a palette image at the bitmap's own depth (pf4bit gives depth 4, colour
    // type 3); 16 bits and more give 8-bit RGB, colour type 2.
    header->SetFields(std::uint32_t(bitmap->Width()), std::uint32_t(bitmap->Height()), Byte(bits < 16 ? bits : 8),
                      Byte(bits < 16 ? 3 : 2), 0);
    TChunkIHDR* h = static_cast<TChunkIHDR*>(chunks_.Add(std::move(header)));
    // The header's image buffer must exist before GetDIBits writes the pixels into it and the
    // colour table into info.
    h->PrepareImageData();
    BITMAPINFO info;
    h->GetBitmapInfo(info);
    GetDIBits(bitmap, 0, bitmap->Height(), h->ImageData(), info, DIB_RGB_COLORS);
    if (bits < 16) {
      // The bitmap's own colour table, and a palette of as many entries as its depth has.
      const int count = 1 << bits;
      TPalette palette;
      for (int i = 0; i < count; ++i) {
        const RGBQUAD& q = info.bmiColors[i];
        h->colors_[std::size_t(i)] = q;
        palette.Entries.push_back({q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
      }
      h->SyncBitmapTable();
      h->SetImagePalette(palette);
      auto* plte = static_cast<TChunkPLTE*>(chunks_.Add(std::make_unique<TChunkPLTE>(this)));
      plte->SetCount(std::uint32_t(count));
    }
    TChunktRNS* trns = nullptr;
    // The list ends up as IHDR, PLTE for palette images, tRNS when transparent, IDAT and IEND; the
    // tRNS colour is set only once that list is complete.
    if (transparent) trns = static_cast<TChunktRNS*>(chunks_.Add(std::make_unique<TChunktRNS>(this)));
    chunks_.Add(std::make_unique<TChunkIDAT>(this));
    chunks_.Add(std::make_unique<TChunkIEND>(this));
    if (trns) trns->SetKeyColor(color);
  } catch (...) {
    ClearChunks();
    throw;
  }
}

Byte* TMXPNGObj::RowPointer(int y) const { return HeaderChunk()->RowPointer(y); }

Byte* TMXPNGObj::AlphaRowPointer(int y) const {
  const TChunkIHDR* header = HeaderChunk();
  if (!header->AlphaData()) return nullptr;
  // The alpha plane holds one byte per pixel in rows of Width bytes: row 2 of a 10-pixel-wide
  // image starts at byte 20.
  return header->AlphaData() + std::int64_t(y) * header->Width();
}

TPixelRowFormat TMXPNGObj::RowFormat() const {
  const TChunkIHDR* header = HeaderChunk();
  TPixelRowFormat f;
  f.ColorType = header->ColorType();
  f.BitDepth = header->BitDepth();
  f.HeldBits = header->BitsPerPixel();
  f.Gamma = &gammaMap_;
  f.Inverse = &inverseGammaMap_;
  const TChunktRNS* trns = chunks_.FindChunkOfClass<TChunktRNS>();
  if (header->AlphaData() && trns && f.BitDepth == 16 && (f.ColorType == 0 || f.ColorType == 2)) {
    f.KeyCount = f.ColorType == 0 ? 1 : 3;
    const auto& a = trns->AlphaValues();
    // tRNS stores each key sample as a big-endian byte pair, so bytes 0x12, 0x34 give 0x1234; grey
    // takes one pair and RGB three.
    for (int c = 0; c < f.KeyCount; ++c) f.Key[c] = std::uint16_t(a[std::size_t(2 * c)] << 8 | a[std::size_t(2 * c + 1)]);
  }
  return f;
}

TPNGRowLayout TMXPNGObj::RowLayout() const {
  TPNGRowLayout layout;
  if (!HasHeader()) return layout;
  const TChunkIHDR* h = HeaderChunk();
  const int depth = h->BitDepth();
  // The filter distance is the byte size of one whole pixel, never below 1: RGB takes 3 or 6 bytes
  // at depth 8 or 16, grey+alpha 2 or 4, and RGBA 4 or 8; packed grey and palette rows use 1.
  layout.RowBytes = RowByteCount(h->Width(), h->ColorType(), depth);
  switch (h->ColorType()) {
    case 0: layout.FilterDistance = depth == 16 ? 2 : 1; break;
    case 3: layout.FilterDistance = 1; break;
    case 2: layout.FilterDistance = depth * 3 / 8; break;
    case 4: layout.FilterDistance = depth / 4; break;
    case 6: layout.FilterDistance = depth / 2; break;
    default: break;
  }
  return layout;
}
