/*
 * Loads a JPEG 2000 picture in stages: the header walk fills the record, HeaderAccepted then
 * weighs the header against the bytes behind it, and only then is the bitmap wrapper built and the
 * codestream decoded in pieces into it. Areas the decoding lost are cleared before the wrapper is
 * finished, and the record's sample count and depth are then taken back from the wrapper. The
 * stream is left after the codestream's end, or back at its start when decoding never started.
 */
#include "engine/formats/jpeg2000/Jpeg2000Reader.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/formats/jpeg2000/Jpeg2000Bitmap.h"
#include "engine/formats/jpeg2000/Jpeg2000Decode.h"
#include "engine/formats/jpeg2000/Jpeg2000Header.h"
#include "engine/formats/jpeg2000/Jpeg2000Pieces.h"
#include "platform/graphics/ReaderLimits.h"
#include "platform/rtl/SizeArith.h"

namespace {

constexpr Integer MaxPrecision = 16, MaxComponents = 4;

Integer ComponentCount(const TJpeg2000Header& H) {
  // With a palette, the picture's components are the palette's columns, not the codestream's.
  return H.PaletteColumns > 0 ? H.PaletteColumns : Integer(H.Components.size());
}

void FillParams(const TJpeg2000Header& H, TIOParamsVals& Params) {
  // The grid holds 32-bit sizes; a record holds up to 31 bits.
  constexpr Int64 most = std::numeric_limits<Integer>::max();
  Params.Width = Integer(std::min(H.Width(), most));
  Params.Height = Integer(std::min(H.Height(), most));
  // Without a palette the depth is that of the first component alone.
  Params.BitsPerSample = H.PaletteColumns > 0 ? H.PaletteBits : H.Components[0].Precision;
  Params.SamplesPerPixel = ComponentCount(H);
  Params.SetDpiX(H.DpiX);
  Params.SetDpiY(H.DpiY);
  Params.FreePalette();
}

// Whether the header's picture can be mapped and its decoding fits the data; checked before
// the library reads more than the main header. A palette maps the codestream's components, so
// both counts are bounded.
bool HeaderAccepted(const TJpeg2000Header& H, Int64 Available) {
  const Integer count = ComponentCount(H);
  if (count < 1 || count > MaxComponents || Integer(H.Components.size()) > MaxComponents ||
      H.PaletteBits > MaxPrecision || !ReaderSizeAllowed(H.Width(), H.Height()))
    return false;
  for (const TJpeg2000Component& c : H.Components)
    if (c.Precision > MaxPrecision) return false;
  // The expanded palette samples must be coverable by the data too: a 100 x 100 picture with a
  // 3-column palette adds 30,000 samples.
  Int64 samples = H.Samples;
  if (H.PaletteColumns > 0) samples = SizeAdd(samples, SizeMul(SizeMul(H.Width(), H.Height()), H.PaletteColumns));
  const Int64 tiles = Jpeg2000TileSpend(H), budget = Jpeg2000TileBudget(H);
  // A tile-part may be at most four bytes a codestream sample plus 65536: 4,065,536 bytes for one
  // million samples. The tile grid's setting up must also stay within its budget, and a negative
  // spend or budget is refused.
  return ReaderDataCanFill(samples, Available, MaxJpeg2000SamplesPerByte) &&
         H.LongestTilePart <= SizeAdd(SizeMul(H.Samples, MaxJpeg2000BytesPerSample), 65536) &&
         !H.TilePartInsideHeader && tiles >= 0 && budget >= 0 && tiles <= budget;
}

}  // namespace

void LoadJpeg2000(TStream& Stream, TMXORVBitmap* Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
                  bool ParamsOnly) {
  TJpeg2000Header header;
  if (!ReadJpeg2000Header(Stream, header)) {
    Progress.SetAborting();
    return;
  }
  FillParams(header, Params);
  if (ParamsOnly || !Bitmap) return;
  const Int64 start = Stream.Position(), available = Stream.Size() - start;
  if (!HeaderAccepted(header, available)) {
    Progress.SetAborting();
    return;
  }
  TJpeg2000Bitmap picture(*Bitmap, header, Params.NativePixelFormat != 0, Progress);
  bool lost = false;
  const std::vector<TJpeg2000Area> lostAreas = DecodeJpeg2000(Stream, start, header, picture, lost);
  // Nothing reached the bitmap, so the stream goes back to the codestream's start.
  if (!picture.Started()) {
    Progress.SetAborting();
    Stream.SetPosition(start);
    return;
  }
  picture.Clear(lostAreas);
  picture.Finish();
  // After Finish the record tells what the bitmap holds, which the palette or a colour conversion
  // may have changed.
  Params.SamplesPerPixel = picture.Components();
  Params.BitsPerSample = picture.Precision();
  // A codestream cut short or damaged, or a piece the library failed on.
  if (lost) Progress.SetAborting();
  Stream.SetPosition(start + header.CodestreamEnd);
}
