/*
 * Keeps an image file's bytes in a memory stream and decodes them afresh for each measure and
 * draw. Loading and Assign replace the bytes through TakeBytes, then set empty_, measure through
 * UpdateImageSize and raise events; ReadData only takes the bytes. Draw sends bitmap files through
 * TBitmap and every other format through the antialiased graphics layer.
 */
#include "kits/office/pictures/GDIPPicture.h"

#include <memory>
#include <new>

#include "platform/gdiplus/GPGraphics.h"
#include "platform/gdiplus/GPImage.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

namespace {
// The picture's bytes decoded in place, without a copy. A failed decode is a
// 0 x 0 image; only memory that cannot be had is an error.
std::unique_ptr<TGPImage> Decode(const std::uint8_t* data, std::int64_t size) {
  try {
    return std::make_unique<TGPImage>(data, std::size_t(size));
  } catch (const std::bad_alloc&) {
    throw Exception("Could not allocate memory for image");
  }
}
}  // namespace

void TGDIPPicture::TakeBytes(TStream& source) {
  data_.Clear();
  // A count of 0 makes CopyFrom take the whole source stream from its start.
  data_.CopyFrom(source, 0);
}

void TGDIPPicture::Assign(const TPersistent* source) {
  if (source == this) return;
  // Set first so a source of no recognised kind ends empty; the picture branch recomputes it from
  // the byte count.
  empty_ = true;
  if (!source) {
    data_.Clear();
    Changed();
    if (OnClear) OnClear(this);
    return;
  }
  const TGraphic* graphic = nullptr;
  if (auto* picture = dynamic_cast<const TGDIPPicture*>(source)) {
    data_.Clear();
    data_.WriteBuffer(picture->data_.Memory(), picture->DataSize());
    data_.SetPosition(0);
    empty_ = DataSize() == 0;
    Changed();
  } else if (auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
    graphic = bitmap;
  } else if (auto* container = dynamic_cast<const TPicture*>(source)) {
    graphic = container->Graphic();
  }
  if (graphic) {
    TMemoryStream file;
    graphic->SaveToStream(file);
    TakeBytes(file);
    empty_ = false;
    Changed();
  }
  // Every non-null source is measured here, a copied TGDIPPicture included; an empty result leaves
  // width and height as they were.
  UpdateImageSize();
}

void TGDIPPicture::LoadFromFile(const std::string& fileName) {
  try {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    TakeBytes(file);
    empty_ = false;
    if (OnClear) OnClear(this);
    UpdateImageSize();
    Changed();
  } catch (const std::exception&) {
    // Any std::exception from opening, copying or measuring lands here; bytes already taken are
    // not cleared, but the picture reports empty.
    empty_ = true;
  }
}

void TGDIPPicture::LoadFromStream(TStream& stream) {
  TakeBytes(stream);
  empty_ = false;
  UpdateImageSize();
  Changed();
}

void TGDIPPicture::SaveToStream(TStream& stream) const { stream.WriteBuffer(data_.Memory(), DataSize()); }

void TGDIPPicture::ReadData(TStream& stream) {
  TakeBytes(stream);
  empty_ = false;
}

void TGDIPPicture::WriteData(TStream& stream) const { SaveToStream(stream); }

bool TGDIPPicture::UpdateImageSize() {
  if (empty_ || DataSize() == 0) return false;
  std::unique_ptr<TGPImage> image = Decode(data_.Memory(), DataSize());
  width_ = int(image->GetWidth());
  height_ = int(image->GetHeight());
  return true;
}

void TGDIPPicture::Draw(TCanvas* canvas, const TRect& rect) {
  if (empty_ || DataSize() == 0 || !canvas) return;
  std::unique_ptr<TGPImage> image = Decode(data_.Memory(), DataSize());
  TImageFormat format = ImageFormatUndefined;
  image->GetRawFormat(&format);
  if (format == ImageFormatBMP) {
    TBitmap bitmap;
    // data_ is read from its current position, so it is rewound before the bitmap loads the whole
    // file.
    data_.SetPosition(0);
    try {
      bitmap.LoadFromStream(data_);
    } catch (const EInvalidGraphic&) {
      return;  // a file the bitmap refuses draws nothing, as undecodable bytes do
    }
    bitmap.SetTransparentMode(tmAuto);
    bitmap.SetTransparent(true);
    canvas->Draw(rect.Left, rect.Top, &bitmap);
    return;
  }
  // Non-bitmap draws refresh the size, which is how a picture read through ReadData gets measured.
  width_ = int(image->GetWidth());
  height_ = int(image->GetHeight());
  TGPGraphics graphics(canvas);
  graphics.DrawImage(image.get(), rect.Left, rect.Top, rect.Width(), rect.Height());
}
