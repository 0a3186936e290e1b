// Save as JPG: the command, and the export the JPEG options dialog's Ok runs.
#include "app/JpegDialog.h"
#include "app/KeyboardHook.h"
#include "app/MainWindow.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/metadata/IOParams.h"
#include "engine/view/View.h"
#include "platform/controls/Dialogs.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ReplacingFileStream.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::string OnScreenRefusal(const std::string& name) {
  return Format("Cannot save \"%s\": it is the picture on screen.", name);
}

// The picture drawn over the background colour by the renderer the view draws it with, at 100 %.
void DrawOverBackground(TMXORVBitmap& picture, TColor background, TMXORVBitmap& shown) {
  shown.Allocate(picture.Width(), picture.Height(), ie24RGB);
  shown.Fill(double(ColorToRGB(background)));
  picture.RenderToBitmap(shown, 0, rfNone, 255, 0, 0, picture.Width(), picture.Height(), 0, 0, picture.Width(),
                         picture.Height());
}

}  // namespace

void Tmainvwer::btjpgClick(TObject*) {
  // The keys stay with the dialogs until the last one closes, however that ends.
  THookPause pause(*FHook);
  StopSlideshow();
  if (!ImageShown) return;
  if (!dlgsadi->Execute()) return;
  // Said before the options dialog shows; the save looks again where it writes.
  RefuseShownPicture(dlgsadi->FileName());
  fexptjpg->ShowModal();
}

void Tmainvwer::RefuseShownPicture(const std::string& name) const {
  if (SameFile(FileIdentityOf(name), shownFileHeld_.Identity()) || SameFile(name, shownFile_))
    throw Exception(OnScreenRefusal(name));
}

void Tmainvwer::ExportJpeg(int quality, int colourSpaceIndex, bool progressive) {
  static constexpr TMXORVJpegColorSpace kColorSpaces[] = {jcRGB, jcGray, jcCMYK};
  TMxOrvkCoreMK& io = *tampil->IOComponent();
  TIOParamsVals& params = io.Params();
  params.JpegQuality = quality;
  if (colourSpaceIndex >= 0 && colourSpaceIndex < 3) params.JpegColorSpace = kColorSpaces[colourSpaceIndex];
  params.ExifSoftware = "Marlox Pixolen 1.0";
  params.ExifPresent = 1;
  params.JpegProgressive = progressive ? 1 : 0;
  const std::string fileName = dlgsadi->FileName();
  // Each Ok looks again: the names may lead elsewhere since the Save dialog (a retry, a link or a
  // rename made meanwhile by another program).
  RefuseShownPicture(fileName);
  TMXORVBitmap& picture = *io.Bitmap();
  // The save itself refuses the picture's file where and when it writes.
  TReplacingSaveScope scope(shownFileHeld_);
  bool aborted;
  try {
    if (HasTransparentPixels(picture)) {
      // What the view shows is saved, through an IO component of its own with the same
      // parameters: the picture in memory keeps its colours and its alpha channel.
      TMXORVBitmap shown;
      DrawOverBackground(picture, tampil->Background(), shown);
      TMxOrvkCoreMK exporter(nullptr);
      exporter.UseBitmap(&shown);
      exporter.Params().Assign(params);
      exporter.SaveToFileJPEG(fileName);
      aborted = exporter.Aborting();
    } else {
      io.SaveToFileJPEG(fileName);
      aborted = io.Aborting();
    }
  } catch (const EFKeptFile&) {
    throw Exception(OnScreenRefusal(fileName));
  }
  // A writer that could not finish (a full disk) says so only through Aborting; the file it
  // began is gone and an earlier one stays. The save noted the system's reason where a write
  // failed.
  if (aborted) {
    const std::string& reason = scope.WriteFailure();
    throw Exception(Format("Cannot save \"%s\": the JPEG file could not be written%s.", fileName,
                           reason.empty() ? std::string() : " (" + reason + ")"));
  }
}
