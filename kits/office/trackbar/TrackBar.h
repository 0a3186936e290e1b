// The slider (unit VorTrackBar): an owner-drawn track bar with a thumb in one
// of ten shapes or from pictures, an optional completed stretch, automatic
// tick marks, optional minus and plus buttons that repeat while held, an
// optional position label, a drag hint that follows the pointer, and a rating
// mode that shows a row of active and inactive pictures instead.
//
// Position follows the platform's rules: a request is clamped to Min .. Max
// and raises OnChange (also when the clamped value is the position it already
// had); Min above Max is stored as it is. Keys: arrows step by 1, Page Up
// and Page Down by PageSize (0 makes them, and presses on the track, do
// nothing), Home and End go to the ends; nothing while Shift is held. A wheel
// message steps by 1. A press on the track beside the thumb pages towards the
// pointer at once, again after Buttons.InitRepeatPause and then every
// Buttons.RepeatPause ms while the button is held. Hover and press feedback
// is drawn at once on the control's canvas; position changes invalidate
// only the old and new thumb, the bar with a completed part, the tick columns
// under the thumb (ticks at the thumb only) and the label.
//
// Ranges wider than the track draw per pixel: each pixel of ticks shows the
// first value landing there that passes ShowImageAtSteps and
// ShowImageAtThumbOnly, and only rating cells that fit are visited, so a
// range of 2^31 values costs what a range of the track's width does. Max =
// Min puts the thumb at the track's start with one tick; paging and dragging
// keep the position there and on a track no wider than half the thumb.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kits/office/base/KitTypes.h"
#include "kits/office/pictures/GDIPPicture.h"
#include "kits/office/trackbar/TrackBarParts.h"
#include "kits/office/trackbar/TrackBarTypes.h"
#include "platform/controls/CustomControl.h"
#include "platform/controls/ImageList.h"
#include "platform/controls/Timers.h"
#include "platform/gdiplus/GPRegion.h"
#include "platform/graphics/Region.h"

class TTrackHintWindow;

class TCustomVorTrackBar : public TCustomControl, public IStylePreset {
 public:
  // 150 x 26, horizontal, 0 .. 10 at 0, transparent, every own colour clNone.
  explicit TCustomVorTrackBar(TComponent* owner);
  ~TCustomVorTrackBar() override;

  // --- Parts, owned; setters copy.
  TTrackBarThumb* Thumb() const { return thumb_.get(); }
  void SetThumb(const TTrackBarThumb* v) { thumb_->Assign(v); }
  TTrackBarSlider* Slider() const { return slider_.get(); }
  void SetSlider(const TTrackBarSlider* v) { slider_->Assign(v); }
  TTrackBarTick* TickMark() const { return tickMark_.get(); }
  void SetTickMark(const TTrackBarTick* v) { tickMark_->Assign(v); }
  TTrackBarButtons* Buttons() const { return buttons_.get(); }
  void SetButtons(const TTrackBarButtons* v) { buttons_->Assign(v); }
  TTrackBarLabel* TrackLabel() const { return trackLabel_.get(); }
  void SetTrackLabel(const TTrackBarLabel* v) { trackLabel_->Assign(v); }

  // --- Range and position.
  int Min() const { return min_; }
  void SetMin(int value);
  int Max() const { return max_; }
  void SetMax(int value);
  int Position() const { return position_; }
  virtual void SetPosition(int value);
  int PageSize() const { return pageSize_; }
  void SetPageSize(int value) { pageSize_ = value; }
  TTrackBarOrientation Orientation() const { return orientation_; }
  // Swaps width and height unless loading.
  void SetOrientation(TTrackBarOrientation value);

  // --- Background: its pictures (owned, setters copy), fill pairs and border.
  TGDIPPicture* BackGround() const { return backGround_.get(); }
  void SetBackGround(const TGDIPPicture* v) { backGround_->Assign(v); }
  TGDIPPicture* BackGroundDisabled() const { return backGroundDisabled_.get(); }
  void SetBackGroundDisabled(const TGDIPPicture* v) { backGroundDisabled_->Assign(v); }
  bool BackGroundStretched() const { return backGroundStretched_; }
  void SetBackGroundStretched(bool value) { StoreAndInvalidate(backGroundStretched_, value); }
  TColor ColorTo() const { return colorTo_; }
  void SetColorTo(TColor value) { StoreAndInvalidate(colorTo_, value); }
  // The disabled colours only store: they show at the next repaint.
  TColor ColorDisabled() const { return colorDisabled_; }
  void SetColorDisabled(TColor value) { colorDisabled_ = value; }
  TColor ColorDisabledTo() const { return colorDisabledTo_; }
  void SetColorDisabledTo(TColor value) { colorDisabledTo_ = value; }
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor value) { StoreAndInvalidate(borderColor_, value); }
  TColor BorderColorDisabled() const { return borderColorDisabled_; }
  void SetBorderColorDisabled(TColor value) { borderColorDisabled_ = value; }
  VorTrackBar::TGradientDirection Direction() const { return direction_; }
  void SetDirection(VorTrackBar::TGradientDirection value) { StoreAndInvalidate(direction_, value); }
  // The parent shows behind the control (under any background picture).
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value) { StoreAndInvalidate(transparent_, value); }

  // --- Rating mode: on while both pictures hold images.
  TGDIPPicture* RateActive() const { return rateActive_.get(); }
  void SetRateActive(const TGDIPPicture* v) { rateActive_->Assign(v); }
  TGDIPPicture* RateInActive() const { return rateInActive_.get(); }
  void SetRateInActive(const TGDIPPicture* v) { rateInActive_->Assign(v); }
  bool RatingMode() const;

  // Tick images, not owned: dropped when the list goes.
  TCustomImageList* TickImages() const { return tickImages_; }
  void SetTickImages(TCustomImageList* value);
  bool TrackHint() const { return trackHint_; }
  void SetTrackHint(bool value) { trackHint_ = value; }
  bool ShowFocus() const { return showFocus_; }
  void SetShowFocus(bool value) { showFocus_ = value; }

  TNotifyEvent OnChange;
  TDrawTickEvent OnDrawTick;
  TGetTrackHintEvent OnGetTrackHint;

  // --- Geometry, in client coordinates; Rect(-1, -1, -1, -1) means none.
  TRect GetInnerRect() const;
  TRect GetTrackRect();
  TRect GetTopTickRect();
  TRect GetBottomTickRect();
  TRect GetSliderRect();
  TRect GetThumbRect();
  // The label band, or with textOnly the text's own rectangle (upside down
  // when vertical: the text runs upwards).
  TRect GetTrackLabelRect(bool textOnly);
  TRect GetDownButtonRect() const;
  TRect GetUpButtonRect() const;
  // The picture cell of rating value index (Min + 1 .. Max).
  TRect GetRatingItemRect(int index);
  // The first rating value whose cell holds the point, else -1.
  int RatingPositionAt(int x, int y);

  // Loads colour preset index (0 to 9; other indexes only reset shapes,
  // pictures and tick sides) and repaints.
  void ApplyStylePreset(std::uint8_t index) override;

  // --- Pointer state, as painting reads it.
  bool ThumbHot() const { return thumbHot_; }
  bool ThumbDown() const { return thumbDown_; }
  bool Dragging() const { return dragging_; }
  bool TrackPressed() const { return trackPressed_; }
  bool MinusHot() const { return minusHot_; }
  bool MinusPressed() const { return minusPressed_; }
  bool PlusHot() const { return plusHot_; }
  bool PlusPressed() const { return plusPressed_; }
  bool HintShown() const { return hintShown_; }
  TTrackHintWindow* HintWindow() const { return hintWindow_; }
  // Made on the first press on the track or a button.
  TTimer* RepeatTimer() const { return repeatTimer_; }

  void Loaded() override;
  void Dispatch(TMessage& message) override;

 protected:
  virtual void RepeatTimerTick();
  // A press on the track pages only when this allows it.
  virtual bool QueryAllowed() { return true; }
  // TrackLabel.Format with Position; EConvertError when they do not agree.
  virtual std::string FormatTrackLabel();
  // Gates the thumb's hot state and the start of a drag.
  virtual bool CanHotTrackThumb() { return true; }
  virtual bool IsValidPosition(int value) { return value >= min_ && value <= max_; }
  virtual int GetMinPosition() { return min_; }
  virtual int GetMaxPosition() { return max_; }
  virtual void StepDown();
  virtual void StepUp();
  // One page towards the point pressed on the track, unless the thumb's
  // edge is within a unit of it.
  virtual void PageTowardsCursor();
  virtual void PaintSlider();
  virtual void PaintThumb();
  void DrawThumb(TTrackBarThumb* thumb, const TRect& rect, int position, bool down, bool hot);
  void DoChange();

  void Notification(TComponent* component, TOperation operation) override;
  void Paint() override;
  void DoEnter() override;
  void DoExit() override;
  void KeyDown(std::uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  template <class T>
  void StoreAndInvalidate(T& field, T value) {
    if (field == value) return;
    field = value;
    Invalidate();
  }
  void SetFrameWidth(int value);
  void UpdateTickTextHeight();
  void InvalidateTrackLabel();
  void WheelStep(int delta);
  void StartRepeatTimer();
  void Drag(int x, int y);
  void Hover(int x, int y);
  void CMMouseLeave(TMessage& message);

  // Geometry (TrackBarGeometry.cpp).
  bool HasTopTicks() const;
  bool HasBottomTicks() const;
  bool HasSliderBar() const;
  // The tick texts' band when they show, else 0.
  int TickTextBand() const;
  int HalfThumb() const;
  // The track's extent along the slider's axis.
  int TrackLength(const TRect& track) const;
  // Max - Min in 64 bits.
  std::int64_t Span() const { return std::int64_t(max_) - min_; }
  struct TRatingLayout {
    TRect Track;
    TSize Cell;
    std::int64_t PerRow = 1;
    std::int64_t Rows = 0;
  };
  TRatingLayout RatingLayout();
  // Cell k (value Min + 1 + k), or none when it falls below the track.
  TRect RatingCell(const TRatingLayout& layout, std::int64_t k) const;
  // The k of the cell holding the point, -1 when none does.
  std::int64_t RatingCellAt(const TRatingLayout& layout, int x, int y) const;

  // Painting (TrackBarPaint.cpp).
  struct TTickBands {
    TRect Top, Bottom;
  };
  void PaintBackground();
  void PaintTrackLabel();
  void PaintTicks();
  void PaintTick(std::int64_t value, std::int64_t offset, const TTickBands& bands);
  void PaintTickText(const std::string& text, TColor color, TTickMark side, int x, int y, const TRect& band);
  void PaintRating();
  void PaintRatingItem(std::int64_t value, const TRect& cell);
  void RepaintRatingItems(int from, int to);
  // A bar picture over part of the bar: stretched into it, or at origin cut to it.
  void DrawPictureIn(TGDIPPicture* picture, const TRect& part, TPoint origin);

  // Step buttons (TrackBarButtons.cpp).
  void PaintButtons();
  void PaintDownButton();
  void PaintUpButton();
  void PaintStepButton(bool plus);

  // Thumb shapes (TrackBarThumb.cpp). How a shape is filled: the state's
  // border and colours, the rectangle of the antialiased fill, and its rings
  // (Shape 0 round, 1 rectangular, else none).
  struct TThumbFill {
    TColor Border = clNone, Color = clNone, ColorTo = clNone, Mirror = clNone, MirrorTo = clNone;
    TRect Rect;
    TColor InnerRing = clNone, OuterRing = clNone;
    int Shape = 2;
  };
  void FillThumb(const TRect& r, const TRegion& g, const TGPRegion& p, const TThumbFill& fill);
  void DrawPointer(const TRect& r, const TThumbFill& colors);
  void DrawBoxThumb(const TRect& r, const TThumbFill& colors);
  void DrawRoundThumb(const TRect& r, const TThumbFill& colors);
  void DrawLineThumb(const TRect& r, TColor color, TColor colorTo);
  void DrawPolygonThumb(const TRect& r, TColor border, TColor color, TColor colorTo);

  std::unique_ptr<TGDIPPicture> backGround_;
  std::unique_ptr<TGDIPPicture> backGroundDisabled_;
  std::unique_ptr<TTrackBarThumb> thumb_;
  std::unique_ptr<TTrackBarSlider> slider_;
  std::unique_ptr<TTrackBarTick> tickMark_;
  std::unique_ptr<TGDIPPicture> rateInActive_;
  std::unique_ptr<TGDIPPicture> rateActive_;
  std::unique_ptr<TTrackBarButtons> buttons_;
  std::unique_ptr<TTrackBarLabel> trackLabel_;
  TTrackHintWindow* hintWindow_ = nullptr;
  TTimer* repeatTimer_ = nullptr;
  TCustomImageList* tickImages_ = nullptr;

  int max_ = 10;
  int min_ = 0;
  TTrackBarOrientation orientation_ = trHorizontal;
  int pageSize_ = 1;
  int position_ = 0;
  bool dragging_ = false;
  TColor colorDisabled_ = clNone;
  TColor colorTo_ = clNone;
  TColor borderColorDisabled_ = clNone;
  TColor borderColor_ = clNone;
  TColor colorDisabledTo_ = clNone;
  VorTrackBar::TGradientDirection direction_ = VorTrackBar::gdHorizontal;
  bool transparent_ = true;
  static constexpr int kInnerMargin = 2;
  static constexpr int kTickTextGap = 2;
  bool thumbHot_ = false;
  bool thumbDown_ = false;
  int frameWidth_ = 0;
  bool minusHot_ = false;
  bool minusPressed_ = false;
  bool plusHot_ = false;
  bool plusPressed_ = false;
  bool trackPressed_ = false;
  TPoint pressed_;
  int tickTextBand_ = 0;
  bool trackHint_ = false;
  bool backGroundStretched_ = false;
  int lastHintPosition_ = -1;
  bool hintShown_ = false;
  bool showFocus_ = false;
};

class TVorTrackBar : public TCustomVorTrackBar {
 public:
  using TCustomVorTrackBar::TCustomVorTrackBar;
};
