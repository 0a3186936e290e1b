// The enumerations and event shapes declared with the view control.
#pragma once

#include <functional>

#include "platform/controls/ControlTypes.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/Types.h"

// Only declared here: the event shapes below take bitmaps and canvases by pointer, so no full
// definition is needed.
class TBitmap;
class TCanvas;

// ieNone means no handle; the corners follow clockwise from the top left, then the four sides.
enum TMXORVGrip { ieNone, ieTopLeft, ieTopRight, ieBottomRight, ieBottomLeft, ieLeftSide, ieRightSide, ieTopSide,
                  ieBottomSide };
enum TMXORVWallPaperStyle { iewoNormal, iewoStretch, iewoTile };
// Each item is one mouse behaviour; TMXORVMouseInteract below is a set of them, so several can be
// on at once.
enum TMXORVMouseInteractItem { miZoom, miScroll, miSelect, miSelectPolygon, miSelectCircle, miSelectZoom,
                               miSelectMagicWand, miSelectLasso, miMoveLayers, miResizeLayers };
using TMXORVMouseInteract = TSet<TMXORVMouseInteractItem, 16>;
enum TMXORVSelectionBase { iesbClientArea, iesbBitmap };
// GetFitMargins gives three of these fixed margins on each side: iebsCropped the system edge size,
// iebsCropShadow 5 pixels and iebsSoftShadow 9. Every other style falls back to the border margin,
// or to half the gap between control and view.
enum TMXORVBackgroundStyle { iebsSolid, iebsHorizontal, iebsVertical, iebsFDiagonal, iebsBDiagonal, iebsCross,
                             iebsDiagCross, iebsChessboard, iebsDiagonals, iebsCropped, iebsCropShadow, iebsGradient,
                             iebsSoftShadow, iebsPhotoLike };
// Eight options, which are combined through TMXORVSelectionOptions below.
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
