// The view's links to its IO and processing components, and the form-placed view.
#include "engine/io/CoreMK.h"
#include "engine/processing/Processing.h"
#include "engine/view/View.h"

TMxOrvkCoreMK* TMxOrvkCoretampilvcl::IOComponent() {
  // Made on first use and owned by the view. The handlers held so far are copied in, so a handler
  // set earlier still reaches it.
  if (!ioComponent_) {
    ioComponent_ = new TMxOrvkCoreMK(this);
    ioComponent_->SetAttachedMxOrvkCore(this);
    ioComponent_->OnProgress = onProgress_;
    ioComponent_->OnFinishWork = onFinishWork_;
  }
  return ioComponent_;
}

TMxOrvkCoreprosedur* TMxOrvkCoretampilvcl::ProcComponent() {
  // Built like IOComponent, and it also gets the undo handler, which only this component takes.
  if (!procComponent_) {
    procComponent_ = new TMxOrvkCoreprosedur(this);
    procComponent_->SetAttachedMxOrvkCore(this);
    procComponent_->OnProgress = onProgress_;
    procComponent_->OnFinishWork = onFinishWork_;
    procComponent_->OnSaveUndo = onSaveUndo_;
  }
  return procComponent_;
}

void TMxOrvkCoretampilvcl::SetOnProgress(TMXORVProgressEvent Handler) {
  // The view keeps its own copy, so a component made later receives this handler too.
  onProgress_ = std::move(Handler);
  if (ioComponent_) ioComponent_->OnProgress = onProgress_;
  if (procComponent_) procComponent_->OnProgress = onProgress_;
}

void TMxOrvkCoretampilvcl::SetOnFinishWork(TNotifyEvent Handler) {
  onFinishWork_ = std::move(Handler);
  if (ioComponent_) ioComponent_->OnFinishWork = onFinishWork_;
  if (procComponent_) procComponent_->OnFinishWork = onFinishWork_;
}

void TMxOrvkCoretampilvcl::SetOnSaveUndo(TMXORVSaveUndoEvent Handler) {
  onSaveUndo_ = std::move(Handler);
  if (procComponent_) procComponent_->OnSaveUndo = onSaveUndo_;
}

void TMxOrvkCoretampilvcl::Notification(TComponent* Component, TOperation Operation) {
  TMxOrvkviewvcl::Notification(Component, Operation);
  // After a removal the pointer is dropped, so the next IOComponent or ProcComponent call makes a
  // new component.
  if (Operation != opRemove) return;
  if (Component == ioComponent_) ioComponent_ = nullptr;
  if (Component == procComponent_) procComponent_ = nullptr;
  if (Component == navigator_) navigator_ = nullptr;
}

TMxOrvkCore::TMxOrvkCore(TComponent* Owner) : TMxOrvkCoretampilvcl(Owner) {
  // The form-placed view makes both components at once rather than on first use.
  IOComponent();
  ProcComponent();
}
