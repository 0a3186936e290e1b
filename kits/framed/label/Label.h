// The framed label (module MxLabel): a windowless label with the kit's
// frames, raised, recessed or shadowed text, text rotated by any angle or laid
// along an arc, blinking driven by the one timer all labels share, a fly-by
// font colour while the pointer is over it, and condensed (ellipsis) captions.
#pragma once

#include "kits/framed/common/FrameController.h"
#include "kits/framed/common/FramePainters.h"
#include "kits/framed/common/FrameTypes.h"
#include "platform/controls/StdCtrls.h"

enum TMxCondenseCaption { ccNone, ccAtEnd, ccWithinPath };
enum TCenterPoint {
  cpUpperLeft,
  cpUpperCenter,
  cpUpperRight,
  cpLeftCenter,
  cpCenter,
  cpRightCenter,
  cpLowerLeft,
  cpLowerCenter,
  cpLowerRight
};
enum TRotation { roNone, roFlat, roCurve };
enum TTextStyle { tsNormal, tsRaised, tsRecessed, tsShadow };

class TMxLabel : public TCustomLabel, public IFrameControllerClient, public IFrameControllerNotifications {
 public:
  explicit TMxLabel(TComponent* owner);
  ~TMxLabel() override;

  // Degrees, kept in 0..359.
  int Angle() const { return angle_; }
  void SetAngle(int value);
  bool Blinking() const { return blinking_; }
  void SetBlinking(bool value);
  TColor BlinkColor() const { return blinkColor_; }
  void SetBlinkColor(TColor value);
  // Shared by every label of the process.
  Word BlinkIntervalOff() const;
  void SetBlinkIntervalOff(Word value);
  Word BlinkIntervalOn() const;
  void SetBlinkIntervalOn(Word value);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int value);
  TFrameStyleEx BorderInner() const { return borderInner_; }
  void SetBorderInner(TFrameStyleEx value);
  TFrameStyleEx BorderOuter() const { return borderOuter_; }
  void SetBorderOuter(TFrameStyleEx value);
  TSides BorderSides() const { return borderSides_; }
  void SetBorderSides(TSides value);
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor value);
  TColor BorderHighlight() const { return borderHighlight_; }
  void SetBorderHighlight(TColor value);
  TColor BorderShadow() const { return borderShadow_; }
  void SetBorderShadow(TColor value);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int value);
  TMxCondenseCaption CondenseCaption() const { return condenseCaption_; }
  void SetCondenseCaption(TMxCondenseCaption value);
  TColor FlatColor() const { return flatColor_; }
  void SetFlatColor(TColor value);
  int FlatColorAdjustment() const { return flatColorAdjustment_; }
  void SetFlatColorAdjustment(int value);
  TMxFrameController* FrameController() const { return frameController_; }
  void SetFrameController(TMxFrameController* value);
  TMxFrameControllerNotifications FrameControllerNotifications() const override { return notifications_; }
  void SetFrameControllerNotifications(TMxFrameControllerNotifications value) { notifications_ = value; }
  TCenterPoint CenterPoint() const { return centerPoint_; }
  void SetCenterPoint(TCenterPoint value);
  TColor FlyByColor() const { return flyByColor_; }
  void SetFlyByColor(TColor value);
  bool FlyByEnabled() const { return flyByEnabled_; }
  void SetFlyByEnabled(bool value);
  bool LightTextStyle() const { return lightTextStyle_; }
  void SetLightTextStyle(bool value);
  TRotation Rotation() const { return rotation_; }
  void SetRotation(TRotation value);
  TColor HighlightColor() const { return highlightColor_; }
  void SetHighlightColor(TColor value);
  TColor ShadowColor() const { return shadowColor_; }
  void SetShadowColor(TColor value);
  int ShadowDepth() const { return shadowDepth_; }
  void SetShadowDepth(int value);
  int TextMargin() const { return textMargin_; }
  void SetTextMargin(int value);
  TTextStyle TextStyle() const { return textStyle_; }
  void SetTextStyle(TTextStyle value);

  // The colour the text is drawn in now: the normal colour, or BlinkColor in
  // the blinking phase.
  TColor TextColor() const { return textColor_; }

  void ApplyFrameController() override;
  void Loaded() override;
  void Dispatch(TMessage& message) override;

 protected:
  virtual void SetBlinkPhase(Byte phase);
  // Grows a rectangle measured from (0, 0) by the frames (and the shadow or rotation).
  virtual void AdjustFrameRect(TRect& rect) const;
  virtual TRect DeflateFrameRect(const TRect& rect, bool withBorderBand) const;
  void Paint() override;
  void AdjustBounds() override;
  void Notification(TComponent* component, TOperation operation) override;
  virtual void DrawLabelText();
  virtual void DrawCurvedText();
  TRect LayoutTextRect(const std::string& text, unsigned flags, TRect rect);
  TPoint GetCurveCenter() const;
  TPoint GetCurveRadius() const;

 private:
  void CMFontChanged(TMessage& message);
  void CMMouseEnter(TMessage& message);
  void CMMouseLeave(TMessage& message);
  void FrameChanged();
  void UseTrueTypeFont();
  TControlFrame Frame() const;
  TAlignment EffectiveAlignment() const;
  unsigned EllipsisFlag() const;

  int angle_ = 0;
  bool blinking_ = false;
  TColor blinkColor_ = clHighlight;
  int bevelWidth_ = 1;
  TFrameStyleEx borderInner_ = fsNone;
  TFrameStyleEx borderOuter_ = fsNone;
  TSides borderSides_ = kAllSides;
  TColor borderColor_ = clBtnFace;
  TColor borderHighlight_ = clBtnHighlight;
  TColor borderShadow_ = clBtnShadow;
  int borderWidth_ = 0;
  TMxCondenseCaption condenseCaption_ = ccNone;
  TColor flatColor_ = clBtnShadow;
  int flatColorAdjustment_ = 30;
  TMxFrameController* frameController_ = nullptr;
  TMxFrameControllerNotifications notifications_ = kAllNotifications;
  TCenterPoint centerPoint_ = cpCenter;
  TColor flyByColor_ = clHighlight;
  bool flyByEnabled_ = false;
  bool lightTextStyle_ = false;
  TRotation rotation_ = roNone;
  TColor highlightColor_ = clBtnHighlight;
  TColor shadowColor_ = clBtnShadow;
  int shadowDepth_ = 2;
  int textMargin_ = 0;
  TTextStyle textStyle_ = tsNormal;

  TColor normalColor_;
  TColor textColor_;
  // The font colour kept while the pointer is over a fly-by label.
  TColor savedFontColor_ = clWindowText;
  bool flyByActive_ = false;
  // Set while the constructor assigns Color and ParentColor.
  bool constructing_ = false;
};
