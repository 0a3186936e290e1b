// The look the program's sliders share (the main window's zoom slider and the JPEG quality
// slider): horizontal without a track hint, a white-to-black bar, the pointer thumb in the kit's
// blue states bordered $8B4215, black when disabled, and Tahoma -11 for the ticks and the label
// "%d". Each slider adds its range, its bar border, ticks and label colour.
#pragma once

class TVorTrackBar;

void StoreSliderLook(TVorTrackBar* slider);
