// The layer and mask section: layer records, then each layer's channels, each channel taken
// from its own recorded length so that channels this reader does not decode are stepped over.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/formats/psd/PsdBlendModes.h"
#include "engine/formats/psd/PsdReader.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr Integer MaxLayerChannels = 56;
// Rectangle, channel count, signature, key, four flag bytes and the extra data length.
constexpr Integer MinRecordSize = 34;
constexpr Integer MaskFieldsSize = 18;
constexpr SmallInt UserMask = -2;

struct TPsdChannelInfo {
  SmallInt Id = 0;
  Int64 Length = 0;
};

struct TPsdRect {
  Integer Top = 0, Left = 0, Bottom = 0, Right = 0;
  // Sides past the format's limit, or negative ones, give an empty layer.
  Integer Width() const { return Side(Int64(Right) - Left); }
  Integer Height() const { return Side(Int64(Bottom) - Top); }
  static Integer Side(Int64 v) { return v > 0 && v <= PsdMaxSide ? Integer(v) : 0; }
};

struct TPsdLayerRecord {
  TPsdRect Rect;
  std::vector<TPsdChannelInfo> Channels;
  TMXORVRenderOperation Operation = 0;
  Byte Opacity = 255;
  Byte Flags = 0;
  TPsdRect Mask;
  std::string Name;
};

TPsdRect ReadRect(TPsdInput& In) {
  TPsdRect r;
  r.Top = PsdReadLong(In);
  r.Left = PsdReadLong(In);
  r.Bottom = PsdReadLong(In);
  r.Right = PsdReadLong(In);
  return r;
}

// A length-prefixed part of the extra data; false when it does not fit.
bool SkipPart(TPsdInput& In, Int64& Start, Int64& Length) {
  Length = PsdReadLong(In);
  Start = In.Position();
  if (In.Overrun() || Length < 0 || Length > In.Left()) return false;
  return true;
}

// The additional layer information up to the input's limit: blocks of signature, key, length
// and data. Returns the name held by the first Unicode name block ('luni': a 4-byte count of
// UTF-16 big-endian units, then the units); empty when there is none or its count runs past the
// block. A block that does not fit ends the walk, which reads nothing past the limit.
std::string UnicodeName(TPsdInput& In) {
  while (In.Left() >= 12) {
    char signature[4], key[4];
    In.ReadBytes(signature, 4);
    In.ReadBytes(key, 4);
    const Integer length = PsdReadLong(In);
    if ((std::memcmp(signature, "8BIM", 4) != 0 && std::memcmp(signature, "8B64", 4) != 0) || length < 0 ||
        length > In.Left())
      return {};
    const Int64 next = In.Position() + length;
    if (std::memcmp(key, "luni", 4) == 0 && length >= 4) {
      const Cardinal count = Cardinal(PsdReadLong(In));
      if (count > Cardinal(length - 4) / 2) return {};
      std::vector<Byte> bytes(std::size_t(count) * 2);
      In.ReadBytes(bytes.data(), Int64(bytes.size()));
      std::u16string units(count, u'\0');
      for (std::size_t i = 0; i < units.size(); ++i) units[i] = char16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]);
      return UTF16ToUTF8(units);
    }
    In.SeekTo(next);
  }
  return {};
}

bool ReadRecord(TPsdInput& In, TPsdLayerRecord& R) {
  R.Rect = ReadRect(In);
  const Word channels = PsdReadWord(In);
  if (channels > MaxLayerChannels) return false;
  R.Channels.resize(channels);
  for (TPsdChannelInfo& c : R.Channels) {
    c.Id = SmallInt(PsdReadWord(In));
    c.Length = PsdReadLong(In);
  }
  In.Skip(4);  // blend signature
  char key[4] = {};
  In.ReadBytes(key, 4);
  R.Operation = PsdBlendOperation(key);
  R.Opacity = PsdReadByte(In);
  In.Skip(1);  // clipping: every layer is cut at the document (NewLayer)
  R.Flags = PsdReadByte(In);
  In.Skip(1);
  const Integer extra = PsdReadLong(In);
  if (In.Overrun() || extra < 0 || extra > In.Left()) return false;
  const Int64 extraEnd = In.Position() + extra;
  const Int64 outer = In.SetLimit(extraEnd);
  Int64 start, length;
  bool ok = SkipPart(In, start, length);
  if (ok && length >= MaskFieldsSize) {
    R.Mask = ReadRect(In);
    In.Skip(2);  // default colour and flags
  }
  if (ok) In.SeekTo(start + length);
  ok = ok && SkipPart(In, start, length);  // blending ranges
  if (ok) In.SeekTo(start + length);
  if (ok) {
    const Int64 nameStart = In.Position();
    const Integer n = PsdReadByte(In);
    Byte name[256];
    In.ReadBytes(name, n);
    // Names are stored in a one-byte character set; bytes past ASCII are taken as Latin-1.
    R.Name = Latin1ToUTF8(std::string_view(reinterpret_cast<const char*>(name), std::size_t(n)));
    ok = !In.Overrun();
    // The Pascal string is padded to a multiple of 4 bytes; a Unicode name after it, when it
    // holds one, is the name.
    const Int64 blocks = nameStart + (1 + n + 3) / 4 * 4;
    if (ok && blocks <= In.Limit()) {
      In.SeekTo(blocks);
      if (std::string unicode = UnicodeName(In); !unicode.empty()) R.Name = std::move(unicode);
    }
  }
  ok = ok && !In.Overrun();
  In.SetLimit(outer);
  In.SeekTo(extraEnd);
  return ok && !In.Overrun();
}

std::unique_ptr<TMXORVLayer> NewLayer(const TPsdLayerRecord& R) {
  auto layer = std::make_unique<TMXORVLayer>(nullptr, nullptr);
  layer->PosX = R.Rect.Left;
  layer->PosY = R.Rect.Top;
  layer->Transparency = R.Opacity;
  layer->Operation = R.Operation;
  layer->Visible = (R.Flags & 2) == 0;
  // Cut at the document, a clipped layer too: a layer of a document never widens it.
  layer->Cropped = true;
  layer->Name = R.Name;
  return layer;
}

std::unique_ptr<TMXORVLayer> NewMaskLayer(const TPsdLayerRecord& R) {
  auto mask = std::make_unique<TMXORVLayer>(nullptr, nullptr);
  mask->PosX = R.Mask.Left;
  mask->PosY = R.Mask.Top;
  mask->Transparency = 255;
  mask->Visible = false;
  mask->Cropped = false;
  mask->IsMask = true;
  return mask;
}

// One channel, bounded by its recorded length. False when the file is bad: a row not whole
// (PsdReadRow), or a bitmap the channel cannot fill or decode (an indexed document without its
// colour table), found before it is allocated. A layer read only for the single-layer rule (the
// layers were not asked for) gets its transparency alone: its bitmap is that, 8-bit, 255 where
// no channel says otherwise, and its colours are not decoded.
bool ReadLayerChannel(TPsdReadState& S, const TPsdLayerRecord& R, const TPsdChannelInfo& C, Int64 LayerBytes,
                      TMXORVLayer& Layer, TMXORVLayer* Mask) {
  TPsdInput& in = S.In;
  const bool isMask = C.Id == UserMask;
  const bool transparencyOnly = !isMask && !S.LoadLayers;
  const TPsdChannelFormat format = isMask ? TPsdChannelFormat{8, psdGrayscale, nullptr, -1} : S.ChannelFormat();
  const TMXORVPixelFormat pixelFormat = PsdPixelFormat(format.Depth, format.Mode);
  const TPsdRect& rect = isMask ? R.Mask : R.Rect;
  const Integer width = rect.Width(), height = rect.Height();
  TMXORVBitmap& bitmap = *(isMask ? Mask : &Layer)->Bitmap();
  if (pixelFormat == ieNoFormat || width == 0 || height == 0 || !PsdChannelPlaced(format, isMask ? 0 : C.Id))
    return true;
  if (!PsdHasColorTable(format)) return false;
  TPsdRows rows;
  if (!PsdReadRowCounts(in, height, PsdRowLength(width, format.Depth), rows)) return true;
  if (bitmap.IsEmpty()) {
    if (!PsdDataCanFill(isMask ? C.Length : LayerBytes, width, height, pixelFormat)) return false;
    bitmap.Allocate(width, height, transparencyOnly ? ie8g : pixelFormat);
    bitmap.Fill(transparencyOnly ? 255 : 0);
  }
  const Integer whole = transparencyOnly ? PsdReadLayerTransparency(in, rows, bitmap, format, C.Id)
                                         : PsdReadChannel(in, rows, bitmap, format, isMask ? 0 : C.Id);
  // A user mask is read at 8 bits, while 16-bit documents made elsewhere store its rows at 16:
  // rows longer than the mask's are their form, and what fits is kept.
  const bool longerRows = isMask && S.Header.Depth == 16;
  return (whole == height || longerRows) && !rows.Short;
}

// Entries whose bitmap stayed empty (groups, adjustment layers, undecoded ones) go, and with
// them the mask right behind them.
void DropEmptyLayers(TPsdLayerList& List) {
  for (std::size_t i = 0; i < List.size();) {
    if (!List[i]->Bitmap()->IsEmpty()) {
      ++i;
      continue;
    }
    List.erase(List.begin() + std::ptrdiff_t(i));
    if (i < List.size() && List[i]->IsMask) List.erase(List.begin() + std::ptrdiff_t(i));
  }
}

void ReadLayerInfo(TPsdReadState& S, Integer Count) {
  TPsdInput& in = S.In;
  if (Int64(Count) * MinRecordSize > in.Left()) {
    S.Bad = true;
    return;
  }
  std::vector<TPsdLayerRecord> records(static_cast<std::size_t>(Count));
  Int64 channelBytes = 0;
  bool negative = false;
  for (TPsdLayerRecord& r : records) {
    if (!ReadRecord(in, r)) {
      S.Bad = true;
      return;
    }
    for (const TPsdChannelInfo& c : r.Channels) {
      negative = negative || c.Length < 0;
      channelBytes += c.Length;
    }
  }
  // Every channel's bytes are in the data before anything is allocated, so that each bitmap is
  // bounded by bytes the file holds.
  if (negative || channelBytes > in.Left()) {
    S.Bad = true;
    return;
  }
  TPsdLayerList& list = *S.Layers;
  for (Integer i = 0; i < Count; ++i) {
    const TPsdLayerRecord& r = records[std::size_t(i)];
    list.push_back(NewLayer(r));
    TMXORVLayer& layer = *list.back();
    TMXORVLayer* mask = nullptr;
    Int64 layerBytes = 0;
    for (const TPsdChannelInfo& c : r.Channels)
      if (c.Id != UserMask) layerBytes += c.Length;
    for (const TPsdChannelInfo& c : r.Channels) {
      const Int64 start = in.Position();
      if (c.Id == UserMask && !mask) {
        list.push_back(NewMaskLayer(r));
        mask = list.back().get();
      }
      const Int64 outer = in.SetLimit(start + c.Length);
      const bool ok = ReadLayerChannel(S, r, c, layerBytes, layer, mask);
      in.SetLimit(outer);
      in.SeekTo(start + c.Length);
      if (!ok) {
        S.Bad = true;
        return;
      }
    }
    S.Progress.Report(Integer(Int64(i) * 100 / Count));
  }
}

// The global layer mask info and the blocks after it, up to the section's limit: one of the
// merged-transparency keys marks the merged image's transparency. Whatever does not fit ends
// the walk; nothing here makes the file bad.
void ReadGlobalBlocks(TPsdReadState& S) {
  TPsdInput& in = S.In;
  const Integer maskLength = PsdReadLong(in);
  if (in.Overrun() || maskLength < 0 || maskLength > in.Left()) return;
  in.Skip(maskLength);
  while (in.Left() >= 12) {
    char signature[4], key[4];
    in.ReadBytes(signature, 4);
    in.ReadBytes(key, 4);
    const Integer length = PsdReadLong(in);
    if (std::memcmp(signature, "8BIM", 4) != 0 && std::memcmp(signature, "8B64", 4) != 0) return;
    for (const char* marker : {"Mtrn", "Mt16", "Mt32"})
      if (std::memcmp(key, marker, 4) == 0) S.MergedTransparencyBlock = true;
    if (length < 0 || length > in.Left()) return;
    in.Skip(length);
  }
}

}  // namespace

void PsdReadLayers(TPsdReadState& S) {
  TPsdInput& in = S.In;
  const Integer length = PsdReadLong(in);
  if (in.Overrun() || length < 0 || length > in.Left()) {
    // The section's end is past the data (or unknown): the merged image behind it is not there,
    // and no byte of the section is taken for it.
    S.Bad = true;
    in.SeekTo(in.Limit());
    return;
  }
  const Int64 end = in.Position() + length;
  if (length > 0) {
    const Int64 outer = in.SetLimit(end);
    const Integer infoLength = PsdReadLong(in);
    const Int64 infoEnd = in.Position() + Int64(infoLength);
    const SmallInt signedCount = SmallInt(PsdReadWord(in));
    const Integer count = std::abs(Integer(signedCount));
    const bool wanted = S.Layers && !S.ThumbnailLoaded && (count <= 1 || S.LoadLayers);
    if (infoLength < 0 || infoLength > length - 4) {
      S.Bad = true;
    } else {
      // A negative count says the first channel after the merged image's colours is its
      // transparency.
      const bool counted = infoLength >= 2;  // an empty layer info has no count
      S.NegativeLayerCount = counted && signedCount < 0;
      if (wanted && counted && count > 0) {
        in.SetLimit(infoEnd);
        ReadLayerInfo(S, count);
        in.SetLimit(end);
      }
      in.ClearOverrun();
      in.SeekTo(infoEnd);
      ReadGlobalBlocks(S);
    }
    in.SetLimit(outer);
    in.ClearOverrun();
    in.SeekTo(end);
  }
  if (S.Layers) DropEmptyLayers(*S.Layers);
}
