// The window system's slider settings: which way a slider runs, on which side
// of its bar the tick marks stand, and whether they are drawn for every value
// (tsAuto), left to the program (tsManual) or left out (tsNone).
#pragma once

enum TTrackBarOrientation { trHorizontal, trVertical };
enum TTickMark { tmBottomRight, tmTopLeft, tmBoth };
enum TTickStyle { tsNone, tsAuto, tsManual };
