// framed_gallery [FOLDER]: pictures of the framed kit worth a look, written as mx_labels.png
// and mx_gradients.png into FOLDER (default: the current folder).
//
// mx_labels.png: labels in each text style, framed, disabled and rounded, turned by 45, 90, 180
// and 270 degrees and curved along an arc, over a gradient panel. mx_gradients.png: the ten
// gradient directions, left to right and top to bottom in their order.
#include <cstdio>
#include <string>

#include "kits/framed/label/Label.h"
#include "kits/framed/painting/Gradient.h"
#include "kits/framed/panel/Panel.h"
#include "platform/controls/Form.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"

namespace {

void Labels(THeadlessSession& Session, const std::string& Path) {
  TForm* f = NewForm<TForm>(Application);
  f->SetBorderStyle(fbsNone);
  f->SetBounds(0, 0, 420, 300);
  auto* gradient = new TMxPanel(f);
  gradient->SetParent(f);
  gradient->SetBounds(0, 0, 420, 300);
  gradient->SetBorderOuter(fsNone);
  gradient->SetVisualStyle(vsGradient);
  gradient->SetGradientColorStyle(gcsCustom);
  gradient->SetGradientColorStart(0xFFEFE3);
  gradient->SetGradientColorStop(0xEABB99);
  auto add = [&](const std::string& caption, int x, int y) {
    auto* l = new TMxLabel(f);
    l->SetParent(gradient);
    l->SetLeft(x);
    l->SetTop(y);
    l->SetParentFont(false);
    l->Font()->SetName("DejaVu Sans");
    l->Font()->SetHeight(-16);
    l->SetTransparent(true);
    l->SetCaption(caption);
    return l;
  };
  add("Raised", 10, 10)->SetTextStyle(tsRaised);
  add("Recessed", 10, 40)->SetTextStyle(tsRecessed);
  add("Shadow", 10, 70)->SetTextStyle(tsShadow);
  auto* framed = add("Framed", 10, 100);
  framed->SetBorderOuter(fsRaised);
  framed->SetBorderInner(fsLowered);
  framed->SetBorderWidth(2);
  add("Disabled", 10, 140)->SetEnabled(false);
  add("Rounded", 10, 170)->SetBorderOuter(fsFlatRounded);
  const std::pair<int, TPoint> turned[] = {{45, {130, 10}}, {90, {250, 10}}, {180, {290, 10}}, {270, {390, 10}}};
  for (const auto& [angle, at] : turned) add(std::to_string(angle) + " degrees", at.X, at.Y)->SetAngle(angle);
  auto* curve = add("Curved text along an arc", 150, 160);
  curve->SetAutoSize(false);
  curve->SetBounds(150, 160, 260, 130);
  curve->SetCenterPoint(cpLowerCenter);
  curve->SetRotation(roCurve);
  curve->SetAngle(70);
  f->Show();
  Session.Driver().Pump();
  Session.Backend().SavePng(f->Handle(), Path);
}

void Gradients(const std::string& Path) {
  const int w = 120, h = 70;
  TBitmap sheet(5 * (w + 4), 2 * (h + 4), pf32bit);
  sheet.Canvas()->Brush()->SetColor(clWhite);
  sheet.Canvas()->FillRect(Rect(0, 0, sheet.Width(), sheet.Height()));
  for (int d = 0; d < 10; ++d) {
    const TRect r = Bounds((d % 5) * (w + 4), (d / 5) * (h + 4), w, h);
    PaintGradientRect(sheet.Canvas(), r, TGradientDirection(d), 0xFFEFE3, 0x8B4215, 1);
  }
  WritePng(sheet, Path);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? std::string(argv[1]) + "/" : std::string();
  THeadlessSession session;
  Labels(session, folder + "mx_labels.png");
  Gradients(folder + "mx_gradients.png");
  std::printf("%smx_labels.png\n%smx_gradients.png\n", folder.c_str(), folder.c_str());
  std::fflush(stdout);
  return 0;
}
