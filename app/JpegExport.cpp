// Save as JPG: the command, and the export the JPEG options dialog's Ok runs.
#include "app/JpegDialog.h"
#include "app/KeyboardHook.h"
#include "app/MainWindow.h"
#include "engine/io/CoreMK.h"
#include "engine/metadata/IOParams.h"
#include "engine/view/View.h"
#include "platform/controls/Dialogs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

void Tmainvwer::btjpgClick(TObject*) {
  // The keys stay with the dialogs until the last one closes, however that ends.
  THookPause pause(*FHook);
  StopSlideshow();
  if (!ImageShown) return;
  if (!dlgsadi->Execute()) return;
  fexptjpg->ShowModal();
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
  io.SaveToFileJPEG(fileName);
  // A writer that could not finish (a full disk) says so only through Aborting; the file it
  // began is gone and an earlier one stays.
  if (io.Aborting()) throw Exception(Format("Cannot save \"%s\": the JPEG file could not be written.", fileName));
}
