/*
 * Implements the label's properties and messages. Setters keep a value through Store and then
 * either relayout with AdjustBounds or only repaint. Each label joins the shared blink list when
 * constructed and leaves it when destroyed. The list's ticks reach the label through Dispatch,
 * which swaps textColor_ between normalColor_ and blinkColor_. Fly-by swaps the font colour on
 * mouse enter and leave, and the rotation settings force an outline font.
 */
#include "kits/framed/common/FontHelpers.h"
#include "kits/framed/common/SharedTimers.h"
#include "kits/framed/label/Label.h"

namespace {
// Assigns only when the value differs and reports whether it did, so a setter called with its
// current value triggers no relayout or repaint.
template <class T>
bool Store(T& field, T value) {
  if (field == value) return false;
  field = value;
  return true;
}

// Wraps any angle, negative ones too, into 0..359: -90 gives ((-90 % 360) + 360) % 360 = 270, and
// 450 gives 90.
int NormalizedAngle(int value) { return ((value % 360) + 360) % 360; }
}  // namespace

TMxLabel::TMxLabel(TComponent* owner) : TCustomLabel(owner) {
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
  // The colour to return to and the colour drawn both start as the font's colour.
  normalColor_ = textColor_ = Font()->Color();
  JoinBlinkingControls(this);
  // While constructing_ is set, Dispatch drops CM_PARENTCOLORCHANGED, so these default colour
  // assignments are not handled as a change of the parent's colour.
  constructing_ = true;
  SetColor(clBtnFace);
  SetParentColor(true);
  constructing_ = false;
}

TMxLabel::~TMxLabel() {
  // The label detaches from its controller before it leaves the blink list, and the list may be
  // freed if this was its last member.
  if (frameController_) frameController_->RemoveControl(this);
  LeaveBlinkingControls(this);
}

void TMxLabel::Notification(TComponent* component, TOperation operation) {
  TCustomLabel::Notification(component, operation);
  // Clearing the pointer here keeps the destructor and ApplyFrameController from reaching a
  // controller that is being removed.
  if (operation == opRemove && component == frameController_) frameController_ = nullptr;
}

void TMxLabel::ApplyFrameController() {
  if (!frameController_) return;
  // Does nothing without a controller; otherwise only the properties in notifications_ are
  // applied, with the braced list naming the label's frame fields involved.
  ApplyFrameControllerTo(this, *frameController_, notifications_,
                         {borderOuter_, borderSides_, flatColor_, flatColorAdjustment_, borderHighlight_,
                          borderShadow_});
}

void TMxLabel::SetFrameController(TMxFrameController* value) { ConnectFrameController(this, frameController_, value); }

// --- Rotation --------------------------------------------------------------------

// Only outline fonts rotate; any other becomes Verdana.
void TMxLabel::UseTrueTypeFont() {
  if (!IsTrueTypeFont(Font())) Font()->SetName("Verdana");
}

void TMxLabel::SetAngle(int value) {
  // The angle is stored normalised, so setting 360 when the angle is already 0 changes nothing.
  if (!Store(angle_, NormalizedAngle(value))) return;
  // While loading, the font check waits for Loaded, where the rotation is known.
  if (!ComponentState().Contains(csLoading) && angle_ != 0) UseTrueTypeFont();
  // A nonzero angle turns an unrotated label into a flat-rotated one; roCurve is kept.
  if (angle_ != 0 && rotation_ == roNone) rotation_ = roFlat;
  // Relayout comes before the repaint because a rotated box changes the size an auto-sized label
  // needs.
  AdjustBounds();
  Repaint();
}

void TMxLabel::SetRotation(TRotation value) {
  if (!ComponentState().Contains(csLoading) && value != roNone) UseTrueTypeFont();
  rotation_ = value;
  // Only curved text keeps its angle, so choosing roNone or roFlat resets it to 0; unlike the
  // other setters this one always invalidates.
  if (value != roCurve) angle_ = 0;
  if (value == roFlat) centerPoint_ = cpCenter;
  Invalidate();
}

void TMxLabel::Loaded() {
  TCustomLabel::Loaded();
  // Repeats the setters' rules, which were skipped during loading: a stored angle with no rotation
  // means flat rotation.
  if (rotation_ == roNone && angle_ != 0) rotation_ = roFlat;
  if (rotation_ != roNone) UseTrueTypeFont();
  // The font colour may have been read in after construction, so both colours are taken again.
  normalColor_ = textColor_ = Font()->Color();
}

// --- Blinking --------------------------------------------------------------------

Word TMxLabel::BlinkIntervalOff() const { return BlinkingControls ? BlinkingControls->IntervalOff() : 500; }
void TMxLabel::SetBlinkIntervalOff(Word value) {
  // The value goes to the shared list, so it changes the interval of every label at once.
  if (BlinkingControls) BlinkingControls->SetIntervalOff(value);
}
Word TMxLabel::BlinkIntervalOn() const { return BlinkingControls ? BlinkingControls->IntervalOn() : 500; }
void TMxLabel::SetBlinkIntervalOn(Word value) {
  if (BlinkingControls) BlinkingControls->SetIntervalOn(value);
}

void TMxLabel::SetBlinking(bool value) {
  if (!Store(blinking_, value)) return;
  // Turning blinking off restores the normal colour at once; turning it on waits for the next
  // tick's phase.
  if (!value) {
    textColor_ = normalColor_;
    Repaint();
  }
}

void TMxLabel::SetBlinkPhase(Byte phase) {
  // A nonzero phase shows BlinkColor. Repaint draws at once, so labels change in step with the
  // tick.
  textColor_ = phase ? blinkColor_ : normalColor_;
  Repaint();
}

// --- Frame and look --------------------------------------------------------------

// The frame's thickness changes the size an auto-sized label needs, and its look.
void TMxLabel::FrameChanged() {
  AdjustBounds();
  Invalidate();
}

void TMxLabel::SetBevelWidth(int v) {
  if (Store(bevelWidth_, v)) FrameChanged();
}
void TMxLabel::SetBorderInner(TFrameStyleEx v) {
  if (Store(borderInner_, v)) FrameChanged();
}
void TMxLabel::SetBorderOuter(TFrameStyleEx v) {
  if (Store(borderOuter_, v)) FrameChanged();
}
void TMxLabel::SetBorderSides(TSides v) {
  if (Store(borderSides_, v)) FrameChanged();
}
void TMxLabel::SetBorderWidth(int v) {
  if (Store(borderWidth_, v)) FrameChanged();
}
void TMxLabel::SetBlinkColor(TColor v) {
  if (Store(blinkColor_, v)) Invalidate();
}
void TMxLabel::SetBorderColor(TColor v) {
  if (Store(borderColor_, v)) Invalidate();
}
void TMxLabel::SetBorderHighlight(TColor v) {
  if (Store(borderHighlight_, v)) Invalidate();
}
void TMxLabel::SetBorderShadow(TColor v) {
  if (Store(borderShadow_, v)) Invalidate();
}
void TMxLabel::SetCondenseCaption(TMxCondenseCaption v) {
  if (!Store(condenseCaption_, v)) return;
  // An auto-sized label would grow to fit the whole caption and never show an ellipsis, so
  // condensing turns AutoSize off.
  if (v != ccNone) SetAutoSize(false);
  Invalidate();
}
void TMxLabel::SetFlatColor(TColor v) {
  if (Store(flatColor_, v)) Invalidate();
}
void TMxLabel::SetFlatColorAdjustment(int v) {
  if (Store(flatColorAdjustment_, v)) Invalidate();
}
void TMxLabel::SetCenterPoint(TCenterPoint v) {
  if (Store(centerPoint_, v)) Invalidate();
}
void TMxLabel::SetFlyByColor(TColor v) {
  if (Store(flyByColor_, v)) Invalidate();
}
void TMxLabel::SetLightTextStyle(bool v) {
  if (Store(lightTextStyle_, v)) Invalidate();
}
void TMxLabel::SetHighlightColor(TColor v) {
  if (Store(highlightColor_, v)) Invalidate();
}
void TMxLabel::SetShadowColor(TColor v) {
  if (Store(shadowColor_, v)) Invalidate();
}
void TMxLabel::SetShadowDepth(int v) {
  if (Store(shadowDepth_, v)) Invalidate();
}
void TMxLabel::SetTextMargin(int v) {
  if (Store(textMargin_, v)) Invalidate();
}
void TMxLabel::SetTextStyle(TTextStyle v) {
  if (Store(textStyle_, v)) Invalidate();
}

// --- Fly-by ----------------------------------------------------------------------

void TMxLabel::SetFlyByEnabled(bool value) {
  if (!Store(flyByEnabled_, value)) return;
  // Disabling fly-by while the pointer is over the label puts back the saved font colour.
  if (!value && flyByActive_) {
    flyByActive_ = false;
    Font()->SetColor(savedFontColor_);
  }
  Invalidate();
}

void TMxLabel::CMMouseEnter(TMessage& message) {
  // The font colour is saved only on the first entry, so a repeated enter message cannot save the
  // fly-by colour as the normal one.
  if (flyByEnabled_ && !flyByActive_) {
    savedFontColor_ = Font()->Color();
    flyByActive_ = true;
    Font()->SetColor(flyByColor_);
  }
  TCustomLabel::Dispatch(message);
}

void TMxLabel::CMMouseLeave(TMessage& message) {
  if (flyByActive_) {
    flyByActive_ = false;
    Font()->SetColor(savedFontColor_);
  }
  TCustomLabel::Dispatch(message);
}

// --- Messages --------------------------------------------------------------------

void TMxLabel::CMFontChanged(TMessage& message) {
  if (!ComponentState().Contains(csLoading)) {
    // While blinking, a font change leaves both text colours as they were, so the blink keeps its
    // colours.
    if (!blinking_) normalColor_ = textColor_ = Font()->Color();
    // A font that is not an outline font cannot be rotated, so the angle falls back to 0 while
    // rotation_ stays.
    if (angle_ != 0 && !IsTrueTypeFont(Font())) angle_ = 0;
  }
  TCustomLabel::Dispatch(message);
}

void TMxLabel::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_BLINKQUERY:
      // The base handler runs first, and Result is then overwritten, so the shared list sees 1
      // only from a label that is blinking.
      TCustomLabel::Dispatch(message);
      message.Result = blinking_ ? 1 : 0;
      return;
    case CM_BLINKPHASE:
      // The phase is the low byte of wParam. The message ends here and is not passed on to the
      // base class.
      if (blinking_) SetBlinkPhase(Byte(message.WParam & 0xFF));
      return;
    case CM_FONTCHANGED: CMFontChanged(message); return;
    case CM_TEXTCHANGED:
      TCustomLabel::Dispatch(message);
      // A text change repaints at once instead of waiting for an invalidation.
      Repaint();
      return;
    case CM_MOUSEENTER: CMMouseEnter(message); return;
    case CM_MOUSELEAVE: CMMouseLeave(message); return;
    case CM_PARENTCOLORCHANGED:
      // Swallowed only while the constructor sets the colours; otherwise it reaches the base
      // class.
      if (constructing_) return;
      break;
    default: break;
  }
  TCustomLabel::Dispatch(message);
}
