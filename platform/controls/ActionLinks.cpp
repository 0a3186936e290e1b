/*
 * Links a control or a menu item to an action so the client follows the action's property changes.
 * AssignClient keeps the client through dynamic_cast, so an object of another type leaves client_
 * null and every setter does nothing. Each IsXLinked holds only while the base link reports the
 * property linked and the client's value still equals the action's. Each setter forwards only
 * then, which works because the action calls the setters before it stores its new value.
 */
#include "platform/controls/ActionLinks.h"

#include "platform/controls/Menus.h"

// --- Controls ---------------------------------------------------------------

void TControlActionLink::AssignClient(TObject* client) { client_ = dynamic_cast<TControl*>(client); }

// Example: action caption "Open" and button caption "Open"; the action's SetCaption("Load") finds
// them equal and renames the button, but a button already renamed "Go" keeps "Go".
bool TControlActionLink::IsCaptionLinked() const {
  return TActionLink::IsCaptionLinked() && client_ && client_->Caption() == CustomAction()->Caption();
}

bool TControlActionLink::IsEnabledLinked() const {
  return TActionLink::IsEnabledLinked() && client_ && client_->Enabled() == CustomAction()->Enabled();
}

bool TControlActionLink::IsHintLinked() const {
  return TActionLink::IsHintLinked() && client_ && client_->Hint() == CustomAction()->Hint();
}

bool TControlActionLink::IsVisibleLinked() const {
  return TActionLink::IsVisibleLinked() && client_ && client_->Visible() == CustomAction()->Visible();
}

void TControlActionLink::SetCaption(const std::string& value) {
  if (IsCaptionLinked()) client_->SetCaption(value);
}

void TControlActionLink::SetEnabled(bool value) {
  if (IsEnabledLinked()) client_->SetEnabled(value);
}

void TControlActionLink::SetHint(const std::string& value) {
  if (IsHintLinked()) client_->SetHint(value);
}

void TControlActionLink::SetVisible(bool value) {
  if (IsVisibleLinked()) client_->SetVisible(value);
}

// --- Menu items -------------------------------------------------------------

void TMenuActionLink::AssignClient(TObject* client) { client_ = dynamic_cast<TMenuItem*>(client); }

bool TMenuActionLink::IsCaptionLinked() const {
  return TActionLink::IsCaptionLinked() && client_ && client_->Caption() == CustomAction()->Caption();
}

// A menu item also follows Checked, GroupIndex and ImageIndex, by the same equality test against
// the action's old value.
bool TMenuActionLink::IsCheckedLinked() const {
  return TActionLink::IsCheckedLinked() && client_ && client_->Checked() == CustomAction()->Checked();
}

bool TMenuActionLink::IsEnabledLinked() const {
  return TActionLink::IsEnabledLinked() && client_ && client_->Enabled() == CustomAction()->Enabled();
}

bool TMenuActionLink::IsGroupIndexLinked() const {
  return TActionLink::IsGroupIndexLinked() && client_ && client_->GroupIndex() == CustomAction()->GroupIndex();
}

bool TMenuActionLink::IsHintLinked() const {
  return TActionLink::IsHintLinked() && client_ && client_->Hint() == CustomAction()->Hint();
}

bool TMenuActionLink::IsImageIndexLinked() const {
  return TActionLink::IsImageIndexLinked() && client_ && client_->ImageIndex() == CustomAction()->ImageIndex();
}

bool TMenuActionLink::IsVisibleLinked() const {
  return TActionLink::IsVisibleLinked() && client_ && client_->Visible() == CustomAction()->Visible();
}

void TMenuActionLink::SetCaption(const std::string& value) {
  if (IsCaptionLinked()) client_->SetCaption(value);
}

void TMenuActionLink::SetChecked(bool value) {
  if (IsCheckedLinked()) client_->SetChecked(value);
}

void TMenuActionLink::SetEnabled(bool value) {
  if (IsEnabledLinked()) client_->SetEnabled(value);
}

void TMenuActionLink::SetGroupIndex(int value) {
  // The int group index is converted to Byte before it reaches the menu item.
  if (IsGroupIndexLinked()) client_->SetGroupIndex(Byte(value));
}

void TMenuActionLink::SetHint(const std::string& value) {
  if (IsHintLinked()) client_->SetHint(value);
}

void TMenuActionLink::SetImageIndex(int value) {
  if (IsImageIndexLinked()) client_->SetImageIndex(value);
}

void TMenuActionLink::SetVisible(bool value) {
  if (IsVisibleLinked()) client_->SetVisible(value);
}
