/*
 * Handles component ownership: each component keeps a list of the components it owns, deletes them
 * when it is destroyed, and broadcasts Notification when components join or leave. Insert and
 * Remove only edit that list and the owner pointer, while InsertComponent and RemoveComponent add
 * name checks and notification. Free notifications are held on both sides, so a destructor can
 * tell every holder to forget it. Names must be identifiers and, under one owner, unique without
 * regard to case.
 */
#include "platform/controls/Components.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Marks this component and all it owns as csDestroying before any of them is deleted.
  Destroying();
  // Holders of free notifications forget this component; each hears once.
  while (!freeNotifies_.empty()) {
    TComponent* holder = freeNotifies_.back();
    // Popping first means the holder's own opRemove handling finds nothing left to erase on this
    // side.
    freeNotifies_.pop_back();
    holder->RemoveNotification(this);
    holder->Notification(this, opRemove);
  }
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const {
  // With three components, index 3 or -1 throws.
  if (index < 0 || index >= ComponentCount()) throw EListError(Format("List index out of bounds (%d)", index));
  return components_[std::size_t(index)];
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  auto& list = owner_->components_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

bool IsValidIdent(const std::string& name) {
  if (name.empty()) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!alpha(name[0])) return false;
  // "_a1" passes; "1a" fails at the first character.
  return std::all_of(name.begin(), name.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

void TComponent::SetName(const std::string& name) {
  // Only an exact match returns early; "Edit1" to "EDIT1" goes on, and FindComponent then finds
  // this component itself, which is allowed.
  if (SameText(name, name_) && name == name_) return;
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError(Format("''%s'' is not a valid component name", name));
  if (owner_ && !name.empty()) {
    TComponent* other = owner_->FindComponent(name);
    if (other && other != this) throw EComponentError(Format("A component named %s already exists", name));
  }
  name_ = name;
}

void TComponent::InsertComponent(TComponent* component) {
  // Moving to a new owner first leaves the old one, which hears opRemove.
  if (component->owner_) component->owner_->RemoveComponent(component);
  if (!component->name_.empty()) {
    TComponent* other = FindComponent(component->name_);
    if (other) throw EComponentError(Format("A component named %s already exists", component->name_));
  }
  Insert(component);
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  Notification(component, opRemove);
  Remove(component);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    // Deletes from the end, so each component's own children go inside its destructor.
    TComponent* c = components_.back();
    c->BeforeDestruction();
    // A component that went away during BeforeDestruction is not deleted twice.
    if (std::find(components_.begin(), components_.end(), c) == components_.end()) continue;
    Remove(c);
    delete c;
  }
}

void TComponent::Free() {
  BeforeDestruction();
  delete this;
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
    freeNotifies_.push_back(component);
    // The second call finds this already listed and stops, so the link ends up in both lists.
    component->FreeNotification(this);
  }
  state_.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  RemoveNotification(component);
  component->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* component) {
  auto it = std::find(freeNotifies_.begin(), freeNotifies_.end(), component);
  if (it != freeNotifies_.end()) freeNotifies_.erase(it);
}

void TComponent::BeginLoading() { state_ = state_ + TComponentState{csLoading, csReading}; }

void TComponent::Loaded() { state_ = state_ - TComponentState{csLoading, csReading}; }

void TComponent::Destroying() {
  if (state_.Contains(csDestroying)) return;
  state_.Include(csDestroying);
  for (TComponent* c : components_) c->Destroying();
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  // First drops any two-way free-notification link with the leaving component, then passes the
  // news to every owned component.
  if (operation == opRemove && component) RemoveFreeNotification(component);
  // Last first, by index: a listener may delete a sibling while hearing the news.
  for (int i = int(components_.size()) - 1; i >= 0; --i) {
    // Skips an index that a listener's deletions have moved past the end.
    if (i >= int(components_.size())) continue;
    components_[std::size_t(i)]->Notification(component, operation);
  }
}

void TComponent::Insert(TComponent* component) {
  components_.push_back(component);
  component->owner_ = this;
}

void TComponent::Remove(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it != components_.end()) components_.erase(it);
  // The owner pointer is cleared even if the component was not in the list.
  component->owner_ = nullptr;
}
