// The drag-scrolling end-to-end test's program: a borderless form filled by a
// view with drag scrolling, holding a picture larger than the form.
//
//   e2e_viewdrag geometry                 prints the screen size and the client rectangle
//   e2e_viewdrag reference X Y FILE.png   renders the form headless with the view's
//                                         origin at X, Y into FILE.png
//   e2e_viewdrag show                     shows the form in a real GTK window
//
// Shown, it reads commands from standard input, one a line:
//   sync   handles every event the X server has sent, paints, waits until the
//          X server has drawn it all, and answers "synced origin=X,Y active=A"
//   quit   closes the form, which ends the program
// Commands travel from a reader thread to the loop by PostMessage.
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/EngineStartup.h"
#include "engine/view/View.h"
#include "engine/view/ViewTypes.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/controls/Application.h"
#include "platform/controls/Form.h"
#include "platform/controls/Messages.h"
#include "platform/controls/WinApi.h"
#include "platform/controls/WindowSystem.h"
#include "tests/support/HeadlessSession.h"
#include "tests/tools/CommandReader.h"

namespace {
constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 360;
constexpr int kClientLeft = 30;
constexpr int kClientTop = 20;
constexpr int kClientWidth = 260;
constexpr int kClientHeight = 200;
constexpr Integer kPictureWidth = 700;
constexpr Integer kPictureHeight = 520;

// A gradient with a dark grid every 50 pixels and a light dot every 10, so a
// shift of a single pixel shows anywhere.
void FillPicture(TMXORVBitmap& b) {
  b.Allocate(kPictureWidth, kPictureHeight, ie24RGB);
  for (Integer y = 0; y < kPictureHeight; ++y) {
    Byte* row = b.GetScanline(y);
    for (Integer x = 0; x < kPictureWidth; ++x) {
      Byte r = Byte(x * 255 / kPictureWidth), g = Byte(y * 255 / kPictureHeight), bl = Byte(255 - (x + y) / 5);
      if (x % 50 == 0 || y % 50 == 0) r = g = bl = 20;
      else if (x % 10 == 5 && y % 10 == 5) r = g = bl = 250;
      row[x * 3] = bl;
      row[x * 3 + 1] = g;
      row[x * 3 + 2] = r;
    }
  }
}

struct TDragForm {
  TForm* Form = nullptr;
  TMxOrvkCoretampilvcl* View = nullptr;
};

TDragForm BuildForm() {
  InitializeEngine();
  TDragForm f;
  Application->CreateForm(f.Form);
  f.Form->SetCaption("Pixolen drag");
  f.Form->SetBorderStyle(fbsNone);
  f.Form->SetBounds(kClientLeft, kClientTop, kClientWidth, kClientHeight);
  f.View = new TMxOrvkCoretampilvcl(f.Form);
  f.View->SetParent(f.Form);
  f.View->SetBorderStyle(bsNone);
  f.View->SetAlign(alClient);
  f.View->SetMouseInteract(TMXORVMouseInteract{miScroll});
  FillPicture(*f.View->GetEngineBitmap());
  f.View->Update();
  return f;
}

std::string Origin(const TDragForm& f) {
  return std::to_string(f.View->ViewX()) + "," + std::to_string(f.View->ViewY());
}

int Geometry() {
  std::printf("%d %d %d %d %d %d\n", kScreenWidth, kScreenHeight, kClientLeft, kClientTop, kClientWidth,
              kClientHeight);
  return 0;
}

int Reference(int x, int y, const std::string& file) {
  THeadlessSession s;
  TDragForm f = BuildForm();
  f.Form->Show();
  f.View->SetViewOrigin(x, y);
  s.Driver().Pump();
  if (Origin(f) != std::to_string(x) + "," + std::to_string(y)) throw std::runtime_error("the origin is out of range");
  return s.Backend().SavePng(f.Form->Handle(), file) ? 0 : 1;
}

int Show() {
  TGtkBackend backend;
  TControlsSession session(backend);
  TDragForm f = BuildForm();
  TCommandLoop loop(f.Form, backend, [&] {
    return "synced origin=" + Origin(f) + " active=" + (f.Form->Active() ? "1" : "0");
  });
  f.Form->Show();
  Application->Run();
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  try {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "geometry") return Geometry();
    if (mode == "reference" && argc == 5) return Reference(std::stoi(argv[2]), std::stoi(argv[3]), argv[4]);
    if (mode == "show") return Show();
    std::fprintf(stderr, "usage: e2e_viewdrag geometry | reference X Y FILE.png | show\n");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "e2e_viewdrag: %s\n", e.what());
    return 1;
  }
}
