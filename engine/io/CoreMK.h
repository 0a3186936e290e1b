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
#include "engine/metadata/IOParams.h"
#include "engine/viewbase/ViewBitmapClient.h"
#include "engine/viewbase/ViewLink.h"
#include "platform/controls/Components.h"
#include "platform/rtl/Streams.h"

class TBitmap;
class TMXORVBitmap;
class TMXORVIOThread;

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

  TIOParamsVals& Params() { return *params_; }
  // Set by readers and writers, and by the component, when the operation failed or is to stop;
  // any thread may set it while a worker runs.
  Byte Aborting() const { return aborting_; }
  void SetAborting(Byte Value) { aborting_ = Value; }

  TMsgLanguage MsgLanguage() const { return msgLanguage_; }
  void SetMsgLanguage(TMsgLanguage Value) { msgLanguage_ = Value; }
  // PCX, TIFF and JPEG data saved to a stream get a 12-byte header naming them and their length.
  bool StreamHeaders() const { return streamHeaders_; }
  void SetStreamHeaders(bool Value) { streamHeaders_ = Value; }
  bool AsyncMode() const { return asyncMode_; }
  void SetAsyncMode(bool Value) { asyncMode_ = Value; }

  // ---- events ----
  TMXORVProgressEvent OnProgress;
  TNotifyEvent OnFinishWork;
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
  virtual void SaveToFile(const std::string& FileName);
  virtual void SaveToStream(TStream& Stream, TMXORVFileType FileType);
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
  // The file is opened with writes by others denied; its name is set after the load.
  void LoadFromFilePSD(const std::string& FileName);
  void LoadFromStreamPSD(TStream& Stream);
  // Reads a PSD document into the target; with PsdLoadLayers its layers go into an attached
  // view, otherwise a one-layer document's transparency becomes the alpha channel.
  void DoLoadPSD(TStream& Stream);
  void SaveToFilePSD(const std::string& FileName);
  void SaveToStreamPSD(TStream& Stream);
  // Writes the target as a PSD document. An attached view with layers is saved whole: its
  // layers as the document's layers, flattened into a picture in memory in the format of layer
  // 0's bitmap as the merged image; the layers themselves are not changed.
  void DoSavePSD(TStream& Stream);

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
  TMXORVProgressRec NewProgressRec();
  // LoadFromStream; false when it left the stream alone (content it does not load).
  bool TryLoadFromStream(TStream& Stream);
  // Dispatch of a built-in file type to its per-format method; false for a type whose reader
  // this engine does not have.
  bool LoadBuiltInFile(const std::string& FileName, TMXORVFileType FileType);
  bool LoadBuiltInStream(TStream& Stream, TMXORVFileType FileType);
  // The view hears the record's resolution.
  void PassDpiToView();
  // The frame of a load through a registered format's read routine.
  void LoadThroughRegistry(TStream& Stream, TMXORVFileType FileType, const std::string& FileName);
  // The marker list brought up to date with the IPTC records, EXIF block and XMP packet.
  void PrepareJpegMarkers();
  // Runs Write on a temporary file beside FileName and puts it in FileName's place when Write
  // ends without Aborting; a failure sets Aborting and leaves an existing file as it was.
  void WriteReplacing(const std::string& FileName, const std::function<void(TStream&)>& Write);

  TColor background_ = 0;
  TMsgLanguage msgLanguage_ = msSystem;
  bool streamHeaders_ = false;
  bool asyncMode_ = false;
  Byte bwConversionMode_ = 1;
  std::unique_ptr<TIOParamsVals> params_;
  TAbortingByte aborting_{0};
  // The live worker threads in start order; the first one runs, the others wait for their turn.
  std::vector<TMXORVIOThread*> threads_;
  std::mutex threadLock_;
  std::condition_variable threadsChanged_;
};
