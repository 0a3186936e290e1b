// Actions: a command with its caption, checked state, enabled state, group,
// hint, image and visibility, kept in one place and shown by the controls
// and menu items linked to it. An action list holds actions and the image
// list their images come from.
//
// A client reaches its action through an action link. When a property of an
// action changes, each link is told the new value before the action stores
// it, and passes it on to its client only while the client still shows the
// old one (the property is "linked"), so a client's own settings survive.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/Components.h"

class TBasicAction;
class TCustomImageList;

class TBasicActionLink : public TObject {
 public:
  TBasicActionLink() = default;
  ~TBasicActionLink() override;
  TBasicActionLink(const TBasicActionLink&) = delete;
  TBasicActionLink& operator=(const TBasicActionLink&) = delete;

  // nullptr once the action is gone.
  TBasicAction* Action() const { return action_; }
  void SetAction(TBasicAction* value);
  // Runs the action for target; false without an action or when it did not run.
  virtual bool Execute(TComponent* target = nullptr);
  // Tells the link whom it serves; made links are told once, right after construction.
  virtual void AssignClient(TObject*) {}

 private:
  friend class TBasicAction;
  TBasicAction* action_ = nullptr;
};

class TBasicAction : public TComponent {
 public:
  explicit TBasicAction(TComponent* owner) : TComponent(owner) {}
  // Every link left pointing at the action forgets it.
  ~TBasicAction() override;

  // Raises OnExecute; true when there was a handler.
  virtual bool Execute();
  // Whether the action works on target (see TComponent::ExecuteAction). The
  // actions here work on no target of their own: they are run through links.
  virtual bool HandlesTarget(TObject* target);
  virtual void ExecuteTarget(TObject* target);
  virtual void UpdateTarget(TObject* target);
  // The client that asked for the current execution (or nullptr).
  TComponent* ActionComponent() const { return actionComponent_; }
  void SetActionComponent(TComponent* value) { actionComponent_ = value; }

  TNotifyEvent OnExecute;

 protected:
  const std::vector<TBasicActionLink*>& Clients() const { return clients_; }

 private:
  friend class TBasicActionLink;
  std::vector<TBasicActionLink*> clients_;
  TComponent* actionComponent_ = nullptr;
};

class TCustomActionList;

class TCustomAction : public TBasicAction {
 public:
  explicit TCustomAction(TComponent* owner) : TBasicAction(owner) {}
  ~TCustomAction() override;

  TCustomActionList* ActionList() const { return actionList_; }
  void SetActionList(TCustomActionList* value);
  // The action's index in its list, -1 without one.
  int Index() const;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& value);
  // Checking an action of a group (GroupIndex above 0) unchecks the others of
  // that group in the same list.
  bool Checked() const { return checked_; }
  void SetChecked(bool value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);

  // A disabled action does not run.
  bool Execute() override;

 private:
  friend class TCustomActionList;
  template <class F>
  void TellLinks(F&& tell);

  TCustomActionList* actionList_ = nullptr;
  std::string caption_;
  bool checked_ = false;
  bool enabled_ = true;
  int groupIndex_ = 0;
  std::string hint_;
  int imageIndex_ = -1;
  bool visible_ = true;
};

class TAction : public TCustomAction {
 public:
  using TCustomAction::TCustomAction;
};

class TCustomActionList : public TComponent {
 public:
  explicit TCustomActionList(TComponent* owner) : TComponent(owner) {}
  ~TCustomActionList() override;

  int ActionCount() const { return int(actions_.size()); }
  // EListError when out of range.
  TCustomAction* Actions(int index) const;
  void AddAction(TCustomAction* action);
  void RemoveAction(TCustomAction* action);

  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* value);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::vector<TCustomAction*> actions_;
  TCustomImageList* images_ = nullptr;
};

class TActionList : public TCustomActionList {
 public:
  using TCustomActionList::TCustomActionList;
};

// A link to a custom action. Each Is...Linked answers whether the client
// follows the action's property; each Set... passes a new value on when it does.
class TActionLink : public TBasicActionLink {
 public:
  TCustomAction* CustomAction() const;

  virtual bool IsCaptionLinked() const { return CustomAction(); }
  virtual bool IsCheckedLinked() const { return CustomAction(); }
  virtual bool IsEnabledLinked() const { return CustomAction(); }
  virtual bool IsGroupIndexLinked() const { return CustomAction(); }
  virtual bool IsHintLinked() const { return CustomAction(); }
  virtual bool IsImageIndexLinked() const { return CustomAction(); }
  virtual bool IsVisibleLinked() const { return CustomAction(); }

  virtual void SetCaption(const std::string&) {}
  virtual void SetChecked(bool) {}
  virtual void SetEnabled(bool) {}
  virtual void SetGroupIndex(int) {}
  virtual void SetHint(const std::string&) {}
  virtual void SetImageIndex(int) {}
  virtual void SetVisible(bool) {}
};
