/*
 * Writes a one-page PostScript or PDF file. It first checks the picture, compression and paper
 * size, and sets the aborting byte before writing anything if they fail. The page is then written
 * inside Guarded, so a short write sets the aborting byte instead of raising. PostScript sends
 * every picture byte through an ASCII85 sink, after run-length coding or as a JPEG held in memory.
 * PDF writes the bytes directly between BeginPicture and EndPicture, then finishes the document
 * with the placement and document information. An abort returns from the lambda early, so the
 * page's end is never written.
 */
#include "engine/formats/pspdf/PsPdfWriter.h"

#include "engine/base/Definitions.h"
#include "engine/formats/jpeg/JpegWriter.h"
#include "engine/formats/pspdf/PageData.h"
#include "platform/printdocs/PdfDocument.h"
#include "platform/printdocs/PostScriptPage.h"
#include "platform/rtl/Exceptions.h"

namespace {

// The picture as a page holds it, or false when it cannot be written.
bool DescribePicture(TMXORVBitmap& Bitmap, Byte Compression, TPageFilter Lossless, TPagePicture& Picture) {
  const TMXORVPixelFormat format = Bitmap.PixelFormat();
  // Only codes 0 to 2 are accepted.
  if ((format != ie24RGB && format != ie1g) || Bitmap.IsEmpty() || Compression > PageJpeg) return false;
  Picture.Width = Bitmap.Width();
  Picture.Height = Bitmap.Height();
  Picture.Colors = format == ie1g ? TPageColors::Gray1 : TPageColors::Rgb8;
  // Code 0 gives no filter, and code 2 gives JPEG only for ie24RGB. Code 1, or code 2 with an ie1g
  // picture, takes the caller's lossless filter: run-length for PostScript, Flate for PDF.
  Picture.Filter = Compression == PageUncompressed                  ? TPageFilter::None
                   : Compression == PageJpeg && format == ie24RGB ? TPageFilter::Dct
                                                                    : Lossless;
  return true;
}

TPagePlacement Placement(TMXORVBitmap& Bitmap, const TIOParamsVals& Params, Integer PaperWidth, Integer PaperHeight) {
  // A resolution below 1, such as DpiX 0, falls back to the engine default.
  return PlaceOnPage(Bitmap.Width(), Bitmap.Height(), Params.DpiX < 1 ? DefaultDpiX : Params.DpiX,
                     Params.DpiY < 1 ? DefaultDpiY : Params.DpiY, PaperWidth, PaperHeight);
}

// The picture as a baseline JPEG at the record's quality, with no metadata of the record.
void WriteJpegData(TStream& Out, TMXORVBitmap& Bitmap, const TIOParamsVals& Params, TMXORVProgressRec& Progress) {
  // A fresh record, so none of the caller's metadata reaches the JPEG; only quality, colour space
  // and resolution are copied.
  TIOParamsVals jpeg(nullptr);
  jpeg.JpegQuality = Params.JpegQuality;
  jpeg.JpegColorSpace = jcYCbCr;
  jpeg.SetDpiX(Params.DpiX);
  jpeg.SetDpiY(Params.DpiY);
  SaveJpeg(Out, Bitmap, jpeg, Progress);
}

// Runs Write; a short write ends the save with the aborting byte set.
template <class F>
void Guarded(TMXORVProgressRec& Progress, F Write) {
  try {
    Write();
  } catch (const EWriteError&) {
    Progress.SetAborting();
  }
}

}  // namespace

void SavePs(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress) {
  TPsPage page;
  if (!DescribePicture(Bitmap, Params.PsCompression, TPageFilter::RunLength, page.Picture) ||
      Params.PsPaperWidth < 1 || Params.PsPaperHeight < 1) {
    Progress.SetAborting();
    return;
  }
  page.Title = Params.PsTitle;
  page.PaperWidth = Params.PsPaperWidth;
  page.PaperHeight = Params.PsPaperHeight;
  page.Placement = Placement(Bitmap, Params, page.PaperWidth, page.PaperHeight);
  Guarded(Progress, [&] {
    WritePsPageStart(Stream, page);
    // The ASCII85 sink is the last link in every branch, so all the picture data ends up as text.
    TAscii85PageSink text(Stream);
    if (page.Picture.Filter == TPageFilter::Dct) {
      // The ASCII85 sink takes bytes, not a stream, so the JPEG is written whole to memory first.
      TMemoryStream jpeg;
      WriteJpegData(jpeg, Bitmap, Params, Progress);
      // Returning skips WritePsPageEnd, so the output ends inside the data.
      if (Progress.IsAborting()) return;
      text.Put(jpeg.Memory(), std::size_t(jpeg.Size()));
      text.Close();
    } else if (page.Picture.Filter == TPageFilter::RunLength) {
      TRunLengthPageSink runs(text);
      if (!PutPageRows(Bitmap, runs, Progress)) return;
      // Closing the run-length sink also closes the ASCII85 sink, which writes its "~>".
      runs.Close();
    } else {
      // Without compression the raw rows go straight into ASCII85.
      if (!PutPageRows(Bitmap, text, Progress)) return;
      text.Close();
    }
    WritePsPageEnd(Stream);
  });
}

void SavePdf(TStream& Stream, TMXORVBitmap& Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress) {
  TPagePicture picture;
  if (!DescribePicture(Bitmap, Params.PdfCompression, TPageFilter::Flate, picture) || Params.PdfPaperWidth < 1 ||
      Params.PdfPaperHeight < 1) {
    Progress.SetAborting();
    return;
  }
  const TPdfInfo info{Params.PdfTitle,    Params.PdfAuthor,  Params.PdfSubject,
                      Params.PdfKeywords, Params.PdfCreator, Params.PdfProducer};
  Guarded(Progress, [&] {
    TPdfDocument document(Stream);
    document.BeginPicture(picture);
    if (picture.Filter == TPageFilter::Dct) {
      // The JPEG goes directly into the file, with no early return; the check after the branches
      // catches an abort it set.
      WriteJpegData(Stream, Bitmap, Params, Progress);
    } else if (picture.Filter == TPageFilter::Flate) {
      TFlatePageSink flate(Stream);
      if (!PutPageRows(Bitmap, flate, Progress)) return;
      flate.Close();
    } else {
      TStreamPageSink plain(Stream);
      // No Close, since the plain stream sink holds nothing back.
      if (!PutPageRows(Bitmap, plain, Progress)) return;
    }
    if (Progress.IsAborting()) return;
    document.EndPicture();
    // The page is laid out only after the picture's data, with the same placement rule as
    // PostScript.
    document.Finish(Params.PdfPaperWidth, Params.PdfPaperHeight,
                    Placement(Bitmap, Params, Params.PdfPaperWidth, Params.PdfPaperHeight), info);
  });
}
