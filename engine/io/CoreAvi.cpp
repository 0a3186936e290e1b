// The IO component's AVI frames: the first video stream of an AVI file, read through the RIFF
// reader of platform/avi, one frame at a time into the target.
#include <algorithm>

#include "engine/base/Definitions.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/DibBitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/pixels/DibTransfer.h"
#include "platform/avi/AviFile.h"
#include "platform/rtl/Files.h"

namespace {

// Milliseconds a frame shows, truncated; a stream whose rate or scale is 0 has none.
Integer FrameDelay(const TAviStreamInfo& Info) {
  if (Info.Rate == 0 || Info.Scale == 0) return 0;
  const long double ms = 1 / ((long double)Info.Rate / Info.Scale) * 1000;
  return Integer(std::min<long double>(ms, MaxInt));
}

// BitsPerSample and SamplesPerPixel of a DIB's bit count; other counts leave them.
void SetSamplesOfBitCount(Integer BitCount, TIOParamsVals& Params) {
  switch (BitCount) {
    case 1:
    case 4:
    case 8:
      Params.BitsPerSample = BitCount;
      Params.SamplesPerPixel = 1;
      break;
    case 15:
      Params.BitsPerSample = 5;
      Params.SamplesPerPixel = 3;
      break;
    case 16:
    case 24:
    case 32:
      Params.BitsPerSample = 8;
      Params.SamplesPerPixel = 3;
      break;
    default: break;
  }
}

}  // namespace

Integer TMxOrvkCoreMK::OpenAVIFile(const std::string& FileName) {
  WaitForIOThreads(false);
  aborting_ = 0;
  avi_.reset();
  params_->AviFrameCount = 0;
  params_->FileName = FileName;
  params_->FileType = 0;
  std::unique_ptr<TStream> file;
  try {
    file = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
  } catch (const std::exception&) {
    aborting_ = 1;
    return 0;
  }
  avi_ = TAviFile::Open(std::move(file));
  if (!avi_) {
    aborting_ = 1;
    return 0;
  }
  const Integer frames = Integer(std::min<std::uint32_t>(avi_->FrameCount(), MaxInt));
  params_->AviFrameCount = frames;
  params_->AviFrameDelay = 0;
  return frames;
}

void TMxOrvkCoreMK::LoadFromAVIFrame(Integer Index) {
  if (StartAsync([this, Index] { LoadFromAVIFrame(Index); })) return;
  aborting_ = 0;
  WithFinish([&] {
    if (!BitmapReady() || !avi_ || Cardinal(Index) >= avi_->FrameCount()) return;
    std::vector<Byte> dib;
    const bool decoded = avi_->GetFrame(Cardinal(Index), dib);
    params_->AviFrameCount = Integer(std::min<std::uint32_t>(avi_->FrameCount(), MaxInt));
    params_->AviFrameDelay = FrameDelay(avi_->Info());
    // A frame the file does not hold, or whose data do not decode, is a failed load.
    if (!decoded) {
      aborting_ = 1;
      return;
    }
    TMXORVDibbitmap frame;
    const Integer bits = DIBToDibBitmap(dib.data(), dib.size(), frame, nullptr, 0);
    // The picture before may have had transparency; a frame has none.
    bitmap_->RemoveAlphaChannel(false, 0);
    bitmap_->CopyFromDibbitmap(&frame);
    SetSamplesOfBitCount(bits, *params_);
    params_->SetDpiX(DefaultDpiX);
    params_->SetDpiY(DefaultDpiY);
    params_->Width = frame.GetWidth();
    params_->Height = frame.GetHeight();
    params_->FreePalette();
    Update();
  });
}

void TMxOrvkCoreMK::CloseAVIFile() {
  WaitForIOThreads(false);
  avi_.reset();
}
