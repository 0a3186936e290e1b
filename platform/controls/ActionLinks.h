// The links by which controls and menu items follow an action: a control
// follows its caption, enabled state, hint and visibility; a menu item also
// its checked state, group and image.
#pragma once

#include <memory>

#include "platform/controls/Actions.h"
#include "platform/controls/Control.h"

class TMenuItem;

class TControlActionLink : public TActionLink {
 public:
  void AssignClient(TObject* client) override;
  TControl* Client() const { return client_; }

  bool IsCaptionLinked() const override;
  bool IsEnabledLinked() const override;
  bool IsHintLinked() const override;
  bool IsVisibleLinked() const override;
  void SetCaption(const std::string& value) override;
  void SetEnabled(bool value) override;
  void SetHint(const std::string& value) override;
  void SetVisible(bool value) override;

 protected:
  TControl* client_ = nullptr;
};

// The factory of a control's link class (see TControl::GetActionLinkClass).
template <class T>
TControlActionLinkClass ControlActionLinkClassOf() {
  return [](TControl* client) -> std::unique_ptr<TControlActionLink> {
    auto link = std::make_unique<T>();
    link->AssignClient(client);
    return link;
  };
}

class TMenuActionLink : public TActionLink {
 public:
  void AssignClient(TObject* client) override;
  TMenuItem* Client() const { return client_; }

  bool IsCaptionLinked() const override;
  bool IsCheckedLinked() const override;
  bool IsEnabledLinked() const override;
  bool IsGroupIndexLinked() const override;
  bool IsHintLinked() const override;
  bool IsImageIndexLinked() const override;
  bool IsVisibleLinked() const override;
  void SetCaption(const std::string& value) override;
  void SetChecked(bool value) override;
  void SetEnabled(bool value) override;
  void SetGroupIndex(int value) override;
  void SetHint(const std::string& value) override;
  void SetImageIndex(int value) override;
  void SetVisible(bool value) override;

 private:
  TMenuItem* client_ = nullptr;
};
