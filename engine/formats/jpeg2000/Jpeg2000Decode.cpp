#include "engine/formats/jpeg2000/Jpeg2000Decode.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/ByteOrder.h"
#include "engine/base/EngineStreams.h"
#include "engine/formats/jpeg2000/Jpeg2000Reader.h"
#include "platform/rtl/SizeArith.h"

namespace {

// An area of the reference grid, from X0, Y0 up to X1, Y1.
struct TArea {
  Int64 X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

// One decoder of its own on the calling thread: Length bytes from Start, or with Area only the
// tiles inside it.
TOpjImage Decode(TStream& Stream, Int64 Start, Int64 Length, const TJpeg2000Header& H, const TArea* Area) {
  TOpjMessages messages;
  TOpjCodec codec(opj_create_decompress(H.Jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  if (!codec) return nullptr;
  ListenToCodec(codec.get(), messages);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(codec.get(), &parameters)) return nullptr;
  // A codestream cut short still gives what it holds.
  opj_decoder_set_strict_mode(codec.get(), OPJ_FALSE);
  // No worker threads, also where OPJ_NUM_THREADS asks for them.
  if (opj_has_thread_support()) opj_codec_set_threads(codec.get(), 0);
  TOpjStreamPlace place{&Stream, Start, Length};
  TOpjStream stream = OpenOpjReadStream(place);
  opj_image_t* raw = nullptr;
  const bool headerRead = stream && opj_read_header(stream.get(), codec.get(), &raw);
  TOpjImage image(raw);
  if (!headerRead ||
      (Area && !opj_set_decode_area(codec.get(), image.get(), OPJ_INT32(Area->X0), OPJ_INT32(Area->Y0),
                                    OPJ_INT32(Area->X1), OPJ_INT32(Area->Y1))) ||
      !opj_decode(codec.get(), stream.get(), image.get()) || messages.Failed)
    return nullptr;
  return image;
}

// The data up to End (where a tile-part starts), an EOC marker after them, and a JP2 file's
// codestream box ending there.
std::vector<Byte> DataBefore(TStream& Stream, Int64 Start, Int64 End, const TJpeg2000Header& H) {
  std::vector<Byte> data(std::size_t(End) + 2);
  Stream.SetPosition(Start);
  Stream.ReadBuffer(data.data(), End);
  PutBE16(&data[data.size() - 2], 0xFFD9);
  if (H.CodestreamBox >= 0) {
    // A length of 1 is followed by the 64-bit length; 0 runs to the end already.
    Byte* box = &data[std::size_t(H.CodestreamBox)];
    const Int64 length = Int64(data.size()) - H.CodestreamBox;
    const Cardinal stored = GetBE32(box);
    if (stored == 1)
      PutBE64(box + 8, UInt64(length));
    else if (stored != 0)
      PutBE32(box, Cardinal(length));
  }
  return data;
}

TOpjImage DecodeBefore(TStream& Stream, Int64 Start, Int64 End, const TJpeg2000Header& H) {
  const std::vector<Byte> data = DataBefore(Stream, Start, End, H);
  TMXORVMemStream copy(data.data(), Int64(data.size()));
  return Decode(copy, 0, Int64(data.size()), H, nullptr);
}

// How many decoders decode the picture at once: one a core, as many as the tile grid's setting
// up, once for each, leaves within the budget, and no more than the tiles unless the picture is
// large enough to give each decoder a band of Jpeg2000BandSamples and its data are dense (a bit a
// sample or more, as lossless data are): every band's decoder reads its tile's whole coded data
// and sets up all of its code-blocks, which for thin data costs more than the band saves.
Integer Decoders(const TJpeg2000Header& H) {
  constexpr Int64 most = std::numeric_limits<OPJ_INT32>::max();
  const Int64 spend = Jpeg2000TileSpend(H);
  if (H.Tiles < 1 || spend <= 0 || H.X1 > most || H.Y1 > most) return 1;
  const Int64 cores = std::max(1u, std::thread::hardware_concurrency());
  const Int64 areas = std::max(H.Tiles, H.CheckedEnd >= H.Samples / 8 ? H.Samples / Jpeg2000BandSamples : 0);
  return Integer(std::clamp<Int64>(std::min({cores, areas, Jpeg2000TileBudget(H) / spend}), 1, cores));
}

// The tile grid cut into at most Most areas of whole tiles, each as near square in tiles as the
// grid allows, and each of those into Bands bands of rows.
std::vector<TArea> TileAreas(const TJpeg2000Header& H, Int64 Most, Int64 Bands) {
  const Int64 across = CeilDiv(H.X1 - H.TileX0, H.TileWidth), down = CeilDiv(H.Y1 - H.TileY0, H.TileHeight);
  Int64 w = 1, h = 1;  // tiles of an area
  while (CeilDiv(across, w) * CeilDiv(down, h) > Most) (CeilDiv(across, w) >= CeilDiv(down, h) ? w : h) *= 2;
  std::vector<TArea> areas;
  for (Int64 ty = 0; ty < down; ty += h)
    for (Int64 tx = 0; tx < across; tx += w) {
      const TArea tiles{std::max(H.X0, H.TileX0 + tx * H.TileWidth), std::max(H.Y0, H.TileY0 + ty * H.TileHeight),
                        std::min(H.X1, H.TileX0 + (tx + w) * H.TileWidth),
                        std::min(H.Y1, H.TileY0 + (ty + h) * H.TileHeight)};
      // Bands start 64 rows apart, on the rows where code-blocks of the usual size start.
      const Int64 band = CeilDiv(CeilDiv(tiles.Y1 - tiles.Y0, Bands), 64) * 64;
      for (Int64 y = tiles.Y0; y < tiles.Y1; y += band)
        areas.push_back({tiles.X0, y, tiles.X1, std::min(tiles.Y1, y + band)});
    }
  return areas;
}

// The whole picture, with the components of an area's picture (a palette and channel
// definitions applied), all 0 (the library clears what it creates).
TOpjImage WholePicture(const opj_image_t& Part, const TJpeg2000Header& H) {
  if (Part.numcomps < 1 || Part.numcomps > 4) return nullptr;
  std::vector<opj_image_cmptparm_t> parameters(Part.numcomps);
  for (OPJ_UINT32 c = 0; c < Part.numcomps; ++c) {
    const opj_image_comp_t& from = Part.comps[c];
    if (from.dx < 1 || from.dy < 1) return nullptr;
    opj_image_cmptparm_t& p = parameters[c];
    std::memset(&p, 0, sizeof p);
    p.dx = from.dx;
    p.dy = from.dy;
    p.x0 = OPJ_UINT32(CeilDiv(H.X0, from.dx));
    p.y0 = OPJ_UINT32(CeilDiv(H.Y0, from.dy));
    p.w = OPJ_UINT32(CeilDiv(H.X1, from.dx) - p.x0);
    p.h = OPJ_UINT32(CeilDiv(H.Y1, from.dy) - p.y0);
    p.prec = from.prec;
    p.sgnd = from.sgnd;
  }
  TOpjImage whole(opj_image_create(Part.numcomps, parameters.data(), Part.color_space));
  if (!whole) return nullptr;
  whole->x0 = OPJ_UINT32(H.X0);
  whole->y0 = OPJ_UINT32(H.Y0);
  whole->x1 = OPJ_UINT32(H.X1);
  whole->y1 = OPJ_UINT32(H.Y1);
  return whole;
}

// Whether the area's picture has the whole one's components and lies inside it.
bool Fits(const opj_image_t& Part, const opj_image_t& Whole) {
  if (Part.numcomps != Whole.numcomps || Part.color_space != Whole.color_space) return false;
  for (OPJ_UINT32 c = 0; c < Part.numcomps; ++c) {
    const opj_image_comp_t &p = Part.comps[c], &w = Whole.comps[c];
    if (p.dx != w.dx || p.dy != w.dy || p.prec != w.prec || p.sgnd != w.sgnd || !p.data || p.x0 < w.x0 ||
        p.y0 < w.y0 || Int64(p.x0) + p.w > Int64(w.x0) + w.w || Int64(p.y0) + p.h > Int64(w.y0) + w.h)
      return false;
  }
  return true;
}

void CopyInto(const opj_image_t& Part, opj_image_t& Whole) {
  for (OPJ_UINT32 c = 0; c < Part.numcomps; ++c) {
    const opj_image_comp_t& p = Part.comps[c];
    opj_image_comp_t& w = Whole.comps[c];
    for (OPJ_UINT32 y = 0; y < p.h; ++y)
      std::copy_n(p.data + std::size_t(y) * p.w, p.w,
                  w.data + (std::size_t(p.y0 - w.y0) + y) * w.w + (p.x0 - w.x0));
  }
}

// The whole codestream's picture decoded in areas of whole tiles by Count decoders, each with
// a stream of its own over one copy of the checked bytes; the areas the library fails on stay
// 0 and set Lost.
TOpjImage DecodeInAreas(TStream& Stream, Int64 Start, const TJpeg2000Header& H, Integer Count, bool& Lost) {
  std::vector<Byte> data(std::size_t(H.CheckedEnd));
  Stream.SetPosition(Start);
  Stream.ReadBuffer(data.data(), H.CheckedEnd);
  // A few areas a decoder even out tiles of unequal cost. Fewer tiles than decoders are cut into
  // bands, which cost alike but each read their tile's whole coded data: one band a decoder.
  const std::vector<TArea> areas = H.Tiles < Count ? TileAreas(H, H.Tiles, CeilDiv(Count, H.Tiles))
                                                   : TileAreas(H, 4 * Int64(Count), 1);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex making;
  TOpjImage whole;
  const auto work = [&] {
    for (std::size_t i; (i = next++) < areas.size();) {
      TMXORVMemStream stream(data.data(), Int64(data.size()));
      const TOpjImage part = Decode(stream, 0, Int64(data.size()), H, &areas[i]);
      opj_image_t* into = nullptr;
      if (part) {
        std::lock_guard<std::mutex> hold(making);
        if (!whole) whole = WholePicture(*part, H);
        into = whole && Fits(*part, *whole) ? whole.get() : nullptr;
      }
      // The areas do not overlap, so their copies need no lock.
      if (into)
        CopyInto(*part, *into);
      else
        failed = true;
    }
  };
  std::vector<std::thread> threads;
  for (Integer t = 1; t < Count; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  Lost = failed;
  return whole;
}

}  // namespace

Int64 Jpeg2000TileSpend(const TJpeg2000Header& H) {
  return SizeMul(SizeMul(H.Tiles, Int64(H.Components.size())), Jpeg2000TileComponentBytes);
}

Int64 Jpeg2000TileBudget(const TJpeg2000Header& H) {
  return SizeAdd(SizeMul(SizeMul(H.Samples, 4), Jpeg2000TileSpendPerPictureByte), Jpeg2000TileSpendBase);
}

TOpjImage DecodeJpeg2000(TStream& Stream, Int64 Start, const TJpeg2000Header& H, bool& Lost) {
  Lost = false;
  if (H.Whole) {
    const Integer count = Decoders(H);
    return count > 1 ? DecodeInAreas(Stream, Start, H, count, Lost) : Decode(Stream, Start, H.CheckedEnd, H, nullptr);
  }
  Lost = true;
  if (!H.LastTilePartWithoutData) {
    if (TOpjImage image = Decode(Stream, Start, H.CheckedEnd, H, nullptr)) return image;
  }
  if (H.LastTilePart <= H.CodestreamStart) return nullptr;
  TOpjImage image = DecodeBefore(Stream, Start, H.LastTilePart, H);
  if (!image && H.LastTile > H.CodestreamStart && H.LastTile < H.LastTilePart)
    image = DecodeBefore(Stream, Start, H.LastTile, H);
  return image;
}
