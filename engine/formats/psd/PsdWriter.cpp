#include "engine/formats/psd/PsdWriter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/formats/jpeg/JpegAdapter.h"
#include "engine/formats/jpeg/JpegWriter.h"
#include "engine/formats/psd/PsdChannel.h"
#include "engine/formats/psd/PsdWriteLayers.h"
#include "engine/metadata/ICC.h"

namespace {

constexpr Word ResResolution = 1005, ResIptc = 1028, ResThumbnail = 1036, ResIcc = 1039,
               ResTransparentIndex = 1047, ResXmp = 1060;
constexpr Integer MaxDpi = 32767;

// Mode and depth of a document whose merged image is in Format; false when none holds it.
bool DocumentFormat(TMXORVPixelFormat Format, Word& Mode, Word& Depth) {
  switch (Format) {
    case ie1g: Mode = psdBitmap, Depth = 1; return true;
    case ie8p: Mode = psdIndexed, Depth = 8; return true;
    case ie8g: Mode = psdGrayscale, Depth = 8; return true;
    case ie16g: Mode = psdGrayscale, Depth = 16; return true;
    case ie24RGB: Mode = psdRGB, Depth = 8; return true;
    case ieCMYK: Mode = psdCMYK, Depth = 8; return true;
    case ieRGB48: Mode = psdRGB, Depth = 16; return true;
    case ieCIELab: Mode = psdLab, Depth = 8; return true;
    default: return false;
  }
}

// The picture whose format makes the document's mode. Bitmap mode holds no transparency: a 1-bit
// picture of which a pixel is less than opaque, in the merged picture or in a layer, is written
// as 8-bit greyscale with its transparency, as the PNG writer keeps it; Grey then owns the copy.
TMXORVBitmap& DocumentPicture(TMXORVBitmap& Merged, const TPsdWriteLayers& Layers,
                              std::unique_ptr<TMXORVBitmap>& Grey) {
  if (Merged.PixelFormat() != ie1g) return Merged;
  const auto transparentLayer = [](TMXORVLayer* L) { return !L->IsMask && HasTransparentPixels(*L->Bitmap()); };
  if (!HasTransparentPixels(Merged) && std::none_of(Layers.begin(), Layers.end(), transparentLayer)) return Merged;
  Grey = std::make_unique<TMXORVBitmap>();
  Grey->Assign(&Merged);
  Grey->SetPixelFormat(ie8g);
  return *Grey;
}

// Resource blocks begin at an even offset: a zero byte follows an odd one.
void PadToEven(TPsdOutput& Out) {
  if (Out.Offset() % 2 != 0) Out.WriteByte(0);
}

void PsdWriteResource(TPsdOutput& Out, Word Id, const void* Data, std::size_t Size) {
  PadToEven(Out);
  Out.WriteBytes("8BIM", 4);
  Out.WriteWord(Id);
  Out.WriteWord(0);  // an empty name
  Out.WriteLong(Cardinal(Size));
  Out.WriteBytes(Data, Size);
}

// An indexed picture's transparency as resource 1047 holds it: the index whose pixels alone are
// fully transparent, all others fully opaque; NoTransparentIndex when every pixel is opaque,
// OtherTransparency when it has any other transparency.
constexpr Integer NoTransparentIndex = -1, OtherTransparency = -2;
Integer TransparentIndex(TMXORVBitmap& Merged) {
  TMXORVBitmap* alpha = Merged.AlphaChannel();
  if (!alpha) return NoTransparentIndex;
  bool opaque[256] = {}, clear[256] = {};
  for (Integer y = 0; y < Merged.Height(); ++y) {
    const Byte* index = Merged.Scanline(y);
    const Byte* a = alpha->Scanline(y);
    for (Integer x = 0; x < Merged.Width(); ++x) {
      if (a[x] == 0)
        clear[index[x]] = true;
      else if (a[x] == 255)
        opaque[index[x]] = true;
      else
        return OtherTransparency;
    }
  }
  Integer found = NoTransparentIndex;
  for (Integer i = 0; i < 256; ++i) {
    if (!clear[i]) continue;
    if (found >= 0 || opaque[i]) return OtherTransparency;
    found = i;
  }
  return found;
}

// Layers that hold nothing the merged picture does not: none, or one drawn as the picture itself
// (at the origin at its size, visible, fully opaque, normal, unnamed and without a mask).
bool NothingBeyondMerged(const TPsdWriteLayers& Layers, const TMXORVBitmap& Merged) {
  if (Layers.empty()) return true;
  if (Layers.size() != 1) return false;
  const TMXORVLayer& L = *Layers[0];
  return !L.IsMask && L.PosX == 0 && L.PosY == 0 && L.GetWidth() == Merged.Width() &&
         L.GetHeight() == Merged.Height() && L.Visible && L.Transparency >= 255 && L.Operation == 0 && L.Name.empty();
}

std::vector<Byte> ResolutionInfo(Integer DpiX, Integer DpiY) {
  std::vector<Byte> d;
  for (Integer dpi : {DpiX, DpiY}) {
    const Cardinal fixed = Cardinal(std::clamp(dpi, 1, MaxDpi)) << 16;
    for (int shift = 24; shift >= 0; shift -= 8) d.push_back(Byte(fixed >> shift));
    d.insert(d.end(), {0, 1, 0, 1});  // pixels per inch; inches
  }
  return d;
}

// The JPEG of the thumbnail behind its 28-byte header; empty when the JPEG fails.
std::vector<Byte> PsdBuildThumbnailResource(TMXORVBitmap& Thumbnail) {
  TMemoryStream jpeg;
  TIOParamsVals params(nullptr);
  TAbortingByte aborting{0};
  TMXORVProgressRec progress;
  progress.Aborting = &aborting;
  try {
    SaveJpeg(jpeg, Thumbnail, params, progress);
  } catch (const EIEJpegException&) {
    return {};
  }
  if (aborting) return {};
  const Cardinal w = Cardinal(Thumbnail.Width()), h = Cardinal(Thumbnail.Height()), size = Cardinal(jpeg.Size());
  std::vector<Byte> d;
  for (Cardinal v : {1u, w, h, w * 3, w * h * 3, size})
    for (int shift = 24; shift >= 0; shift -= 8) d.push_back(Byte(v >> shift));
  d.insert(d.end(), {0, 24, 0, 1});  // bits per pixel, planes
  d.insert(d.end(), jpeg.Memory(), jpeg.Memory() + jpeg.Size());
  return d;
}

void PsdWriteResources(TPsdWriteState& S) {
  TPsdOutput& out = S.Out;
  TIOParamsVals& p = S.Params;
  const Int64 section = out.Reserve(4);
  const std::vector<Byte> resolution = ResolutionInfo(p.DpiX, p.DpiY);
  PsdWriteResource(out, ResResolution, resolution.data(), resolution.size());
  if (S.TransparentIndex >= 0) {
    const Byte data[2] = {Byte(S.TransparentIndex >> 8), Byte(S.TransparentIndex)};
    PsdWriteResource(out, ResTransparentIndex, data, 2);
  }
  if (p.IptcInfo.Count() > 0) {
    std::vector<Byte> iptc;
    p.IptcInfo.SaveToBuffer(iptc, false);
    PsdWriteResource(out, ResIptc, iptc.data(), iptc.size());
  }
  if (const TMXORVICC* icc = p.InputICC(); icc && icc->ProfileSize() > 0)
    PsdWriteResource(out, ResIcc, icc->ProfileData(), std::size_t(icc->ProfileSize()));
  if (p.ExifThumbnail && !p.ExifThumbnail->IsEmpty()) {
    const std::vector<Byte> thumbnail = PsdBuildThumbnailResource(*p.ExifThumbnail);
    if (!thumbnail.empty()) PsdWriteResource(out, ResThumbnail, thumbnail.data(), thumbnail.size());
  }
  if (!p.XmpPacket.empty()) PsdWriteResource(out, ResXmp, p.XmpPacket.c_str(), p.XmpPacket.size() + 1);
  PadToEven(out);
  out.PatchLong(section, Cardinal(out.Offset() - section - 4));
}

void PsdWriteColorModeData(TPsdWriteState& S) {
  if (S.Mode != psdIndexed) {
    S.Out.WriteLong(0);
    return;
  }
  Byte table[768];
  for (Integer i = 0; i < 256; ++i) {
    table[i] = S.ColorTable[std::size_t(i)].r;
    table[i + 256] = S.ColorTable[std::size_t(i)].g;
    table[i + 512] = S.ColorTable[std::size_t(i)].b;
  }
  S.Out.WriteLong(768);
  S.Out.WriteBytes(table, 768);
}

// One compression code and one table of row counts for every row of every channel.
void PsdWriteMergedImage(TPsdWriteState& S, bool ReportChannels) {
  TPsdOutput& out = S.Out;
  TMXORVBitmap& merged = S.Merged;
  const Integer channels = PsdColorChannels(S.Mode);
  const std::size_t rows = std::size_t(merged.Height());
  out.WriteWord(1);
  std::vector<Byte> counts(std::size_t(channels) * rows * 2);
  const Int64 table = out.Reserve(counts.size());
  // A merged image with transparency is stored over white, as readers expect it.
  const bool overWhite = merged.HasAlphaChannel() && S.Mode != psdBitmap && S.Mode != psdIndexed;
  for (Integer c = 0; c < channels; ++c) {
    PsdWriteChannelRows(out, merged, {TPsdChannelKind::Color, c, overWhite}, S.Depth,
                        &counts[std::size_t(c) * rows * 2]);
    if (ReportChannels) S.Progress.Report(Integer(Int64(c) * 100 / channels));
  }
  out.PatchBytes(table, counts.data(), counts.size());
}

}  // namespace

void SavePsd(TStream& Stream, TIOParamsVals& Params, TMXORVProgressRec& Progress, TMXORVBitmap& Merged,
             const TPsdWriteLayers& Layers) {
  Word mode = 0, depth = 0;
  const Integer width = Merged.Width(), height = Merged.Height();
  if (!DocumentFormat(Merged.PixelFormat(), mode, depth) || width < 1 || height < 1 || width > PsdMaxSide ||
      height > PsdMaxSide) {
    Progress.SetAborting();
    return;
  }
  // Merged itself but for a 1-bit picture with transparency, whose grey copy makes the document.
  std::unique_ptr<TMXORVBitmap> grey;
  TMXORVBitmap& merged = DocumentPicture(Merged, Layers, grey);
  DocumentFormat(merged.PixelFormat(), mode, depth);
  // An indexed picture is written without layers, as other programs expect it, when that loses
  // nothing: its transparency fits resource 1047 and no layer holds more than it. Otherwise the
  // layers are written as in every mode; without layers the merged image is the one layer, its
  // alpha channel the transparency.
  const Integer transparentIndex = mode == psdIndexed ? TransparentIndex(Merged) : NoTransparentIndex;
  const bool layered =
      mode != psdIndexed || transparentIndex == OtherTransparency || !NothingBeyondMerged(Layers, Merged);
  TMXORVLayer own(nullptr, nullptr);
  own.SetExternalBitmap(&merged);
  std::vector<TPsdLayerEntry> entries;
  if (layered && !PsdPlanLayers(Layers.empty() ? TPsdWriteLayers{&own} : Layers, entries)) {
    Progress.SetAborting();
    return;
  }
  TPsdOutput out(Stream);
  TPsdWriteState state{out, Params, Progress, merged, mode, depth, PsdPixelFormat(depth, mode), {}, transparentIndex};
  if (mode == psdIndexed) {
    state.ColorTable.assign(256, TRGB{});
    std::copy_n(Merged.Palette(), std::min<Integer>(Merged.PaletteLength(), 256), state.ColorTable.begin());
  }
  out.WriteBytes("8BPS", 4);
  out.WriteWord(1);
  out.Reserve(6);
  out.WriteWord(Word(PsdColorChannels(mode)));
  out.WriteLong(Cardinal(height));
  out.WriteLong(Cardinal(width));
  out.WriteWord(depth);
  out.WriteWord(mode);
  PsdWriteColorModeData(state);
  PsdWriteResources(state);
  if (layered)
    PsdWriteLayerAndMask(state, entries);
  else
    out.WriteLong(0);  // an empty layer and mask section
  PsdWriteMergedImage(state, !Layers.empty());
  out.Flush();
}
