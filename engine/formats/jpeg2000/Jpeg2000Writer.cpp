/*
 * Saves an ie24RGB or ie1g bitmap losslessly through libopenjp2: the components and coding
 * parameters are set, the encoder is started, then each tile of at most TileSide x TileSide is
 * copied by FillTile into one reused buffer of planar bytes and written in row order before
 * compression ends. A failed call, a failure message from the library or an abort from the
 * progress record sets the aborting byte.
 */
#include "engine/formats/jpeg2000/Jpeg2000Writer.h"

#include <algorithm>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/formats/jpeg2000/Jpeg2000Codec.h"
#include "platform/rtl/Arith.h"

namespace {

constexpr Integer TileSide = 1024;
// The library's usual number of resolution levels, fewer for small tiles.
constexpr Integer MostResolutions = 6;

// True as soon as one alpha byte is below 255; an all-opaque channel adds no component.
bool AnyTransparent(TMXORVBitmap& Alpha) {
  for (Integer y = 0; y < Alpha.Height(); ++y) {
    const Byte* a = Alpha.Scanline(y);
    if (std::any_of(a, a + Alpha.Width(), [](Byte v) { return v != 255; })) return true;
  }
  return false;
}

// One byte a sample, component after component, of the tile at (X0, Y0).
void FillTile(TMXORVBitmap& Bitmap, TMXORVBitmap* Alpha, bool Bits, Integer Components, Integer X0, Integer Y0,
              Integer Width, Integer Height, std::vector<Byte>& Tile) {
  const std::size_t plane = std::size_t(Width) * std::size_t(Height);
  Tile.resize(plane * std::size_t(Components));
  const Integer colors = Bits ? 1 : 3;
  // The grey of a 1-bit picture is 0 or 1, or 0 or 255 beside 8-bit alpha.
  const Byte white = Alpha ? 255 : 1;
  for (Integer y = 0; y < Height; ++y) {
    const Byte* row = Bitmap.Scanline(Y0 + y);
    const std::size_t at = std::size_t(y) * std::size_t(Width);
    if (Bits) {
      Byte* out = &Tile[at];
      for (Integer x = 0; x < Width; ++x) {
        const Integer px = X0 + x;
        // Bits run from the high end of each byte: pixel 10 is bit 0x20 of byte 1.
        out[x] = (row[px >> 3] & (0x80 >> (px & 7))) ? white : 0;
      }
    } else {
      Byte* r = &Tile[at];
      Byte* g = r + plane;
      Byte* b = g + plane;
      const Byte* p = row + std::size_t(X0) * 3;
      for (Integer x = 0; x < Width; ++x, p += 3) {
        // The bitmap keeps each pixel as blue, green, red; the planes are written red, green,
        // blue.
        b[x] = p[0];
        g[x] = p[1];
        r[x] = p[2];
      }
    }
    // Alpha is the last plane, after the one or three colour planes.
    if (Alpha) std::copy_n(Alpha->Scanline(Y0 + y) + X0, Width, &Tile[plane * std::size_t(colors) + at]);
  }
}

Integer Resolutions(Integer Width, Integer Height) {
  // Halves the shortest side, capped at the tile side, until it drops below 2 or six levels are
  // reached: a 10 x 10 picture goes 10, 5, 2, 1 and gets 4 levels, a 1 x 1 picture gets 1.
  Integer side = std::min({Width, Height, TileSide}), levels = 1;
  while (levels < MostResolutions && side >= 2) {
    side /= 2;
    ++levels;
  }
  return levels;
}

}  // namespace

void SaveJpeg2000(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals&, TMXORVProgressRec& Progress, Integer Format) {
  const TMXORVPixelFormat pixelFormat = Bitmap.PixelFormat();
  if ((pixelFormat != ie24RGB && pixelFormat != ie1g) || Bitmap.IsEmpty() || (Format != 0 && Format != 1)) {
    Progress.SetAborting();
    return;
  }
  const bool bits = pixelFormat == ie1g;
  TMXORVBitmap* alpha = Bitmap.AlphaChannel();
  if (alpha && !AnyTransparent(*alpha)) alpha = nullptr;
  const Integer colors = bits ? 1 : 3, components = colors + (alpha ? 1 : 0);
  const Integer width = Bitmap.Width(), height = Bitmap.Height();

  opj_image_cmptparm_t parts[4] = {};
  for (Integer c = 0; c < components; ++c) {
    parts[c].dx = parts[c].dy = 1;
    parts[c].w = OPJ_UINT32(width);
    parts[c].h = OPJ_UINT32(height);
    // 1-bit grey stays 1-bit only without alpha; beside alpha it takes 8 bits, matching FillTile's
    // 0 or 255.
    parts[c].prec = bits && !alpha ? 1 : 8;
  }
  TOpjImage image(opj_image_tile_create(OPJ_UINT32(components), parts, colors == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB));
  if (!image) {
    Progress.SetAborting();
    return;
  }
  image->x1 = OPJ_UINT32(width);
  image->y1 = OPJ_UINT32(height);
  if (alpha) image->comps[components - 1].alpha = 1;

  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.tcp_numlayers = 1;
  // One layer at rate 0 with the reversible wavelet keeps the coding lossless; the colour
  // transform is used only for RGB.
  parameters.tcp_rates[0] = 0;
  parameters.cp_disto_alloc = 1;
  parameters.irreversible = 0;
  parameters.tcp_mct = colors == 3 ? 1 : 0;
  parameters.tile_size_on = OPJ_TRUE;
  parameters.cp_tdx = std::min(width, TileSide);
  parameters.cp_tdy = std::min(height, TileSide);
  parameters.numresolution = Resolutions(width, height);

  TOpjMessages messages;
  TOpjCodec codec(opj_create_compress(Format == 0 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  TOpjStreamPlace place{&Stream, Stream.Position(), 0};
  TOpjStream stream = OpenOpjWriteStream(place);
  if (!codec || !stream) {
    Progress.SetAborting();
    return;
  }
  ListenToCodec(codec.get(), messages);
  bool ok = opj_setup_encoder(codec.get(), &parameters, image.get()) &&
            opj_start_compress(codec.get(), image.get(), stream.get());
  // Tile counts round up: a width of 2500 gives 3 tiles across, the last starting at 2048 and 452
  // wide.
  const Integer across = (width + parameters.cp_tdx - 1) / parameters.cp_tdx;
  const Integer down = (height + parameters.cp_tdy - 1) / parameters.cp_tdy;
  std::vector<Byte> tile;
  // Tile t sits at column t % across and row t / across, so tiles go out row by row from the top
  // left.
  for (Integer t = 0; ok && t < across * down; ++t) {
    const Integer x0 = t % across * parameters.cp_tdx, y0 = t / across * parameters.cp_tdy;
    const Integer w = std::min(parameters.cp_tdx, width - x0), h = std::min(parameters.cp_tdy, height - y0);
    FillTile(Bitmap, alpha, bits, components, x0, y0, w, h, tile);
    ok = opj_write_tile(codec.get(), OPJ_UINT32(t), tile.data(), OPJ_UINT32(tile.size()), stream.get());
    Progress.Report(Integer(Trunc((t + 1) * 100.0 / (across * down))));
    ok = ok && !Progress.IsAborting();
  }
  ok = ok && opj_end_compress(codec.get(), stream.get());
  // A failure message from the library fails the save even when every call returned true.
  if (!ok || messages.Failed) Progress.SetAborting();
}
