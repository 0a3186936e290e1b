// The program's dialogs share one frame: a single border without border icons, centred on the
// main window, Tahoma -11.
#pragma once

#include "platform/controls/Form.h"
#include "platform/graphics/GraphicsObjects.h"

// Begins the form's loading and stores its frame; the form ends it with FinishLoading.
inline void StoreDialogForm(TForm* form, const char* name, const char* caption, int clientWidth, int clientHeight) {
  form->BeginLoading();
  form->SetName(name);
  form->SetCaption(caption);
  form->SetBorderStyle(fbsSingle);
  form->SetBorderIcons({});
  form->SetPosition(poOwnerFormCenter);
  form->SetClientSize(clientWidth, clientHeight);
  form->Font()->SetName("Tahoma");
  form->Font()->SetHeight(-11);
}
