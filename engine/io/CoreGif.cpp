// The IO component's GIF methods in the frame of CoreFrame.cpp, and the composition of an
// animation's frames: frames 0 to GifFrameIndex are decoded in one pass and drawn in order on
// the logical screen (engine/formats/gif/GifCanvas.h); a negative index or one past the last
// frame gives the whole animation. A file of one frame loads as that frame, in its own format.
#include <algorithm>

#include "engine/bitmap/Bitmap.h"
#include "engine/formats/PixelBudget.h"
#include "engine/formats/gif/GifCanvas.h"
#include "engine/formats/gif/GifDecoder.h"
#include "engine/formats/gif/GifReader.h"
#include "engine/formats/gif/GifWriter.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/io/FormatFrame.h"
#include "platform/graphics/ReaderLimits.h"
#include "platform/rtl/Arith.h"

namespace {

// Whether the canvas may be made at Width x Height: within the readers' limits, and no larger
// than a file of FileBytes could fill (small canvases always).
bool CanvasAllowed(Integer Width, Integer Height, Int64 FileBytes) {
  if (!ReaderSizeAllowed(Width, Height)) return false;
  const Int64 pixels = Int64(Width) * Height;
  return pixels * 3 <= FreePixelBytes || ReaderDataCanFill(pixels, FileBytes, GifMaxPixelsPerByte);
}

Integer ReadGif(TMxOrvkCoreMK& Component, TStream& Stream, TMXORVProgressRec& Progress,
                std::unique_ptr<TMXORVMask>& Mask) {
  TIOParamsVals& params = Component.Params();
  TMXORVBitmap& target = *Component.Bitmap();
  const Integer last = params.GifFrameIndex;
  // A load of a later frame reports the frames, not the rows of the first.
  TMXORVProgressRec rowProgress;
  rowProgress.Aborting = Progress.Aborting;
  if (last < 1) rowProgress = Progress;

  const Int64 fileBytes = Stream.Size() - Stream.Position();
  TGifDecoder gif(Stream);
  if (!gif.Open()) {
    Progress.SetAborting();
    return 0;
  }
  FillGifScreenParams(gif, params);
  const Integer count = gif.FrameCount();
  if (count == 0) Progress.SetAborting();

  TMXORVBitmap composite;
  composite.SetLocation(ieMemory);
  TGifCanvas canvas(composite);
  // The composite goes back to its frames' format only when they all had one.
  TMXORVPixelFormat framesFormat = ieNoFormat;
  for (Integer i = 0; i < count; ++i) {
    TGifFrame frame;
    if (!gif.NextFrame(frame)) {
      Progress.SetAborting();
      break;
    }
    FillGifFrameParams(frame, params);
    Component.ApplyDefaultDPI();
    if (count == 1) {
      if (!GifFrameAllowed(frame, gif.BytesLeft()) || !ReadGifFrame(gif, frame, target, Mask, rowProgress))
        Progress.SetAborting();
      break;
    }
    const Integer width = std::max(params.GifScreenWidth, frame.Width);
    const Integer height = std::max(params.GifScreenHeight, frame.Height);
    if (!CanvasAllowed(std::max(width, composite.Width()), std::max(height, composite.Height()), fileBytes)) {
      Progress.SetAborting();
      break;
    }
    canvas.BeginFrame(width, height, params.GifBackgroundColor);
    if (!canvas.DrawFrame(gif, frame, rowProgress)) Progress.SetAborting();
    const TMXORVPixelFormat format = GifFramePixelFormat(frame);
    framesFormat = i == 0 || format == framesFormat ? format : ie24RGB;
    // The record describes the composite.
    params.GifDisposal = 2;
    params.GifFrameLeft = 0;
    params.GifFrameTop = 0;
    params.Width = composite.Width();
    params.Height = composite.Height();
    if (Progress.IsAborting()) break;
    Progress.Report(Integer(Trunc(i * (100.0 / count))));
    if (i == last) break;
  }
  if (!composite.IsEmpty()) {
    composite.GetAlphaChannel()->SetAlphaFull(false);
    target.Assign(&composite);
    target.SetPixelFormat(framesFormat);
  }
  params.SetImageIndex(last);
  Component.SetBackground(TRGBToColor(params.GifHasTransparentColor ? params.GifTransparentColor : params.GifBackgroundColor));
  return count;
}

void WriteGif(TMxOrvkCoreMK& Component, TStream& Stream, TMXORVProgressRec& Progress) {
  SaveGif(Stream, *Component.Bitmap(), Component.Params(), Progress);
}

// Frames apply the default resolution themselves; a picture the file refuses leaves the target.
const TFormatFrame GifFormat{ioGIF, ReadGif, WriteGif, false, true, TDpiToView::Never, false, true};

}  // namespace

Integer TMxOrvkCoreMK::LoadFromFileGIF(const std::string& FileName) { return LoadFileWrapped(FileName, GifFormat); }
Integer TMxOrvkCoreMK::LoadFromStreamGIF(TStream& Stream) { return LoadStreamFramed(Stream, GifFormat); }
Integer TMxOrvkCoreMK::DoLoadGIF(TStream& Stream) { return LoadWorker(Stream, GifFormat); }
void TMxOrvkCoreMK::SaveToFileGIF(const std::string& FileName) { SaveFileSelfContained(FileName, GifFormat, false); }
void TMxOrvkCoreMK::SaveToStreamGIF(TStream& Stream) { SaveStreamFramed(Stream, GifFormat); }
