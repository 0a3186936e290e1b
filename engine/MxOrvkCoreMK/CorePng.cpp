// The IO component's PNG loads.
#include "engine/MxOrvkCoreMK/CoreMK.h"
#include "engine/MxOrvkCoreMK/FileFormats.h"
#include "engine/MxOrvkutilz/Bitmap.h"
#include "engine/formats/png/PngReader.h"

// When StartAsync returns true the call ends here; the lambda handed to it calls this method again
// with its own copy of FileName.
void TMxOrvkCoreMK::LoadFromFilePNG(const std::string& FileName) {
  if (StartAsync([this, FileName] { LoadFromFilePNG(FileName); })) return;
  // The flag is set before the file is opened and cleared only once the TFileStream constructor
  // has returned, so it stays set if opening does not complete.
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
  // Stream is captured by reference, so the caller must keep it alive until the queued call has
  // run.
  if (StartAsync([this, &Stream] { LoadFromStreamPNG(Stream); })) return;
  aborting_ = 0;
  WithFinish([&] {
    if (!BitmapReady()) return;
    params_->ResetForLoad();
    TMXORVProgressRec progress = NewProgressRec();
    bitmap_->RemoveAlphaChannel(false, 0);
    LoadPng(Stream, bitmap_, *params_, progress, false);
    ApplyDefaultDPI();
    // An image read from a stream has no file name.
    params_->FileName.clear();
    params_->FileType = ioPNG;
    PassDpiToView();
    SetBackground(TRGBToColor(params_->PngBackground));
    Update();
  });
}
