// The engine's IO component: loads images into, and saves them from, one target engine bitmap
// by file name, stream or memory block, choosing the format by the file's extension, by a given
// file type or by the content. It owns the parameter record and reports progress and the end
// of every operation through its events.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/MessageTable.h"
#include "engine/bitmap/PixelFormat.h"
#include "engine/io/FileFormats.h"
#include "engine/metadata/IOParams.h"
#include "engine/viewbase/ViewBitmapClient.h"
#include "engine/viewbase/ViewLink.h"
#include "platform/controls/Components.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

class TAviFile;
class TBitmap;
class TFont;
class TMXORVBitmap;
class TMXORVIOThread;
class TMetafile;
class TReplacingFileStream;
struct TFormatFrame;

// Options of the save-parameters dialog. This system has no such dialog: they are kept for
// callers that set them and for an OnDoMxOrvkpralihat handler to read.
enum TIOMxOrvkpralihatParam : Byte { ioppDefaultLockPreview, ioppApplyButton };
using TIOMxOrvkpralihatParams = TSet<TIOMxOrvkpralihatParam, 8>;
// The unit of the dialogs' measures.
enum TMXORVDialogsMeasureUnit : Byte { ieduInches, ieduCm, ieduSelectableDefInches, ieduSelectableDefCm };
// A handler that sets Handled stands in for the save-parameters dialog.
using TMXORVDoMxOrvkpralihatEvent = std::function<void(TObject* Sender, bool& Handled)>;
// Would be raised with the dialog before it shows; with no dialog here it never is.
using TMXORVIOPreviewEvent = std::function<void(TObject* Sender, TObject* PreviewForm)>;
// An acquired picture arrives; a handler that sets Handled takes it, and the target stays.
using TMXORVAcquireBitmapEvent = std::function<void(TObject* Sender, TMXORVBitmap* ABitmap, bool& Handled)>;

// Print settings kept for callers; nothing here prints. Margins in inches; Position and Size
// are the layout codes a print routine reads (4: centred, 1: normal size); a Width or Height
// of -1 leaves that side to the picture.
struct TIOPrintPreviewParams {
  double MarginLeft = 1.0;
  double MarginTop = 1.0;
  double MarginRight = 1.0;
  double MarginBottom = 1.0;
  Byte Position = 4;
  Byte Size = 1;
  double Width = -1.0;
  double Height = -1.0;
  double Gamma = 1.0;
};

class TMxOrvkCoreMK : public TViewBitmapClient {
 public:
  explicit TMxOrvkCoreMK(TComponent* Owner);
  // Waits for the worker threads, then leaves the view's observers and frees an owned target.
  ~TMxOrvkCoreMK() override;

  TColor GetBackground();
  // Without a view, the component's own colour; an attached view keeps its colour.
  void SetBackground(TColor Color);
  bool NativePixelFormat() const { return params_->NativePixelFormat != 0; }
  void SetNativePixelFormat(bool Value) { params_->NativePixelFormat = Value; }
  Byte BWConversionMode() const { return bwConversionMode_; }
  void SetBWConversionMode(Byte Mode);
  // False without a target; true for an empty set or when the target's format is in the set.
  bool BitmapReady(TMXORVPixelFormats Formats = {});
  // After every load: refreshes the attached view, or posts MXM_UPDATE to it from a worker thread.
  void Update();
  // A resolution below 2 becomes the engine default.
  void ApplyDefaultDPI();
  // Loads resample a picture whose horizontal and vertical resolutions differ (AdjustDPI).
  bool AutoAdjustDPI() const { return autoAdjustDPI_; }
  void SetAutoAdjustDPI(bool Value) { autoAdjustDPI_ = Value; }
  // AdjustDPI resamples with a filter (24-bit) rather than by the nearest pixel.
  bool FilteredAdjustDPI() const { return filteredAdjustDPI_; }
  void SetFilteredAdjustDPI(bool Value) { filteredAdjustDPI_ = Value; }
  // Makes the record's two resolutions equal by resizing the picture along the side that is
  // not the longer one: Height x DpiX / DpiY when Height < Width, else Width x DpiY / DpiX
  // (truncated, at least 1), and both resolutions become the other side's. Nothing when they
  // are equal, either is 0 or less, or the target is empty; nor when the new size lies beyond
  // the readers' limits. The alpha channel follows by the nearest pixel. The record's size and
  // resolution are written without telling the view.
  void AdjustDPI();

  TIOParamsVals& Params() { return *params_; }
  // Set by readers and writers, and by the component, when the operation failed or is to stop;
  // any thread may set it while a worker runs.
  Byte Aborting() const { return aborting_; }
  void SetAborting(Byte Value) { aborting_ = Value; }

  TMsgLanguage MsgLanguage() const { return msgLanguage_; }
  void SetMsgLanguage(TMsgLanguage Value) { msgLanguage_ = Value; }
  // The save-parameters dialog's settings (see DoPreviews): stored for callers.
  TIOMxOrvkpralihatParams MxOrvkpralihatParams() const { return previewParams_; }
  void SetMxOrvkpralihatParams(TIOMxOrvkpralihatParams Value) { previewParams_ = Value; }
  bool SimplifiedParamsDialogs() const { return simplifiedDialogs_; }
  void SetSimplifiedParamsDialogs(bool Value) { simplifiedDialogs_ = Value; }
  TMXORVDialogsMeasureUnit DialogsMeasureUnit() const { return measureUnit_; }
  void SetDialogsMeasureUnit(TMXORVDialogsMeasureUnit Value) { measureUnit_ = Value; }
  // Owned; the setter copies the given font.
  TFont* PreviewFont() const { return previewFont_.get(); }
  void SetPreviewFont(const TFont* Font);
  TIOPrintPreviewParams& PrintPreviewParams() { return printPreview_; }
  // PCX, TIFF and JPEG data saved to a stream get a 12-byte header naming them and their length.
  bool StreamHeaders() const { return streamHeaders_; }
  void SetStreamHeaders(bool Value) { streamHeaders_ = Value; }
  bool AsyncMode() const { return asyncMode_; }
  void SetAsyncMode(bool Value) { asyncMode_ = Value; }

  // ---- events ----
  TMXORVProgressEvent OnProgress;
  TNotifyEvent OnFinishWork;
  TMXORVDoMxOrvkpralihatEvent OnDoMxOrvkpralihat;
  TMXORVIOPreviewEvent OnIOPreview;
  TMXORVAcquireBitmapEvent OnAcquireBitmap;
  virtual void DoProgress(TObject* Sender, Integer Percent);
  // Progress 100, then OnFinishWork (posted to the view's window from a worker thread).
  virtual void DoFinishWork();

  // ---- generic operations ----
  virtual void LoadFromFile(const std::string& FileName);
  // By content, without the extension check; unknown content goes to LoadFromFile.
  virtual void LoadFromFileAuto(const std::string& FileName);
  virtual void LoadFromFileFormat(const std::string& FileName, TMXORVFileType FileType);
  virtual void LoadFromBuffer(const void* Buffer, Integer Size, TMXORVFileType FileType);
  virtual void LoadFromStream(TStream& Stream);
  virtual void LoadFromStreamFormat(TStream& Stream, TMXORVFileType FileType);
  // Takes what Source (a component of its own target, without a view) loaded as a load of this
  // component: Source's picture moves into this target, which keeps its location, and Source's
  // target is left empty; the record and the aborting flag are copied; the attached view then
  // takes the resolution and is updated, and the finish event follows, as after a load. When
  // Source's target is empty (its read gave it no storage) this target and the view stay as
  // they were. Waits for both components' workers first.
  void TakeLoad(TMxOrvkCoreMK& Source);
  virtual void SaveToFile(const std::string& FileName);
  virtual void SaveToStream(TStream& Stream, TMXORVFileType FileType);
  // Parameter-only reads: the record is filled from the file's header as a load would fill it
  // (its reset, the reader, the resolution default), and nothing else changes: not the target,
  // its alpha channel, the view's picture nor the Background (the view hears the record's
  // resolution setters, as on every read); no progress event, one OnFinishWork at the end.
  // Workers still running are waited for first; the read itself stays on the calling thread. FileType ends as the type read, or 0 when the reader set Aborting or raised (the
  // exception is not passed on); a type with no reader here reads nothing. The file variants
  // set FileName unless the file could not be opened; the stream ones leave the stream where
  // the reader left it. ParamsFromFile finds the type by content and extension, which must
  // agree; ParamsFromStream by content.
  virtual void ParamsFromFile(const std::string& FileName);
  virtual void ParamsFromFileFormat(const std::string& FileName, TMXORVFileType FileType);
  virtual void ParamsFromStream(TStream& Stream);
  virtual void ParamsFromStreamFormat(TStream& Stream, TMXORVFileType FileType);
  // True while a parameter-only read runs: a reader with such a mode fills the record alone.
  // Readers without one decode into a stand-in target, which the read then drops.
  bool ReadingParamsOnly() const { return paramsOnly_; }
  // Writes the target, encoded as FileType through SaveToStream, to the text file Name:
  // mode 0 as Pascal source (a byte array named after the file), 1 as the lines of a C array
  // initializer after a "// Size=" comment, 2 as Base64 in lines of 76; mode 3 draws an
  // ie24RGB target as characters, one a pixel, darkest "W" to white " ". The picture is
  // encoded first: when that fails or gives no bytes, Aborting is set and no file is written,
  // as for a target without pixels (none, or freed) in any mode and for mode 3 of one that is
  // not ie24RGB. FileName becomes Name; other modes do nothing. The file replaces an existing
  // one only once it is whole.
  virtual void SaveToText(const std::string& Name, TMXORVFileType FileType, Integer Mode);

  // ---- acquisition and dialog hooks (nothing in this system acquires images) ----
  // A picture from an acquisition layer: nothing when there is no target; a handled
  // OnAcquireBitmap takes it. Otherwise Params gets the record, the target becomes a copy of
  // the picture (the record's Width and Height its size), AdjustDPI runs when AutoAdjustDPI is
  // on, and the view is updated.
  virtual void ReceiveAcquiredBitmap(TMXORVBitmap* Bitmap, TIOParamsVals*& Params);
  virtual void DoAcquireBitmap(TMXORVBitmap* ABitmap, bool& Handled);
  Integer AcquireFlag() const { return acquireFlag_; }
  virtual void ClearAcquireFlag() { acquireFlag_ = 0; }
  // The save-parameters dialog's hook. There is no built-in dialog: an OnDoMxOrvkpralihat
  // handler that sets Handled answers true; otherwise the answer is false and nothing changes.
  virtual bool DoPreviews(TMXORVDialogPages Pages);

  // Types 25 to 27; only the layers file (26) is read, into an attached view's layers.
  void LoadFromFileLayered(const std::string& FileName, TMXORVFileType FileType);
  void LoadFromStreamLayered(TStream& Stream, TMXORVFileType FileType);
  // Downloads the body of an "http://" address into memory and loads it by content. A failed
  // download, an address without a path or a body of unknown content sets Aborting and ends
  // with OnFinishWork; an OnProgress handler that sets Aborting stops the download, and no
  // further event follows. Without the web library: Aborting, no event.
  void LoadFromURL(const std::string& Url);
  // The proxy the downloads go through (empty: none), and the login it alone is given.
  std::string ProxyAddress;
  std::string ProxyUser;
  std::string ProxyPassword;

  // ---- per-format operations ----
  // The file saves write a temporary file beside the target and rename it over the target only
  // when the save succeeded, so a failed save leaves an existing file as it was.
  void LoadFromFilePNG(const std::string& FileName);
  void LoadFromStreamPNG(TStream& Stream);
  // The bitmap's alpha channel, unless every value is 255, is the mask of the PNG writer.
  void SaveToFilePNG(const std::string& FileName);
  void SaveToStreamPNG(TStream& Stream);
  void LoadFromFileJPEG(const std::string& FileName);
  void LoadFromStreamJPEG(TStream& Stream);
  void SaveToFileJPEG(const std::string& FileName);
  void SaveToStreamJPEG(TStream& Stream);
  // TIFF (engine/formats/tiff): the page TiffPageIndex; the loads answer the file's page count
  // (0 without a target or with a wrong stream header, -1 when handed to a worker thread). With
  // StreamHeaders the stream methods read and write the 12-byte header tagged "TIFF" before the
  // data (engine/io/StreamHeader.h); a headed load leaves the stream just past the data it names.
  Integer LoadFromFileTIFF(const std::string& FileName);
  Integer LoadFromStreamTIFF(TStream& Stream);
  Integer DoLoadTIFF(TStream& Stream, bool WithHeader);
  void SaveToFileTIFF(const std::string& FileName);
  void SaveToStreamTIFF(TStream& Stream);
  // GIF (engine/formats/gif): frames 0 to GifFrameIndex composed on the logical screen (a
  // negative index or one past the last frame: all of them); the loads answer the frame count
  // (-1 when handed to a worker thread). The component's Background becomes the file's
  // transparent colour, else its background colour (an attached view keeps its own). The file
  // save starts with Aborting 0, also when the file cannot be made.
  Integer LoadFromFileGIF(const std::string& FileName);
  Integer LoadFromStreamGIF(TStream& Stream);
  Integer DoLoadGIF(TStream& Stream);
  void SaveToFileGIF(const std::string& FileName);
  void SaveToStreamGIF(TStream& Stream);
  // The file is opened with writes by others denied; its name is set after the load.
  void LoadFromFilePSD(const std::string& FileName);
  void LoadFromStreamPSD(TStream& Stream);
  // Reads a PSD document into the target; with PsdLoadLayers its layers go into an attached
  // view, otherwise a one-layer document's transparency becomes the alpha channel.
  void DoLoadPSD(TStream& Stream);
  // With an attached view that keeps layers, the layers are flattened on the caller's thread
  // (once the workers still running are done) before a worker, if any, writes the document.
  void SaveToFilePSD(const std::string& FileName);
  void SaveToStreamPSD(TStream& Stream);
  // Writes the target as a PSD document. An attached view with layers is saved whole: its
  // layers as the document's layers, and as the merged image their picture at 100 % in the
  // format of layer 0's bitmap, made without anything of the view (zoom, scroll position,
  // background): pixels the layers leave transparent stay so, stored over white. The layers
  // themselves are not changed. A view with nothing to flatten (an empty picture) is refused:
  // Aborting, nothing written. Merged is that merged image, made already (MergedOfView); null
  // saves the target alone.
  void DoSavePSD(TStream& Stream, TMXORVBitmap* Merged);

  // BMP (engine/formats/bmp): 32-bit pixels carry alpha in their fourth byte when the record's
  // BmpUseAlpha is set, for reading and for writing. The workers do the work on a stream; the
  // file methods open or create the file around them.
  void LoadFromFileBMP(const std::string& FileName);
  void LoadFromStreamBMP(TStream& Stream);
  void DoLoadBMP(TStream& Stream);
  void SaveToFileBMP(const std::string& FileName);
  void SaveToStreamBMP(TStream& Stream);
  void DoSaveBMP(TStream& Stream);
  // PCX (engine/formats/pcx): with StreamHeaders the stream methods read and write the 12-byte
  // stream header tagged "PCX2" (StreamHeader.h): a headed save fills it in only when the writer
  // succeeded; a headed load leaves the stream just past the data, reads the older header of
  // four bytes beginning "PCX" whose data run to the stream's end, and refuses any other tag or
  // a length past the stream's end with Aborting 1 and nothing read.
  void LoadFromFilePCX(const std::string& FileName);
  void LoadFromStreamPCX(TStream& Stream);
  void DoLoadPCX(TStream& Stream, bool WithHeader);
  void SaveToFilePCX(const std::string& FileName);
  void SaveToStreamPCX(TStream& Stream);
  // DCX: page DcxPageIndex of the file; a save writes the picture as one page. The stream save
  // first empties the stream, whose first byte the page offsets count from.
  void LoadFromFileDCX(const std::string& FileName);
  void LoadFromStreamDCX(TStream& Stream);
  void DoLoadDCX(TStream& Stream);
  void SaveToFileDCX(const std::string& FileName);
  void SaveToStreamDCX(TStream& Stream);
  void DoSaveDCX(TStream& Stream);
  // TGA (engine/formats/tga): 32-bit pixels carry the alpha channel, read and written.
  void LoadFromFileTGA(const std::string& FileName);
  void LoadFromStreamTGA(TStream& Stream);
  void SaveToFileTGA(const std::string& FileName);
  void SaveToStreamTGA(TStream& Stream);
  // PBM, PGM and PPM (engine/formats/pxm): the file save keeps a 48-bit picture at 16 bits a
  // sample, the stream save writes it at 8.
  void LoadFromFilePXM(const std::string& FileName);
  void LoadFromStreamPXM(TStream& Stream);
  void SaveToFilePXM(const std::string& FileName);
  void SaveToStreamPXM(TStream& Stream);
  // WBMP (engine/formats/wbmp): black and white.
  void LoadFromFileWBMP(const std::string& FileName);
  void LoadFromStreamWBMP(TStream& Stream);
  void SaveToFileWBMP(const std::string& FileName);
  void SaveToStreamWBMP(TStream& Stream);
  // Icons and cursors (engine/formats/ico): the image of the record's IcoImageIndex
  // (CurImageIndex) with its transparency. An icon save writes the first n entries of IcoSizes
  // and IcoBitCounts, n counting the leading entries whose width is above 0 (at most 16).
  void LoadFromFileICO(const std::string& FileName);
  void LoadFromStreamICO(TStream& Stream);
  void SaveToFileICO(const std::string& FileName);
  void SaveToStreamICO(TStream& Stream);
  void LoadFromFileCUR(const std::string& FileName);
  void LoadFromStreamCUR(TStream& Stream);
  // Raw pixel data (engine/formats/raw) in the layout the record's Width, Height,
  // BitsPerSample and SamplesPerPixel give; the file load does nothing for an empty name.
  void LoadFromFileBMPRAW(const std::string& FileName);
  void LoadFromStreamBMPRAW(TStream& Stream);
  void DoLoadBMPRAW(TStream& Stream);
  // JPEG 2000 (engine/formats/jpeg2000): the JP2 file format and bare codestreams, each method
  // reading either (the reader tells them apart by their signature) and naming the type it is
  // for. DoLoadJpeg2000 is a worker without the finish event: its callers set FileType, update
  // the view when the target was given anything and end with OnFinishWork; the file loads have
  // Aborting 1 until the file is open. Saves are lossless; DoSaveJpeg2000's Format 0 writes the
  // JP2 file format, 1 a bare codestream, and leaves the finish event to its callers.
  void LoadFromFileJP2(const std::string& FileName);
  void LoadFromFileJ2K(const std::string& FileName);
  void LoadFromStreamJP2(TStream& Stream);
  void LoadFromStreamJ2K(TStream& Stream);
  void DoLoadJpeg2000(TStream& Stream);
  void SaveToFileJP2(const std::string& FileName);
  void SaveToFileJ2K(const std::string& FileName);
  void SaveToStreamJP2(TStream& Stream);
  void SaveToStreamJ2K(TStream& Stream);
  void DoSaveJpeg2000(TStream& Stream, Integer Format);
  // Camera RAW (engine/formats/cameraraw), developed with the record's Raw options. DoLoadRAW
  // goes to the registry's row for the extension "RAW": another type than camera RAW gets the
  // stream through LoadFromStreamFormat.
  void LoadFromFileRAW(const std::string& FileName);
  void LoadFromStreamRAW(TStream& Stream);
  void DoLoadRAW(TStream& Stream);
  // PostScript and PDF (engine/formats/pspdf): one page holding the target, with the record's
  // Ps and Pdf options. Nothing opens a document of several pages, so ClosePSFile and
  // ClosePDFFile find nothing to finish.
  void SaveToFilePS(const std::string& FileName);
  void SaveToStreamPS(TStream& Stream);
  void DoSavePS(TStream& Stream);
  void ClosePSFile();
  void SaveToFilePDF(const std::string& FileName);
  void SaveToStreamPDF(TStream& Stream);
  void DoSavePDF(TStream& Stream);
  void ClosePDFFile();

 private:
  // The JPEG 2000 loads' frame: the stream or the file read as Type. ReadJpeg2000 is
  // DoLoadJpeg2000, answering whether the target was given anything.
  void LoadJpeg2000Stream(TStream& Stream, TMXORVFileType Type);
  void LoadJpeg2000File(const std::string& FileName, TMXORVFileType Type);
  bool ReadJpeg2000(TStream& Stream);

 public:
  // AVI frames (platform/avi). OpenAVIFile opens the file's first video stream and answers its
  // frame count (also in AviFrameCount), 0 with Aborting set when the file cannot be opened or
  // its video not decoded. LoadFromAVIFrame loads frame Index of the open stream and sets
  // AviFrameDelay (milliseconds a frame; 0 when the stream's rate or scale is 0); a closed file
  // or an index past the last frame loads nothing, a frame that does not decode sets Aborting.
  // OpenAVIFile and CloseAVIFile wait for the worker threads first: they change what a worker
  // reading a frame uses.
  Integer OpenAVIFile(const std::string& FileName);
  void LoadFromAVIFrame(Integer Index);
  void CloseAVIFile();
  // Metafile import (platform/graphics/Metafile.h): the metafile drawn onto a 24-bit picture
  // filled with the background colour, at Width x Height (a negative side follows the other by
  // the metafile's own aspect; both negative, its own size; no side above 16000, none below 1).
  // WithAlpha gives alpha 0 where a second drawing on the key colour red 3, green 2, blue 1
  // left that colour. Width or Height 0 returns at once; a zero size, or records that stop
  // at a damaged one, set Aborting (what was drawn stays). ImportMetafile raises no finish event;
  // the file import does, also when the file cannot be read (Aborting 1, the exception goes on).
  void ImportMetafile(TMetafile& Metafile, Integer Width, Integer Height, bool WithAlpha);
  void ImportMetafileFromFile(const std::string& FileName, Integer Width, Integer Height, bool WithAlpha);

  // ---- worker threads ----
  // The operations handed to worker threads run one after another, in the order they were
  // started, each holding the attached view's image while it runs. With PsdLoadLayers on and
  // a view that keeps layers, operations stay on the caller's thread.
  bool InIOThread();
  // Returns once no worker thread is left, waiting without using the processor. AbortFirst
  // sets Aborting first and drops the operations that have not begun. On one of the
  // component's own worker threads it waits for nothing: that would wait for itself.
  void WaitForIOThreads(bool AbortFirst);

 protected:
  // Takes the view's resolution.
  void ViewBitmapsChanged() override;
  // Stops the workers and waits for them: they must be done with the view's image.
  void ViewGoing() override;

 private:
  friend class TMXORVIOThread;

  // Hands Call to a worker thread when the asynchronous rule applies; true when it did.
  // Otherwise the operation runs on the caller's thread, and the workers still running end
  // first: they may be writing the target, the record or the view's layers. Operations that
  // never go to a worker wait for them themselves (WaitForIOThreads, which returns at once on
  // one of the component's own workers).
  bool StartAsync(std::function<void()> Call);
  // Runs Body and then DoFinishWork, also when Body raises (the exception then goes on).
  template <class F>
  void WithFinish(F Body) {
    try {
      Body();
    } catch (...) {
      DoFinishWork();
      throw;
    }
    DoFinishWork();
  }
  // Runs Read, a reader into the target, on fresh storage (the old alpha channel goes with it).
  // False when the reader refused the file before giving the target storage: the target is as it
  // was, and the caller leaves it and the view alone.
  bool ReadIntoTarget(const std::function<void()>& Read);
  TMXORVProgressRec NewProgressRec();
  // LoadFromStream; false when it left the stream alone (content it does not load).
  bool TryLoadFromStream(TStream& Stream);
  // Dispatch of a built-in file type to its per-format method; false for a type whose reader
  // this engine does not have.
  bool LoadBuiltInFile(const std::string& FileName, TMXORVFileType FileType);
  bool LoadBuiltInStream(TStream& Stream, TMXORVFileType FileType);
  // LoadFromFile of an ".avi" name: frame ImageIndex of the file, without resetting the record.
  void LoadAviFile(const std::string& FileName);
  // The view hears the record's resolution.
  void PassDpiToView();
  // The reader of a parameter-only read: the type's stream load in parameter-only mode, or a
  // registered format's read routine.
  void ReadParams(TStream& Stream, TMXORVFileType FileType, bool FromStream);
  // Runs Read on the stream, or, for a format with a stream header, on the data behind it; false
  // when the header refused them (Aborting 1, nothing read).
  bool ReadLocated(TStream& Stream, const TFormatFrame& Format, const std::function<void(TStream&)>& Read);
  // The frame's step of a parameter-only read: the reader on a stand-in target, then the
  // format's resolution default.
  Integer ReadParamsInFrame(TStream& Stream, const TFormatFrame& Format);
  // The frame of a load through a registered format's read routine.
  void LoadThroughRegistry(TStream& Stream, TMXORVFileType FileType, const std::string& FileName);
  // The attached view's layers flattened for a PSD document (see DoSavePSD), after waiting for
  // the workers; null without a view that keeps layers. A failure sets Aborting, ends the
  // operation with the finish event and raises.
  std::shared_ptr<TMXORVBitmap> MergedOfView();

  // The frame of the per-format methods (CoreFrame.cpp; FormatFrame.h describes a format).
  // Each starts with the asynchronous test and hands the same call to a worker when it holds
  // (the Integer ones then answer -1). A load worker reads a stream into the target and ends
  // with DoFinishWork; the wrapped file load opens the file around it (a file that cannot be
  // opened raises without the event) and names it afterwards; the self-contained file load
  // starts with Aborting 1 and opens the file inside its frame. The save worker writes the
  // target to a stream; the wrapped file save creates the file around it, the self-contained
  // one inside its frame; both replace an existing file only when the save succeeded.
  Integer LoadWorker(TStream& Stream, const TFormatFrame& Format);
  Integer LoadStreamFramed(TStream& Stream, const TFormatFrame& Format);
  Integer LoadFileWrapped(const std::string& FileName, const TFormatFrame& Format);
  void LoadFileSelfContained(const std::string& FileName, const TFormatFrame& Format);
  // Steps of every load after the reader's record is reset: reading, resolution and alpha.
  // Read says whether the target was given anything (see TFormatFrame::KeepTargetUntilRead).
  Integer ReadInFrame(TStream& Stream, const TFormatFrame& Format, bool FileLoad, bool& Read);
  void SaveWorker(TStream& Stream, const TFormatFrame& Format, TReplacingFileStream* File);
  void SaveStreamFramed(TStream& Stream, const TFormatFrame& Format);
  // AbortingFirst: Aborting is 1 until the worker begins (it stays 1 when the file cannot be made).
  void SaveFileWrapped(const std::string& FileName, const TFormatFrame& Format, bool AbortingFirst);
  // AbortingFirst: Aborting is 1 until the file is made (else 0 from the start).
  void SaveFileSelfContained(const std::string& FileName, const TFormatFrame& Format, bool AbortingFirst = true);
  // Formats that want it get an ie24RGB target unless it is ie24RGB or ie1g; it stays so.
  void PrepareForWrite(const TFormatFrame& Format);
  // Runs Write on a temporary file beside FileName and puts it in FileName's place when Write
  // ends without Aborting; a failure sets Aborting and leaves an existing file as it was.
  void WriteReplacing(const std::string& FileName, const std::function<void(TStream&)>& Write);

  TColor background_ = 0;
  TMsgLanguage msgLanguage_ = msSystem;
  TIOMxOrvkpralihatParams previewParams_;
  bool simplifiedDialogs_ = true;
  TMXORVDialogsMeasureUnit measureUnit_ = ieduInches;
  std::unique_ptr<TFont> previewFont_;
  TIOPrintPreviewParams printPreview_;
  Integer acquireFlag_ = 0;
  bool paramsOnly_ = false;
  bool streamHeaders_ = false;
  bool asyncMode_ = false;
  bool autoAdjustDPI_ = false;
  bool filteredAdjustDPI_ = false;
  Byte bwConversionMode_ = 1;
  std::unique_ptr<TIOParamsVals> params_;
  TAbortingByte aborting_{0};
  // The live worker threads in start order; the first one runs, the others wait for their turn.
  std::vector<TMXORVIOThread*> threads_;
  std::mutex threadLock_;
  std::condition_variable threadsChanged_;
  // The open AVI file's video stream, when there is one.
  std::unique_ptr<TAviFile> avi_;
};
