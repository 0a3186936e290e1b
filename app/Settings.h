// The settings file "pxn1settings.ini": its name, keys and first-run values,
// and the tables that turn its indexes into the view's background colour and
// the transition values. The file is opened, used and closed inside each
// operation; nothing keeps it open.
#pragma once

#include <string>

#include "engine/transitions/EffectTable.h"
#include "platform/graphics/Colors.h"

inline constexpr const char* kSettingsFileName = "pxn1settings.ini";

// By VBgColor: "Black", "Gray", "White", "DarkBlue", "Maroon".
inline constexpr TColor kBackgroundColors[] = {0x000000, 0x808080, 0xFFFFFF, 0x800000, 0x000080};
// By TransDefColor and TransSshColor: "Default", "Carpet from Left", "Carpet from Top", "Center In",
// "Center Out", "Crossfade", "Disolved", "Fade In", "Move to Down", "Move to Right", "Random Boxes".
inline constexpr TransitionEffectCode kTransitionEffects[] = {4, 60, 62, 27, 28, 1, 25, 3, 21, 17, 26};
// By TransDurColor ("2 seconds" to "15 seconds"): the slideshow transition's milliseconds.
inline constexpr int kSlideTransitionMs[] = {200, 300, 400, 500, 600, 700, 800, 900, 1000, 1500};

// The option indexes as the file holds them; each key missing or not a number reads as its default.
struct TViewerOptions {
  int VBgColor = 1;
  int TransDefColor = 0;
  int TransSshColor = 5;
  int TransDurColor = 2;
};

// Writes the first-run file: Init/Val "TRUE", the option defaults, both associations "No" (1),
// and the earlier bindings of ".png" and ".psd", in that order. Raises EIniFileException
// "Unable to write to %s" when a key cannot be written.
void CreateSettingsFile(const std::string& fileName);
// Reads the options; never fails (a missing file reads as the defaults).
TViewerOptions ReadViewerOptions(const std::string& fileName);
