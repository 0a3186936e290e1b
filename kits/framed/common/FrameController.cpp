/*
 * Keeps one set of frame and colour settings and pushes them to every connected control. Each
 * setter stores a changed value and calls UpdateControls with that property's bit. UpdateControl
 * then either lets a client control pull every setting itself, or sets the one property on a
 * control that publishes it and asks for it. BeginUpdate and EndUpdate hold pushes back and end
 * with a single full push, which Assign also uses. ConnectFrameController and
 * ApplyFrameControllerTo are the control-side halves of connecting and applying.
 */
#include "kits/framed/common/FrameController.h"

#include <algorithm>

#include "kits/framed/common/ColorHelpers.h"

TMxFrameController::TMxFrameController(TComponent* owner) : TComponent(owner) {}

// Connected controls hear of the removal through their free notification.
TMxFrameController::~TMxFrameController() = default;

void TMxFrameController::Changed(TMxFrameControllerProperty which) { UpdateControls(which); }

void TMxFrameController::SetColor(TColor value) {
  if (color_ == value) return;
  // The focus colour follows the colour while the two are equal: with both at clWindow, setting
  // clYellow moves both to clYellow, while a focus colour set apart stays.
  if (color_ == focusColor_) focusColor_ = value;
  color_ = value;
  // An explicit colour turns parent colour off without a separate fcpParentColor notice.
  parentColor_ = false;
  Changed(fcpColor);
}

void TMxFrameController::SetParentColor(bool value) {
  if (parentColor_ == value) return;
  parentColor_ = value;
  Changed(fcpParentColor);
  // Leaving parent colour also sends fcpColor, so controls get the controller's own colour back.
  if (!value) Changed(fcpColor);
}

void TMxFrameController::SetFlatButtonColor(TColor value) {
  if (flatButtonColor_ == value) return;
  flatButtonColor_ = value;
  Changed(fcpFlatButtonColor);
}

void TMxFrameController::SetFlatButtons(bool value) {
  if (flatButtons_ == value) return;
  flatButtons_ = value;
  Changed(fcpFlatButtons);
}

void TMxFrameController::SetDisabledColor(TColor value) {
  if (disabledColor_ == value) return;
  disabledColor_ = value;
  Changed(fcpDisabledColor);
}

void TMxFrameController::SetReadOnlyColor(TColor value) {
  if (readOnlyColor_ == value) return;
  readOnlyColor_ = value;
  Changed(fcpReadOnlyColor);
}

void TMxFrameController::SetReadOnlyColorOnFocus(bool value) {
  if (readOnlyColorOnFocus_ == value) return;
  readOnlyColorOnFocus_ = value;
  Changed(fcpReadOnlyColorOnFocus);
}

void TMxFrameController::SetFocusColor(TColor value) {
  if (focusColor_ == value) return;
  focusColor_ = value;
  Changed(fcpFocusColor);
}

void TMxFrameController::SetFrameColor(TColor value) {
  if (frameColor_ == value) return;
  frameColor_ = value;
  Changed(fcpFrameColor);
}

void TMxFrameController::SetFrameHotColor(TColor value) {
  if (frameHotColor_ == value) return;
  frameHotColor_ = value;
  Changed(fcpFrameHotColor);
}

void TMxFrameController::SetFrameHotTrack(bool value) {
  if (frameHotTrack_ == value) return;
  frameHotTrack_ = value;
  if (value) {
    SetFrameVisible(true);
    // Hot tracking shows the frame. Outside loading it also resets the sides to all four, while a
    // component being read from a stream keeps the sides it stores.
    if (!ComponentState().Contains(csLoading)) frameSides_ = kAllSides;
  }
  Changed(fcpFrameHotTrack);
}

void TMxFrameController::SetFrameHotStyle(TFrameStyle value) {
  if (frameHotStyle_ == value) return;
  frameHotStyle_ = value;
  Changed(fcpFrameHotStyle);
}

void TMxFrameController::SetFrameSides(TSides value) {
  if (frameSides_ == value) return;
  frameSides_ = value;
  Changed(fcpFrameSides);
}

void TMxFrameController::SetFrameStyle(TFrameStyle value) {
  if (frameStyle_ == value) return;
  frameStyle_ = value;
  Changed(fcpFrameStyle);
}

void TMxFrameController::SetFrameVisible(bool value) {
  if (frameVisible_ == value) return;
  frameVisible_ = value;
  Changed(fcpFrameVisible);
}

void TMxFrameController::SetFramingPreference(TFramingPreference value) {
  if (framingPreference_ == value) return;
  framingPreference_ = value;
  Changed(fcpFramingPreference);
}

void TMxFrameController::SetRegIniFile(TMxRegIniFile* value) {
  // Free notification moves from the old settings component to the new one, so Notification can
  // clear the pointer when that component is destroyed.
  if (regIniFile_) regIniFile_->RemoveFreeNotification(this);
  regIniFile_ = value;
  if (value) value->FreeNotification(this);
}

void TMxFrameController::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == regIniFile_) regIniFile_ = nullptr;
}

void TMxFrameController::AddControl(TControl* control) {
  // A control already in the list is neither added twice nor updated again.
  if (std::find(controls_.begin(), controls_.end(), control) != controls_.end()) return;
  controls_.push_back(control);
  UpdateControl(control, fcpAll);
}

void TMxFrameController::RemoveControl(TControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

TMxFrameControllerNotifications TMxFrameController::ControlNotifications(const TControl* control) {
  // A control without the interface gets every property.
  if (auto* n = dynamic_cast<const IFrameControllerNotifications*>(control)) return n->FrameControllerNotifications();
  return kAllNotifications;
}

void TMxFrameController::UpdateControl(TControl* control, TMxFrameControllerProperty which) {
  if (!control) return;
  if (auto* client = dynamic_cast<IFrameControllerClient*>(control)) {
    // Clients receive no property bit; they re-read every setting whatever changed.
    client->ApplyFrameController();
    return;
  }
  auto* target = dynamic_cast<IFrameControllerProperties*>(control);
  if (!target) return;
  const TMxFrameControllerNotifications mask = ControlNotifications(control);
  auto set = [&](TMxFrameControllerProperty p) {
    if (mask.Contains(p)) target->SetFrameControllerProperty(p, *this);
  };
  // A single change sets only that property, still filtered by the control's mask.
  if (which != fcpAll) {
    set(which);
    return;
  }
  set(fcpParentColor);
  // Parent colour goes first, and Color is skipped while the controller's parent colour is on, so
  // a full update then sends no colour of its own.
  if (!parentColor_) set(fcpColor);
  for (TMxFrameControllerProperty p :
       {fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus, fcpFocusColor, fcpFlatButtonColor, fcpFlatButtons,
        fcpFrameColor, fcpFrameHotColor, fcpFrameHotTrack, fcpFrameHotStyle, fcpFrameSides, fcpFrameStyle,
        fcpFrameVisible, fcpFramingPreference}) {
    set(p);
  }
}

void TMxFrameController::UpdateControls(TMxFrameControllerProperty which) {
  // Nothing is pushed while an update is open; the pending changes go out as one full update when
  // the outermost EndUpdate runs.
  if (updateCount_ > 0 || controls_.empty()) return;
  // The loop runs over a copy, so a control that connects or disconnects during its update cannot
  // invalidate it.
  const std::vector<TControl*> controls = controls_;
  for (TControl* c : controls) UpdateControl(c, which);
}

void TMxFrameController::EndUpdate() {
  if (--updateCount_ > 0) return;
  updateCount_ = 0;
  UpdateControls(fcpAll);
}

void TMxFrameController::Assign(const TPersistent* source) {
  auto* other = dynamic_cast<const TMxFrameController*>(source);
  if (!other) {
    TComponent::Assign(source);
    return;
  }
  // Fields are copied directly, skipping the setters' side effects (the focus colour following,
  // the hot-track sides), and the bracket turns them into one full push.
  BeginUpdate();
  color_ = other->color_;
  parentColor_ = other->parentColor_;
  flatButtonColor_ = other->flatButtonColor_;
  flatButtons_ = other->flatButtons_;
  disabledColor_ = other->disabledColor_;
  readOnlyColor_ = other->readOnlyColor_;
  readOnlyColorOnFocus_ = other->readOnlyColorOnFocus_;
  focusColor_ = other->focusColor_;
  frameColor_ = other->frameColor_;
  frameHotColor_ = other->frameHotColor_;
  frameHotTrack_ = other->frameHotTrack_;
  frameHotStyle_ = other->frameHotStyle_;
  frameSides_ = other->frameSides_;
  frameStyle_ = other->frameStyle_;
  frameVisible_ = other->frameVisible_;
  framingPreference_ = other->framingPreference_;
  EndUpdate();
}

void TMxFrameController::Loaded() {
  TComponent::Loaded();
  // After loading, every connected control gets a full update.
  UpdateControls(fcpAll);
}

void ConnectFrameController(TControl* control, TMxFrameController*& field, TMxFrameController* value) {
  // Setting the same controller again does nothing, so no duplicate free notification is
  // requested.
  if (field == value) return;
  if (field) {
    field->RemoveControl(control);
    // The old controller drops the control from its list and its free notifications before the
    // field is overwritten.
    field->RemoveFreeNotification(control);
  }
  field = value;
  if (value) {
    value->AddControl(control);
    value->FreeNotification(control);
  }
}

void ApplyFrameControllerTo(TControl* control, const TMxFrameController& c,
                            TMxFrameControllerNotifications n, const TFrameClientFields& f) {
  // While the frame is hidden, no setting is applied, colours included.
  if (!c.FrameVisible()) return;
  if (n.Contains(fcpFrameStyle)) f.BorderOuter = c.FrameStyle();
  if (n.Contains(fcpFrameSides)) f.BorderSides = c.FrameSides();
  if (n.Contains(fcpFrameColor)) {
    f.FlatColor = c.FrameColor();
    // An adjustment of 0 makes the painter use the frame colour unshifted.
    f.FlatColorAdjustment = 0;
  }
  if (n.Contains(fcpColor)) control->SetColor(c.Color());
  if (n.Contains(fcpParentColor)) control->SetParentColor(c.ParentColor());
  // Highlight and shadow are taken from the control's colour after both setters have run, so they
  // follow whichever colour it ends up with.
  if (n.Contains(fcpColor)) {
    f.BorderHighlight = BrightenColor(control->Color(), 100);
    f.BorderShadow = DimColor(control->Color(), 50);
  }
  control->Invalidate();
}

void TMxRegIniFile::SetPath(const std::string& value) {
  if (path_ == value) return;
  path_ = value;
  // Each change of a setting marks the settings as changed.
  settingsChanged_ = true;
}

void TMxRegIniFile::SetPathType(TMxPathType value) {
  if (pathType_ == value) return;
  pathType_ = value;
  settingsChanged_ = true;
}

void TMxRegIniFile::SetRegKey(TMxRegKey value) {
  if (regKey_ == value) return;
  regKey_ = value;
  settingsChanged_ = true;
}

void TMxRegIniFile::SetRegAccess(TMxRegAccess value) {
  if (regAccess_ == value) return;
  regAccess_ = value;
  settingsChanged_ = true;
}
