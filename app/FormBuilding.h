// Building a form's members in code as reading its stored data would: each member is made
// loading, put on its parent at its place, and given its stored values before the form calls
// Loaded on all of them.
#pragma once

#include "platform/controls/WinControl.h"
#include "platform/graphics/GraphicsObjects.h"

template <class T>
T* Place(TComponent* owner, TWinControl* parent, TRect bounds) {
  T* c = new T(owner);
  c->BeginLoading();
  c->SetParent(parent);
  c->SetBoundsRect(bounds);
  return c;
}

inline void StoreFont(TFont* font, const char* name, int height, TColor color) {
  font->SetName(name);
  font->SetHeight(height);
  font->SetColor(color);
}

// Ends the loading of the form's members and then of the form.
inline void FinishLoading(TComponent* form) {
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (form->Components(i)->ComponentState().Contains(csLoading)) form->Components(i)->Loaded();
  form->Loaded();
}
