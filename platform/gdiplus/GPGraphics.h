// TGPGraphics: antialiased drawing onto a graphics target. Every call renders
// its shape with cairo onto a transparent 32-bit surface that covers what it
// touches, cuts it to the clip region, and blends it into the target.
//
// Coordinates follow GDI+'s default pixel offset: pixel (i, j) has its centre
// at (i, j), so one-pixel lines on whole coordinates are sharp and filled
// shapes on whole coordinates have soft edges. Images are placed with their
// pixel edges on the coordinates given, so unscaled images copy exactly.
#pragma once

#include <string>
#include <string_view>

#include "platform/gdiplus/GPBrushes.h"
#include "platform/gdiplus/GPImage.h"
#include "platform/gdiplus/GPPath.h"
#include "platform/gdiplus/GPPen.h"
#include "platform/gdiplus/GPRegion.h"
#include "platform/gdiplus/GPText.h"
#include "platform/graphics/GraphicsTarget.h"

typedef struct _cairo cairo_t;

class TGPGraphics {
 public:
  explicit TGPGraphics(IGraphicsTarget* target);
  TGPGraphics(const TGPGraphics&) = delete;
  TGPGraphics& operator=(const TGPGraphics&) = delete;

  TStatus SetSmoothingMode(TSmoothingMode mode);
  TSmoothingMode GetSmoothingMode() const { return smoothing_; }
  TStatus SetPixelOffsetMode(TPixelOffsetMode mode);
  TPixelOffsetMode GetPixelOffsetMode() const { return pixelOffset_; }
  TStatus SetTextRenderingHint(TTextRenderingHint hint);
  TTextRenderingHint GetTextRenderingHint() const { return textHint_; }

  TStatus SetClip(const TGPRectF& rect, TCombineMode mode = CombineModeReplace);
  TStatus SetClip(const TGPRect& rect, TCombineMode mode = CombineModeReplace) { return SetClip(ToRectF(rect), mode); }
  TStatus SetClip(const TGPGraphicsPath* path, TCombineMode mode = CombineModeReplace);
  TStatus SetClip(const TGPRegion* region, TCombineMode mode = CombineModeReplace);
  TStatus IntersectClip(const TGPRectF& rect) { return SetClip(rect, CombineModeIntersect); }
  TStatus ExcludeClip(const TGPRectF& rect) { return SetClip(rect, CombineModeExclude); }
  TStatus ResetClip();
  TStatus GetClip(TGPRegion* region) const;
  TStatus GetClipBounds(TGPRectF* rect) const;

  TStatus FillPath(const TGPBrush* brush, const TGPGraphicsPath* path);
  TStatus DrawPath(const TGPPen* pen, const TGPGraphicsPath* path);
  TStatus FillRegion(const TGPBrush* brush, const TGPRegion* region);
  TStatus FillRectangle(const TGPBrush* brush, const TGPRectF& rect);
  TStatus FillRectangle(const TGPBrush* brush, float x, float y, float width, float height) {
    return FillRectangle(brush, MakeRect(x, y, width, height));
  }
  TStatus FillRectangle(const TGPBrush* brush, int x, int y, int width, int height) {
    return FillRectangle(brush, ToRectF(MakeRect(x, y, width, height)));
  }
  TStatus DrawRectangle(const TGPPen* pen, const TGPRectF& rect);
  TStatus DrawRectangle(const TGPPen* pen, float x, float y, float width, float height) {
    return DrawRectangle(pen, MakeRect(x, y, width, height));
  }
  TStatus DrawRectangle(const TGPPen* pen, int x, int y, int width, int height) {
    return DrawRectangle(pen, ToRectF(MakeRect(x, y, width, height)));
  }
  TStatus FillEllipse(const TGPBrush* brush, const TGPRectF& rect);
  TStatus FillEllipse(const TGPBrush* brush, float x, float y, float width, float height) {
    return FillEllipse(brush, MakeRect(x, y, width, height));
  }
  TStatus DrawEllipse(const TGPPen* pen, const TGPRectF& rect);
  TStatus DrawEllipse(const TGPPen* pen, float x, float y, float width, float height) {
    return DrawEllipse(pen, MakeRect(x, y, width, height));
  }
  TStatus FillPolygon(const TGPBrush* brush, const TGPPointF* points, int count, TFillMode mode = FillModeAlternate);
  TStatus FillPolygon(const TGPBrush* brush, const TGPPoint* points, int count, TFillMode mode = FillModeAlternate);
  TStatus DrawPolygon(const TGPPen* pen, const TGPPointF* points, int count);
  TStatus DrawLine(const TGPPen* pen, float x1, float y1, float x2, float y2);
  TStatus DrawLine(const TGPPen* pen, int x1, int y1, int x2, int y2) {
    return DrawLine(pen, float(x1), float(y1), float(x2), float(y2));
  }
  TStatus DrawLine(const TGPPen* pen, const TGPPointF& p1, const TGPPointF& p2) {
    return DrawLine(pen, p1.X, p1.Y, p2.X, p2.Y);
  }
  TStatus DrawLines(const TGPPen* pen, const TGPPointF* points, int count);
  TStatus DrawLines(const TGPPen* pen, const TGPPoint* points, int count);

  // At its natural size, or scaled into the rectangle.
  TStatus DrawImage(const TGPImage* image, float x, float y);
  TStatus DrawImage(const TGPImage* image, float x, float y, float width, float height);
  TStatus DrawImage(const TGPImage* image, const TGPRectF& rect) {
    return DrawImage(image, rect.X, rect.Y, rect.Width, rect.Height);
  }
  TStatus DrawImage(const TGPImage* image, int x, int y, int width, int height) {
    return DrawImage(image, float(x), float(y), float(width), float(height));
  }

  // Text in UTF-8; length -1 takes all of it. A layout rectangle of zero width
  // or height does not limit that direction, and then the alignments place
  // the text around the rectangle's corner.
  TStatus DrawString(std::string_view text, int length, const TGPFont* font, const TGPRectF& layoutRect,
                     const TGPStringFormat* format, const TGPBrush* brush);
  TStatus DrawString(std::string_view text, int length, const TGPFont* font, const TGPPointF& origin,
                     const TGPStringFormat* format, const TGPBrush* brush) {
    return DrawString(text, length, font, MakeRect(origin.X, origin.Y, 0.0f, 0.0f), format, brush);
  }
  TStatus DrawString(std::string_view text, int length, const TGPFont* font, const TGPPointF& origin,
                     const TGPBrush* brush) {
    return DrawString(text, length, font, origin, nullptr, brush);
  }
  TStatus MeasureString(std::string_view text, int length, const TGPFont* font, const TGPRectF& layoutRect,
                        const TGPStringFormat* format, TGPRectF* boundingBox, int* codepointsFitted = nullptr,
                        int* linesFilled = nullptr);
  TStatus MeasureString(std::string_view text, int length, const TGPFont* font, const TGPPointF& origin,
                        const TGPStringFormat* format, TGPRectF* boundingBox) {
    return MeasureString(text, length, font, MakeRect(origin.X, origin.Y, 0.0f, 0.0f), format, boundingBox);
  }

  TStatus GetLastStatus() const { return lastStatus_; }

 private:
  TStatus Status(TStatus s) const { return lastStatus_ = s; }
  // Pixels are sampled at (i + offset, j + offset) in user coordinates.
  double PixelOffset() const;
  // Renders draw() over the user-space area `bounds`, cut to the clip (and to
  // `extra` when given), and blends the result into the target.
  template <class F>
  TStatus Render(const TGPRectF& bounds, const TGPRegion* extra, F&& draw);
  TStatus Stroke(const TGPPen* pen, const TGPGraphicsPath& path);
  TStatus Fill(const TGPBrush* brush, const TGPGraphicsPath& path);

  IGraphicsTarget* target_;
  TSmoothingMode smoothing_ = SmoothingModeDefault;
  TPixelOffsetMode pixelOffset_ = PixelOffsetModeDefault;
  TTextRenderingHint textHint_ = TextRenderingHintSystemDefault;
  TGPRegion clip_;
  mutable TStatus lastStatus_ = Ok;
};
