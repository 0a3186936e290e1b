// Painting what lies behind a control: its parent erases and paints its
// client area (with its windowless children) into the control's device
// context, moved so that it lands under the control. Transparent controls of
// every kit start their painting with it.
#pragma once

class TControl;
class TCanvas;

// With invalidateParent a parent that is neither a custom control nor a form
// is invalidated as well.
void PaintParentBackground(TControl* control, TCanvas* dc, bool invalidateParent);
