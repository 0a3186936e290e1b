// One layer of a view: a bitmap drawn at a position and displayed size in image pixels, with
// an opacity, flags deciding whether and how it is drawn and picked, a filter of its own, a
// name and a block of caller data. Layer 0 of a view is the image itself.
//
// A layer owns its bitmap (and whatever the bitmap owns) unless the bitmap was handed in with
// SetExternalBitmap: then the caller keeps it and the layer never frees it. A platform bitmap
// that the engine bitmap only wraps belongs to whoever made it, never to the layer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap/RenderTypes.h"
#include "engine/bitmap/ResampleFilter.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Types.h"

class TMXORVBitmap;
class TMxOrvkCoretampilvcl;

// A rectangle as its corner and size.
struct TMXORVRectXYWH {
  Integer X = 0;
  Integer Y = 0;
  Integer Width = 0;
  Integer Height = 0;
  bool operator==(const TMXORVRectXYWH&) const = default;
};

class TMXORVLayer : public TObject {
 public:
  // Takes Bitmap over (a new empty bitmap when null).
  TMXORVLayer(TMxOrvkCoretampilvcl* Owner, std::unique_ptr<TMXORVBitmap> Bitmap);
  // A new bitmap with Template's size, pixel format and storage, without its pixels.
  TMXORVLayer(TMxOrvkCoretampilvcl* Owner, TMXORVBitmap& Template);
  ~TMXORVLayer() override;

  // The defaults of a new layer; Filter, UseOwnFilter, Name and the bitmap are kept.
  void Reset();
  // Copies Source's settings, pixels, user data and name; the owner view, the bitmap's
  // ownership and the drawn rectangles stay.
  void Assign(const TMXORVLayer& Source);

  TMxOrvkCoretampilvcl* Owner() const { return owner_; }
  TMXORVBitmap* Bitmap() const { return bitmap_; }
  bool OwnsBitmap() const { return owned_ != nullptr; }
  // Shows a caller's bitmap that the caller keeps owning; the bitmap the layer owned is freed.
  void SetExternalBitmap(TMXORVBitmap* Bitmap);
  // Gives the layer a new empty bitmap of its own again.
  void SetOwnedBitmap(std::unique_ptr<TMXORVBitmap> Bitmap);

  // The displayed size in image pixels: Width (Height), or the bitmap's when 0.
  Integer GetWidth() const;
  Integer GetHeight() const;
  // Client pixels to the layer bitmap's columns and rows, through the owner view's maps.
  Integer ClientToLayerX(Integer X) const;
  Integer ClientToLayerY(Integer Y) const;
  Integer LayerToClientX(Integer Column) const;
  Integer LayerToClientY(Integer Row) const;

  Integer UserDataLen() const { return Integer(UserData.size()); }

  Integer Width = 0;
  Integer Height = 0;
  bool Visible = true;
  bool ShowBox = true;
  Integer Transparency = 255;
  Integer PosX = 0;
  Integer PosY = 0;
  TRect ClientAreaBox;  // where the last render put the layer, before cropping
  bool Cropped = false;
  bool Locked = false;
  bool Selectable = true;
  bool Magnifier = false;
  double MagnifierRate = 2.0;
  Byte MagnifierShape = 0;   // 0 rectangle, 1 ellipse
  Byte MagnifierSource = 1;  // 0 layer 0's image, 1 what is drawn under the layer
  TMXORVRenderOperation Operation = 0;
  std::vector<Byte> UserData;  // the layer's own copy
  TResampleFilter Filter = rfNone;
  bool UseOwnFilter = false;
  std::string Name;
  bool IsMask = false;  // the 8-bit mask of the layer before it
  TMXORVRectXYWH DrawnRect;    // where the last render drew the layer in the target
  TMXORVRectXYWH DrawnSource;  // the part of the bitmap drawn then
  bool MarkOuter = false;

 private:
  TMxOrvkCoretampilvcl* owner_;
  std::unique_ptr<TMXORVBitmap> owned_;
  TMXORVBitmap* bitmap_ = nullptr;
};
