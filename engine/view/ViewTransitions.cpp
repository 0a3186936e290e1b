// The transition glue: the view renders its look before and after an image change into the
// player's pictures and starts the player.
#include "engine/bitmap/Bitmap.h"
#include "engine/transitions/TransitionEffects.h"
#include "engine/view/View.h"

namespace {
// Renders the view's background, layers and overlays into one of the player's pictures.
void RenderLookInto(TMxOrvkCoretampilvcl& View, TBitmap* Picture) {
  TMXORVBitmap target;
  target.EncapsulateTBitmap(Picture, false);
  View.RenderLayers(target, nullptr, nullptr, true, true);
}
}  // namespace

void TMxOrvkCoretampilvcl::CaptureTransitionStart() {
  if (ViewWidth() == 0 || ViewHeight() == 0) return;
  transition_->SetSize(ViewWidth(), ViewHeight());
  RenderLookInto(*this, transition_->FromBitmap());
}

void TMxOrvkCoretampilvcl::PlayTransition(TransitionEffectCode Effect, Integer DurationMs) {
  if (ViewWidth() == 0 || ViewHeight() == 0) return;
  transition_->SetEffectCode(Effect);
  transition_->SetDurationMs(DurationMs < 1 ? 1 : DurationMs);
  RenderLookInto(*this, transition_->ToBitmap());
  transition_->SetSourceBitmap(GetEngineBitmap());
  transition_->Start(true);
  if (Effect == PanZoomEffectCode) ShowBitmapRect(GetPanZoomEndRect());
}

TRect TMxOrvkCoretampilvcl::GetPanZoomEndRect() { return transition_->PanZoomEndRect(); }

TNotifyEvent TMxOrvkCoretampilvcl::GetOnTransitionStop() const { return transition_->OnTransitionStop; }
void TMxOrvkCoretampilvcl::SetOnTransitionStop(TNotifyEvent Handler) {
  transition_->OnTransitionStop = std::move(Handler);
}
TMXORVTransitionStepEvent TMxOrvkCoretampilvcl::GetOnTransitionStep() const { return transition_->OnTransitionStep; }
void TMxOrvkCoretampilvcl::SetOnTransitionStep(TMXORVTransitionStepEvent Handler) {
  transition_->OnTransitionStep = std::move(Handler);
}

void TMxOrvkCoretampilvcl::CancelTransitionAndUpdate() {
  if (transition_ && transition_->Running()) transition_->Stop();
  Update();
}
