// The transition player: animates the change from one picture of a view to the next. The
// view renders its old look into FromBitmap and its new look into ToBitmap and starts the
// player; a 1 ms timer then draws, at every tick, the frame for the elapsed share of the
// duration (progress 0 to 1024) and copies it onto the view, whose own refreshing stays
// locked until the player stops.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/transitions/EffectTable.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Types.h"

class TMXORVBitmap;
class TMxOrvkviewvcl;
class TTimer;

using TMXORVTransitionStepEvent = std::function<void(TObject* Sender, Integer Step)>;

// out[i] := (a[i] x (1024 - p) + b[i] x p) shr 10 for n bytes, p from 0 to 1024.
void TransitionMixRow(const Byte* a, const Byte* b, Byte* out, std::size_t n, Integer p);

// The code of the pan-and-zoom effect, drawn from the view's engine bitmap.
constexpr TransitionEffectCode PanZoomEffectCode = 164;

class TMXORVTransitionEffects {
 public:
  explicit TMXORVTransitionEffects(TMxOrvkviewvcl* Owner);
  // A running transition is stopped first, so the view is never left locked.
  ~TMXORVTransitionEffects();
  TMXORVTransitionEffects(const TMXORVTransitionEffects&) = delete;
  TMXORVTransitionEffects& operator=(const TMXORVTransitionEffects&) = delete;

  // Stops a running transition and sizes the three pictures.
  void SetSize(Integer Width, Integer Height);
  // Refused silently for code 0, a frame under 2 x 2 or a start picture of another height.
  void Start(bool UpdateOnStop);
  // Also when the code was set to 0 after the start, so that the view cannot stay locked.
  void Stop();
  // The timer's tick.
  void TimerStep();

  TBitmap* FromBitmap() const { return from_.get(); }
  TBitmap* ToBitmap() const { return to_.get(); }
  TBitmap* FrameBitmap() const { return frame_.get(); }
  Integer FrameWidth() const { return frameWidth_; }
  Integer FrameHeight() const { return frameHeight_; }
  bool Running() const { return running_; }
  Integer Progress() const { return progress_; }
  TransitionEffectCode EffectCode() const { return effectCode_; }
  void SetEffectCode(TransitionEffectCode Code) { effectCode_ = Code; }
  Integer DurationMs() const { return durationMs_; }
  void SetDurationMs(Integer Ms) { durationMs_ = Ms; }
  // The view's engine bitmap, shown by the pan and zoom; not owned.
  TMXORVBitmap* SourceBitmap() const { return sourceBitmap_; }
  void SetSourceBitmap(TMXORVBitmap* Bitmap) { sourceBitmap_ = Bitmap; }
  TRect PanZoomStartRect() const { return panZoomStart_; }
  void SetPanZoomStartRect(const TRect& R) { panZoomStart_ = R; }
  TRect PanZoomEndRect() const { return panZoomEnd_; }
  void SetPanZoomEndRect(const TRect& R) { panZoomEnd_ = R; }

  // Raised by Stop with the view as Sender.
  TNotifyEvent OnTransitionStop;
  // Raised at every tick with the view and the progress about to be drawn.
  TMXORVTransitionStepEvent OnTransitionStep;

  // Draws the frame for progress p (0 to 1024) by EffectCode, as a tick does.
  void DrawFrame(Integer p);
  // Frame drawing, one per effect family; each draws the frame for progress p.
  void DrawTableEffect(TransitionEffectCode Code, Integer p);
  void PanZoom(Integer p);
  // The largest rectangle of the source's aspect that fits the target, centred in it.
  static void FitRect(Integer SourceWidth, Integer SourceHeight, Integer TargetWidth, Integer TargetHeight,
                      Integer& X, Integer& Y, Integer& Width, Integer& Height);

  void CrossFade(Integer p);
  void FadeOut(Integer p);
  void FadeIn(Integer p);
  void FadeOutThenIn(Integer p);
  void WipeLeftToRight(Integer p);
  void WipeLeftToRight2(Integer p);
  void WipeRightToLeft(Integer p);
  void WipeRightToLeft2(Integer p);
  void WipeTopToBottom(Integer p);
  void WipeTopToBottom2(Integer p);
  void WipeBottomToTop(Integer p);
  void WipeBottomToTop2(Integer p);
  void SlideFromTopLeft(Integer p);
  void SlideFromTopRight(Integer p);
  void SlideFromBottomLeft(Integer p);
  void SlideFromBottomRight(Integer p);
  void PushLeftToRight(Integer p);
  void SlideOutLeftToRight(Integer p);
  void PushRightToLeft(Integer p);
  void SlideOutRightToLeft(Integer p);
  void PushTopToBottom(Integer p);
  void SlideOutTopToBottom(Integer p);
  void PushBottomToTop(Integer p);
  void SlideOutBottomToTop(Integer p);
  void RandomPoints(Integer p);
  void RandomBoxes(Integer p);
  void WipeOutFromCenter(Integer p);
  void WipeInToCenter(Integer p);
  void ExpandOutFromCenter(Integer p);
  void ExpandInToCenter(Integer p);

 private:
  void DrawBuiltIn(Integer p);
  // The frame canvas.
  TCanvas* Frame() const { return frame_->Canvas(); }
  // Draws the start picture whole when p is 0 (the wipes' first frame).
  void StartFirst(Integer p);
  // Copies (x, y, width, height) of Source 1:1 to the same place of the frame.
  void CopyBlock(TBitmap* Source, Integer x, Integer y, Integer Width, Integer Height);
  void RedLine(Integer x1, Integer y1, Integer x2, Integer y2);
  // Every frame byte mixed from A's and the background colour's with weight p for the second:
  // colour then A (fading in) when ColorFirst, else A then colour (fading out).
  void FadeToColor(const std::vector<Byte*>& A, bool ColorFirst, Integer p);
  void BuildRowTables();
  // Whole rows of Source over the frame rows Target (tables of FrameHeight rows).
  void CopyRows(const std::vector<Byte*>& Target, const std::vector<Byte*>& Source);
  // The same but for the pixels of Hole, which the caller draws whole next.
  void CopyRowsAround(const std::vector<Byte*>& Target, const std::vector<Byte*>& Source, TRect Hole);
  void CopyToOwner(TBitmap* Bitmap);

  std::unique_ptr<TBitmap> from_, to_, frame_;
  TMXORVBitmap* sourceBitmap_ = nullptr;
  std::vector<Byte*> fromRows_, toRows_, frameRows_;
  std::vector<Byte> colorRow_;
  std::vector<std::int32_t> picks_;  // a row's random points
  Integer frameWidth_ = 0, frameHeight_ = 0;
  bool running_ = false;
  TMxOrvkviewvcl* owner_;
  std::unique_ptr<TTimer> timer_;
  Integer progress_ = 0;
  Integer randomDone_ = 0;
  TransitionEffectCode effectCode_ = 0;
  Integer durationMs_ = 1000;
  std::uint32_t startTick_ = 0;
  bool updateOnStop_ = false;
  TRect panZoomStart_{}, panZoomEnd_{};
};
