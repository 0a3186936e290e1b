// The combo box's frame, flat button and owner-drawn items, painted over
// what the platform's combo box paints. Rectangles are worked out in window
// coordinates, as the frame lies where the window's edge would be.
#include "kits/framed/combobox/ComboBox.h"
#include "platform/controls/WinApi.h"
#include "platform/graphics/Gdi.h"

void TMxCustomComboBox::Paint() {
  // Painting happens after the base's. The DC is saved and its origin shifted by the non-client
  // insets, so window coordinates line up on the client canvas; RestoreDC keeps the shift from
  // leaking.
  TCustomComboBox::Paint();
  TCanvas* c = Canvas();
  const TRect nc = NonClientInsets();
  // Window coordinates on the client canvas.
  const int saved = SaveDC(c);
  OffsetWindowOrgEx(c, nc.Left, nc.Top, nullptr);
  const TRect window = Rect(0, 0, Width(), Height());
  const int d = 2;
  const int scrollWidth = GetSystemMetrics(SM_CXVSCROLL);
  // The button lies 2 pixels inside the window edge and is one scroll-bar width wide, on the left
  // in right-to-left layout; e.g. Width 120 and scroll width 17 give x from 101 to 118.
  TRect button = Rect(Width() - scrollWidth - d, d, Width() - d, Height() - d);
  if (UseRightToLeftAlignment()) button = Rect(d, d, d + scrollWidth, Height() - d);
  const bool framed = frameVisible_ && !UseThemedLook();
  c->Brush()->SetStyle(bsSolid);
  // A 2-pixel bevel in the control's colour paints over the platform's edge before the frame goes
  // on top.
  if (framed) PaintEdgeBevel(c, window, Color(), Color(), kAllSides, 2);
  if (flatButtons_ && !readOnly_) {
    PaintFlatButton(c, button);
  } else if (readOnly_) {
    c->Brush()->SetColor(Color());
    c->FillRect(button);
  }
  if (framed) PaintFrame(c, window);
  RestoreDC(c, saved);
}

void TMxCustomComboBox::PaintFlatButton(TCanvas* c, const TRect& button) {
  // When not hot, the button is a flat fill with its arrow. When hot, a clBtnFace button gets a
  // raised edge, sunken while dropped; other colours use a colour frame in popup or status style.
  if (!Hot()) {
    c->Brush()->SetColor(Color());
    c->FillRect(button);
    PaintDropDownArrow(c, button, true, false);
    return;
  }
  const bool dropped = DroppedDown();
  TRect inside;
  if (flatButtonColor_ == clBtnFace) {
    inside = dropped ? PaintEdgeSides(c, button, clBtnShadow, clBtnHighlight, kAllSides)
                     : PaintEdgeSides(c, button, clBtnHighlight, clBtnShadow, kAllSides);
  } else {
    inside = PaintColorFrameAllSides(c, button, flatButtonColor_, dropped ? fsStatus : fsPopup);
  }
  c->Brush()->SetColor(flatButtonColor_);
  c->FillRect(inside);
  PaintDropDownArrow(c, inside, true, dropped);
}

void TMxCustomComboBox::PaintFrame(TCanvas* c, const TRect& window) {
  // Hot style and colour apply only with hot tracking on and the mouse or focus hot.
  const bool hot = frameHotTrack_ && Hot();
  const TFrameStyle style = hot ? frameHotStyle_ : frameStyle_;
  const TColor color = hot ? frameHotColor_ : frameColor_;
  // fsFlat draws single edges and fsFlatBold a 2-pixel bevel. Other styles use the standard frame
  // painter, or its colour variant when the background is not clWindow.
  switch (style) {
    case fsFlat: PaintEdgeSides(c, window, color, color, frameSides_); break;
    case fsFlatBold: PaintEdgeBevel(c, window, color, color, frameSides_, 2); break;
    default:
      if (Color() == clWindow) {
        PaintStyleFrame(c, window, style, frameSides_);
      } else {
        PaintColorStyleFrame(c, window, Color(), frameSides_, style);
      }
      break;
  }
}

// Owner-drawn items: the selected one in the highlight colours with a dotted
// frame; an empty edit part (item -1) is filled, or framed when selected.
void TMxCustomComboBox::DrawOwnerItem(TMessage& message) {
  auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
  // A missing struct or DC leaves Result untouched and draws nothing.
  if (!dis || !dis->hDC) return;
  TOwnerDrawState state;
  if (dis->itemState & ODS_SELECTED) state.Include(odSelected);
  if (dis->itemState & ODS_FOCUS) state.Include(odFocused);
  if (dis->itemState & ODS_DISABLED) state.Include(odDisabled);
  if (dis->itemState & ODS_COMBOBOXEDIT) state.Include(odComboBoxEdit);
  TControlCanvas::TPaintScope scope(OwnCanvas(), dis->hDC);
  TCanvas* c = &OwnCanvas();
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  const bool selected = state.Contains(odSelected);
  if (selected) {
    c->Brush()->SetColor(clHighlight);
    c->Font()->SetColor(clHighlightText);
  }
  const int index = int(dis->itemID);
  // Item -1 is the empty edit part.
  if (index >= 0) {
    DrawItem(index, dis->rcItem, state);
    if (selected) PaintDottedFocusFrame(c, dis->rcItem);
  } else if (selected) {
    PaintDottedFocusFrame(c, dis->rcItem);
  } else {
    c->FillRect(dis->rcItem);
  }
  // Result 1 reports the item as drawn.
  message.Result = 1;
}
