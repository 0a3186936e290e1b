#include "engine/formats/psd/PsdWriteLayers.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/formats/psd/PsdBlendModes.h"
#include "engine/formats/psd/PsdChannel.h"
#include "engine/formats/psd/PsdColorTable.h"
#include "engine/pixels/Resample.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr std::size_t MaxNameLength = 255;
constexpr Integer MaxLayers = 32767;
constexpr SmallInt TransparencyId = -1, UserMaskId = -2;

// The size a layer is written at: its shown size, nothing for a layer without pixels.
Integer WrittenWidth(const TMXORVLayer& L) { return L.Bitmap()->IsEmpty() ? 0 : L.GetWidth(); }
Integer WrittenHeight(const TMXORVLayer& L) { return L.Bitmap()->IsEmpty() ? 0 : L.GetHeight(); }

bool SideFits(Int64 Position, Integer Side) {
  return Side >= 0 && Side <= PsdMaxSide && Position + Side <= MaxInt && Position >= -Int64(MaxInt);
}

bool InDocumentFormat(const TPsdWriteState& S, TMXORVBitmap& Bitmap) {
  return S.Mode == psdIndexed ? PsdUsesColorTable(Bitmap, S.ColorTable) : Bitmap.PixelFormat() == S.Format;
}

void ToDocumentFormat(const TPsdWriteState& S, TMXORVBitmap& Bitmap) {
  if (S.Mode == psdIndexed)
    PsdMapToColorTable(Bitmap, S.ColorTable);
  else
    Bitmap.SetPixelFormat(S.Format);
}

// The layer's pixels in the document's format at its shown size: a copy when they are not,
// otherwise null (the layer's own bitmap is written).
std::unique_ptr<TMXORVBitmap> NormalizedCopy(const TPsdWriteState& S, TMXORVLayer& L) {
  TMXORVBitmap& source = *L.Bitmap();
  const Integer width = WrittenWidth(L), height = WrittenHeight(L);
  const bool resize = source.Width() != width || source.Height() != height;
  if (source.IsEmpty() || (!resize && InDocumentFormat(S, source))) return nullptr;
  auto copy = std::make_unique<TMXORVBitmap>();
  copy->Assign(&source);
  ToDocumentFormat(S, *copy);
  if (resize) {
    auto resized = std::make_unique<TMXORVBitmap>();
    resized->Allocate(width, height, copy->PixelFormat());
    ResampleBitmap(*copy, *resized, L.UseOwnFilter ? L.Filter : rfNone, nullptr, {});
    copy = std::move(resized);
    // Filters turn 1-bit pictures into 24-bit ones.
    ToDocumentFormat(S, *copy);
  }
  return copy;
}

// A mask layer's values as ie8g rows: a grey copy when it is in another format.
std::unique_ptr<TMXORVBitmap> GrayMaskCopy(TMXORVLayer& Mask) {
  if (Mask.Bitmap()->PixelFormat() == ie8g || Mask.Bitmap()->IsEmpty()) return nullptr;
  auto copy = std::make_unique<TMXORVBitmap>();
  copy->Assign(Mask.Bitmap());
  copy->SetPixelFormat(ie8g);
  return copy;
}

bool HasTransparency(const TPsdWriteState& S, const TMXORVLayer& L) {
  // Bitmap-mode documents have no transparency.
  return S.Mode != psdBitmap && L.Bitmap()->HasAlphaChannel() && !L.Bitmap()->IsEmpty();
}

void WriteRect(TPsdOutput& Out, Integer Left, Integer Top, Integer Width, Integer Height) {
  Out.WriteLong(Cardinal(Top));
  Out.WriteLong(Cardinal(Left));
  Out.WriteLong(Cardinal(Top + Height));
  Out.WriteLong(Cardinal(Left + Width));
}

// The first MaxNameLength characters of Name; a character past the BMP stays whole.
std::u16string ShownName(const std::string& Name) {
  std::u16string name = UTF8ToUTF16(Name);
  std::size_t end = 0;
  for (std::size_t characters = 0; end < name.size() && characters < MaxNameLength; ++characters)
    end += name[end] >= 0xD800 && name[end] <= 0xDBFF && end + 1 < name.size() ? 2 : 1;
  name.resize(end);
  return name;
}

// The name as a Pascal string in Latin-1 ('?' for what it cannot hold), zeros up to a multiple
// of 4 bytes from the extra data's start (Start), then the whole name as the Unicode name block
// ('luni': a 4-byte count and UTF-16 big-endian), padded to 4 bytes as well.
void WriteName(TPsdOutput& Out, Int64 Start, const std::string& Name) {
  const std::u16string name = ShownName(Name);
  const std::string latin1 = UTF8ToLatin1(UTF16ToUTF8(name));
  Out.WriteByte(Byte(latin1.size()));
  Out.WriteBytes(latin1.data(), latin1.size());
  while ((Out.Offset() - Start) % 4 != 0) Out.WriteByte(0);
  const std::size_t length = 4 + 2 * name.size();
  Out.WriteBytes("8BIMluni", 8);
  Out.WriteLong(Cardinal((length + 3) / 4 * 4));
  Out.WriteLong(Cardinal(name.size()));
  for (const char16_t unit : name) Out.WriteWord(Word(unit));
  for (std::size_t pad = length; pad % 4 != 0; ++pad) Out.WriteByte(0);
}

// One layer record; ChannelLengths receives where each channel's length is to be patched.
void WriteRecord(TPsdWriteState& S, const TPsdLayerEntry& E, std::vector<Int64>& ChannelLengths) {
  TPsdOutput& out = S.Out;
  const TMXORVLayer& L = *E.Layer;
  WriteRect(out, L.PosX, L.PosY, WrittenWidth(L), WrittenHeight(L));
  std::vector<SmallInt> ids;
  if (HasTransparency(S, L)) ids.push_back(TransparencyId);
  for (Integer c = 0; c < PsdColorChannels(S.Mode); ++c) ids.push_back(SmallInt(c));
  if (E.Mask) ids.push_back(UserMaskId);
  out.WriteWord(Word(ids.size()));
  for (SmallInt id : ids) {
    out.WriteWord(Word(id));
    ChannelLengths.push_back(out.Reserve(4));
  }
  out.WriteBytes("8BIM", 4);
  out.WriteBytes(PsdBlendKey(L.Operation), 4);
  out.WriteByte(Byte(std::clamp<Integer>(L.Transparency, 0, 255)));
  out.WriteByte(0);                    // clipping: base
  out.WriteByte(L.Visible ? 0 : 2);    // flags: hidden
  out.WriteByte(0);                    // filler
  const Int64 extra = out.Reserve(4);
  const Int64 start = out.Offset();
  if (E.Mask) {
    const TMXORVLayer& M = *E.Mask;
    out.WriteLong(20);
    WriteRect(out, M.PosX, M.PosY, M.Bitmap()->Width(), M.Bitmap()->Height());
    out.WriteByte(0);  // default colour
    out.WriteByte(0);  // flags
    out.WriteWord(0);
  } else {
    out.WriteLong(0);
  }
  out.WriteLong(0);  // blending ranges
  WriteName(out, start, L.Name);
  out.PatchLong(extra, Cardinal(out.Offset() - start));
}

void WriteLayerChannels(TPsdWriteState& S, const TPsdLayerEntry& E, const std::vector<Int64>& ChannelLengths) {
  std::size_t k = 0;
  {
    const auto copy = NormalizedCopy(S, *E.Layer);
    TMXORVBitmap& pixels = copy ? *copy : *E.Layer->Bitmap();
    if (HasTransparency(S, *E.Layer))
      S.Out.PatchLong(ChannelLengths[k++], Cardinal(PsdWriteLayerChannel(S, pixels, {TPsdChannelKind::Alpha, 0})));
    for (Integer c = 0; c < PsdColorChannels(S.Mode); ++c)
      S.Out.PatchLong(ChannelLengths[k++], Cardinal(PsdWriteLayerChannel(S, pixels, {TPsdChannelKind::Color, c})));
  }
  if (E.Mask) {
    const auto copy = GrayMaskCopy(*E.Mask);
    TMXORVBitmap& mask = copy ? *copy : *E.Mask->Bitmap();
    S.Out.PatchLong(ChannelLengths[k++], Cardinal(PsdWriteLayerChannel(S, mask, {TPsdChannelKind::Mask, 0})));
  }
}

}  // namespace

bool PsdPlanLayers(const TPsdWriteLayers& List, std::vector<TPsdLayerEntry>& Entries) {
  Entries.clear();
  for (std::size_t i = 0; i < List.size(); ++i) {
    if (List[i]->IsMask) continue;
    TPsdLayerEntry e{List[i], nullptr};
    if (i + 1 < List.size() && List[i + 1]->IsMask) e.Mask = List[i + 1];
    const TMXORVLayer& L = *e.Layer;
    if (!SideFits(L.PosX, WrittenWidth(L)) || !SideFits(L.PosY, WrittenHeight(L))) return false;
    if (e.Mask && (!SideFits(e.Mask->PosX, e.Mask->Bitmap()->Width()) ||
                   !SideFits(e.Mask->PosY, e.Mask->Bitmap()->Height())))
      return false;
    Entries.push_back(e);
  }
  return Integer(Entries.size()) <= MaxLayers;
}

void PsdWriteLayerAndMask(TPsdWriteState& S, const std::vector<TPsdLayerEntry>& Entries) {
  TPsdOutput& out = S.Out;
  const Int64 section = out.Reserve(4);
  const Int64 info = out.Reserve(4);
  out.WriteWord(Word(Entries.size()));
  std::vector<std::vector<Int64>> lengths(Entries.size());
  for (std::size_t i = 0; i < Entries.size(); ++i) WriteRecord(S, Entries[i], lengths[i]);
  for (std::size_t i = 0; i < Entries.size(); ++i) {
    WriteLayerChannels(S, Entries[i], lengths[i]);
    S.Progress.Report(Integer(Int64(i) * 100 / Int64(Entries.size())));
  }
  out.PatchLong(info, Cardinal(out.Offset() - info - 4));
  out.WriteLong(0);  // global layer mask info
  out.PatchLong(section, Cardinal(out.Offset() - section - 4));
}
