/*
 * Keeps a list of images that all have the list's width and height, each stored as a 32-bit pixel
 * copy plus a per-pixel transparency vector, and paints them onto canvases. Add and AddMasked cut
 * a source bitmap into width-wide strips and pass each strip to AddPiece with a rule that picks
 * its transparent pixels. Draw and GetBitmap read the stored pixels back and honour that vector.
 * Every change to the contents or the size ends in Change, which tells each registered TChangeLink
 * and then OnChange. A link and its list each clear the other's pointer when they go away.
 */
#include "platform/controls/ImageList.h"

#include <algorithm>

#include "platform/graphics/CanvasPainter.h"

// A link that is still registered removes itself, so the list never calls Change on a destroyed
// link.
TChangeLink::~TChangeLink() {
  if (sender_) sender_->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  if (OnChange) OnChange(sender_);
}

TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}

// The links outlive the list, so clearing sender_ keeps their destructors from calling
// UnRegisterChanges on a destroyed list.
TCustomImageList::~TCustomImageList() {
  for (TChangeLink* link : links_) link->sender_ = nullptr;
}

void TCustomImageList::SetWidth(int width) {
  // Stored images have the old size, so they are dropped. A width below 1 or equal to the current
  // one is ignored and sends no change.
  if (width < 1 || width == width_) return;
  width_ = width;
  images_.clear();
  Change();
}

void TCustomImageList::SetHeight(int height) {
  if (height < 1 || height == height_) return;
  height_ = height;
  images_.clear();
  Change();
}

// The cell starts all transparent, so any part past the source's right or bottom edge stays
// transparent. transparent is asked with source coordinates. Colours are stored with only their
// low 24 bits.
int TCustomImageList::AddPiece(TBitmap* image, int left, const std::function<bool(int x, int y)>& transparent) {
  TImage item;
  item.Pixels = std::make_unique<TBitmap>(width_, height_, pf32bit);
  item.Transparent.assign(std::size_t(width_) * height_, true);
  const TPixelView v = image->View(), to = item.Pixels->View();
  for (int y = 0; y < std::min(height_, image->Height()); ++y) {
    // With width 16 and a 40-wide image, the piece at left 32 copies only columns 0 to 7, because
    // 32 + 8 reaches the source width.
    for (int x = 0; x < width_ && left + x < image->Width(); ++x) {
      if (transparent(left + x, y)) continue;
      SetPixelValue(to, x, y, PixelToXrgb(v, GetPixelValue(v, left + x, y)) & 0xFFFFFF);
      item.Transparent[std::size_t(y) * width_ + std::size_t(x)] = false;
    }
  }
  images_.push_back(std::move(item));
  return int(images_.size()) - 1;
}

int TCustomImageList::Add(TBitmap* image, TBitmap* mask) {
  if (!image || image->Empty()) return -1;
  int first = -1;
  // A 40-wide image in a 16-wide list gives pieces at left 0, 16 and 32. Since AddPiece appends,
  // they get consecutive indexes and first is the lowest.
  for (int left = 0; left < image->Width(); left += width_) {
    const TPixelView m = mask ? mask->View() : TPixelView{};
    int index = AddPiece(image, left, [&](int x, int y) {
      // Pixels outside the mask stay opaque. Only mask pixels whose low 24 bits are all set make a
      // pixel transparent.
      if (!mask || x >= m.Width || y >= m.Height) return false;
      return (PixelToXrgb(m, GetPixelValue(m, x, y)) & 0xFFFFFF) == 0xFFFFFF;
    });
    if (first < 0) first = index;
  }
  // One change is sent for the whole strip, not one per piece.
  Change();
  return first;
}

int TCustomImageList::AddMasked(TBitmap* image, TColor maskColor) {
  if (!image || image->Empty()) return -1;
  // The key is reduced to the same 24-bit form the pixels are compared in, so alpha bits never
  // prevent a match.
  const std::uint32_t key = ColorToXrgb(ColorToRGB(maskColor)) & 0xFFFFFF;
  const TPixelView v = image->View();
  int first = -1;
  for (int left = 0; left < image->Width(); left += width_) {
    int index = AddPiece(image, left, [&](int x, int y) { return (PixelToXrgb(v, GetPixelValue(v, x, y)) & 0xFFFFFF) == key; });
    if (first < 0) first = index;
  }
  Change();
  return first;
}

void TCustomImageList::Delete(int index) {
  // Out-of-range indexes are ignored without a change. The images after index move down by one.
  if (index < 0 || index >= Count()) return;
  images_.erase(images_.begin() + index);
  Change();
}

void TCustomImageList::Clear() {
  if (images_.empty()) return;
  images_.clear();
  Change();
}

bool TCustomImageList::GetBitmap(int index, TBitmap* bitmap) const {
  if (!bitmap || index < 0 || index >= Count()) return false;
  // The bitmap takes the stored pixels first; the transparent ones are then painted white.
  bitmap->Assign(images_[std::size_t(index)].Pixels.get());
  const TImage& item = images_[std::size_t(index)];
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (item.Transparent[std::size_t(y) * width_ + std::size_t(x)]) bitmap->Canvas()->SetPixels(x, y, clWhite);
  return true;
}

void TCustomImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) const {
  if (!canvas || index < 0 || index >= Count()) return;
  const TImage& item = images_[std::size_t(index)];
  const TPixelView src = item.Pixels->View();
  // Draws pixel by pixel straight into the canvas's bitmap. The point is converted with ToBitmap,
  // and each pixel is checked against the painter's clip, so transparent pixels leave the canvas
  // untouched.
  TCanvasPainter painter(*canvas);
  if (painter.View().Empty()) return;
  const TPoint o = canvas->ToBitmap(TPoint{x, y});
  auto opaque = [&](int ix, int iy) { return !item.Transparent[std::size_t(iy) * width_ + std::size_t(ix)]; };
  auto plot = [&](int bx, int by, std::uint32_t value) {
    if (painter.Clip().Contains(bx, by)) SetPixelValue(painter.View(), bx, by, value);
  };
  if (enabled) {
    for (int iy = 0; iy < height_; ++iy)
      for (int ix = 0; ix < width_; ++ix)
        if (opaque(ix, iy)) plot(o.X + ix, o.Y + iy, painter.PixelOf(XrgbToColor(GetPixelValue(src, ix, iy) & 0xFFFFFF)));
  } else {
    // Greyed: the shape embossed, highlight one pixel down and right, shadow on top.
    const std::uint32_t light = painter.PixelOf(clBtnHighlight), shadow = painter.PixelOf(clBtnShadow);
    // The highlight pass must come first. The unshifted shadow pass then covers it wherever the
    // shape overlaps itself, so only lower and right edges remain light.
    for (int iy = 0; iy < height_; ++iy)
      for (int ix = 0; ix < width_; ++ix)
        if (opaque(ix, iy)) plot(o.X + ix + 1, o.Y + iy + 1, light);
    for (int iy = 0; iy < height_; ++iy)
      for (int ix = 0; ix < width_; ++ix)
        if (opaque(ix, iy)) plot(o.X + ix, o.Y + iy, shadow);
  }
}

void TCustomImageList::RegisterChanges(TChangeLink* link) {
  // Null and repeated links are ignored, so each link gets one call per change.
  if (!link || std::find(links_.begin(), links_.end(), link) != links_.end()) return;
  links_.push_back(link);
  link->sender_ = this;
}

void TCustomImageList::UnRegisterChanges(TChangeLink* link) {
  std::erase(links_, link);
  // sender_ is cleared only while it still names this list.
  if (link && link->sender_ == this) link->sender_ = nullptr;
}

void TCustomImageList::Change() {
  // Loops over a copy, so a handler may register or unregister links during the notification
  // without disturbing the iteration.
  for (TChangeLink* link : std::vector<TChangeLink*>(links_)) link->Change();
  DoChange();
}

void TCustomImageList::DoChange() {
  if (OnChange) OnChange(this);
}
