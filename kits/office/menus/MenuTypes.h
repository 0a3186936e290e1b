// The enumerations of the styled menus and their painting routines.
#pragma once

// Which way a gradient of the menus runs; the slider and the framed kit have
// gradient directions of their own, hence the namespace.
namespace VorMenus {
enum TGradientDirection {
  gdVertical,   // colour changes from top to bottom
  gdHorizontal  // from left to right
};
}  // namespace VorMenus

// Which ends of a gradient line fade.
enum TGradientType { gtLeft, gtRight, gtBoth };

// Where a background picture goes in its area.
enum TBackgroundPosition {
  bpTopLeft,
  bpTopRight,
  bpBottomLeft,
  bpBottomRight,
  bpTopCenter,
  bpBottomCenter,
  bpTiled,
  bpStretched,
  bpCenter,
  bpXY
};

// Which way the side bar's caption reads.
enum TDirection { dDownToUp, dUpToDown };

// Which menus show the side bar.
enum TSideBarVisibleIn { viFirstVisible, viFirstLevel, viAnyLevel };
