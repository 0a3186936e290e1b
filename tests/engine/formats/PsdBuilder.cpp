/*
 * Writes PSD documents byte by byte for tests, through a big-endian writer that reserves each
 * length field as zeros and patches it once its block is done. BuildPsd writes the header,
 * colour-mode data and resources, then WriteLayerSection, then the merged image. Both use
 * WriteChannels for channel data. Every reserved length field, and the first PackBits row count of
 * each channel group, is recorded with its offset, so a test can corrupt any one of them.
 */
#include "tests/engine/formats/PsdBuilder.h"

#include <cmath>

namespace {

class TWriter {
 public:
  std::vector<Byte> Out;
  std::vector<TPsdLengthField> Lengths;

  void U8(unsigned v) { Out.push_back(Byte(v)); }
  void U16(unsigned v) {
    U8(v >> 8);
    U8(v);
  }
  void U32(Cardinal v) {
    U16(v >> 16);
    U16(v & 0xFFFF);
  }
  void Bytes(const std::vector<Byte>& b) { Out.insert(Out.end(), b.begin(), b.end()); }
  void Text(const std::string& s) { Out.insert(Out.end(), s.begin(), s.end()); }
  // A 32-bit length to be patched, noted under What.
  std::size_t Length(const std::string& What, int Size = 4) {
    Lengths.push_back({What, Out.size(), Size});
    const std::size_t at = Out.size();
    for (int i = 0; i < Size; ++i) U8(0);
    return at;
  }
  // Always writes four bytes, big-endian, whatever Size the field was reserved with.
  void Patch(std::size_t At, Cardinal v) {
    for (int i = 3; i >= 0; --i, v >>= 8) Out[At + std::size_t(i)] = Byte(v);
  }
  // Patches the length at At with the bytes written since the field.
  void Close(std::size_t At) { Patch(At, Cardinal(Out.size() - At - 4)); }
};

// Compression code, row counts and rows of one or more channels that share one count table.
void WriteChannels(TWriter& W, const TPsdTestDoc& Doc, const std::string& What, Word Compression, Integer RowLen,
                   const std::vector<const std::vector<Byte>*>& Planes) {
  W.U16(Compression);
  // Any code other than 1 writes the raw planes under it, one after another.
  if (Compression != 1) {
    for (const auto* p : Planes) W.Bytes(*p);
    return;
  }
  std::vector<std::vector<Byte>> packed;
  // Splits each plane into RowLen-byte rows; a trailing part row is dropped, and a RowLen of zero
  // or less yields no rows.
  for (const auto* p : Planes)
    for (std::size_t at = 0; RowLen > 0 && at + std::size_t(RowLen) <= p->size(); at += std::size_t(RowLen))
      packed.push_back(PackBitsRow(p->data() + at, std::size_t(RowLen)));
  // The edit runs before the counts are written, so each count matches its edited row.
  if (Doc.EditPackedRow)
    for (std::size_t i = 0; i < packed.size(); ++i) Doc.EditPackedRow(What, i, packed[i]);
  for (std::size_t i = 0; i < packed.size(); ++i) {
    // Only the first of the 2-byte counts is recorded; the others follow it in plane order.
    if (i == 0) W.Lengths.push_back({What + " first row count", W.Out.size(), 2});
    W.U16(unsigned(packed[i].size()));
  }
  for (const auto& row : packed) W.Bytes(row);
}

void WriteLayerSection(TWriter& W, const TPsdTestDoc& Doc) {
  const std::size_t section = W.Length("layer section length");
  // With nothing to write, the section length stays zero and no layer info follows.
  if (Doc.Layers.empty() && Doc.GlobalInfo.empty()) return;
  const std::size_t info = W.Length("layer info length");
  const Integer n = Integer(Doc.Layers.size());
  // A negative count is stored as its 16-bit two's complement.
  W.U16(unsigned(Doc.NegativeLayerCount ? -n : n) & 0xFFFF);
  std::vector<std::vector<std::size_t>> channelLengths;
  for (std::size_t l = 0; l < Doc.Layers.size(); ++l) {
    const TPsdTestLayer& L = Doc.Layers[l];
    const std::string tag = "layer " + std::to_string(l) + " ";
    W.U32(Cardinal(L.Top));
    W.U32(Cardinal(L.Left));
    W.U32(Cardinal(L.Bottom));
    W.U32(Cardinal(L.Right));
    W.U16(unsigned(L.Channels.size()));
    channelLengths.emplace_back();
    for (std::size_t c = 0; c < L.Channels.size(); ++c) {
      W.U16(Word(L.Channels[c].Id));
      channelLengths.back().push_back(W.Length(tag + "channel " + std::to_string(c) + " length"));
    }
    W.Text("8BIM" + L.BlendKey);
    W.U8(L.Opacity);
    W.U8(L.Clipping);
    W.U8(L.Flags);
    W.U8(0);
    // The extra data length covers the mask, the blending ranges, the padded name and the
    // additional info.
    const std::size_t extra = W.Length(tag + "extra data length");
    const std::size_t extraStart = W.Out.size();
    const std::size_t mask = W.Length(tag + "mask data length");
    W.Bytes(L.MaskData);
    W.Close(mask);
    const std::size_t ranges = W.Length(tag + "blending ranges length");
    // Four pairs of bytes, each pair 0 then 0xFF.
    for (int i = 0; i < 8; ++i) W.U8(i % 2 ? 0xFF : 0);
    W.Close(ranges);
    // The name is a length byte and its text, padded with zeros until the extra data since its
    // length field is a multiple of 4.
    W.U8(unsigned(L.Name.size()));
    W.Text(L.Name);
    while ((W.Out.size() - extraStart) % 4 != 0) W.U8(0);
    W.Bytes(L.AdditionalInfo);
    W.Close(extra);
  }
  for (std::size_t l = 0; l < Doc.Layers.size(); ++l) {
    const TPsdTestLayer& L = Doc.Layers[l];
    for (std::size_t c = 0; c < L.Channels.size(); ++c) {
      const TPsdTestChannel& ch = L.Channels[c];
      // Each channel length counts its 2-byte compression code as well as its rows.
      const std::size_t start = W.Out.size();
      WriteChannels(W, Doc, "layer " + std::to_string(l) + " channel " + std::to_string(c), ch.Compression, ch.RowLen,
                    {&ch.Rows});
      W.Patch(channelLengths[l][c], Cardinal(W.Out.size() - start));
    }
  }
  // The field's own four bytes are even, so this pads the layer info to an even length.
  if ((W.Out.size() - info) % 2 != 0) W.U8(0);
  W.Close(info);
  W.U32(0);  // global layer mask info
  W.Bytes(Doc.GlobalInfo);
  W.Close(section);
}

}  // namespace

std::vector<Byte> PackBitsRow(const Byte* Row, std::size_t Length) {
  std::vector<Byte> out;
  std::size_t i = 0;
  while (i < Length) {
    std::size_t run = 1;
    while (i + run < Length && run < 128 && Row[i + run] == Row[i]) ++run;
    if (run >= 2) {
      // A run of n equal bytes gets the header 257 - n. For A A A B C C this gives 254 A, then 0 B
      // as a one-byte literal, then 255 C.
      out.push_back(Byte(257 - run));
      out.push_back(Row[i]);
      i += run;
      continue;
    }
    std::size_t lit = 1;
    while (i + lit < Length && lit < 128 && !(i + lit + 1 < Length && Row[i + lit] == Row[i + lit + 1])) ++lit;
    out.push_back(Byte(lit - 1));
    out.insert(out.end(), Row + i, Row + i + lit);
    i += lit;
  }
  return out;
}

std::vector<Byte> PsdInfoBlock(const char* Key, const std::vector<Byte>& Data) {
  TWriter w;
  w.Text("8BIM");
  // Exactly four characters are taken from Key. The data is not padded.
  w.Text(std::string(Key, 4));
  w.U32(Cardinal(Data.size()));
  w.Bytes(Data);
  return w.Out;
}

std::vector<Byte> PsdMaskData(Integer Top, Integer Left, Integer Bottom, Integer Right, bool RealMask) {
  TWriter w;
  for (Integer v : {Top, Left, Bottom, Right}) w.U32(Cardinal(v));
  w.U8(0);        // default colour
  w.U8(0);        // flags
  if (RealMask) {
    w.U8(0);      // real flags
    w.U8(255);    // real background
    for (Integer v : {Top, Left, Bottom, Right}) w.U32(Cardinal(v));
  } else {
    w.U16(0);     // padding to 20 bytes
  }
  return w.Out;
}

// The header has signature, version 1, six zero bytes, channel count, height, width, depth and
// mode.
TPsdBuilt BuildPsd(const TPsdTestDoc& Doc) {
  TWriter w;
  w.Text("8BPS");
  w.U16(1);
  for (int i = 0; i < 6; ++i) w.U8(0);
  w.U16(Doc.Channels);
  w.U32(Cardinal(Doc.Height));
  w.U32(Cardinal(Doc.Width));
  w.U16(Doc.Depth);
  w.U16(Doc.Mode);
  const std::size_t colorMode = w.Length("colour-mode data length");
  w.Bytes(Doc.ColorModeData);
  w.Close(colorMode);
  const std::size_t resources = w.Length("resources length");
  for (const TPsdTestResource& r : Doc.Resources) {
    w.Text("8BIM");
    w.U16(r.Id);
    w.U8(unsigned(r.Name.size()));
    w.Text(r.Name);
    // The length byte plus the name must make an even count, so an even-length name takes a pad
    // byte.
    if (r.Name.size() % 2 == 0) w.U8(0);
    const std::size_t size = w.Length("resource " + std::to_string(r.Id) + " size");
    w.Bytes(r.Data);
    w.Close(size);
    // Odd data gets a pad byte that its size does not count.
    if (r.Data.size() % 2 != 0) w.U8(0);
  }
  w.Close(resources);
  WriteLayerSection(w, Doc);
  std::vector<const std::vector<Byte>*> planes;
  for (const auto& p : Doc.Planes) planes.push_back(&p);
  // A row takes (Width x Depth + 7) / 8 bytes: width 10 at depth 1 gives 2 bytes, width 3 at depth
  // 16 gives 6.
  WriteChannels(w, Doc, "merged", Doc.Compression, (Doc.Width * Doc.Depth + 7) / 8, planes);
  return {std::move(w.Out), std::move(w.Lengths)};
}

unsigned PsdOverWhite(unsigned Colour, unsigned Alpha, unsigned White) {
  // With Colour 100, Alpha 128 and White 255: 50.196 + 127.0 = 177.196, which rounds to 177.
  return unsigned(std::lround(Colour * double(Alpha) / White + White * (1 - double(Alpha) / White)));
}

TPsdTestDoc PsdBlendedDocument(Integer Width, Integer Height, const std::function<unsigned(Integer, Integer, Integer)>& Colour,
                               const std::function<unsigned(Integer, Integer)>& Alpha) {
  TPsdTestDoc d;
  d.Channels = 4;
  d.Width = Width;
  d.Height = Height;
  TPsdTestLayer l;
  l.Right = Width;
  l.Bottom = Height;
  // The layer covers the whole document. Its transparency channel, id -1, comes first, then colour
  // channels 0 to 2.
  l.Channels.push_back(PsdChannel(-1, Width, 8, PsdPlane(Width, Height, 8, Alpha)));
  for (Integer c = 0; c < 3; ++c) {
    const auto colour = [&](Integer x, Integer y) { return Colour(c, x, y); };
    l.Channels.push_back(PsdChannel(SmallInt(c), Width, 8, PsdPlane(Width, Height, 8, colour)));
    // Each merged colour plane is the layer colour over white. The alpha plane follows as the
    // fourth channel.
    d.Planes.push_back(
        PsdPlane(Width, Height, 8, [&](Integer x, Integer y) { return PsdOverWhite(colour(x, y), Alpha(x, y), 255); }));
  }
  d.Planes.push_back(PsdPlane(Width, Height, 8, Alpha));
  d.Layers = {l};
  d.NegativeLayerCount = true;
  return d;
}
