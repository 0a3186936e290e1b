// TVorHintInfo (unit VorHintInfo): what a rich hint shows for a control that
// publishes one under the name ProlooksHint: a bold title, notes beside a
// picture, and whether the help line shows below them. The rich hint
// component (hints/) finds it on the control under the pointer through
// IProlooksHintOwner.
#pragma once

#include <memory>
#include <string>

#include "kits/office/pictures/GDIPPicture.h"
#include "platform/rtl/Lists.h"

class TVorHintInfo : public TPersistent {
 public:
  TVorHintInfo();
  ~TVorHintInfo() override;

  // From another hint info: title, notes, help flag and the picture's bytes.
  // Anything else, and the object itself, change nothing.
  void Assign(const TPersistent* source) override;

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& value) { title_ = value; }
  TStringList* Notes() const { return notes_.get(); }
  void SetNotes(const TStringList* value) { notes_->Assign(value); }
  TGDIPPicture* Picture() const { return picture_.get(); }
  void SetPicture(const TGDIPPicture* value) { picture_->Assign(value); }
  bool ShowHelp() const { return showHelp_; }
  void SetShowHelp(bool value) { showHelp_ = value; }

 private:
  std::unique_ptr<TGDIPPicture> picture_;
  bool showHelp_ = false;
  std::unique_ptr<TStringList> notes_;
  std::string title_;
};

// A control that publishes a hint info as ProlooksHint.
class IProlooksHintOwner {
 public:
  virtual ~IProlooksHintOwner() = default;
  // nullptr when the property holds no object.
  virtual TVorHintInfo* ProlooksHint() const = 0;
};
