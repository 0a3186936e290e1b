// The decoded pieces of a JPEG 2000 picture written straight into the engine bitmap as they come,
// on the threads that decoded them. The first piece fixes the bitmap's format (Jpeg2000Reader.h
// says which) and gives it the picture's size; every later piece must have its components.
// Pixels take the sample at or before them of subsampled components, so a piece whose edges lie
// on every component's sample grid gives the pixels one decoder of the whole picture gives.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/formats/jpeg2000/Jpeg2000Decode.h"
#include "engine/formats/jpeg2000/Jpeg2000Header.h"
#include "engine/metadata/IOParams.h"

class TJpeg2000Bitmap : public TJpeg2000Pieces {
 public:
  // Progress is reported from the thread that constructs this, as pieces come in.
  TJpeg2000Bitmap(TMXORVBitmap& Bitmap, const TJpeg2000Header& Header, bool Native, TMXORVProgressRec& Progress);

  Int64 Bytes() const override;
  bool Take(const opj_image_t& Piece, const TJpeg2000Area& Area) override;
  // Whether a piece was taken: the bitmap has the picture's size and format from then on.
  bool Started() const { return started_; }
  // The components and the first one's precision, of the pictures taken.
  Integer Components() const { return Integer(components_.size()); }
  Integer Precision() const { return components_.empty() ? 0 : components_[0].Precision; }
  // The pixels of the areas become 0, their alpha too; after the last piece, on the loading thread.
  void Clear(const std::vector<TJpeg2000Area>& Areas);
  // Reports the whole picture done.
  void Finish();

 private:
  // A component as the pixels read it: its values moved to 0 .. Max and scaled.
  struct TComponent {
    OPJ_UINT32 Dx = 1, Dy = 1, Precision = 0;
    bool Signed = false;
    Integer Offset = 0, Max = 0;
    std::vector<Byte> To8;   // value to 8 bits
    std::vector<Word> To16;  // value to 16 bits
  };
  // One piece's component: the sample of each of its columns, and the values of one row.
  struct TPlane {
    const OPJ_INT32* Data = nullptr;
    Int64 Width = 0, Height = 0, Y0 = 0;
    std::vector<Int64> Columns;
    std::vector<Integer> Row;
  };

  bool Plan(const opj_image_t& Piece);
  bool Fits(const opj_image_t& Piece, const TJpeg2000Area& Area) const;
  void FetchRow(std::vector<TPlane>& Planes, Int64 Y) const;
  void YccToRgb(std::vector<TPlane>& Planes) const;
  void StoreRow(std::vector<TPlane>& Planes, Byte* Out, Byte* Alpha, Int64 Left) const;
  std::vector<TPlane> PlanesOf(const opj_image_t& Piece, const TJpeg2000Area& Area) const;
  void WriteRows(std::vector<TPlane>& Planes, const TJpeg2000Area& Area, Int64 Y0, Int64 Y1);
  void Write(const opj_image_t& Piece, const TJpeg2000Area& Area);
  void Report(Int64 Pixels);

  TMXORVBitmap& bitmap_;
  const TJpeg2000Header& header_;
  const bool native_;
  TMXORVProgressRec& progress_;
  const std::thread::id loader_;
  std::mutex starting_, writing_;
  std::atomic<bool> started_{false};
  std::atomic<Int64> done_{0};  // pixels written
  Integer reported_ = -1;
  // Fixed by the first piece.
  OPJ_COLOR_SPACE space_ = OPJ_CLRSPC_UNKNOWN;
  std::vector<TComponent> components_;
  TMXORVPixelFormat format_ = ie24RGB;
  Integer colors_ = 0;  // components that carry colour: 1 grey, 3 RGB
  Integer alpha_ = -1;  // the alpha component, if any
  bool ycc_ = false;
  bool lockRows_ = false;  // rows are written under writing_: file-backed rows, bits shared by pieces
  TMXORVBitmap* alphaBitmap_ = nullptr;
};
