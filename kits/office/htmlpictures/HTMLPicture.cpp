#include "kits/office/htmlpictures/HTMLPicture.h"

#include <cstring>
#include <new>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"
#include "platform/pictureloader/OlePicture.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Width and Height report pixels at this resolution.
constexpr int kPixelsPerInch = 96;
constexpr int kHimetricPerInch = 2540;

// Reads a little-endian 16-bit value, the byte order of GIF header fields.
std::uint16_t Word16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

// A graphic control extension with 4 data bytes directly followed by an image descriptor.
bool FrameStartsAt(const std::uint8_t* data, std::size_t size, std::size_t j) {
  // In the GIF format, 0x21 0xF9 0x04 opens a graphic control extension, and 0x2C eight bytes on
  // is the image separator. The bound check comes before the reads past j.
  return data[j] == 0x21 && j + 9 < size && data[j + 1] == 0xF9 && data[j + 2] == 0x04 && data[j + 8] == 0x2C;
}

}  // namespace

THTMLPicture::THTMLPicture() = default;
THTMLPicture::~THTMLPicture() = default;

void THTMLPicture::TakeBytes(const std::uint8_t* data, std::size_t size) {
  imageData_.Clear();
  imageData_.WriteBuffer(data, std::int64_t(size));
  imageData_.SetPosition(0);
}

void THTMLPicture::Assign(const TPersistent* source) {
  // Resets before copying. A null source also empties the bytes, and a source of another type
  // leaves the picture marked empty.
  isEmpty_ = true;
  olePicture_.reset();
  frameCount_ = -1;
  SetFrame(1);
  if (!source) {
    imageData_.Clear();
    return;
  }
  auto* other = dynamic_cast<const THTMLPicture*>(source);
  if (!other) return;
  stretch_ = other->stretch_;
  frame_ = other->frame_;
  sourceID_ = other->sourceID_;
  // Assigning to itself keeps the bytes but still decodes them again.
  if (other != this) TakeBytes(other->imageData_.Memory(), std::size_t(other->imageData_.Size()));
  isEmpty_ = false;
  DecodeImage();
  Changed();
}

void THTMLPicture::Draw(TCanvas* canvas, const TRect& rect) {
  if (isEmpty_ || !olePicture_) return;
  const int hmWidth = olePicture_->HimetricWidth(), hmHeight = olePicture_->HimetricHeight();
  if (stretch_) {
    // Stretched: the picture fills rect, drawn from its bottom edge with a negative height.
    olePicture_->Render(canvas, rect.Left, rect.Bottom, rect.Right - rect.Left, -(rect.Bottom - rect.Top), 0, 0,
                        hmWidth, hmHeight);
    return;
  }
  // Unstretched: the picture keeps its native size at the device resolution, and rect gives only
  // the top-left corner. Example: 5080 himetric at 96 dpi gives 192 pixels.
  const int w = MulDiv(hmWidth, GetDeviceCaps(canvas, LOGPIXELSX), kHimetricPerInch);
  const int h = MulDiv(hmHeight, GetDeviceCaps(canvas, LOGPIXELSY), kHimetricPerInch);
  olePicture_->Render(canvas, rect.Left, rect.Top, w, h, 0, hmHeight, hmWidth, -hmHeight);
}

int THTMLPicture::Width() const {
  // Always at 96 dpi, whatever the device. Example: 2540 himetric gives 96 pixels, and no picture
  // gives 0.
  return olePicture_ ? MulDiv(olePicture_->HimetricWidth(), kPixelsPerInch, kHimetricPerInch) : 0;
}

int THTMLPicture::Height() const {
  return olePicture_ ? MulDiv(olePicture_->HimetricHeight(), kPixelsPerInch, kHimetricPerInch) : 0;
}

int THTMLPicture::DisplayWidth() const {
  if (!olePicture_) return 0;
  // The GIF logical screen size that CutGifFrame read takes precedence when it is non-zero.
  return animationWidth_ ? animationWidth_ : Width();
}

int THTMLPicture::DisplayHeight() const {
  if (!olePicture_) return 0;
  return animationHeight_ ? animationHeight_ : Height();
}

void THTMLPicture::LoadFromFile(const std::string& fileName) {
  // The frames counted were the old bytes'.
  frameCount_ = -1;
  try {
    imageData_.LoadFromFile(fileName);
    isEmpty_ = false;
    DecodeImage();
    Changed();
  } catch (...) {
    // A picture named in a caption that does not load (a folder, a file too large to hold) stays empty.
    isEmpty_ = true;
  }
}

void THTMLPicture::LoadFromStream(TStream& stream) {
  frameCount_ = -1;
  // The whole stream is copied from its start. A decode failure propagates from here.
  stream.SetPosition(0);
  imageData_.Clear();
  imageData_.CopyFrom(stream, stream.Size());
  imageData_.SetPosition(0);
  isEmpty_ = false;
  DecodeImage();
  Changed();
}

void THTMLPicture::SaveToStream(TStream& stream) const {
  stream.WriteBuffer(imageData_.Memory(), std::int64_t(imageData_.Size()));
}

void THTMLPicture::SetFrame(int value) {
  // Only an animated GIF shows another picture for another frame.
  const bool kept = olePicture_ && (value == frame_ || CountGifFrames() <= 0);
  frame_ = value;
  // With no bytes, the frame is stored but nothing is decoded and the handler is not called.
  if (imageData_.Size() == 0) return;
  if (!kept) DecodeImage();
  if (OnFrameChange) OnFrameChange(this);
}

void THTMLPicture::LoadFromLocation(const std::string& location) {
  const std::string upper = UpperCase(location);
  // The prefix is matched ignoring case. The remainder keeps its original case.
  if (upper.starts_with("RES://")) {
    sourceID_ = location;
    const std::string name = location.substr(6);
    if (!name.empty()) LoadFromRCData(HInstance, name);
  } else if (upper.starts_with("FILE://")) {
    sourceID_ = location;
    const std::string path = location.substr(7);
    if (!path.empty()) LoadFromFile(path);
  } else if (!asynchronous_) {
    downloadURL_ = location;
    sourceID_ = location;
  } else if (!downloadBusy_) {
    downloadURL_ = location;
    downloadBusy_ = true;
    // The thread frees itself when it ends, so the pointer is not kept.
    new TDownLoadThread(this);
  }
}

void THTMLPicture::LoadFromRCData(HINSTANCE instance, const std::string& name) {
  // A missing resource leaves the picture as it was.
  if (!FindResource(instance, name, RT_RCDATA)) return;
  TResourceStream stream(instance, name, RT_RCDATA);
  LoadFromStream(stream);
}

bool THTMLPicture::HasGifSignature() const {
  return imageData_.Size() >= 5 && std::memcmp(imageData_.Memory(), "GIF8", 4) == 0;
}

int THTMLPicture::CountGifFrames() {
  if (frameCount_ != -1) return frameCount_;
  // A non-GIF gives -1, which is not cached. A count stays cached until a load resets frameCount_
  // to -1.
  if (!HasGifSignature()) return -1;
  const std::uint8_t* data = imageData_.Memory();
  const std::size_t size = std::size_t(imageData_.Size());
  int count = 0;
  for (std::size_t j = 0; j < size; ++j)
    if (FrameStartsAt(data, size, j)) ++count;
  frameCount_ = count;
  return count;
}

std::vector<std::uint8_t> THTMLPicture::CutGifFrame() {
  const std::uint8_t* data = imageData_.Memory();
  const std::size_t size = std::size_t(imageData_.Size());
  // The GIF logical screen width and height follow the 6-byte signature.
  animationWidth_ = Word16(data + 6);
  animationHeight_ = Word16(data + 8);
  std::vector<std::uint8_t> cut;
  cut.reserve(size);
  int k = 1;
  bool skip = false;
  for (std::size_t j = 0; j < size; ++j) {
    if (FrameStartsAt(data, size, j)) {
      // The descriptor's left and top, when the file holds both.
      if (frame_ == k && j + 12 < size) {
        frameLeft_ = Word16(data + j + 9);
        frameTop_ = Word16(data + j + 11);
      }
      ++k;
      // Marker bytes belong to their own frame. Example with frame_ 3: markers one and two set
      // skip, and marker three clears it, so the header, frame 3 and the frames after it are kept.
      skip = frame_ >= k;
    }
    if (!skip) cut.push_back(data[j]);
  }
  return cut;
}

void THTMLPicture::DecodeImage() {
  // No picture outlives the bytes or frame it was decoded from, even when this decode fails.
  olePicture_.reset();
  std::vector<std::uint8_t> block;
  try {
    frameLeft_ = frameTop_ = animationWidth_ = animationHeight_ = 0;
    if (HasGifSignature() && CountGifFrames() > 0) {
      block = CutGifFrame();
    } else {
      block.assign(imageData_.Memory(), imageData_.Memory() + imageData_.Size());
    }
  } catch (const std::bad_alloc&) {
    throw Exception("Could not allocate memory for image");
  }
  olePicture_ = OleLoadPicture(block.data(), block.size());
  // When decoding fails, olePicture_ stays null and the exception propagates.
  if (!olePicture_) throw Exception("Could not load image. Invalid format");
}

TDownLoadThread::TDownLoadThread(THTMLPicture* picture) : picture_(picture) {
  // The thread frees itself on termination and starts at once.
  SetFreeOnTerminate(true);
  Start();
}
