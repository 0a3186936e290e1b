// The IO component's PNG loads.
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/png/PngReader.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"

void TMxOrvkCoreMK::LoadFromFilePNG(const std::string& FileName) {
  if (StartAsync([this, FileName] { LoadFromFilePNG(FileName); })) return;
  aborting_ = 1;
  WithFinish([&] {
    if (!BitmapReady()) return;
    params_->ResetForLoad();
    bool read = false;
    {
      TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
      aborting_ = 0;
      TMXORVProgressRec progress = NewProgressRec();
      params_->PngBackground = ColorToTRGB(GetBackground());
      read = ReadIntoTarget([&] { LoadPng(file, bitmap_, *params_, progress, false); });
    }
    ApplyDefaultDPI();
    params_->FileName = FileName;
    params_->FileType = ioPNG;
    if (!read) return;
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
    const bool read = ReadIntoTarget([&] { LoadPng(Stream, bitmap_, *params_, progress, false); });
    ApplyDefaultDPI();
    params_->FileName.clear();
    params_->FileType = ioPNG;
    if (!read) return;
    PassDpiToView();
    SetBackground(TRGBToColor(params_->PngBackground));
    Update();
  });
}
