// The IO component's PNG loads and saves.
#include <algorithm>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/formats/png/PngReader.h"
#include "engine/formats/png/PngWriter.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"

namespace {

bool AllOpaque(TMXORVBitmap& Alpha) {
  for (Integer y = 0; y < Alpha.Height(); ++y) {
    const Byte* a = Alpha.Scanline(y);
    if (!std::all_of(a, a + Alpha.Width(), [](Byte v) { return v == 255; })) return false;
  }
  return true;
}

// The alpha channel goes to the writer as a mask, marked full when every value is 255.
void SaveWithAlphaMask(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress) {
  TMXORVBitmap* alpha = Bitmap.AlphaChannel();
  if (!alpha) {
    SavePng(Stream, Bitmap, Params, nullptr, Progress);
    return;
  }
  TMXORVMask mask;
  alpha->CopyToMask(mask);
  mask.SetFull(AllOpaque(*alpha));
  SavePng(Stream, Bitmap, Params, &mask, Progress);
}

}  // namespace

void TMxOrvkCoreMK::LoadFromFilePNG(const std::string& FileName) {
  if (StartAsync([this, FileName] { LoadFromFilePNG(FileName); })) return;
  aborting_ = 1;
  WithFinish([&] {
    if (!BitmapReady()) return;
    params_->ResetForLoad();
    {
      TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
      aborting_ = 0;
      TMXORVProgressRec progress = NewProgressRec();
      params_->PngBackground = ColorToTRGB(GetBackground());
      bitmap_->RemoveAlphaChannel(false, 0);
      LoadPng(file, bitmap_, *params_, progress, false);
    }
    ApplyDefaultDPI();
    params_->FileName = FileName;
    params_->FileType = ioPNG;
    PassDpiToView();
    SetBackground(TRGBToColor(params_->PngBackground));
    Update();
  });
}

void TMxOrvkCoreMK::LoadFromStreamPNG(TStream& Stream) {
  if (StartAsync([this, &Stream] { LoadFromStreamPNG(Stream); })) return;
  aborting_ = 0;
  WithFinish([&] {
    if (!BitmapReady()) return;
    params_->ResetForLoad();
    TMXORVProgressRec progress = NewProgressRec();
    bitmap_->RemoveAlphaChannel(false, 0);
    LoadPng(Stream, bitmap_, *params_, progress, false);
    ApplyDefaultDPI();
    params_->FileName.clear();
    params_->FileType = ioPNG;
    PassDpiToView();
    SetBackground(TRGBToColor(params_->PngBackground));
    Update();
  });
}

void TMxOrvkCoreMK::SaveToFilePNG(const std::string& FileName) {
  if (StartAsync([this, FileName] { SaveToFilePNG(FileName); })) return;
  aborting_ = 1;
  WithFinish([&] {
    if (!BitmapReady()) return;
    WriteReplacing(FileName, [this](TStream& File) {
      aborting_ = 0;
      TMXORVProgressRec progress = NewProgressRec();
      SaveWithAlphaMask(File, *bitmap_, *params_, progress);
    });
    params_->FileName = FileName;
    params_->FileType = ioPNG;
  });
}

void TMxOrvkCoreMK::SaveToStreamPNG(TStream& Stream) {
  if (StartAsync([this, &Stream] { SaveToStreamPNG(Stream); })) return;
  aborting_ = 0;
  WithFinish([&] {
    if (!BitmapReady()) return;
    TMXORVProgressRec progress = NewProgressRec();
    SaveWithAlphaMask(Stream, *bitmap_, *params_, progress);
  });
}
