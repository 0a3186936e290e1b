// What a top-level window (a windowed control without parent) keeps besides
// the control: its backend window's state, its surface and the areas of it
// waiting to be painted and presented.
#pragma once

#include <memory>
#include <optional>

#include "platform/backend/Backend.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Region.h"

struct TTopLevel {
  TWindowKind Kind = TWindowKind::Normal;
  // The window's pixels: for a form its client area inside the frame the
  // window manager draws, for a popup the whole window. 32 bits per pixel.
  std::unique_ptr<TBitmap> Surface;
  TRect Invalid;  // surface coordinates, waiting for painting
  bool HasInvalid = false;
  TRect Pending;  // painted or drawn on, waiting for presenting
  bool HasPending = false;
  bool Shown = false;
  TWindowMode Mode = TWindowMode::Normal;
  TRect NormalBounds;             // the outer rectangle in the normal state
  std::optional<TRegion> Region;  // the window's shape in window coordinates
  bool Configuring = false;       // applying a change the backend reported

  void AddInvalid(const TRect& r) {
    if (IsRectEmpty(r)) return;
    if (HasInvalid) {
      UnionRect(Invalid, Invalid, r);
    } else {
      Invalid = r;
      HasInvalid = true;
    }
  }
  void AddPending(const TRect& r) {
    if (IsRectEmpty(r)) return;
    if (HasPending) {
      UnionRect(Pending, Pending, r);
    } else {
      Pending = r;
      HasPending = true;
    }
  }
};
