// The layer and mask section: layer records, then each layer's channels, each channel taken
// from its own recorded length so that channels this reader does not decode are stepped over.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/formats/psd/PsdBlendModes.h"
#include "engine/formats/psd/PsdReader.h"
#include "engine/formats/psd/PsdSingleLayer.h"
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
  bool Negative() const { return Right < Left || Bottom < Top; }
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
  Byte FillOpacity = 255;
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
// and data. The first Unicode name block ('luni': a 4-byte count of UTF-16 big-endian units,
// then the units) gives the name, unless its count runs past the block; the fill opacity block
// ('iOpa', one byte) the fill opacity. A block that does not fit ends the walk, which reads
// nothing past the limit.
void ReadAdditionalInfo(TPsdInput& In, TPsdLayerRecord& R) {
  bool named = false;
  while (In.Left() >= 12) {
    char signature[4], key[4];
    In.ReadBytes(signature, 4);
    In.ReadBytes(key, 4);
    const Integer length = PsdReadLong(In);
    if ((std::memcmp(signature, "8BIM", 4) != 0 && std::memcmp(signature, "8B64", 4) != 0) || length < 0 ||
        length > In.Left())
      return;
    const Int64 next = In.Position() + length;
    if (std::memcmp(key, "luni", 4) == 0 && length >= 4 && !named) {
      named = true;
      const Cardinal count = Cardinal(PsdReadLong(In));
      if (count <= Cardinal(length - 4) / 2) {
        std::vector<Byte> bytes(std::size_t(count) * 2);
        In.ReadBytes(bytes.data(), Int64(bytes.size()));
        std::u16string units(count, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i) units[i] = char16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]);
        if (std::string name = UTF16ToUTF8(units); !name.empty()) R.Name = std::move(name);
      }
    } else if (std::memcmp(key, "iOpa", 4) == 0 && length >= 1) {
      R.FillOpacity = PsdReadByte(In);
    }
    In.SeekTo(next);
  }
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
      ReadAdditionalInfo(In, R);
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

// The depth of a user mask's samples in a document of Depth bits. Programs store masks at the
// document's depth, while our writer stores them at 8 bits in every document: in a 16-bit one
// the rows tell, 16 bits when the first holds two bytes a pixel (raw rows by the channel's
// length, PackBits by what its first row unpacks to). The stream's position is kept.
Integer MaskDepth(TPsdInput& In, const TPsdChannelInfo& C, Integer Depth, Integer Width, Integer Height) {
  if (Depth != 16) return 8;
  const Int64 start = In.Position();
  TPsdRows rows;
  bool wide = false;
  if (PsdReadRowCounts(In, Height, Width, rows))
    wide = rows.Compression == 0 ? C.Length - 2 >= 2 * Int64(Width) * Height
                                 : PsdFirstRowsWhole(In, rows, 1, Height, 2 * Width);
  In.SeekTo(start);
  return wide ? 16 : 8;
}

// A layer read only for the single-layer rule (the layers were not asked for) gets its
// transparency alone: its bitmap is that, 8-bit, 255 where no channel says otherwise. It is
// allocated before any channel is read, so that a channel damaged before the transparency still
// leaves the layer's place. False when the file is bad: a bitmap its channels' bytes cannot fill,
// or an indexed document without its colour table, which nothing decodes.
bool AllocateShape(TPsdReadState& S, const TPsdLayerRecord& R, Int64 LayerBytes, TMXORVBitmap& Shape) {
  const TPsdChannelFormat format = S.ChannelFormat();
  const TMXORVPixelFormat pixelFormat = PsdPixelFormat(format.Depth, format.Mode);
  const Integer width = R.Rect.Width(), height = R.Rect.Height();
  if (pixelFormat == ieNoFormat || width == 0 || height == 0) return true;
  if (!PsdHasColorTable(format) || !PsdDataCanFill(LayerBytes, width, height, pixelFormat)) return false;
  Shape.Allocate(width, height, ie8g);
  Shape.Fill(255);
  return true;
}

// One channel, bounded by its recorded length; Whole receives how many of its rows from the top
// were whole (all of them for a channel without a place, none for one this reader does not
// decode). False when the file is bad: a row not whole (PsdReadRow), a compression code that is
// none of the format's, or a bitmap the channel cannot fill or decode (an indexed document
// without its colour table), found before it is allocated. A layer read for the single-layer
// rule takes its transparency alone into its shape (AllocateShape), its colours not decoded. A
// user mask is 8-bit, from the high bytes of 16-bit samples.
bool ReadLayerChannel(TPsdReadState& S, const TPsdLayerRecord& R, const TPsdChannelInfo& C, Int64 LayerBytes,
                      TMXORVLayer& Layer, TMXORVLayer* Mask, Integer& Whole) {
  TPsdInput& in = S.In;
  const bool isMask = C.Id == UserMask;
  const bool transparencyOnly = !isMask && !S.LoadLayers;
  const TPsdChannelFormat format = isMask ? TPsdChannelFormat{8, psdGrayscale, nullptr, -1} : S.ChannelFormat();
  const TMXORVPixelFormat pixelFormat = PsdPixelFormat(format.Depth, format.Mode);
  const TPsdRect& rect = isMask ? R.Mask : R.Rect;
  const Integer width = rect.Width(), height = rect.Height();
  TMXORVBitmap& bitmap = *(isMask ? Mask : &Layer)->Bitmap();
  Whole = height;
  if (pixelFormat == ieNoFormat || width == 0 || height == 0 || !PsdChannelPlaced(format, isMask ? 0 : C.Id))
    return true;
  Whole = 0;
  if (!PsdHasColorTable(format)) return false;
  const Integer depth = isMask ? MaskDepth(in, C, S.Header.Depth, width, height) : format.Depth;
  TPsdRows rows;
  if (!PsdReadRowCounts(in, height, PsdRowLength(width, depth), rows)) return PsdCompressionKnown(rows.Compression);
  if (bitmap.IsEmpty()) {
    if (!PsdDataCanFill(isMask ? C.Length : LayerBytes, width, height, pixelFormat)) return false;
    bitmap.Allocate(width, height, pixelFormat);
    bitmap.Fill(0);
  }
  if (isMask)
    Whole = PsdReadLayerTransparency(in, rows, bitmap, {depth, psdGrayscale, nullptr, -1}, -1);
  else if (transparencyOnly)
    Whole = PsdReadLayerTransparency(in, rows, bitmap, format, C.Id);
  else
    Whole = PsdReadChannel(in, rows, bitmap, format, C.Id);
  return Whole == height && !rows.Short;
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

// The layer records, then, with Pixels, each layer's channels. The records alone are read to
// tell that they are there as the count and lengths say (a count past the records, a negative
// rectangle or lengths past the data make the file bad). The single layer read for its
// transparency alone notes how many of its rows from the top that transparency holds whole, and
// has it scaled by its opacity and fill opacity.
void ReadLayerInfo(TPsdReadState& S, Integer Count, bool Pixels) {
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
    // Such a layer is empty and goes; the others are read.
    if (r.Rect.Negative()) S.Bad = true;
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
  if (!Pixels) return;
  const bool transparencyOnly = !S.LoadLayers;
  const TPsdChannelFormat format = S.ChannelFormat();
  TPsdLayerList& list = *S.Layers;
  bool stopped = false;  // a channel was damaged: nothing after it is read
  for (Integer i = 0; i < Count && !stopped; ++i) {
    const TPsdLayerRecord& r = records[std::size_t(i)];
    list.push_back(NewLayer(r));
    TMXORVLayer& layer = *list.back();
    TMXORVLayer* mask = nullptr;
    Int64 layerBytes = 0;
    for (const TPsdChannelInfo& c : r.Channels)
      if (c.Id != UserMask) layerBytes += c.Length;
    // The rows of its transparency whole: all of them while no channel gives it.
    Integer shapeRows = r.Rect.Height();
    if (transparencyOnly) stopped = !AllocateShape(S, r, layerBytes, *layer.Bitmap());
    for (const TPsdChannelInfo& c : r.Channels) {
      // What the layer shows: its transparency, and where it has one, its user mask.
      const bool shape = transparencyOnly && (c.Id == UserMask || PsdChannelGivesTransparency(format, c.Id));
      if (stopped) {
        // A channel after the damage is not read: what the layer shows is not known.
        if (shape) shapeRows = 0;
        continue;
      }
      const Int64 start = in.Position();
      if (c.Id == UserMask && !mask) {
        list.push_back(NewMaskLayer(r));
        mask = list.back().get();
      }
      const Int64 outer = in.SetLimit(start + c.Length);
      Integer whole = 0;
      stopped = !ReadLayerChannel(S, r, c, layerBytes, layer, mask, whole);
      in.SetLimit(outer);
      in.SeekTo(start + c.Length);
      // A mask read whole is a layer of its own, which keeps the single-layer rule away.
      if (shape) shapeRows = c.Id != UserMask ? std::min(shapeRows, whole) : stopped ? 0 : shapeRows;
    }
    if (transparencyOnly) {
      S.SingleLayerRows = shapeRows;
      PsdScaleTransparency(*layer.Bitmap(), r.Opacity, r.FillOpacity);
    }
    S.Progress.Report(Integer(Int64(i) * 100 / Count));
  }
  if (stopped) S.Bad = true;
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
    // Without the layers asked for, the records of several layers are read only to be checked.
    const bool listed = S.Layers && !S.ThumbnailLoaded;
    if (infoLength < 0 || infoLength > length - 4) {
      S.Bad = true;
    } else {
      // A negative count says the first channel after the merged image's colours is its
      // transparency.
      const bool counted = infoLength >= 2;  // an empty layer info has no count
      S.NegativeLayerCount = counted && signedCount < 0;
      if (listed && counted && count > 0) {
        in.SetLimit(infoEnd);
        ReadLayerInfo(S, count, count <= 1 || S.LoadLayers);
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
