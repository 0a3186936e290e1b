/*
 * Implements the picture-backed menu part and its painter. The position, offset and margin setters
 * and Assign bump the version through Changed, and so does the picture's OnChange, so a holder of
 * a pre-rendered picture can compare Version to see it is stale. DrawBackgroundImage sizes the
 * part's own bitmap to the inset area, optionally fills it with the gradient, draws the picture by
 * Position and then copies the bitmap to the canvas in one step.
 */
#include "kits/office/menus/BackgroundPart.h"

#include <algorithm>

#include "kits/office/menus/MenuGradients.h"
#include "platform/rtl/Arith.h"

TBackground::TBackground() { SetColor(TColor(0xFFFAFD)); }

TBackground::~TBackground() = default;

TPicture* TBackground::Image() {
  // The OnChange hook is wired only when the picture is made; it captures this, which holds
  // because image_ owns the picture.
  if (!image_) {
    image_ = std::make_unique<TPicture>();
    image_->OnChange = [this](TObject*) { Changed(); };
  }
  // This runs on every call, so a bitmap loaded after creation still turns transparent the next
  // time Image is asked for.
  if (auto* b = dynamic_cast<TBitmap*>(image_->Graphic())) {
    b->SetTransparent(true);
    b->SetTransparentMode(tmAuto);
  }
  return image_.get();
}

void TBackground::SetImage(const TPicture* value) { Image()->Assign(value); }

// Reads image_ directly instead of calling Image(), so asking never creates the picture.
bool TBackground::HasPicture() const { return image_ && image_->Graphic() && !image_->Graphic()->Empty(); }

void TBackground::SetPosition(TBackgroundPosition value) {
  position_ = value;
  Changed();
}

void TBackground::SetOffsetX(int value) {
  offsetX_ = value;
  Changed();
}

void TBackground::SetOffsetY(int value) {
  offsetY_ = value;
  Changed();
}

void TBackground::SetMarginX(int value) {
  marginX_ = value;
  Changed();
}

void TBackground::SetMarginY(int value) {
  marginY_ = value;
  Changed();
}

TPoint TBackground::ImagePlacement(int width, int height) {
  if (!HasPicture()) return Point(0, 0);
  const int w = Image()->Width(), h = Image()->Height();
  switch (position_) {
    case bpTopLeft: return Point(offsetX_, offsetY_);
    // Example: a 100 x 40 area with a 16 x 16 picture and OffsetX 0 puts bpTopRight at x = 84; the
    // offsets shift every placement, right and bottom ones included.
    case bpTopRight: return Point(width + offsetX_ - w, offsetY_);
    case bpBottomLeft: return Point(offsetX_, height + offsetY_ - h);
    case bpBottomRight: return Point(width + offsetX_ - w, height + offsetY_ - h);
    case bpTopCenter: return Point(Div(width - w, 2) + offsetX_, offsetY_);
    case bpBottomCenter: return Point(Div(width - w, 2) + offsetX_, height + offsetY_ - h);
    // The default covers bpCenter and every position not listed above; with the 100 x 40 area and
    // 16 x 16 picture it gives (42, 12) plus the offsets.
    default: return Point(Div(width - w, 2) + offsetX_, Div(height - h, 2) + offsetY_);
  }
}

TBitmap* TBackground::Bitmap() {
  if (!bitmap_) bitmap_ = std::make_unique<TBitmap>();
  return bitmap_.get();
}

void TBackground::Assign(const TPersistent* source) {
  // Margins are not copied; a source without a picture empties this part's graphic but keeps its
  // picture object.
  if (auto* s = dynamic_cast<const TBackground*>(source)) {
    if (s->image_) {
      SetImage(s->image_.get());
    } else if (image_) {
      image_->SetGraphic(nullptr);
    }
    offsetX_ = s->offsetX_;
    offsetY_ = s->offsetY_;
    position_ = s->position_;
    Changed();
  }
  // Called for every source, so colours and direction come from TGradientBar, and a source of
  // another class is left to it.
  TGradientBar::Assign(source);
}

void DrawBackgroundImage(TCanvas* canvas, TRect r, TBackground* part, bool fill) {
  // Margins come off both sides; an area narrower than twice a margin goes negative, and the size
  // is then clamped to 0 below.
  r.Left += part->MarginX();
  r.Right -= part->MarginX();
  r.Top += part->MarginY();
  r.Bottom -= part->MarginY();
  TBitmap* bitmap = part->Bitmap();
  // The shared bitmap is resized on each call to match this area, and width and height are read
  // back from it so all later drawing uses the same numbers.
  bitmap->SetHeight(std::max(r.Height(), 0));
  bitmap->SetWidth(std::max(r.Width(), 0));
  const int width = bitmap->Width(), height = bitmap->Height();
  TCanvas* target = bitmap->Canvas();
  const bool picture = part->HasPicture();
  TGraphic* graphic = picture ? part->Image()->Graphic() : nullptr;
  const TBackgroundPosition position = part->Position();
  // The gradient is skipped only when an opaque picture fills the whole bitmap, tiled or
  // stretched; a transparent or placed picture needs the background beneath it.
  const bool covered = picture && (position == bpTiled || position == bpStretched) && !graphic->Transparent();
  if (fill && !covered) {
    PaintGradientBitmap(target, Rect(0, 0, width, height), part->GradientDirection(), part->Color(), part->ColorTo());
  }
  if (picture) {
    const int w = graphic->Width(), h = graphic->Height();
    switch (position) {
      case bpTiled:
        // A zero-sized graphic would never advance the loops, so tiling needs both sides positive;
        // tiles start at (0, 0), and the bitmap's edge cuts off the last row and column.
        if (w > 0 && h > 0) {
          for (int y = 0; y < height; y += h)
            for (int x = 0; x < width; x += w) target->Draw(x, y, graphic);
        }
        break;
      case bpStretched: target->StretchDraw(Rect(0, 0, width, height), graphic); break;
      // bpXY takes the offsets as an absolute position and bypasses ImagePlacement.
      case bpXY: target->Draw(part->OffsetX(), part->OffsetY(), graphic); break;
      default: {
        const TPoint at = part->ImagePlacement(width, height);
        target->Draw(at.X, at.Y, graphic);
        break;
      }
    }
  }
  // The result lands on the canvas already shifted by the margins.
  canvas->Draw(r.Left, r.Top, bitmap);
}
