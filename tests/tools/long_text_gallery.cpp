// Lines of text far wider than any drawing surface, to look at: each is drawn
// by the code the program draws it with and shows the part its cell lets
// through.
//
//   long_text_gallery FOLDER   writes long_text.png into FOLDER
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kits/office/html/HtmlRender.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/text/DrawText.h"
#include "platform/richtext/RichTextLayout.h"
#include "platform/richtext/RtfReader.h"
#include "tests/support/GraphicsTestSupport.h"

namespace {

// Width of every sample cell and of every title. The sheet adds an 8-pixel margin on each side, so
// it is kWidth + 16 wide.
constexpr int kWidth = 480;

// One row of the sheet: a title line, then a cell of Height pixels filled with Background. Draw
// then paints into the cell, and it is given the cell's rectangle in sheet coordinates.
struct TSample {
  const char* Title;
  int Height;
  TColor Background;
  std::function<void(TCanvas*, const TRect&)> Draw;
};

// Sets each font property that any sample changes, so no sample inherits the previous one's style
// or turn. The escapement is in tenths of a degree, e.g. 900 for a line turned by 90 degrees.
void UseFont(TCanvas* c, const char* name, int height, TColor color, int escapement = 0) {
  c->Font()->SetName(name);
  c->Font()->SetHeight(height);
  c->Font()->SetColor(color);
  c->Font()->SetStyle({});
  c->Font()->SetOrientation(escapement);
}

// The path of a picture deep in folders, as the viewer's title strip shows it.
std::string DeepPath() {
  // The folder name is appended until the path is at least 3,400 characters long, and then the
  // file name is added.
  std::string path = "/home/someone/pictures/";
  while (path.size() < 3400) path += "a_folder_with_a_rather_long_name_of_its_own_one_of_many_nested_here/";
  return path + "the picture.png";
}

// A canvas of the cell's size at the cell's place, clipped to it.
void InCell(TCanvas* c, const TRect& cell, const std::function<void(TCanvas*)>& draw) {
  // The saved state is restored after drawing, which undoes both the clip and the moved origin.
  // Without this, they would carry over into the next title and sample.
  const int saved = SaveDC(c);
  IntersectClipRect(c, cell.Left, cell.Top, cell.Right, cell.Bottom);
  // Cell-relative drawing: with the origin at the cell's corner, a point at (2, 2) lands at
  // (cell.Left + 2, cell.Top + 2).
  SetViewportOrgEx(c, cell.Left, cell.Top, nullptr);
  draw(c);
  RestoreDC(c, saved);
}

std::vector<TSample> Samples() {
  // One run of 5,000 'W's, shared by three samples that each capture it by value.
  const std::string word(5000, 'W');
  return {
      {"the viewer's caption: a path of 3,450 characters (Tahoma -11, the panel's flags)", 27, 0x868686,
       [](TCanvas* c, const TRect& cell) {
         UseFont(c, "Tahoma", -11, 0xE0E0E0);
         TRect r = cell;
         // The text is inset by one pixel on every side of the cell.
         InflateRect(r, -1, -1);
         DrawText(c, DeepPath(), r, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_VCENTER);
       }},
      {"RTF label without word wrap: one line of 5,000 letters", 40, clWhite,
       [word](TCanvas* c, const TRect& cell) {
         TRichTextDefaults defaults;
         defaults.Font.lfFaceName = "Tahoma";
         defaults.Font.lfHeight = -11;
         const std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Keys: " + word + "\\par Next line\\par}";
         // The rectangle starts one pixel inside the cell's top-left corner and runs to its
         // bottom-right corner.
         DrawRichText(c, ReadRtf(rtf), {cell.Left + 1, cell.Top + 1, cell.Right, cell.Bottom}, defaults, false, 96,
                      96);
       }},
      {"mini-HTML: a word of 5,000 letters overflows its line; the next lines follow", 40, clWhite,
       [word](TCanvas* c, const TRect& cell) {
         UseFont(c, "Tahoma", -11, clBlack);
         THtmlRenderOptions o;
         THtmlRenderResult r;
         // The bold word sits between "a" and "b", and <BR> forces a second line. The cell shows
         // whether text after the overflowing word still appears.
         HtmlRenderText(c, "a <B>" + word + "</B> b<BR>next line", cell, o, r);
       }},
      {"mini-HTML without word wrap: 5,000 words cut with an ellipsis", 20, clWhite,
       [](TCanvas* c, const TRect& cell) {
         UseFont(c, "Tahoma", -11, clBlack);
         THtmlRenderOptions o;
         o.WordWrap = false;
         THtmlRenderResult r;
         std::string words;
         // Makes "word0 " through "word4999 ", each followed by a space, so the line has break
         // points that wrapping could use.
         for (int i = 0; i < 5000; ++i) words += "word" + std::to_string(i) + " ";
         HtmlRenderText(c, words, cell, o, r);
       }},
      {"canvas: the end of a line 2.7 million pixels long (Tahoma -40, 30,000 letters)", 50, clWhite,
       [](TCanvas* c, const TRect& cell) {
         // Drawn through InCell, so the text, far wider than the cell, is clipped to the cell and
         // measured from its corner.
         InCell(c, cell, [&](TCanvas* in) {
           UseFont(in, "Tahoma", -40, 0x800000);
           // A clear brush makes TextOut paint only the glyphs, not an opaque box over the cell's
           // white.
           in->Brush()->SetStyle(bsClear);
           const std::string text = std::string(30000, 'W') + " the end";
           // X is chosen so the text ends 10 pixels short of the cell's right edge: x = width - 10
           // - extent. This is a large negative number, so only " the end" and the last letters
           // fall inside the cell.
           in->TextOut(cell.Width() - 10 - in->TextExtent(text).cx, 2, text);
         });
       }},
      {"canvas: lines of 40,000 pixels turned by 90, 30 and 225 degrees, crossing the cell", 160, clWhite,
       [](TCanvas* c, const TRect& cell) {
         InCell(c, cell, [&](TCanvas* in) {
           in->Brush()->SetStyle(bsClear);
           // 2,000 'W's on each side of " middle ", so the visible word marks the point each line
           // is centred on.
           const std::string text = std::string(2000, 'W') + " middle " + std::string(2000, 'W');
           struct TTurned {
             int Escapement, X, Y;
             TColor Color;
           } turned[] = {{900, 40, 80, 0x800000}, {300, 240, 80, 0x008000}, {2250, 400, 80, 0x0000C0}};
           for (const TTurned& t : turned) {
             UseFont(in, "Tahoma", -13, t.Color, t.Escapement);
             // The middle of the line at (t.X, t.Y).
             const double a = t.Escapement * 3.14159265358979323846 / 1800.0, half = in->TextExtent(text).cx / 2.0;
             // The line starts half its extent back along its own direction. For 90 degrees, cos a
             // = 0 and sin a = 1, so it starts at (40, 80 + half) and runs upward through (40,
             // 80).
             in->TextOut(int(t.X - half * std::cos(a)), int(t.Y + half * std::sin(a)), text);
           }
         });
       }},
      {"GDI+ DrawString without wrapping: a line of 5,000 letters", 24, clWhite,
       [word](TCanvas* c, const TRect& cell) {
         TGPGraphics g(c);
         g.SetTextRenderingHint(TextRenderingHintAntiAlias);
         const TGPFont font("Tahoma", 9.0f, FontStyleRegular, UnitPoint);
         TGPSolidBrush brush(MakeColor(0, 0, 128));
         // No-wrap keeps the string on one line. It is drawn from a point, not into a rectangle,
         // so no layout box bounds it.
         TGPStringFormat noWrap(StringFormatFlagsNoWrap);
         g.DrawString("Path: " + word, -1, &font, MakePoint(float(cell.Left + 2), float(cell.Top + 4)), &noWrap, &brush);
       }},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: long_text_gallery FOLDER\n");
    return 2;
  }
  const std::vector<TSample> samples = Samples();
  // Sheet height is 8 pixels of top margin plus, for each sample, a 14-pixel title band, its cell
  // and a 10-pixel gap. The first sample adds 14 + 27 + 10 = 51.
  int height = 8;
  for (const TSample& s : samples) height += 14 + s.Height + 10;
  TBitmap sheet(kWidth + 16, height, pf32bit);
  TCanvas* c = sheet.Canvas();
  c->SetDeviceFrame({0, 0}, {0, 0, sheet.Width(), sheet.Height()});
  c->Brush()->SetColor(0xF0F0F0);
  c->FillRect({0, 0, sheet.Width(), sheet.Height()});
  int y = 8;
  for (const TSample& s : samples) {
    // The title font is reset on every pass because the samples change the canvas font.
    UseFont(c, "DejaVu Sans", -9, 0x606060);
    TRect title{8, y, 8 + kWidth, y + 13};
    // Titles wider than kWidth are cut with an ellipsis, and DT_NOPREFIX keeps any '&' literal.
    DrawText(c, s.Title, title, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    const TRect cell{8, y + 14, 8 + kWidth, y + 14 + s.Height};
    // The brush is made solid again because a sample may leave it clear.
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(s.Background);
    c->FillRect(cell);
    // Text drawn by the samples does not paint its own background over the cell fill. This is set
    // again on every pass, after the previous sample has run.
    SetBkMode(c, TRANSPARENT);
    s.Draw(c, cell);
    // The next title starts 10 pixels below this cell, matching the gap counted in the height sum.
    y = cell.Bottom + 10;
  }
  WritePng(sheet, std::string(argv[1]) + "/long_text.png");
  return 0;
}
