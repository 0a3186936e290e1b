// Pictures of the markup: the sources a reference names, IMG and BODY.
#include "kits/office/html/HtmlAttributes.h"
#include "kits/office/html/HtmlColors.h"
#include "kits/office/html/HtmlDrawing.h"
#include "kits/office/html/HtmlRenderer.h"
#include "kits/office/htmlpictures/HTMLPicture.h"
#include "kits/office/htmlpictures/PictureContainer.h"
#include "platform/controls/ImageList.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/SysUtils.h"

namespace html_detail {

namespace {

// Attribute text starts this many characters into the tag, past "<I" of an IMG tag; for BODY it
// starts past "<BODY".
constexpr std::size_t kImgAttributes = 2;
constexpr std::size_t kBodyAttributes = 5;
// Picture sizes are taken as design pixels at 96 per inch and scaled to the canvas: 16 pixels on a
// 144-dpi canvas become MulDiv(16, 144, 96) = 24.
constexpr int kDesignPixelsPerInch = 96;
constexpr int kGradientSteps = 64;

// Only pictures that hold something are used.
THTMLPicture* Filled(THTMLPicture* picture) { return picture && !picture->Empty() ? picture : nullptr; }

}  // namespace

// Tests run in a fixed order, and the first that matches decides. An "IDX:" anywhere wins over
// everything else, then shell icons, then a name without ":" for the container, then an address
// with "://" for the cache. Any other value, such as "C:\pic.bmp", keeps the source's default
// kind.
THtmlRenderer::TPictureSource THtmlRenderer::Source(const std::string& value) {
  TPictureSource source;
  if (const std::size_t at = value.find("IDX:"); at != std::string::npos) {
    // "IDX:3" with five images gives index 3. A missing image list, or an index that is negative
    // or out of range, leaves the kind unset.
    const int index = LeadingNumber(std::string_view(value).substr(at + 4));
    if (o_.Images && index >= 0 && index < o_.Images->Count()) {
      source.Kind = TPictureSource::psImageList;
      source.Index = index;
    }
  } else if (value.find("SSYS:") != std::string::npos || value.find("LSYS:") != std::string::npos) {
    source.Kind = TPictureSource::psShellIcon;
  } else if (value.find(':') == std::string::npos) {
    if (o_.PictureContainer) source.Picture = Filled(o_.PictureContainer->PictureByName(value));
  } else if (value.find("://") != std::string::npos && o_.PictureCache) {
    // A missing address gets a cache entry loaded synchronously, so it can be drawn in this call.
    // It is then looked up again, and only a filled picture is used.
    if (!o_.PictureCache->LookupByName(value)) {
      THTMLPicture* picture = o_.PictureCache->NewEntry();
      picture->SetAsynchronous(false);
      picture->LoadFromLocation(value);
    }
    source.Picture = Filled(o_.PictureCache->LookupByName(value));
  }
  if (source.Picture) source.Kind = TPictureSource::psPicture;
  return source;
}

TSize THtmlRenderer::ImageListSize() const {
  return {MulDiv(o_.Images->Width(), GetDeviceCaps(canvas_, LOGPIXELSX), kDesignPixelsPerInch),
          MulDiv(o_.Images->Height(), GetDeviceCaps(canvas_, LOGPIXELSY), kDesignPixelsPerInch)};
}

void THtmlRenderer::DrawListImage(int index, int x, int y) {
  // On screen the list draws at its own size. When printing, its bitmap is stretched by Scale into
  // W_, which is then set back to R_.
  if (!o_.PrintMode) {
    o_.Images->Draw(canvas_, x, y, index, true);
    return;
  }
  W_ = {x, y, x + int(Round(o_.Images->Width() * o_.Scale)), y + int(Round(o_.Images->Height() * o_.Scale))};
  TBitmap copy;
  o_.Images->GetBitmap(index, &copy);
  HtmlStretchBitmap(canvas_, W_, copy);
  W_ = R_;
}

void THtmlRenderer::DrawClipped(THTMLPicture* picture, int x, int y, bool tile) {
  const int w = picture->Width(), h = picture->Height();
  // A picture without size draws nothing. This check also keeps the tiling loops below from
  // stepping by 0.
  if (w <= 0 || h <= 0) return;
  // The clip is narrowed to bounds only between SaveDC and RestoreDC, so the canvas gets its own
  // clip back.
  const int saved = SaveDC(canvas_);
  IntersectClipRect(canvas_, bounds_.Left, bounds_.Top, bounds_.Right, bounds_.Bottom);
  if (tile) {
    // Tiling starts at the top-left of bounds, not at x and y.
    for (int row = bounds_.Top; row < bounds_.Bottom; row += h)
      for (int column = bounds_.Left; column < bounds_.Right; column += w) canvas_->Draw(column, row, picture);
  } else {
    canvas_->Draw(x, y, picture);
  }
  RestoreDC(canvas_, saved);
}

void THtmlRenderer::ImageTag(const std::string& markup) {
  // Pictures are numbered in text order. LineLoop resets the counter before each placing pass, so
  // a number means the same IMG in both passes.
  ++pictureCounter_;
  const std::string raw = AttributeText(markup, kImgAttributes);
  const std::string attributes = UpperCase(raw);
  // The source keeps its case: its value is read from the text as written.
  std::string src;
  // Offsets found in the upper-cased copy are used in the raw text. The name is passed as written
  // there, so the source value keeps its case.
  if (const std::size_t at = attributes.find("SRC"); at != std::string::npos)
    FindAttribute(std::string_view(raw).substr(at), raw.substr(at, 3), src);
  std::string value;
  // The picture that was hit under the point earlier in the call shows its ALT source instead.
  if (hoveredPicture_ == pictureCounter_ && FindAttribute(attributes, "ALT", value)) src = value;
  const int width = FindAttribute(attributes, "WIDTH", value) ? MarkupPixels(value) : 0;
  const int height = FindAttribute(attributes, "HEIGHT", value) ? MarkupPixels(value) : 0;
  // Both sizes must be positive to stretch; otherwise the picture's own size is used.
  const bool sized = width > 0 && height > 0;

  TSize size{0, 0};
  const TPictureSource source = Source(src);
  switch (source.Kind) {
    case TPictureSource::psImageList:
      size = ImageListSize();
      if (drawing_) DrawListImage(source.Index, W_.Left, W_.Top);
      break;
    case TPictureSource::psShellIcon:
      HtmlDrawImageRef(canvas_, W_.Left, W_.Top, size, o_.Scale, o_.PrintMode, drawing_,
                       src.find("LSYS:") != std::string::npos, src);
      break;
    case TPictureSource::psPicture: {
      THTMLPicture* picture = source.Picture;
      if (drawing_ && sized) {
        picture->SetStretch(true);
        picture->Draw(canvas_, {W_.Left, W_.Top, W_.Left + width, W_.Top + height});
      } else if (drawing_) {
        picture->CountGifFrames();
        canvas_->Draw(W_.Left + picture->FrameLeft(), W_.Top + picture->FrameTop(), picture);
      }
      const TSize natural = sized ? TSize{width, height} : TSize{picture->DisplayWidth(), picture->DisplayHeight()};
      size = {MulDiv(natural.cx, GetDeviceCaps(canvas_, LOGPIXELSX), kDesignPixelsPerInch),
              MulDiv(natural.cy, GetDeviceCaps(canvas_, LOGPIXELSY), kDesignPixelsPerInch)};
      break;
    }
    case TPictureSource::psNone: break;
  }

  // The point is tested strictly inside the picture: with advance_ at 40, a 24-pixel width and a
  // point 50 pixels right of R_.Left, it lies inside.
  const int x = o_.PointX - R_.Left;
  if (inAnchor_ && advance_ < x && x < advance_ + size.cx && W_.Top < o_.PointY && o_.PointY < W_.Top + size.cy) {
    pictureHit_ = true;
    r_.Anchor = anchorTarget_;
    hoveredPicture_ = pictureCounter_;
  }
  const int span = R_.Right - R_.Left;
  // A picture that does not fit the rest of the line ends the line before it, unless it is wider
  // than the whole line. With a span of 200 and advance_ at 180, a 30-pixel picture breaks, while
  // a 250-pixel one is placed here.
  if (advance_ + size.cx > span && size.cx < span) {
    breakBefore_ = true;
  } else {
    advance_ += size.cx;
    W_.Left += size.cx;
    if (lineHeight_ < size.cy) lineHeight_ = size.cy;
  }
  const int gh = TextHeight("gh");
  if (attributes.find("ALIGN") != std::string::npos) {
    // Only values starting TOP or MIDDLE move the line: TOP raises the text to the top of the
    // tallest item, MIDDLE by half as much.
    if (attributes.find("\"TOP") != std::string::npos) raise_ = lineHeight_ - gh;
    else if (attributes.find("\"MIDDLE") != std::string::npos) raise_ = (lineHeight_ - gh) / 2;
  }
  // WRAP gives the line back its text height and undoes any raise.
  if (attributes.find("WRAP") != std::string::npos) {
    lineHeight_ = gh;
    raise_ = 0;
  }
}

// One picture of BODY: an image-list picture at the current position (or
// its right edge), a picture of the container or cache tiled over bounds or
// drawn once in its top-left (or top-right) corner.
void THtmlRenderer::BodyPicture(const std::string& value, bool tile, bool right) {
  const TPictureSource source = Source(value);
  if (source.Kind == TPictureSource::psImageList)
    DrawListImage(source.Index, right ? W_.Right - o_.Images->Width() : W_.Left, W_.Top);
  if (source.Kind == TPictureSource::psPicture)
    DrawClipped(source.Picture, right ? bounds_.Right - source.Picture->Width() : bounds_.Left, bounds_.Top, tile);
}

void THtmlRenderer::BodyTag(const std::string& markup) {
  // Backgrounds are painted only while drawing, so measuring and hit-testing leave the canvas as
  // it is.
  if (!drawing_ || o_.KeepColors) return;
  const std::string attributes = UpperCase(AttributeText(markup, kBodyAttributes));
  std::string value;
  if (FindAttribute(attributes, "BACKGROUND", value)) BodyPicture(value, true, false);
  if (FindAttribute(attributes, "BGTOPLEFT", value)) BodyPicture(value, false, false);
  if (FindAttribute(attributes, "BGTOPRIGHT", value)) BodyPicture(value, false, true);
  // Without BGCOLOR only the pictures are drawn; an empty BGCOLOR counts as clNone.
  if (!FindAttribute(attributes, "BGCOLOR", value)) return;
  const TColor color = value.empty() ? clNone : HtmlColorFromName(value);
  std::string to;
  if (FindAttribute(attributes, "BGCOLORTO", to)) {
    std::string direction = "H";
    // The direction defaults to "H"; any value other than "H" in the upper-cased text runs the
    // bands top to bottom.
    FindAttribute(attributes, "DIR", direction);
    HtmlFillGradient(canvas_, color, to.empty() ? clNone : HtmlColorFromName(to), clNone, kGradientSteps, bounds_,
                     direction == "H");
    // The brush is cleared so that the text runs that follow are not boxed over the gradient.
    canvas_->Brush()->SetStyle(bsClear);
  } else {
    // The brush in use before is kept in fontBrush_ before the background colour replaces it.
    fontBrush_ = SavedBrush();
    SetBrush(color);
    canvas_->FillRect({bounds_.Left - 2, bounds_.Top, bounds_.Right, bounds_.Bottom});
  }
}

}  // namespace html_detail
