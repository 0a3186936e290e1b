#include "engine/formats/psd/PsdReader.h"

#include <algorithm>
#include <cstring>

#include "engine/base/EngineStreams.h"
#include "engine/base/NumericHelpers.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/formats/RowsNotReached.h"
#include "engine/formats/jpeg/JpegReader.h"
#include "engine/formats/psd/PsdChannel.h"
#include "engine/formats/psd/PsdSingleLayer.h"
#include "engine/formats/psd/PsdUnblend.h"
#include "engine/metadata/ICC.h"
#include "platform/graphics/ReaderLimits.h"

namespace {

constexpr Word ResResolution = 1005, ResIptc = 1028, ResThumbnail = 1036, ResIcc = 1039,
               ResTransparentIndex = 1047, ResAlphaIdentifiers = 1053, ResXmp = 1060;
constexpr Integer ThumbnailHeaderSize = 28;

bool ReadHeader(TPsdInput& In, TPsdHeader& H) {
  Byte b[26];
  In.ReadBytes(b, sizeof b);
  auto be16 = [&b](int at) { return Word(b[at] << 8 | b[at + 1]); };
  auto be32 = [&be16](int at) { return Integer(Cardinal(be16(at)) << 16 | be16(at + 2)); };
  H.Channels = be16(12);
  H.Height = be32(14);
  H.Width = be32(18);
  H.Depth = be16(22);
  H.Mode = be16(24);
  return !In.Overrun() && std::memcmp(b, "8BPS", 4) == 0 && be16(4) == 1 && H.Channels >= 1 && H.Channels <= 24 &&
         H.Depth >= 1 && H.Depth <= 16 && H.Mode <= 9 && H.Width >= 1 && H.Width <= PsdMaxSide && H.Height >= 1 &&
         H.Height <= PsdMaxSide && ReaderSizeAllowed(H.Width, H.Height);
}

// The end of the section whose length comes next; -1 when the length is negative or runs
// past the file.
Int64 ReadSectionEnd(TPsdInput& In) {
  const Integer length = PsdReadLong(In);
  if (In.Overrun() || length < 0 || length > In.Left()) return -1;
  return In.Position() + length;
}

void PsdReadColorModeData(TPsdReadState& S) {
  const Int64 end = ReadSectionEnd(S.In);
  if (end < 0) {
    S.Bad = true;
    return;
  }
  if (end - S.In.Position() == 768) {
    S.ColorTable.resize(768);
    S.In.ReadBytes(S.ColorTable.data(), 768);
  }
  S.In.SeekTo(end);
  // The record's palette tells writers that the one sample of an indexed document is a colour.
  if (S.Header.Mode == psdIndexed && S.ColorTable.size() == 768)
    for (std::size_t i = 0; i < 256; ++i)
      S.Params.Palette.push_back(MakeRGB(S.ColorTable[i], S.ColorTable[i + 256], S.ColorTable[i + 512]));
}

void PsdHandleResource(TPsdReadState& S, Word Id, const std::vector<Byte>& Data) {
  const Integer size = Integer(Data.size());
  auto be32 = [&Data](std::size_t at) {
    return Cardinal(Data[at]) << 24 | Cardinal(Data[at + 1]) << 16 | Cardinal(Data[at + 2]) << 8 | Data[at + 3];
  };
  switch (Id) {
    case ResResolution:
      if (size < 12) return;
      S.Params.SetDpiX(Integer(be32(0) >> 16));
      S.Params.SetDpiY(Integer(be32(8) >> 16));
      return;
    case ResIptc: S.Params.IptcInfo.LoadFromBuffer(Data.data(), size); return;
    case ResThumbnail: {
      if (size <= ThumbnailHeaderSize) return;
      if (!S.Params.ExifThumbnail) S.Params.ExifThumbnail = std::make_unique<TMXORVBitmap>();
      TMXORVMemStream jpeg(Data.data() + ThumbnailHeaderSize, size - ThumbnailHeaderSize);
      TIOParamsVals thumbParams(nullptr);
      TAbortingByte thumbAborting{0};
      TMXORVProgressRec thumbProgress;
      thumbProgress.Aborting = &thumbAborting;
      LoadJpeg(jpeg, nullptr, S.Params.ExifThumbnail.get(), thumbParams, thumbProgress, TJpegReadOptions{});
      // A broken thumbnail never stands in for the image.
      if (S.Params.ThumbnailOnly && S.Target && !thumbAborting && !S.Params.ExifThumbnail->IsEmpty()) {
        S.LoadLayers = false;
        S.Target->Assign(S.Params.ExifThumbnail.get());
        S.ThumbnailLoaded = true;
        S.TargetRead = true;
      }
      return;
    }
    case ResIcc: S.Params.GetInputICC()->LoadFromBuffer(Data.data(), size); return;
    case ResTransparentIndex:
      if (size >= 2) S.TransparentIndex = Data[0] << 8 | Data[1];
      return;
    case ResAlphaIdentifiers:
      S.AlphaIdentifiers.clear();
      for (std::size_t at = 0; at + 4 <= Data.size(); at += 4) S.AlphaIdentifiers.push_back(be32(at));
      return;
    case ResXmp: S.Params.XmpPacket.assign(reinterpret_cast<const char*>(Data.data()), Data.size()); return;
    default: return;
  }
}

// Blocks of "8BIM", ID, padded name, size and data padded to even. A block that does not fit
// ends the walk, and reading goes on after the section: the reader always leaves at its end.
void PsdReadResources(TPsdReadState& S) {
  TPsdInput& in = S.In;
  const Int64 end = ReadSectionEnd(in);
  if (end < 0) {
    S.Bad = true;
    return;
  }
  const Int64 outer = in.SetLimit(end);
  std::vector<Byte> data;
  while (in.Left() >= 12) {
    Byte signature[4];
    in.ReadBytes(signature, 4);
    if (std::memcmp(signature, "8BIM", 4) != 0) break;
    const Word id = PsdReadWord(in);
    const Integer nameLength = PsdReadByte(in);
    in.Skip(nameLength + (nameLength % 2 == 0 ? 1 : 0));
    const Integer size = PsdReadLong(in);
    if (in.Overrun() || size < 0 || size > in.Left()) break;
    data.resize(std::size_t(size));
    in.ReadBytes(data.data(), size);
    PsdHandleResource(S, id, data);
    if (size % 2 != 0 && in.Left() > 0) in.Skip(1);
  }
  in.ClearOverrun();
  in.SetLimit(outer);
  in.SeekTo(end);
}

// A single layer read for its transparency alone becomes the picture's alpha channel (the
// caller's single-layer rule) only in its rows that are whole and the rows the merged image
// decoded (Rows from the top).
void PlaceSingleLayer(TPsdReadState& S, Integer Rows) {
  if (S.LoadLayers || !S.Layers || S.Layers->size() != 1 || S.Layers->front()->IsMask) return;
  PsdPlaceSingleLayer(*S.Layers->front(), S.SingleLayerRows, *S.Target, Rows);
}

// The merged image: one compression code, one count table for every row of every channel,
// then the channels one after another. A row is decoded when every channel decoded (the
// colours and a marked transparency) holds it whole, so a mode and depth that are not decoded,
// an indexed document without its colour table, a header naming fewer channels than the
// colours, and data in which the first row of some channel is not whole leave the target as it
// was: a document of which no row can be read is never taken for a black picture. Rows from the
// first one that some channel does not hold whole are 0, and make the file bad, as do bytes
// missing from the channels not decoded.
void PsdReadMergedImage(TPsdReadState& S) {
  TPsdInput& in = S.In;
  const TPsdHeader& h = S.Header;
  const TPsdChannelFormat format = S.ChannelFormat();
  const TMXORVPixelFormat pixelFormat = PsdPixelFormat(h.Depth, h.Mode);
  const Integer colors = PsdColorChannels(h.Mode);
  if (pixelFormat == ieNoFormat || !PsdHasColorTable(format) || h.Channels < colors) {
    S.Bad = true;
    return;
  }
  const bool transparency = h.Channels > colors && h.Mode != psdBitmap && h.Mode != psdIndexed &&
                            S.MergedHasTransparency();
  const Integer decoded = colors + (transparency ? 1 : 0);
  const Integer rowLen = PsdRowLength(h.Width, h.Depth);
  TPsdRows rows;
  // A count table cut short leaves no byte of the rows after it.
  if (!PsdReadRowCounts(in, h.Channels * h.Height, rowLen, rows) || rows.Short ||
      !PsdFirstRowsWhole(in, rows, decoded, h.Height, rowLen) ||
      !PsdDataCanFill(in.Left(), h.Width, h.Height, pixelFormat)) {
    S.Bad = true;
    return;
  }
  const bool everyChannel = PsdCountedBytes(rows, 0, h.Channels * h.Height) <= in.Left();
  // The merged image brings its own transparency, or none.
  S.Target->RemoveAlphaChannel(false, 0);
  S.Target->Allocate(h.Width, h.Height, pixelFormat);
  Integer whole = h.Height;
  if (pixelFormat == ie24RGB && colors == 3) {
    whole = PsdReadRgbChannels(in, rows, *S.Target);
  } else {
    for (Integer c = 0; c < colors; ++c) whole = std::min(whole, PsdReadChannel(in, rows, *S.Target, format, c));
  }
  if (transparency) whole = std::min(whole, PsdReadMergedAlpha(in, rows, *S.Target, h.Depth));
  ClearRowsNotReached(*S.Target, whole, h.Height);
  S.TargetRead = true;
  PlaceSingleLayer(S, whole);
  if (whole < h.Height || !everyChannel) S.Bad = true;
}

void ConvertToRGB(TMXORVBitmap& Bitmap) {
  const TMXORVPixelFormat f = Bitmap.PixelFormat();
  if (!Bitmap.IsEmpty() && f != ie24RGB && f != ie1g) Bitmap.SetPixelFormat(ie24RGB);
}

void ReadDocument(TPsdReadState& S) {
  TIOParamsVals& p = S.Params;
  p.Width = S.Header.Width;
  p.Height = S.Header.Height;
  p.BitsPerSample = S.Header.Depth;
  p.SamplesPerPixel = S.Header.Channels;
  p.SetDpiX(96);
  p.SetDpiY(96);
  p.FreePalette();
  PsdReadColorModeData(S);
  if (S.Bad) return;
  S.TransparentIndex = -1;
  PsdReadResources(S);
  if (S.Bad) return;
  PsdReadLayers(S);
  const bool layersTaken = S.LoadLayers && S.Layers && !S.Layers->empty();
  if (S.Target && !layersTaken && !(p.ThumbnailOnly && S.ThumbnailLoaded)) PsdReadMergedImage(S);
}

}  // namespace

bool TPsdReadState::MergedHasTransparency() const {
  if (NegativeLayerCount || MergedTransparencyBlock) return true;
  // The identifiers name the last channels of the document.
  const Int64 at = PsdColorChannels(Header.Mode) - (Int64(Header.Channels) - Int64(AlphaIdentifiers.size()));
  return at >= 0 && at < Int64(AlphaIdentifiers.size()) && AlphaIdentifiers[std::size_t(at)] == 0;
}

void LoadPsd(TStream& Stream, TMXORVBitmap* Bitmap, TIOParamsVals& Params, TPsdLayerList* Layers, bool LoadLayers,
             TMXORVProgressRec& Progress) {
  TPsdInput in(Stream);
  TPsdReadState state(in, Params);
  state.Progress = Progress;
  state.Layers = Layers;
  state.LoadLayers = LoadLayers;
  state.Progress.Report(0);
  if (!ReadHeader(in, state.Header)) {
    Progress.SetAborting();
    return;
  }
  // Pixels held by a platform bitmap are read into a bitmap of our own and copied at the end.
  std::unique_ptr<TMXORVBitmap> temporary;
  if (Bitmap && Bitmap->Location() == ieTBitmap) temporary = std::make_unique<TMXORVBitmap>();
  state.Target = temporary ? temporary.get() : Bitmap;
  ReadDocument(state);
  if (!Params.NativePixelFormat) {
    // Layers read only for their transparency stay as they are.
    if (Layers && state.LoadLayers)
      for (auto& layer : *Layers)
        if (!layer->IsMask) ConvertToRGB(*layer->Bitmap());
    if (state.TargetRead) ConvertToRGB(*state.Target);
  }
  if (temporary && !temporary->IsEmpty()) Bitmap->Assign(temporary.get());
  if (state.Bad || in.Overrun()) Progress.SetAborting();
}
