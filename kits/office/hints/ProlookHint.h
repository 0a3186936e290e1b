// The rich hint component (unit MxVorProlookHint). Placed on a form, it makes
// every hint of the program show in its own window, TMxVorProlookHintWindow:
// rounded corners, a vertical gradient from HintColor to HintColorTo, a grey
// frame. A control that publishes a hint info with a title or notes
// (IProlooksHintOwner) gets a rich hint: bold title, picture, notes and, with
// ShowHelp, a help line with HintHelpText. Every other hint shows its plain
// text. At most one such component lives on a form, and only on a form.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kits/office/base/KitTypes.h"
#include "kits/office/hintinfo/HintInfo.h"
#include "kits/office/pictures/GDIPPicture.h"
#include "platform/controls/Application.h"
#include "platform/controls/Control.h"
#include "platform/graphics/GraphicsObjects.h"

// Raised before every hint with the hint info about to show; the handler may
// change it and whether the rich layout is used.
using TBeforeShowHint =
    std::function<void(TObject* sender, TControl* control, TVorHintInfo* hintInfo, bool& useProlooksHint)>;

class TMxVorProlookHint : public TComponent, public IStylePreset {
 public:
  // Exception "Control parent must be a form!" when owner is not a form, and
  // "Only one instance of TMxVorProlookHint allowed on form" when it holds one
  // already. Makes the application's hint window of its own class; that stays
  // so after the component goes.
  explicit TMxVorProlookHint(TComponent* owner);
  ~TMxVorProlookHint() override;

  TFont* Font() const { return font_.get(); }
  void SetFont(const TFont* value) { font_->Assign(value); }
  TColor HintColor() const { return hintColor_; }
  void SetHintColor(TColor value) { hintColor_ = value; }
  TColor HintColorTo() const { return hintColorTo_; }
  void SetHintColorTo(TColor value) { hintColorTo_ = value; }
  TColor HintHelpLineColor() const { return hintHelpLineColor_; }
  void SetHintHelpLineColor(TColor value) { hintHelpLineColor_ = value; }
  // 0 lays the notes out on one line and sizes the hint to them.
  int HintWidth() const { return hintWidth_; }
  void SetHintWidth(int value) { hintWidth_ = value; }
  const std::string& HintHelpText() const { return hintHelpText_; }
  void SetHintHelpText(const std::string& value) { hintHelpText_ = value; }
  TGDIPPicture* HintHelpPicture() const { return hintHelpPicture_.get(); }
  void SetHintHelpPicture(const TGDIPPicture* value) { hintHelpPicture_->Assign(value); }
  // On, the font's face is replaced by the system's face when hints are measured and painted.
  bool SystemFont() const { return systemFont_; }
  void SetSystemFont(bool value);
  std::string Version() const;
  void SetVersion(const std::string&) {}

  // Presets 0 to 9 set the three colours (8 changes nothing); 10 to 127 change
  // nothing; the top bit is ignored.
  void ApplyStylePreset(std::uint8_t styleIndex) override;

  TBeforeShowHint OnBeforeShowHint;

  // What the hint window reads: the hint info in use, the control of the
  // current hint (nullptr when none, or once it is gone), and the layout chosen.
  TVorHintInfo* HintInfo() const { return hintInfo_.get(); }
  TControl* HintControl() const { return hintControl_; }
  void ClearHintControl() { SetHintControl(nullptr); }
  bool UseRich() const { return useRich_; }
  // The rich layout: the control's hint info carried text, or the handler asked for it.
  bool RichLayout() const;
  // The font with the face SystemFont chooses.
  void ApplyFont(TCanvas* canvas) const;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void ShowHintHandler(std::string& hintStr, bool& canShow, THintInfo& info);
  void SetHintControl(TControl* control);

  std::unique_ptr<TVorHintInfo> hintInfo_;
  TControl* hintControl_ = nullptr;
  std::unique_ptr<TFont> font_;
  int hintWidth_ = 200;
  std::string hintHelpText_ = "Press F1 for more help.";
  std::unique_ptr<TGDIPPicture> hintHelpPicture_;
  TColor hintColor_ = 0xFFFFFF;
  TColor hintColorTo_ = 0xEFD9CA;
  TColor hintHelpLineColor_ = 0xFFC69A;
  bool useRich_ = false;
  bool found_ = false;
  bool systemFont_ = true;
};

// The text of a hint info's notes without one final line break.
std::string NotesText(const TVorHintInfo& info);
