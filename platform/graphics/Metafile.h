// Windows metafiles as a picture: WMF (with or without the placeable header) and EMF, loaded
// whole, sized and played record by record onto a canvas (MetafilePlayer.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/graphics/Graphic.h"
#include "platform/graphics/MetafilePlayer.h"

// What the header of a metafile says, once it was checked against the bytes.
struct TMetafileInfo {
  bool Enhanced = false;
  // WMF: where the records start, the object table's size, and the window the picture was
  // drawn in (the placeable header's box, else the first window origin and extent the records
  // set). Units is the placeable header's units an inch, 0 without one.
  std::size_t FirstRecord = 0;
  int Objects = 0;
  TRect Window;
  int Units = 0;
  // EMF: the picture frame in hundredths of a millimetre (inclusive), the device bounds, and
  // the reference device.
  TRect Frame;
  TRect Bounds;
  TSize DevicePixels;
  TSize DeviceMillimeters;
};

// Checks a metafile's headers; false when they do not describe a WMF or EMF these bytes hold.
bool ReadWmfInfo(const Byte* Data, std::size_t Size, TMetafileInfo& Info);
bool ReadEmfInfo(const Byte* Data, std::size_t Size, TMetafileInfo& Info);
// The records, played in order onto the player; the player counts what it skips.
void PlayWmfRecords(const Byte* Data, std::size_t Size, const TMetafileInfo& Info, TMetafilePlayer& Player);
void PlayEmfRecords(const Byte* Data, std::size_t Size, const TMetafileInfo& Info, TMetafilePlayer& Player);

class TMetafile : public TGraphic {
 public:
  // EInvalidGraphic "Invalid metafile" when the bytes are neither; the picture is then unchanged.
  void LoadFromStream(TStream& Stream) override;
  // The bytes as loaded.
  void SaveToStream(TStream& Stream) const override;
  // Plays the records into Rect, the picture's frame stretched to it.
  void Draw(TCanvas* Canvas, const TRect& Rect) override;
  // Draw, answering what the records did.
  TMetafilePlayResult Play(TCanvas& Canvas, const TRect& Rect) const;

  bool Empty() const override { return data_.empty(); }
  bool Enhanced() const { return info_.Enhanced; }
  // Pixels at 96 an inch: the EMF frame, the placeable header's box in its units, or the window
  // of a WMF without that header. Setting them changes only the size Draw at a point uses.
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void SetWidth(int Width) override;
  void SetHeight(int Height) override;

 private:
  std::vector<Byte> data_;
  TMetafileInfo info_;
  int width_ = 0;
  int height_ = 0;
};
