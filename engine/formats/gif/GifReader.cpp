/*
 * Reads one frame of a GIF into an engine bitmap. LoadGif opens the decoder and fills the screen
 * values. It steps over the frames before GifFrameIndex by describing each one and skipping its
 * compressed data, then describes the wanted frame and fills its values. Only after that, unless
 * just the values are wanted, is the frame checked against the limits and decoded by ReadGifFrame.
 * Each failure sets the aborting byte and still answers the frame count.
 */
#include "engine/formats/gif/GifReader.h"

#include <cstring>
#include <vector>

#include "engine/formats/PixelBudget.h"
#include "engine/formats/RowsNotReached.h"
#include "platform/graphics/ReaderLimits.h"

namespace {

constexpr TRGB Black{0, 0, 0};
constexpr TRGB White{255, 255, 255};

}  // namespace

void FillGifScreenParams(const TGifDecoder& Gif, TIOParamsVals& Params) {
  const TGifScreen& screen = Gif.Screen();
  Params.GifScreenWidth = screen.Width;
  Params.GifScreenHeight = screen.Height;
  Params.GifBackgroundColor = screen.Background;
  Params.GifRatio = screen.AspectRatio;
  Params.GifVersion = screen.Version;
  Params.GifComments.Clear();
  for (const std::string& comment : Gif.Comments()) Params.GifComments.Add(comment);
  Params.SetImageCount(Gif.FrameCount());
  // GIF holds no resolution: the engine default applies.
  Params.SetDpiX(0);
  Params.SetDpiY(0);
}

void FillGifFrameParams(const TGifFrame& Frame, TIOParamsVals& Params) {
  Params.Width = Frame.Width;
  Params.Height = Frame.Height;
  Params.BitsPerSample = Frame.ColorBits;
  Params.SamplesPerPixel = 1;
  Params.GifFrameLeft = Frame.Left;
  Params.GifFrameTop = Frame.Top;
  Params.GifInterlaced = Frame.Interlaced;
  Params.GifDelayTime = Frame.Delay;
  Params.GifDisposal = Frame.Disposal;
  Params.GifHasTransparentColor = Frame.Transparent >= 0;
  // A transparent index past the colour table is reported as black.
  Params.GifTransparentColor = Frame.Transparent >= 0 && std::size_t(Frame.Transparent) < Frame.Colors.size()
                                   ? Frame.Colors[std::size_t(Frame.Transparent)]
                                   : Black;
  Params.Palette = Frame.Colors;
}

TMXORVPixelFormat GifFramePixelFormat(const TGifFrame& Frame) {
  const std::vector<TRGB>& c = Frame.Colors;
  // Only a table of exactly two entries, black and white in either order, is read as bits.
  const bool blackWhite = c.size() == 2 && ((c[0] == Black && c[1] == White) || (c[0] == White && c[1] == Black));
  return blackWhite ? ie1g : ie8p;
}

bool GifFrameAllowed(const TGifFrame& Frame, Int64 BytesLeft) {
  if (!ReaderSizeAllowed(Frame.Width, Frame.Height)) return false;
  const Int64 pixels = Int64(Frame.Width) * Frame.Height;
  return pixels <= FreePixelBytes || ReaderDataCanFill(pixels, BytesLeft, GifMaxPixelsPerByte);
}

bool ReadGifFrame(TGifDecoder& Gif, const TGifFrame& Frame, TMXORVBitmap& Bitmap, std::unique_ptr<TMXORVMask>& Mask,
                  TMXORVProgressRec& Progress) {
  const Integer width = Frame.Width, height = Frame.Height;
  const TMXORVPixelFormat format = GifFramePixelFormat(Frame);
  Bitmap.Allocate(width, height, format);
  // Indices past the colour table are black.
  Byte bit[256] = {};
  if (format == ie8p) {
    for (Integer i = 0; i < Bitmap.PaletteLength(); ++i)
      Bitmap.SetPaletteEntry(i, std::size_t(i) < Frame.Colors.size() ? Frame.Colors[std::size_t(i)] : Black);
  } else {
    for (std::size_t i = 0; i < Frame.Colors.size(); ++i) bit[i] = Frame.Colors[i] == White;
  }
  std::unique_ptr<TMXORVMask> mask;
  if (Frame.Transparent >= 0) {
    mask = std::make_unique<TMXORVMask>();
    mask->Allocate(width, height, 8);
  }
  std::vector<bool> decoded(std::size_t(height), false);
  Integer rows = 0;
  TAccessModeScope writing(Bitmap, AccessWrite);
  const bool whole = Gif.DecodeRows([&](Integer Y, const Byte* Indices) {
    Byte* out = Bitmap.Scanline(Y);
    if (format == ie8p) {
      std::memcpy(out, Indices, std::size_t(width));
    } else {
      std::memset(out, 0, std::size_t(Bitmap.RowLen()));
      // Pixels are packed high bit first: x = 10 goes to byte 1 at shift 7 - 2 = 5. The row is
      // zeroed first because the bits are ORed in.
      for (Integer x = 0; x < width; ++x) out[x >> 3] |= Byte(bit[Indices[x]] << (7 - (x & 7)));
    }
    if (mask) {
      Byte* alpha = mask->GetScanline(Y);
      const Byte transparent = Byte(Frame.Transparent);
      for (Integer x = 0; x < width; ++x) alpha[x] = Indices[x] == transparent ? 0 : 255;
    }
    // Marks the rows that arrived, for filling the others afterwards. height is above 0 here,
    // because the decoder calls Row only for frames that have rows.
    decoded[std::size_t(Y)] = true;
    Progress.Report(Integer(Int64(++rows) * 100 / height));
    return !Progress.IsAborting();
  });
  // The rows that did not arrive (an interlaced frame's come in four passes) are 0, and
  // transparent.
  for (Integer y = 0; y < height && !whole;) {
    Integer end = y;
    while (end < height && !decoded[std::size_t(end)]) ++end;
    ClearRowsNotReached(Bitmap, y, end);
    y = end + 1;
  }
  // An incomplete frame without transparency still gets a mask, 255 on its decoded rows, so the
  // missing rows can be told apart.
  if (!whole && !mask) {
    mask = std::make_unique<TMXORVMask>();
    mask->Allocate(width, height, 8);
    for (Integer y = 0; y < height; ++y)
      if (decoded[std::size_t(y)]) std::memset(mask->GetScanline(y), 255, std::size_t(width));
  }
  if (mask) {
    mask->UpdateFullFlag();
    Mask = std::move(mask);
  }
  return whole;
}

Integer LoadGif(TStream& Stream, TMXORVBitmap* Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
                std::unique_ptr<TMXORVMask>& Mask, bool ParamsOnly) {
  // Cleared first, so a failed read leaves no mask from before.
  Mask.reset();
  TGifDecoder gif(Stream);
  if (!gif.Open()) {
    Progress.SetAborting();
    return 0;
  }
  FillGifScreenParams(gif, Params);
  const Integer count = gif.FrameCount();
  const Integer index = Params.GifFrameIndex;
  // An index outside the frames still answers the count, so the caller learns how many frames
  // there are.
  if (index < 0 || index >= count) {
    Progress.SetAborting();
    return count;
  }
  TGifFrame frame;
  for (Integer i = 0; i < index; ++i) {
    // Frames before the wanted one are not decoded; their compressed data are only stepped over.
    if (!gif.NextFrame(frame) || !gif.SkipRows()) {
      Progress.SetAborting();
      return count;
    }
  }
  if (!gif.NextFrame(frame)) {
    Progress.SetAborting();
    return count;
  }
  FillGifFrameParams(frame, Params);
  if (ParamsOnly || !Bitmap) return count;
  // The size check comes before ReadGifFrame allocates anything.
  if (!GifFrameAllowed(frame, gif.BytesLeft()) || !ReadGifFrame(gif, frame, *Bitmap, Mask, Progress))
    Progress.SetAborting();
  return count;
}
