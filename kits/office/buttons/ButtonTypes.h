// The enumerations of the kit's buttons: how a button behaves (plain or
// check), its outline and which way a curved one points, where picture and
// caption go, and where the shortcut hint window sits.
//
// The glass button's background symbols live in the namespace of their unit,
// MxVorGelasButton, since their bsNone would clash with TBorderStyle's.
#pragma once

enum TVorToolButtonStyle { tasButton, tasCheck };

enum TButtonShape { btsRectangle, btsCurvedRectangle };
// Which way the point of a curved button faces; the notch lies at the other end.
enum TButtonDirection { bdLeft, bdRight };

enum TButtonLayout {
  blGlyphLeft,
  blGlyphTop,
  blGlyphRight,
  blGlyphBottom,
  blGlyphLeftAdjusted,
  blGlyphRightAdjusted,
  blGlyphTopAdjusted,
  blGlyphBottomAdjusted
};

enum TShortCutHintPos {
  shpLeft,
  shpTop,
  shpRight,
  shpBottom,
  shpCenter,
  shpAuto,
  shpTopLeft,
  shpTopRight,
  shpAboveTop,
  shpAboveTopLeft,
  shpAboveTopRight,
  shpBottomLeft,
  shpBottomRight,
  shpBelowBottom,
  shpBelowBottomLeft,
  shpBelowBottomRight,
  shpBelowBottomCenter
};

namespace MxVorGelasButton {
// bsNone (13) is not the last value.
enum TBackGroundSymbol {
  bsArrowLeft,
  bsArrowRight,
  bsArrowUp,
  bsArrowDown,
  bsPlay,
  bsPause,
  bsStop,
  bsFastForward,
  bsForward,
  bsBackward,
  bsFastBackward,
  bsSpeaker,
  bsNoSpeaker,
  bsNone,
  bsRecord
};
}  // namespace MxVorGelasButton
