// engine_gallery [FOLDER]: pictures of the renderer, the rotations and the transitions worth a
// look, written as render-gallery.png, rotation-gallery.png and transitions-contact-sheet.png
// into FOLDER (default: the current folder).
//
// render-gallery.png: a picture with a soft alpha edge over a chessboard, drawn at 40 % and
// 250 % with each kind of filter, and with a few operations. rotation-gallery.png: the same
// kind of picture turned by each method and angle. transitions-contact-sheet.png: every effect
// at half its course, dark blue bands going and light orange checks coming.
#include <cstdio>
#include <string>

#include "engine/base/NumericHelpers.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/EngineStartup.h"
#include "engine/processing/Processing.h"
#include "engine/transitions/TransitionEffects.h"
#include "platform/graphics/Blit.h"
#include "platform/rtl/Random.h"
#include "tests/engine/support/ViewTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/GraphicsTestSupport.h"

namespace {

// Squares are 16 pixels wide, and their shade comes from the parity of column block plus row
// block: pixel (20, 5) gives 1 + 0 = 1, which is odd, so it gets grey 200; pixel (5, 5) gives 0,
// which is even, so it gets grey 120. The board shows through wherever a picture drawn over it has
// low alpha.
void FillChessboard(TMXORVBitmap& Sheet) {
  for (Integer y = 0; y < Sheet.Height(); ++y)
    for (Integer x = 0; x < Sheet.Width(); ++x)
      Sheet.SetPixelRGB(x, y, (x / 16 + y / 16) % 2 ? MakeRGB(200, 200, 200) : MakeRGB(120, 120, 120));
}

// SmoothPicture with an alpha channel rising from the left edge by Slope per column.
std::unique_ptr<TMXORVBitmap> FadingPicture(Integer Slope, Integer Offset) {
  auto picture = SmoothPicture(120, 90, ie24RGB);
  TMXORVBitmap* alpha = picture->GetAlphaChannel();
  // Each alpha byte is x * Slope - Offset, clamped to 0..255. With Slope 4 and Offset 100, columns
  // 0 to 25 stay at 0, column 26 gets 4, and columns from 89 on reach 255. With Slope 8 and Offset
  // 0, columns from 32 on reach 255.
  for (Integer y = 0; y < 90; ++y)
    for (Integer x = 0; x < 120; ++x) alpha->SetPixelByte(x, y, Byte(ClampInt(x * Slope - Offset, 0, 255)));
  alpha->SetAlphaFull(false);
  return picture;
}

void RenderGallery(const std::string& Path) {
  // The sheet holds three rows. The 40 % copies (48x36) sit at x 10, 70, 130 and 190. The 250 %
  // copies (300x225) sit at x 10, 320, 630 and 940, with the last one ending at 1240, inside the
  // 1250-pixel width. The operation row starts at y 300, below the 250 % row, which ends at 285.
  auto picture = FadingPicture(4, 100);
  TMXORVBitmap sheet(1250, 500, ie24RGB);
  FillChessboard(sheet);
  const TResampleFilter filters[] = {rfNone, rfFastLinear, rfLanczos3, rfBicubic};
  for (int i = 0; i < 4; ++i) {
    // Both calls use the whole 120x90 source and the same filter, so each filter index gives one
    // small copy and one large copy.
    picture->RenderToBitmap(sheet, 0, filters[i], 255, 0, 0, 120, 90, 10 + 60 * i, 10, 48, 36);
    picture->RenderToBitmap(sheet, 0, filters[i], 255, 0, 0, 120, 90, 10 + 310 * i, 60, 300, 225);
  }
  // This row passes 200 where the filter rows pass 255, and every copy uses rfNone.
  const TMXORVRenderOperation operations[] = {2, 11, 16, 36};
  for (int i = 0; i < 4; ++i)
    picture->RenderToBitmap(sheet, operations[i], rfNone, 200, 0, 0, 120, 90, 10 + 250 * i, 300, 240, 180);
  WritePng(*sheet.GetVclBitmap(), Path);
}

void RotationGallery(const std::string& Path) {
  TMXORVBitmap sheet(1240, 300, ie24RGB);
  FillChessboard(sheet);
  const struct {
    double angle;
    bool antialias;
    Byte method;
    TMXORVPixelFormat format;
  } turns[] = {{90, true, 0, ie24RGB},  {30, false, 0, ie24RGB}, {30, true, 0, ie24RGB},
               {30, true, 1, ie24RGB},  {30, true, 2, ie24RGB},  {-20, true, 0, ieRGB48}};
  Integer x = 10;
  for (const auto& t : turns) {
    // Each turn starts from a fresh picture, so rotations never add up from one cell to the next.
    auto picture = FadingPicture(8, 0);
    // The last turn rotates in ieRGB48. The format goes back to ie24RGB before the picture is
    // rendered onto the 24-bit sheet.
    picture->SetPixelFormat(t.format);
    TMxOrvkCoreprosedur proc(nullptr);
    proc.SetAttachedBitmap(picture.get());
    proc.Rotate(t.angle, t.antialias, t.method, clRed);
    picture->SetPixelFormat(ie24RGB);
    // Width and height are read after Rotate, so the source and target rectangles follow whatever
    // size the turned picture now has.
    picture->RenderToBitmap(sheet, 0, rfNone, 255, 0, 0, picture->Width(), picture->Height(), x, 20,
                            picture->Width(), picture->Height());
    // Cells are 200 pixels apart, so the six turns start at x 10, 210, and so on up to 1010.
    x += 200;
  }
  WritePng(*sheet.GetVclBitmap(), Path);
}

void FillPicture(TBitmap& Bitmap, TColor (*Color)(Integer, Integer)) {
  for (Integer y = 0; y < Bitmap.Height(); ++y)
    for (Integer x = 0; x < Bitmap.Width(); ++x) Bitmap.Canvas()->SetPixels(x, y, Color(x, y));
}

void TransitionsContactSheet(const std::string& Path) {
  constexpr Integer TileW = 96, TileH = 64, Columns = 14;
  // Tiles are 96x64 plus a 2-pixel gap, in 14 columns. The row count rounds up: 30 effects would
  // give (30 + 13) / 14 = 3 rows.
  TBitmap sheet((TileW + 2) * Columns, (TileH + 2) * ((TransitionEffectCount + Columns - 1) / Columns), pf24bit);
  sheet.Canvas()->Brush()->SetColor(clWhite);
  sheet.Canvas()->FillRect(Rect(0, 0, sheet.Width(), sheet.Height()));
  // The headless session lives for the whole loop, so every player's view is built and drawn while
  // it exists.
  THeadlessSession session;
  const TViewForm form = BuildViewForm(TileW, TileH);
  for (Integer code = 1; code <= TransitionEffectCount; ++code) {
    TMXORVTransitionEffects player(form.View);
    player.SetSize(TileW, TileH);
    // The from-picture alternates 8-pixel checks of 0x602000 and 0x802000, because the check
    // parity adds 0x200000. The to-picture alternates 12-pixel checks of 0x40A0FF and 0xC0E0FF.
    FillPicture(*player.FromBitmap(), [](Integer x, Integer y) { return TColor(0x602000 + ((x / 8 + y / 8) % 2) * 0x200000); });
    FillPicture(*player.ToBitmap(), [](Integer x, Integer y) { return TColor(((x / 12 + y / 12) % 2) ? 0x40A0FF : 0xC0E0FF); });
    player.SetEffectCode(TransitionEffectCode(code));
    player.Start(false);
    // The random seed is reset after Start and before any frame is drawn, so effects that use
    // random numbers give the same tile on every run.
    SetRandSeed(3);
    // Frames are drawn in rising order, and the picture left after 512 is the one copied into the
    // tile.
    player.DrawFrame(0);
    player.DrawFrame(256);
    player.DrawFrame(512);
    const Integer i = code - 1;
    // The tile index is code - 1. Code 15 gives i = 14, which is column 0 of row 1, at (0, 66).
    BitBlt(sheet.Canvas(), (i % Columns) * (TileW + 2), (i / Columns) * (TileH + 2), TileW, TileH,
           player.FrameBitmap()->Canvas(), 0, 0, SRCCOPY);
    // The player is stopped before it is destroyed at the end of each pass.
    player.Stop();
  }
  WritePng(sheet, Path);
}

}  // namespace

int main(int argc, char** argv) {
  // The folder gets a trailing slash. With no argument the prefix is empty, so the files land in
  // the current folder.
  const std::string folder = argc > 1 ? std::string(argv[1]) + "/" : std::string();
  // The engine is initialised before any engine bitmap or player is made.
  InitializeEngine();
  RenderGallery(folder + "render-gallery.png");
  RotationGallery(folder + "rotation-gallery.png");
  TransitionsContactSheet(folder + "transitions-contact-sheet.png");
  std::printf("%srender-gallery.png\n%srotation-gallery.png\n%stransitions-contact-sheet.png\n", folder.c_str(),
              folder.c_str(), folder.c_str());
  return 0;
}
