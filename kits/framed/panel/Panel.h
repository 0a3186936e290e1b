// The framed panel (module MxPanel): an outer frame, a border band and an
// inner frame on chosen sides, a client area filled with a colour or a
// two-colour gradient (its own colours or the desktop scheme's), an optional
// grid, a caption placed horizontally and vertically, transparency that lets
// the parent paint through, and a memory of each child's enabled state while
// the panel is disabled.
#pragma once

#include <memory>

#include "kits/framed/common/ColorHelpers.h"
#include "kits/framed/common/FrameController.h"
#include "kits/framed/common/FramePainters.h"
#include "kits/framed/common/FrameTypes.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/Lists.h"

// Places the caption inside the text margins; DrawCaption uses it.
enum TAlignmentVertical { avTop, avCenter, avBottom };
// gsDots puts one pixel at each cell's last corner, gsDottedLines draws every other pixel of each
// line, and gsSolidLines draws full lines.
enum TMxGridStyle { gsDots, gsDottedLines, gsSolidLines };
// Only vsGradient fills the client area with a gradient and can take the frame colour from the
// scheme; the other two styles fill the client area with Color().
enum TMxVisualStyle { vsClassic, vsWinXP, vsGradient };

// A panel that takes frame settings from an optional TMxFrameController and listens for its
// notifications as a client.
class TMxCustomPanel : public TCustomPanel, public IFrameControllerClient, public IFrameControllerNotifications {
 public:
  explicit TMxCustomPanel(TComponent* owner);
  ~TMxCustomPanel() override;

  TAlignmentVertical AlignmentVertical() const { return alignmentVertical_; }
  void SetAlignmentVertical(TAlignmentVertical value);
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
  TColor FlatColor() const { return flatColor_; }
  void SetFlatColor(TColor value);
  int FlatColorAdjustment() const { return flatColorAdjustment_; }
  void SetFlatColorAdjustment(int value);
  TMxFrameControllerNotifications FrameControllerNotifications() const override { return notifications_; }
  // Stores the notification set without repainting.
  void SetFrameControllerNotifications(TMxFrameControllerNotifications value) { notifications_ = value; }
  TMxFrameController* FrameController() const { return frameController_; }
  void SetFrameController(TMxFrameController* value);
  TMxGradientColorStyle GradientColorStyle() const { return gradientColorStyle_; }
  void SetGradientColorStyle(TMxGradientColorStyle value);
  TColor GradientColorStart() const { return gradientColorStart_; }
  void SetGradientColorStart(TColor value);
  TColor GradientColorStop() const { return gradientColorStop_; }
  void SetGradientColorStop(TColor value);
  TGradientDirection GradientDirection() const { return gradientDirection_; }
  void SetGradientDirection(TGradientDirection value);
  TColor GridColor() const { return gridColor_; }
  void SetGridColor(TColor value);
  TMxGridStyle GridStyle() const { return gridStyle_; }
  void SetGridStyle(TMxGridStyle value);
  Word GridXSize() const { return gridXSize_; }
  void SetGridXSize(Word value);
  Word GridYSize() const { return gridYSize_; }
  void SetGridYSize(Word value);
  // False leaves the client area unfilled and also stops the erase handler from painting the
  // parent background.
  bool PaintClientArea() const { return paintClientArea_; }
  void SetPaintClientArea(bool value);
  int TextMargin() const { return textMargin_; }
  void SetTextMargin(int value);
  int TextMarginVertical() const { return textMarginVertical_; }
  void SetTextMarginVertical(int value);
  // False draws the caption as it is: an "&" shows and underlines nothing (a file's name).
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool value);
  bool ShowGrid() const { return showGrid_; }
  void SetShowGrid(bool value);
  // A transparent panel skips the client fill; its erase handler paints the parent's background
  // instead.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  TMxVisualStyle VisualStyle() const { return visualStyle_; }
  void SetVisualStyle(TMxVisualStyle value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);

  // Called last in Paint, after the frame, fill, grid and caption are drawn, with the brush solid
  // again.
  TNotifyEvent OnPaint;

  void ApplyFrameController() override;
  void SetBounds(int left, int top, int width, int height) override;
  void Dispatch(TMessage& message) override;

 protected:
  // The rectangle inside the frames, optionally inside the border band first.
  virtual TRect DeflateFrameRect(const TRect& rect, bool withBorderBand) const;
  // The whole control; the frame is painted on it and the fill goes inside the frame.
  virtual TRect GetPaintRect() const { return Rect(0, 0, Width(), Height()); }
  // How far inside the frame edge a resize invalidates, in pixels.
  virtual TPoint GetRepaintMargin() const { return Point(1, 1); }
  // Only gcsCustom uses the panel's own start and stop colours; every other style asks the scheme.
  virtual void GetGradientColors(TColor& start, TColor& stop) const;
  virtual void GetFrameColor(TColor& color, int& adjustment) const;
  virtual void DrawCaption(TRect rect);
  virtual void DrawGrid(const TRect& rect);
  void Paint() override;
  void DoPaint();
  void AlignControls(TControl* control, TRect& rect) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void WMEraseBkgnd(TMessage& message);
  void WMWindowPosChanged(TMessage& message);
  void CMEnabledChanged(TMessage& message);
  void GradientChanged();
  void InvalidateChildren(bool transparentOnly);
  // Gathers the frame settings that both painting and alignment deflate by.
  TControlFrame Frame() const;

  TAlignmentVertical alignmentVertical_ = avCenter;
  TFrameStyleEx borderInner_ = fsNone;
  TFrameStyleEx borderOuter_ = fsRaised;
  TSides borderSides_ = kAllSides;
  TColor borderColor_ = clBtnFace;
  TColor borderHighlight_ = clBtnHighlight;
  TColor borderShadow_ = clBtnShadow;
  TColor flatColor_ = clBtnShadow;
  // Used only when the frame colour is not taken from the scheme; the scheme path uses 0.
  int flatColorAdjustment_ = 30;
  TMxFrameControllerNotifications notifications_ = kAllNotifications;
  TMxFrameController* frameController_ = nullptr;
  // With the default gcsSystem, a gradient panel takes its colours from the scheme rather than
  // from the two colour fields.
  TMxGradientColorStyle gradientColorStyle_ = gcsSystem;
  TColor gradientColorStart_ = clWhite;
  TColor gradientColorStop_ = clBtnFace;
  TGradientDirection gradientDirection_ = gdHorizontalEnd;
  TColor gridColor_ = clBtnShadow;
  TMxGridStyle gridStyle_ = gsDots;
  // A size of 0 gives no grid lines along that axis.
  Word gridXSize_ = 8;
  Word gridYSize_ = 8;
  bool paintClientArea_ = true;
  int textMargin_ = 0;
  int textMarginVertical_ = 0;
  bool showAccelChar_ = true;
  bool showGrid_ = false;
  bool transparent_ = false;
  TMxVisualStyle visualStyle_ = vsWinXP;
  bool wordWrap_ = true;
  // The children's enabled states while the panel is disabled: "1" or "0", the child as the object.
  std::unique_ptr<TStringList> enabledStates_;
};

// The concrete panel: it only inherits the constructors.
class TMxPanel : public TMxCustomPanel {
 public:
  using TMxCustomPanel::TMxCustomPanel;
};
