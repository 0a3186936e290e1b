// TGDIPPicture (unit VorGDIPicture): a picture that keeps the complete bytes
// of an image file and decodes them with the antialiased drawing layer at
// every measure and every draw; no decoded image is kept. Bitmap files are
// drawn through the platform bitmap, unscaled, with their bottom-left pixel's
// colour transparent; every other format is scaled into the rectangle.
//
// Its stored form ("Data", ReadData/WriteData) is exactly the file's bytes.
// Width and Height stay 0 x 0 until UpdateImageSize or a draw of a non-bitmap
// picture measures them, so a picture read from stored data draws nothing
// through TCanvas::Draw before it is measured. Bytes that do not decode give
// 0 x 0 and draw nothing.
#pragma once

#include <string>

#include "platform/graphics/Graphic.h"
#include "platform/rtl/Streams.h"

class TGDIPPicture : public TGraphic {
 public:
  TGDIPPicture() = default;

  // From nullptr (cleared: OnChange, then OnClear), another TGDIPPicture (its
  // bytes), a TBitmap (as a bitmap file) or a TPicture's graphic (as the
  // graphic saves itself). Any other source leaves the picture empty without
  // an event. The picture itself is left as it is.
  void Assign(const TPersistent* source) override;
  void Draw(TCanvas* canvas, const TRect& rect) override;
  bool Empty() const override { return empty_; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  // The size comes from the bytes only: setting it does nothing.
  void SetWidth(int) override {}
  void SetHeight(int) override {}

  // The whole file; OnClear, then OnChange. A file that cannot be read leaves
  // the picture empty, raises nothing and no event.
  void LoadFromFile(const std::string& fileName) override;
  // The whole stream from its start (not empty even for no bytes); OnChange.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  // Stored data: the bytes only, no event and no measuring.
  void ReadData(TStream& stream) override;
  void WriteData(TStream& stream) const override;

  // Measures the picture from its bytes; false when it is empty or holds no
  // bytes. Memory for the decoded image that cannot be had raises Exception
  // "Could not allocate memory for image" and keeps the bytes.
  bool UpdateImageSize();
  std::int64_t DataSize() const { return std::int64_t(data_.Size()); }

  TNotifyEvent OnClear;

 private:
  void TakeBytes(TStream& source);

  mutable TMemoryStream data_;
  bool empty_ = true;
  int width_ = 0;
  int height_ = 0;
};
