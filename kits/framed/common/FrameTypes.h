// The frame vocabulary every control of the framed kit draws with, and the
// small types the kit's painters and controls share.
#pragma once

#include <cstdint>

#include "platform/rtl/Types.h"

// fsNone..fsFlatBold is the subrange the frame controller and the combo box
// use (TFrameStyle); panels and labels also draw fsFlatRounded.
enum TFrameStyleEx : Byte {
  fsNone,
  fsFlat,
  fsGroove,
  fsBump,
  fsLowered,
  fsButtonDown,
  fsRaised,
  fsButtonUp,
  fsStatus,
  fsPopup,
  fsFlatBold,
  fsFlatRounded
};
using TFrameStyle = TFrameStyleEx;

enum TSide { sdLeft, sdTop, sdRight, sdBottom };
using TSides = TSet<TSide, 4>;
inline constexpr TSides kAllSides{sdLeft, sdTop, sdRight, sdBottom};

enum TFramingPreference { fpCustomFraming, fpXPThemes };

enum TGradientDirection {
  gdDiagonalUp,
  gdDiagonalDown,
  gdHorizontalEnd,
  gdHorizontalCenter,
  gdHorizontalBox,
  gdVerticalEnd,
  gdVerticalCenter,
  gdVerticalBox,
  gdSquareBox,
  gdBigSquareBox
};

enum TMxFrameControllerProperty {
  fcpColor,
  fcpFocusColor,
  fcpDisabledColor,
  fcpReadOnlyColor,
  fcpReadOnlyColorOnFocus,
  fcpParentColor,
  fcpFlatButtonColor,
  fcpFlatButtons,
  fcpFrameColor,
  fcpFrameHotColor,
  fcpFrameHotTrack,
  fcpFrameHotStyle,
  fcpFrameSides,
  fcpFrameStyle,
  fcpFrameVisible,
  fcpFramingPreference,
  fcpAll
};
// A set of fcpColor..fcpFramingPreference in 16 bits (bit n = value n).
using TMxFrameControllerNotifications = TSet<TMxFrameControllerProperty, 16>;
inline constexpr TMxFrameControllerNotifications kAllNotifications =
    TMxFrameControllerNotifications::FromBits(0xFFFF);

// The thickness a frame style takes from each chosen side.
constexpr int FrameStyleThickness(TFrameStyleEx style, int bevelWidth) {
  switch (style) {
    case fsNone: return 0;
    case fsFlat: return 1;
    case fsStatus:
    case fsPopup: return bevelWidth;
    default: return 2;
  }
}
