// A list of equally sized images with transparency masks, drawn normally or
// greyed (embossed in the button highlight and shadow colours), telling the
// controls that show it when it changes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/controls/Components.h"
#include "platform/graphics/Canvas.h"

class TCustomImageList;

// Registered with an image list to hear of its changes.
class TChangeLink : public TObject {
 public:
  ~TChangeLink() override;
  TCustomImageList* Sender() const { return sender_; }
  TNotifyEvent OnChange;
  void Change();

 private:
  friend class TCustomImageList;
  TCustomImageList* sender_ = nullptr;
};

class TCustomImageList : public TComponent {
 public:
  explicit TCustomImageList(TComponent* owner);
  ~TCustomImageList() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Changing the size empties the list.
  void SetWidth(int width);
  void SetHeight(int height);
  int Count() const { return int(images_.size()); }

  // Adds the image (cut into Width-wide pieces when it is wider); set pixels
  // of mask (a bitmap of the same size, white or colour 1) are transparent.
  // Returns the index of the first image added, -1 when nothing was added.
  int Add(TBitmap* image, TBitmap* mask);
  // The same with the pixels of maskColor transparent.
  int AddMasked(TBitmap* image, TColor maskColor);
  void Delete(int index);
  void Clear();
  // A copy of image index (transparent pixels in the list's background, white) in bitmap.
  bool GetBitmap(int index, TBitmap* bitmap) const;

  // Draws image index with its top-left at (x, y); disabled images are drawn
  // greyed. Nothing for an index outside the list.
  void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true) const;

  void RegisterChanges(TChangeLink* link);
  void UnRegisterChanges(TChangeLink* link);
  TNotifyEvent OnChange;

 protected:
  void Change();
  void DoChange();

 private:
  struct TImage {
    std::unique_ptr<TBitmap> Pixels;  // 32 bits
    std::vector<bool> Transparent;    // per pixel, row by row
  };
  int AddPiece(TBitmap* image, int left, const std::function<bool(int x, int y)>& transparent);

  int width_ = 16;
  int height_ = 16;
  std::vector<TImage> images_;
  std::vector<TChangeLink*> links_;
};

class TImageList : public TCustomImageList {
 public:
  using TCustomImageList::TCustomImageList;
};
