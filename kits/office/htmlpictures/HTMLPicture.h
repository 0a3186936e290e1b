// THTMLPicture (unit MxVorPictureContainer): a graphic that keeps the bytes
// of an image file and draws them through the platform's OLE picture loader
// (BMP, JPEG, GIF, ICO), showing one frame of an animated GIF; and
// TDownLoadThread, the thread started for a picture named by a web address,
// whose work is empty.
//
// Bytes that the loader refuses raise Exception "Could not load image.
// Invalid format" from LoadFromStream, stored data, Assign and SetFrame, and
// leave a picture that measures 0 x 0 and draws nothing; LoadFromFile
// swallows every failure and leaves the picture empty. Width and Height are
// pixels at 96 per inch; an unstretched draw takes the canvas's resolution.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Graphic.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Threads.h"

class TOlePicture;

using TDownloadErrorEvent = std::function<void(TObject* sender, const std::string& err)>;
using TDownloadCompleteEvent = std::function<void(TObject* sender)>;
using TDownloadCancelEvent = std::function<void(TObject* sender, bool& cancel)>;
using TDownloadProgressEvent = std::function<void(TObject* sender, std::uint32_t size, std::uint32_t totalSize)>;

class THTMLPicture : public TGraphic {
 public:
  THTMLPicture();
  ~THTMLPicture() override;

  // Empties the picture and starts its frame count afresh (SetFrame(1), so
  // bytes still held decode once more), then takes a THTMLPicture's Stretch,
  // Frame, SourceID and bytes (decoded; OnChange), or for nullptr drops the
  // bytes. Other sources change nothing more.
  void Assign(const TPersistent* source) override;
  // Nothing when empty or undecoded. Stretched into rect, or else at the
  // picture's size on the canvas's resolution from rect's top-left.
  void Draw(TCanvas* canvas, const TRect& rect) override;
  bool Empty() const override { return isEmpty_; }
  int Width() const override;
  int Height() const override;
  // The size comes from the bytes only.
  void SetWidth(int) override {}
  void SetHeight(int) override {}

  // Takes the file's bytes and decodes them (OnChange); a missing file or
  // bytes that do not decode leave the picture empty and raise nothing.
  void LoadFromFile(const std::string& fileName) override;
  // Takes the stream's whole content, decodes it (failures raise) and raises OnChange.
  void LoadFromStream(TStream& stream) override;
  // The bytes as they came.
  void SaveToStream(TStream& stream) const override;

  bool GetStretch() const { return stretch_; }
  void SetStretch(bool value) { stretch_ = value; }
  // The GIF frame shown, from 1. Setting it decodes the bytes held again when
  // that can change the picture (none decoded, or another frame of an animated
  // GIF) and raises OnFrameChange.
  int Frame() const { return frame_; }
  void SetFrame(int value);
  // Offsets of the shown frame inside the animation, and the animation's
  // screen size (0 for pictures that are no animated GIF).
  std::uint16_t FrameLeft() const { return frameLeft_; }
  std::uint16_t FrameTop() const { return frameTop_; }
  std::uint16_t AnimationWidth() const { return animationWidth_; }
  std::uint16_t AnimationHeight() const { return animationHeight_; }
  // The animation's screen size when there is one, else Width and Height; 0
  // while nothing is decoded.
  int DisplayWidth() const;
  int DisplayHeight() const;

  // Where the picture came from; the cache finds pictures by it.
  const std::string& SourceID() const { return sourceID_; }
  const std::string& DownloadURL() const { return downloadURL_; }
  bool Asynchronous() const { return asynchronous_; }
  void SetAsynchronous(bool value) { asynchronous_ = value; }
  bool DownloadBusy() const { return downloadBusy_; }

  // "RES://NAME" (any case) loads the program's RCDATA resource NAME, and
  // "FILE://PATH" the file; both keep the location as SourceID. Any other
  // location loads nothing: synchronously it only becomes SourceID and
  // DownloadURL; asynchronously the first one starts a TDownLoadThread that
  // does nothing and leaves DownloadBusy set, so later ones are ignored.
  void LoadFromLocation(const std::string& location);
  // Loads the RCDATA resource of that name through LoadFromStream; nothing
  // when there is none.
  void LoadFromRCData(HINSTANCE instance, const std::string& name);

  // True when the bytes are at least 5 long and start "GIF8".
  bool HasGifSignature() const;
  // The frames of a GIF, counted once and kept until other bytes come
  // (Assign, LoadFromFile, LoadFromStream): graphic control extensions of 4
  // bytes directly followed by an image descriptor. -1 for bytes that are no
  // GIF (not kept).
  int CountGifFrames();

  TNotifyEvent OnFrameChange;
  // Kept for whoever sets them; no download ever raises them.
  TDownloadErrorEvent OnDownLoadError;
  TDownloadCompleteEvent OnDownLoadComplete;
  TDownloadCancelEvent OnDownLoadCancel;
  TDownloadProgressEvent OnDownLoadProgress;

 protected:
  // Hands the loader the bytes (for an animated GIF: everything before the
  // first frame, then the chosen frame onwards) and keeps its picture.
  virtual void DecodeImage();

 private:
  void TakeBytes(const std::uint8_t* data, std::size_t size);
  std::vector<std::uint8_t> CutGifFrame();

  mutable TMemoryStream imageData_;
  bool isEmpty_ = true;
  std::unique_ptr<TOlePicture> olePicture_;
  std::string sourceID_;
  std::string downloadURL_;
  bool asynchronous_ = true;
  bool downloadBusy_ = false;
  bool stretch_ = false;
  int frame_ = 1;
  int frameCount_ = -1;
  std::uint16_t frameLeft_ = 0;
  std::uint16_t frameTop_ = 0;
  std::uint16_t animationWidth_ = 0;
  std::uint16_t animationHeight_ = 0;
};

// Started, freeing itself, for a picture named by a web address; its work is
// empty, so it ends at once and touches nothing.
class TDownLoadThread : public TThread {
 public:
  explicit TDownLoadThread(THTMLPicture* picture);

 protected:
  void Execute() override {}

 private:
  [[maybe_unused]] THTMLPicture* picture_;
};
