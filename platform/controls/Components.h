// Components: objects that live in an owner tree. An owner deletes what it
// owns; a deleted component leaves its owner's list, and everything that asked
// for a free notification hears of its removal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

PX_DECLARE_EXCEPTION(EComponentError, Exception);

class TBasicAction;

enum TComponentStateItem {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance
};
using TComponentState = TSet<TComponentStateItem, 16>;

enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* owner);
  // Deletes the owned components (last first), tells free-notification holders
  // and leaves the owner. A class whose owned components call back into it
  // calls DestroyComponents() first in its own destructor, while it is whole.
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return int(components_.size()); }
  TComponent* Components(int index) const;  // EListError when out of range
  int ComponentIndex() const;               // position in the owner's list, -1 without owner

  const std::string& Name() const { return name_; }
  // Raises EComponentError for a name that is not an identifier or that a sibling already has.
  virtual void SetName(const std::string& name);
  std::intptr_t Tag() const { return tag_; }
  void SetTag(std::intptr_t tag) { tag_ = tag; }
  TComponentState ComponentState() const { return state_; }

  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  void DestroyComponents();
  // The owned component of that name, case ignored; nullptr when none.
  TComponent* FindComponent(const std::string& name) const;

  // Asks to hear (through Notification with opRemove) when component is deleted.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Stored properties are set between BeginLoading and Loaded, as reading a
  // form's stored data does.
  void BeginLoading();
  virtual void Loaded();
  // Marks the component and everything it owns as being destroyed.
  void Destroying();
  // Runs while the object is still whole, before it is deleted by Free or by
  // its owner (a plain delete skips it).
  virtual void BeforeDestruction() { Destroying(); }
  // BeforeDestruction, then delete.
  void Free();

  // Runs (or updates) an action that works on this component: true when the
  // action handles it. Classes that hand actions on to parts of theirs (a
  // data-aware control to its data source) add those parts' answers.
  virtual bool ExecuteAction(TBasicAction* action);
  virtual bool UpdateAction(TBasicAction* action);

  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent*) {}
  bool HasParent() const { return GetParentComponent() != nullptr; }

 protected:
  // Told when component joins (opInsert) or leaves (opRemove) this owner's
  // tree, and when a component this one asked to watch is deleted. The default
  // passes the news on to everything this component owns.
  virtual void Notification(TComponent* component, TOperation operation);
  void SetComponentState(TComponentState state) { state_ = state; }

 private:
  void Insert(TComponent* component);
  void Remove(TComponent* component);
  void RemoveNotification(TComponent* component);

  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  std::string name_;
  std::intptr_t tag_ = 0;
  TComponentState state_;
};

// An identifier: a letter or underscore, then letters, digits or underscores.
bool IsValidIdent(const std::string& name);
