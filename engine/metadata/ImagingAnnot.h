// TIFF imaging annotations (the Wang annotation tag): a list of marks, each with its 164-byte
// attribute record and, by mark type, points, a text or a bitmap; and their block format.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Types.h"

class TIOParamsVals;
class TMXORVBitmap;

class TMXORVImagingObject : public TObject {
 public:
  TMXORVImagingObject();
  ~TMXORVImagingObject() override;
  // The first 32-bit word of the attributes.
  Integer MarkType() const;

  std::array<Byte, 164> Attributes{};
  std::vector<TPoint> Points;
  Integer PointCount() const { return Integer(Points.size()); }
  std::string Text;
  std::unique_ptr<TMXORVBitmap> Bitmap;
};

class TMXORVImagingAnnot : public TObject {
 public:
  explicit TMXORVImagingAnnot(TIOParamsVals* Owner) : owner_(Owner) {}
  void Clear() { Objects.clear(); }
  // Copies every object of Source with its attributes, points, text and bitmap.
  void Assign(const TMXORVImagingAnnot* Source);
  // Reading ends at the last complete block; what was read stays.
  void LoadFromBuffer(const Byte* Buffer, Integer Size);
  // Empty when there are no objects.
  void SaveToBuffer(std::vector<Byte>& Buffer) const;

  TIOParamsVals* Owner() const { return owner_; }
  // Cleared by LoadFromBuffer.
  Byte Modified = 0;
  std::vector<std::unique_ptr<TMXORVImagingObject>> Objects;

 private:
  TIOParamsVals* owner_;
};
