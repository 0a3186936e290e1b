/*
 * Paints a control's parent under the control, through the control's own device context, so that a
 * control which does not fill its area shows the parent through it. The context's state is saved
 * and restored around the parent's painting, even when that painting throws.
 */
#include "platform/controls/ParentBackground.h"

#include "platform/controls/CustomControl.h"
#include "platform/controls/Form.h"
#include "platform/graphics/Gdi.h"

void PaintParentBackground(TControl* control, TCanvas* dc, bool invalidateParent) {
  TWinControl* parent = control->Parent();
  if (!parent) return;
  const int saved = SaveDC(dc);
  // Moving the origin by the control's position places the parent's client origin where the
  // parent's painting expects it.
  OffsetViewportOrgEx(dc, -control->Left(), -control->Top(), nullptr);
  IntersectClipRect(dc, 0, 0, parent->ClientWidth(), parent->ClientHeight());
  try {
    parent->Perform(WM_ERASEBKGND, WPARAM(dc), 0);
    parent->Perform(WM_PAINT, WPARAM(dc), 0);
  } catch (...) {
    RestoreDC(dc, saved);
    throw;
  }
  RestoreDC(dc, saved);
  if (invalidateParent && !dynamic_cast<TCustomControl*>(parent) && !dynamic_cast<TCustomForm*>(parent)) {
    parent->Invalidate();
  }
}
