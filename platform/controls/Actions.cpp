/*
 * Keeps actions, the links that follow them and the lists that hold them pointing at each other. A
 * link registers in its action's clients_ and an action in one list's actions_; every destructor
 * and setter undoes both sides so neither side keeps a pointer to a destroyed object.
 * TCustomAction's property setters tell the links before storing the value, which lets each link
 * compare its client against the old value.
 */
#include "platform/controls/Actions.h"

#include <algorithm>

#include "platform/controls/ImageList.h"
#include "platform/rtl/SysUtils.h"

// --- Links ------------------------------------------------------------------

TBasicActionLink::~TBasicActionLink() { SetAction(nullptr); }

// Moving a link removes it from the old action's clients before adding it to the new one; null
// only detaches, and setting the same action again changes nothing.
void TBasicActionLink::SetAction(TBasicAction* value) {
  if (action_ == value) return;
  if (action_) {
    auto& list = action_->clients_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  action_ = value;
  if (action_) action_->clients_.push_back(this);
}

// The target is the action component only while Execute runs; TReset clears it on return and when
// Execute throws.
bool TBasicActionLink::Execute(TComponent* target) {
  if (!action_) return false;
  action_->SetActionComponent(target);
  struct TReset {
    TBasicAction* Action;
    ~TReset() { Action->SetActionComponent(nullptr); }
  } reset{action_};
  return action_->Execute();
}

TCustomAction* TActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(Action()); }

// --- Actions ----------------------------------------------------------------

TBasicAction::~TBasicAction() {
  // Each link's action_ is nulled so a link outliving its action does not later try to unregister
  // from it.
  for (TBasicActionLink* link : clients_) link->action_ = nullptr;
  clients_.clear();
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::HandlesTarget(TObject*) { return false; }
void TBasicAction::ExecuteTarget(TObject*) {}
void TBasicAction::UpdateTarget(TObject*) {}

// TComponent's side of targeted actions lives here, beside the actions it asks.
bool TComponent::ExecuteAction(TBasicAction* action) {
  // An action that does not handle this component is neither run nor asked to update, and false is
  // returned.
  if (!action || !action->HandlesTarget(this)) return false;
  action->ExecuteTarget(this);
  return true;
}

bool TComponent::UpdateAction(TBasicAction* action) {
  if (!action || !action->HandlesTarget(this)) return false;
  action->UpdateTarget(this);
  return true;
}

// Leaves its list so the list keeps no pointer to a destroyed action.
TCustomAction::~TCustomAction() {
  if (actionList_) actionList_->RemoveAction(this);
}

// AddAction and RemoveAction set actionList_ themselves; null only removes the action from its
// list.
void TCustomAction::SetActionList(TCustomActionList* value) {
  if (actionList_ == value) return;
  if (actionList_) actionList_->RemoveAction(this);
  if (value) value->AddAction(this);
}

// Linear search; -1 when the action is in no list.
int TCustomAction::Index() const {
  if (!actionList_) return -1;
  for (int i = 0; i < actionList_->ActionCount(); ++i)
    if (actionList_->Actions(i) == this) return i;
  return -1;
}

template <class F>
void TCustomAction::TellLinks(F&& tell) {
  // A client may drop its link while hearing the news: walk a copy.
  std::vector<TBasicActionLink*> links = Clients();
  // A link that an earlier client's reaction has removed is skipped, as is any link that is not a
  // TActionLink.
  for (TBasicActionLink* l : links) {
    const auto& now = Clients();
    if (std::find(now.begin(), now.end(), l) == now.end()) continue;
    if (auto* link = dynamic_cast<TActionLink*>(l)) tell(link);
  }
}

void TCustomAction::SetCaption(const std::string& value) {
  if (caption_ == value) return;
  TellLinks([&](TActionLink* l) { l->SetCaption(value); });
  caption_ = value;
}

void TCustomAction::SetChecked(bool value) {
  if (checked_ == value) return;
  TellLinks([&](TActionLink* l) { l->SetChecked(value); });
  checked_ = value;
  // Example: A, B and C share group index 2; checking B stores true, then sets A and C to false. A
  // group index of 0 or less forms no group, unchecking never touches the others, and the nested
  // SetChecked(false) calls start no further round.
  if (value && groupIndex_ > 0 && actionList_) {
    for (int i = 0; i < actionList_->ActionCount(); ++i) {
      TCustomAction* other = actionList_->Actions(i);
      if (other != this && other->groupIndex_ == groupIndex_) other->SetChecked(false);
    }
  }
}

void TCustomAction::SetEnabled(bool value) {
  if (enabled_ == value) return;
  TellLinks([&](TActionLink* l) { l->SetEnabled(value); });
  enabled_ = value;
}

void TCustomAction::SetGroupIndex(int value) {
  if (groupIndex_ == value) return;
  TellLinks([&](TActionLink* l) { l->SetGroupIndex(value); });
  groupIndex_ = value;
}

void TCustomAction::SetHint(const std::string& value) {
  if (hint_ == value) return;
  TellLinks([&](TActionLink* l) { l->SetHint(value); });
  hint_ = value;
}

void TCustomAction::SetImageIndex(int value) {
  if (imageIndex_ == value) return;
  TellLinks([&](TActionLink* l) { l->SetImageIndex(value); });
  imageIndex_ = value;
}

void TCustomAction::SetVisible(bool value) {
  if (visible_ == value) return;
  TellLinks([&](TActionLink* l) { l->SetVisible(value); });
  visible_ = value;
}

// A disabled action neither runs OnExecute nor reports success.
bool TCustomAction::Execute() { return enabled_ && TBasicAction::Execute(); }

// --- Action lists -----------------------------------------------------------

TCustomActionList::~TCustomActionList() {
  // The actions outlive their list only when someone else owns them.
  for (TCustomAction* a : std::vector<TCustomAction*>(actions_)) RemoveAction(a);
}

TCustomAction* TCustomActionList::Actions(int index) const {
  if (index < 0 || index >= ActionCount()) throw EListError(Format("List index out of bounds (%d)", index));
  return actions_[std::size_t(index)];
}

// Null and the action's current list are ignored; an action in another list leaves it first, so it
// belongs to at most one list.
void TCustomActionList::AddAction(TCustomAction* action) {
  if (!action || action->actionList_ == this) return;
  if (action->actionList_) action->actionList_->RemoveAction(action);
  actions_.push_back(action);
  action->actionList_ = this;
}

// Removing an action that is not in the list does nothing.
void TCustomActionList::RemoveAction(TCustomAction* action) {
  auto it = std::find(actions_.begin(), actions_.end(), action);
  if (it == actions_.end()) return;
  actions_.erase(it);
  action->actionList_ = nullptr;
}

// The free notification moves with the images pointer, so Notification can clear images_ when that
// image list is removed.
void TCustomActionList::SetImages(TCustomImageList* value) {
  if (images_ == value) return;
  if (images_) images_->RemoveFreeNotification(this);
  images_ = value;
  if (images_) images_->FreeNotification(this);
}

void TCustomActionList::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == images_) images_ = nullptr;
}
