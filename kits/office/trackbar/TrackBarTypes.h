// The slider's own enumerations and event types. Its gradient directions
// share their names with other units' and live in namespace VorTrackBar.
#pragma once

#include <functional>
#include <string>

#include "platform/controls/TrackBarTypes.h"
#include "platform/graphics/Canvas.h"

namespace VorTrackBar {
// How a colour pair's bands run: across, down, or out from the middle to
// both ends (the "InOut" directions mirror the first half).
enum TGradientDirection { gdHorizontal, gdVertical, gdHorizontalInOut, gdVerticalInOut };
}  // namespace VorTrackBar

// The antialiased fills of the thumb and the step buttons.
enum TGDIPGradient { ggRadial, ggVertical, ggDiagonalForward, ggDiagonalBackward };

enum TThumbShape {
  tsPointer,
  tsRectangle,
  tsRoundRect,
  tsRound,
  tsLine,
  tsPointerLeftUp,
  tsPointerRightUp,
  tsTriangle,
  tsTriangleLeft,
  tsTriangleRight
};

enum TTrackButtonShape { bsRound, bsRectangle };

enum TLabelPosition { lpTopCenter, lpTopLeft, lpTopRight, lpBottomCenter, lpBottomLeft, lpBottomRight };

// Asked before each tick is drawn: the handler may change its length, colours
// and text, or draw the tick itself and clear defaultDraw.
using TDrawTickEvent =
    std::function<void(TObject* sender, TCanvas* canvas, TPoint location, int position, TTickMark tickPos,
                       int& length, TColor& color, TColor& textColor, std::string& text, bool& defaultDraw)>;
// Asked for the drag hint's text of a value.
using TGetTrackHintEvent = std::function<void(TObject* sender, int position, std::string& hintStr)>;
