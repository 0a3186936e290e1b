// The enumerations and event shapes declared with the view control.
#pragma once

#include <functional>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/controls/ControlTypes.h"
#include "platform/rtl/Types.h"

class TBitmap;
class TCanvas;

enum TMXORVGrip { ieNone, ieTopLeft, ieTopRight, ieBottomRight, ieBottomLeft, ieLeftSide, ieRightSide, ieTopSide,
                  ieBottomSide };
enum TMXORVWallPaperStyle { iewoNormal, iewoStretch, iewoTile };
enum TMXORVMouseInteractItem { miZoom, miScroll, miSelect, miSelectPolygon, miSelectCircle, miSelectZoom,
                               miSelectMagicWand, miSelectLasso, miMoveLayers, miResizeLayers };
using TMXORVMouseInteract = TSet<TMXORVMouseInteractItem, 16>;
enum TMXORVSelectionBase { iesbClientArea, iesbBitmap };
enum TMXORVBackgroundStyle { iebsSolid, iebsHorizontal, iebsVertical, iebsFDiagonal, iebsBDiagonal, iebsCross,
                             iebsDiagCross, iebsChessboard, iebsDiagonals, iebsCropped, iebsCropShadow, iebsGradient,
                             iebsSoftShadow, iebsPhotoLike };
enum TMXORVSelectionOption { iesoAnimated, iesoSizeable, iesoMoveable, iesoFilled, iesoCutBorders, iesoMarkOuter,
                             iesoCanScroll, iesoSelectTranspLayers };
using TMXORVSelectionOptions = TSet<TMXORVSelectionOption, 8>;
enum TMXORVLayerEvent { ielSelected, ielMoved, ielResized, ielMoving, ielResizing };

// Change 0: scrolled; 1: zoomed or refitted.
using TMXORVViewChangeEvent = std::function<void(TObject* Sender, Integer Change)>;
using TMXORVZoomEvent = std::function<void(TObject* Sender, double& NewZoom)>;
using TMXORVLayerNotifyEvent = std::function<void(TObject* Sender, Integer Layer, TMXORVLayerEvent Event)>;
using TMXORVDrawBackgroundEvent = std::function<void(TObject* Sender, TCanvas* Canvas, TRect Rect, bool& Handled)>;
using TMXORVDrawCanvasEvent = std::function<void(TObject* Sender, TCanvas* Canvas, TRect Rect)>;
using TMXORVDrawLayerBoxEvent = std::function<void(TObject* Sender, TBitmap* ABitmap, Integer Layer)>;
using TMXORVDrawLayerGripEvent =
    std::function<void(TObject* Sender, TBitmap* ABitmap, Integer Layer, Integer Grip, TRect Rect)>;
using TMXORVGripEvent = std::function<void(TObject* Sender, TMXORVGrip Grip)>;
using TMXORVDrawPolygonEvent = std::function<void(TObject* Sender, Integer Polygon, Integer PointIndex,
                                                  TCanvas* Canvas, Integer X, Integer Y)>;
using TMXORVSpecialKeyEvent =
    std::function<void(TObject* Sender, Word CharCode, TShiftState Shift, bool& Handled)>;

class TMXORVBitmap;
class TMXORVMask;
// The region finders behind the magic wand, supplied by the processing component: the outline
// around the region of similar colour at (X, Y) in bitmap pixels, and the two that set
// MaskValue in the mask for the flood-filled region and for every pixel of similar colour.
struct TMXORVMagicWandTools {
  std::function<std::vector<TPoint>(TMXORVBitmap& Bitmap, Integer X, Integer Y, Integer Dilate, Integer Tolerance)>
      Contour;
  std::function<void(TMXORVBitmap& Bitmap, Integer X, Integer Y, Integer Dilate, Integer Tolerance, TMXORVMask& Mask,
                     Integer MaskValue)>
      Fill;
  std::function<void(TMXORVBitmap& Bitmap, Integer X, Integer Y, Integer Dilate, Integer Tolerance, TMXORVMask& Mask,
                     Integer MaskValue)>
      SimilarColors;
};
