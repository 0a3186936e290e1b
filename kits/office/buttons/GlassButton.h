// The glass button (unit MxVorGelasButton): a windowed push button drawn as
// a translucent rounded or curved body over whatever lies behind it, with a
// glow rising from the bottom while it is pressed or down, a shine on its
// upper half, an optional symbol, a picture and a caption.
//
// It acts as a plain button, as a check button (Style tasCheck), or as one
// member of a toggle group (GroupIndex not 0) in which at most one member of
// the same parent is down; with AllowAllUp a click on the down member raises
// it. OnClick comes after the click has toggled Down.
//
// State byte: 0 up, 1 disabled, 2 pressed, 4 down. While the pointer is over
// the button a 1 ms timer polls it and ends the hover when the pointer has
// gone, even when no leave message arrives (hover ends without OnMouseLeave
// then).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kits/office/base/KitTypes.h"
#include "kits/office/buttons/ButtonTypes.h"
#include "kits/office/hintinfo/HintInfo.h"
#include "kits/office/pictures/GDIPPicture.h"
#include "platform/controls/ActionLinks.h"
#include "platform/controls/CustomControl.h"
#include "platform/controls/Timers.h"

class TGPGraphics;
class TShortCutHintWindow;

class TMxVorCustomGelasButton : public TCustomControl, public IProlooksHintOwner {
 public:
  // 100 x 32 at (0, 0), Tahoma, up, hints off, with the defaults below.
  explicit TMxVorCustomGelasButton(TComponent* owner);
  ~TMxVorCustomGelasButton() override;

  // Paints the glass layers and the content on the canvas given (the button's
  // own, or a sibling's bitmap where this button shows through it).
  virtual void DrawButton(TCanvas* canvas);
  virtual std::uint32_t PackedVersion() const { return 0x01020101; }
  std::string Version() const;
  void SetVersion(const std::string&) {}

  // --- Toggling.
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value);
  bool Down() const { return down_; }
  // A plain button outside a group never stays down; a down group member
  // goes up only with AllowAllUp; going down raises the other members.
  void SetDown(bool value);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool value);
  TVorToolButtonStyle Style() const { return style_; }
  void SetStyle(TVorToolButtonStyle value) { style_ = value; }

  // --- Pictures and hint info, owned; setters copy.
  TVorHintInfo* ProlooksHint() const override { return prolooksHint_.get(); }
  void SetProlooksHint(const TVorHintInfo* value) { prolooksHint_->Assign(value); }
  TGDIPPicture* Picture() const { return picture_.get(); }
  void SetPicture(const TGDIPPicture* value);
  TGDIPPicture* PictureDown() const { return pictureDown_.get(); }
  void SetPictureDown(const TGDIPPicture* value) { pictureDown_->Assign(value); }
  TGDIPPicture* PictureDisabled() const { return pictureDisabled_.get(); }
  void SetPictureDisabled(const TGDIPPicture* value);

  // --- Look. Setters store a changed value and invalidate.
  TColor BackColor() const { return backColor_; }
  void SetBackColor(TColor value);
  // Stored only: no painting step reads it.
  TColor ForeColor() const { return foreColor_; }
  void SetForeColor(TColor value);
  TColor InnerBorderColor() const { return innerBorderColor_; }
  void SetInnerBorderColor(TColor value);
  TColor OuterBorderColor() const { return outerBorderColor_; }
  void SetOuterBorderColor(TColor value);
  TColor ShineColor() const { return shineColor_; }
  void SetShineColor(TColor value);
  TColor GlowColor() const { return glowColor_; }
  void SetGlowColor(TColor value);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout value);
  TAntiAlias AntiAlias() const { return antiAlias_; }
  void SetAntiAlias(TAntiAlias value);
  bool ShowCaption() const { return showCaption_; }
  void SetShowCaption(bool value);
  bool ShowFocusRect() const { return showFocusRect_; }
  void SetShowFocusRect(bool value);
  int CornerRadius() const { return cornerRadius_; }
  // A negative radius is ignored.
  void SetCornerRadius(int value);
  MxVorGelasButton::TBackGroundSymbol BackGroundSymbol() const { return backGroundSymbol_; }
  void SetBackGroundSymbol(MxVorGelasButton::TBackGroundSymbol value);
  // clNone hides the symbol.
  TColor BackGroundSymbolColor() const { return backGroundSymbolColor_; }
  void SetBackGroundSymbolColor(TColor value);
  TButtonShape ButtonShape() const { return buttonShape_; }
  void SetButtonShape(TButtonShape value);
  TButtonDirection ButtonDirection() const { return buttonDirection_; }
  void SetButtonDirection(TButtonDirection value);
  // Other glass buttons of the parent that overlap this one show through its body.
  bool ForceTransparent() const { return forceTransparent_; }
  void SetForceTransparent(bool value);

  // --- The shortcut hint window (shown on the private request CM_HINTSHOW with WParam 1).
  TShortCutHintPos ShortCutHintPos() const { return shortCutHintPos_; }
  void SetShortCutHintPos(TShortCutHintPos value) { shortCutHintPos_ = value; }
  const std::string& ShortCutHint() const { return shortCutHint_; }
  void SetShortCutHint(const std::string& value) { shortCutHint_ = value; }
  void ShowShortCutHint();
  void HideShortCutHint();
  TShortCutHintWindow* ShortCutHintWindow() const { return shortCutHintWindow_; }

  // --- State, as painting and the mouse handling leave it.
  std::uint8_t State() const { return state_; }
  bool Hot() const { return hot_; }
  bool HoverTimerRunning() const { return hoverTimer_->Enabled(); }

  void Loaded() override;
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void KeyPress(char& key) override;
  TControlActionLinkClass GetActionLinkClass() const override;
  void ActionChange(TObject* sender, bool checkDefaults) override;
  // Sends CM_BUTTONPRESSED to the parent's controls when the button is in a group.
  void NotifyGroup();
  // Enter or leave, by whether the control under the pointer is this one.
  void UpdateHotState();
  void PaintGlassLayers(TGPGraphics& graphics);

 private:
  void HotTimerTick();
  void LeftButtonUp(TMessage& message);
  void CMButtonPressed(TMessage& message);
  void CMMouseEnter(TMessage& message);
  void CMMouseLeave(TMessage& message);
  void CMDialogKey(TMessage& message);
  void CMDialogChar(TMessage& message);
  void CMHintShow(TMessage& message);
  void ShowThroughSiblings(TCanvas* canvas);
  template <class T>
  void StoreAndInvalidate(T& field, T value);

  int groupIndex_ = 0;
  bool down_ = false;
  bool allowAllUp_ = false;
  bool hot_ = false;
  TVorToolButtonStyle style_ = tasButton;
  std::uint8_t state_ = 0;
  bool pressed_ = false;
  bool tracking_ = false;
  TTimer* hoverTimer_;
  bool loadedDown_ = false;
  std::unique_ptr<TVorHintInfo> prolooksHint_;
  std::unique_ptr<TGDIPPicture> pictureDown_;
  std::unique_ptr<TGDIPPicture> pictureDisabled_;
  std::unique_ptr<TGDIPPicture> picture_;
  TShortCutHintWindow* shortCutHintWindow_ = nullptr;
  TShortCutHintPos shortCutHintPos_ = shpTop;
  std::string shortCutHint_;
  TColor backColor_ = clBlack;
  TColor foreColor_ = 0xFFFFFF;
  TColor innerBorderColor_ = clBlack;
  TColor outerBorderColor_ = 0xFFFFFF;
  TColor shineColor_ = 0xFFFFFF;
  TColor glowColor_ = 0xFFBD8D;
  TButtonLayout layout_ = blGlyphLeft;
  TAntiAlias antiAlias_ = aaClearType;
  bool showCaption_ = true;
  bool showFocusRect_ = false;
  bool focused_ = false;
  int cornerRadius_ = 4;
  MxVorGelasButton::TBackGroundSymbol backGroundSymbol_ = MxVorGelasButton::bsNone;
  TColor backGroundSymbolColor_ = 0xFFFFFF;
  TButtonShape buttonShape_ = btsRectangle;
  TButtonDirection buttonDirection_ = bdRight;
  bool forceTransparent_ = false;
};

class TMxVorGelasButton : public TMxVorCustomGelasButton {
 public:
  using TMxVorCustomGelasButton::TMxVorCustomGelasButton;
};

// Links a glass button to an action: its Down follows the action's Checked
// (while they agree), its GroupIndex the action's.
class TMxVorGelasButtonActionLink : public TControlActionLink {
 public:
  void AssignClient(TObject* client) override;
  bool IsCheckedLinked() const override;
  bool IsGroupIndexLinked() const override;
  void SetChecked(bool value) override;
  void SetGroupIndex(int value) override;

 private:
  TMxVorCustomGelasButton* button_ = nullptr;
};
