// The transition player's life: sizing, start, the timer's tick, stop, the table effects.
#include "engine/transitions/TransitionEffects.h"
#include "engine/viewbase/BaseView.h"
#include "platform/controls/Timers.h"
#include "platform/graphics/Blit.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/Clock.h"

namespace {
std::unique_ptr<TBitmap> NewPicture() { return std::make_unique<TBitmap>(1, 1, pf24bit); }
}  // namespace

TMXORVTransitionEffects::TMXORVTransitionEffects(TMxOrvkviewvcl* Owner)
    : from_(NewPicture()), to_(NewPicture()), frame_(NewPicture()), owner_(Owner),
      timer_(std::make_unique<TTimer>(Owner)) {
  timer_->SetEnabled(false);
  timer_->OnTimer = [this](TObject*) { TimerStep(); };
  timer_->SetInterval(1);
}

TMXORVTransitionEffects::~TMXORVTransitionEffects() {
  // Without the stop a view destroyed mid-transition's owner would keep its refresh lock
  // and the timer could tick into a freed player.
  if (running_) {
    timer_->SetEnabled(false);
    running_ = false;
    owner_->UnlockRefreshQuiet();
  }
}

void TMXORVTransitionEffects::SetSize(Integer Width, Integer Height) {
  Stop();
  frameWidth_ = Width;
  frameHeight_ = Height;
  for (TBitmap* b : {frame_.get(), from_.get(), to_.get()}) {
    b->SetWidth(Width);
    b->SetHeight(Height);
  }
}

void TMXORVTransitionEffects::BuildRowTables() {
  fromRows_.assign(std::size_t(frameHeight_), nullptr);
  toRows_.assign(std::size_t(frameHeight_), nullptr);
  frameRows_.assign(std::size_t(frameHeight_), nullptr);
  for (Integer y = 0; y < frameHeight_; ++y) {
    fromRows_[std::size_t(y)] = from_->ScanLine(y);
    toRows_[std::size_t(y)] = to_->ScanLine(y);
    frameRows_[std::size_t(y)] = frame_->ScanLine(y);
  }
}

void TMXORVTransitionEffects::Start(bool UpdateOnStop) {
  if (effectCode_ == 0) return;
  if (running_) owner_->UnlockRefreshQuiet();
  updateOnStop_ = UpdateOnStop;
  running_ = true;
  progress_ = 0;
  randomDone_ = 0;
  // The three pictures must agree in size and be 24-bit for the row kernels; a caller that
  // resized or reformatted one since SetSize gets no transition rather than a bad read.
  const bool sized = from_->Height() == frameHeight_ && to_->Height() == frameHeight_ &&
                     from_->Width() == frameWidth_ && to_->Width() == frameWidth_ &&
                     frame_->Width() == frameWidth_ && frame_->Height() == frameHeight_;
  const bool deep = from_->PixelFormat() == pf24bit && to_->PixelFormat() == pf24bit &&
                    frame_->PixelFormat() == pf24bit;
  if ((frameWidth_ >= 2 || frameHeight_ >= 2) && sized && deep) {
    owner_->LockRefresh();
    BuildRowTables();
    startTick_ = GetTickCount();
    timer_->SetEnabled(true);
  } else {
    running_ = false;
  }
}

void TMXORVTransitionEffects::Stop() {
  if (!running_) return;
  timer_->SetEnabled(false);
  running_ = false;
  for (TBitmap* b : {frame_.get(), from_.get(), to_.get()}) {
    b->SetWidth(1);
    b->SetHeight(1);
  }
  // The tables pointed into the pixels just released.
  fromRows_.clear();
  toRows_.clear();
  frameRows_.clear();
  owner_->UnlockRefreshQuiet();
  if (updateOnStop_) static_cast<TControl*>(owner_)->Update();
  if (OnTransitionStop) OnTransitionStop(owner_);
}

void TMXORVTransitionEffects::CopyToOwner(TBitmap* Bitmap) {
  BitBlt(owner_->GetCanvas(), 0, 0, frameWidth_, frameHeight_, Bitmap->Canvas(), 0, 0, SRCCOPY);
}

void TMXORVTransitionEffects::TimerStep() {
  if (!running_) return;
  if (OnTransitionStep) {
    OnTransitionStep(owner_, progress_);
    // A handler may have stopped or resized the player.
    if (!running_) return;
  }
  DrawFrame(progress_);
  CopyToOwner(frame_.get());
  const std::uint32_t elapsed = GetTickCount() - startTick_;
  if (double(elapsed) >= double(durationMs_)) {
    if (updateOnStop_ && effectCode_ != PanZoomEffectCode) CopyToOwner(to_.get());
    Stop();
  }
  const double share = durationMs_ > 0 ? double(elapsed) / durationMs_ * 1024 : 1024;
  progress_ = share > 1024 ? 1024 : Integer(Trunc(share));
}

void TMXORVTransitionEffects::DrawFrame(Integer p) {
  if (effectCode_ >= 1 && effectCode_ <= 30)
    DrawBuiltIn(p);
  else if (effectCode_ == PanZoomEffectCode)
    PanZoom(p);
  else
    DrawTableEffect(effectCode_, p);
}

void TMXORVTransitionEffects::DrawTableEffect(TransitionEffectCode Code, Integer p) {
  if (p == 0) {
    // A copy row by row: the frame keeps its pixel block, so the row tables stay valid.
    CopyRows(frameRows_, fromRows_);
    return;
  }
  if (Code < 1 || Code > TransitionEffectCount) return;
  const TransitionEffectRoutine routine = TransitionEffectTable[Code].Routine;
  if (!routine) return;
  SetStretchBltMode(Frame(), HALFTONE);
  const Integer percent = Integer(Round(p / 1024.0 * 100));
  routine(Frame(), from_.get(), to_.get(), Rect(0, 0, frame_->Width(), frame_->Height()), 1, percent);
}
