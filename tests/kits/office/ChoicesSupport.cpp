/*
 * Builds and shows the form the choices tests draw on: borderless at (0, 0), button-face coloured,
 * in Tahoma at height -11.
 */
#include "tests/kits/office/ChoicesSupport.h"

#include "platform/controls/Application.h"
#include "platform/graphics/GraphicsObjects.h"

TForm* ChoicesForm(int width, int height) {
  TForm* f = NewForm<TForm>(Application);
  f->SetBorderStyle(fbsNone);
  f->SetBounds(0, 0, width, height);
  f->SetColor(clBtnFace);
  f->Font()->SetName("Tahoma");
  f->Font()->SetHeight(-11);
  f->Show();
  return f;
}
