// psd_views [FOLDER]: PSD pictures worth a look, written into FOLDER (default: the current one).
//
// psd-unblended.png: left, a document as Photoshop stores one with a half-transparent blue
// layer (the merged image over white, its transparency in the channel after the colours), read
// by the IO component and shown by a view on black; right, the layer itself drawn by a view on
// black. The two look alike: dark blue where the layer is thin, not pale blue.
// psd-layers.png: left, a view with layers (a soft one with a mask, a hidden one, one cut at
// the edge); right, the same saved as PSD and read into a second view.
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/EngineStartup.h"
#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/io/CoreMK.h"
#include "engine/view/View.h"
#include "tests/engine/formats/PsdBuilder.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/HeadlessSession.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr Integer W = 160, H = 120;

unsigned Alpha(Integer x, Integer y) { return unsigned(std::lround(255.0 * x / (W - 1) * (0.3 + 0.7 * y / (H - 1)))); }
unsigned Blue(Integer c) { return c == 2 ? 255 : 40; }

std::vector<Byte> PhotoshopDocument() {
  return BuildPsd(PsdBlendedDocument(W, H, [](Integer c, Integer, Integer) { return Blue(c); }, Alpha)).Bytes;
}

TMxOrvkCoretampilvcl* BlackView() {
  auto* view = new TMxOrvkCoretampilvcl(nullptr);
  view->SetBackground(clBlack);
  view->SetEnableAlphaChannel(true);
  return view;
}

// Two flattened pictures side by side, twice their size.
void WritePair(TMXORVBitmap& Left, TMXORVBitmap& Right, const std::string& Path) {
  const Integer w = std::max(Left.Width(), Right.Width()), h = std::max(Left.Height(), Right.Height());
  TMXORVBitmap sheet(4 * w + 30, 2 * h + 20, ie24RGB);
  sheet.Fill(double(TColor(0x808080)));
  Left.RenderToBitmap(sheet, 0, rfNone, 255, 0, 0, Left.Width(), Left.Height(), 10, 10, 2 * Left.Width(),
                      2 * Left.Height());
  Right.RenderToBitmap(sheet, 0, rfNone, 255, 0, 0, Right.Width(), Right.Height(), 2 * w + 20, 10, 2 * Right.Width(),
                       2 * Right.Height());
  WritePng(*sheet.GetVclBitmap(), Path);
}

void Unblended(const std::string& Path) {
  const std::vector<Byte> psd = PhotoshopDocument();
  TMxOrvkCoretampilvcl* merged = BlackView();
  TMXORVMemStream stream(psd.data(), Int64(psd.size()));
  merged->IOComponent()->LoadFromStreamPSD(stream);
  TMxOrvkCoretampilvcl* layer = BlackView();
  layer->IOComponent()->Params().PsdLoadLayers = 1;
  TMXORVMemStream again(psd.data(), Int64(psd.size()));
  layer->IOComponent()->LoadFromStreamPSD(again);
  TMXORVBitmap left, right;
  merged->FlattenLayersTo(left);
  layer->FlattenLayersTo(right);
  WritePair(left, right, Path);
  delete merged;
  delete layer;
}

void Layers(const std::string& Path) {
  TMxOrvkCoretampilvcl* first = BlackView();
  TMXORVBitmap& image = *first->GetEngineBitmap();
  image.Allocate(W, H, ie24RGB);
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x) image.SetPixelRGB(x, y, MakeRGB(Byte(x * 255 / W), Byte(y * 255 / H), 120));
  TMXORVLayer& soft = *first->GetLayer(first->AddLayer());
  soft.Bitmap()->Allocate(80, 60, ie24RGB);
  soft.Bitmap()->Fill(double(TColor(0x3020F0)));
  TMXORVBitmap& alpha = *soft.Bitmap()->GetAlphaChannel();
  for (Integer y = 0; y < 60; ++y)
    for (Integer x = 0; x < 80; ++x) alpha.SetPixelByte(x, y, Byte(x * 3));
  alpha.SetAlphaFull(false);
  soft.PosX = 20;
  soft.PosY = 30;
  TMXORVLayer& mask = *first->GetLayer(first->AddLayer());
  mask.Bitmap()->Allocate(80, 60, ie8g);
  for (Integer y = 0; y < 60; ++y)
    for (Integer x = 0; x < 80; ++x) mask.Bitmap()->SetPixelByte(x, y, (x / 10 + y / 10) % 2 ? 255 : 60);
  mask.IsMask = true;
  mask.Visible = false;
  mask.PosX = 20;
  mask.PosY = 30;
  TMXORVLayer& edge = *first->GetLayer(first->AddLayer());
  edge.Bitmap()->Allocate(60, 40, ie24RGB);
  edge.Bitmap()->Fill(double(TColor(0x00FFFF)));
  edge.PosX = 130;
  edge.PosY = 90;
  edge.Cropped = true;
  soft.Cropped = true;
  first->SelectLayer(0);
  TempDir dir;
  first->IOComponent()->SaveToFile(dir.File("layers.psd"));
  TMxOrvkCoretampilvcl* second = BlackView();
  second->IOComponent()->Params().PsdLoadLayers = 1;
  second->IOComponent()->LoadFromFile(dir.File("layers.psd"));
  TMXORVBitmap left, right;
  first->FlattenLayersTo(left);
  second->FlattenLayersTo(right);
  WritePair(left, right, Path);
  delete first;
  delete second;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? std::string(argv[1]) + "/" : std::string();
  THeadlessSession session;
  InitializeEngine();
  Unblended(folder + "psd-unblended.png");
  Layers(folder + "psd-layers.png");
  std::printf("%spsd-unblended.png\n%spsd-layers.png\n", folder.c_str(), folder.c_str());
  return 0;
}
