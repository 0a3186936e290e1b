// Pictures of the mini-HTML renderer to look at.
//
//   html_gallery FOLDER   writes html_captions.png (the program's captions as
//                         its controls draw them) and html_tags.png (a sheet
//                         of every tag, each cell over the markup it shows)
//                         into FOLDER
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "kits/office/html/HtmlRender.h"
#include "kits/office/htmlpictures/PictureContainer.h"
#include "platform/controls/ImageList.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/text/DrawText.h"
#include "platform/rtl/Resources.h"
#include "tests/support/GraphicsTestSupport.h"

namespace {

// Height is the height of the sample's white cell, in pixels. Adjust may be null, and then the
// sample renders with default options apart from the shared images, container and cache.
struct TSample {
  const char* Markup;
  int Height;
  std::function<void(THtmlRenderOptions&)> Adjust;
};

// The markup is printed in a 12-pixel strip under the cell. DT_NOPREFIX keeps each '&' visible,
// and DT_END_ELLIPSIS cuts markup that is wider than the cell.
void Caption(TCanvas* c, const TRect& cell, const std::string& markup) {
  c->Font()->SetName("DejaVu Sans");
  c->Font()->SetHeight(-9);
  c->Font()->SetColor(0x606060);
  c->Font()->SetStyle({});
  TRect r{cell.Left, cell.Bottom + 1, cell.Right, cell.Bottom + 13};
  DrawText(c, markup, r, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void Tags(const std::string& folder) {
  // The list holds one 12x12 green square with a white 6x6 centre, at index 0, and the IDX:0
  // samples refer to it.
  TImageList images(nullptr);
  images.SetWidth(12);
  images.SetHeight(12);
  TBitmap square(12, 12, pf24bit);
  square.Canvas()->Brush()->SetColor(0x00A000);
  square.Canvas()->FillRect({0, 0, 12, 12});
  square.Canvas()->Brush()->SetColor(0xFFFFFF);
  square.Canvas()->FillRect({3, 3, 9, 9});
  images.Add(&square, nullptr);
  // The container's one item, named Logo, is loaded from the THREEGIF resource and set to frame 2.
  TMxVorPictureContainer container(nullptr);
  TPictureItem* item = container.Items()->Add();
  item->SetName("Logo");
  TResourceStream three(HInstance, "THREEGIF", RT_RCDATA);
  item->Picture()->LoadFromStream(three);
  item->Picture()->SetFrame(2);
  // One picture cache serves every sample on the sheet.
  THTMLPictureCache cache;

  const std::vector<TSample> samples = {
      {"<B>bold</B> <I>italic</I> <U>underline</U> <S>strike</S> plain", 20, nullptr},
      {"<FONT face=\"Times New Roman\" size=\"4\" color=\"#C00000\">Times 14 red</FONT> back to Tahoma", 24, nullptr},
      {"<FONT bgcolor=\"clYellow\">on yellow</FONT> and <HI>highlighted</HI> text", 20, nullptr},
      {"Go to <A href=\"https://example.org/\">the page</A> or <A href=\"x\">another</A>", 20, nullptr},
      {"Hovered: <A href=\"a\">first</A> <A href=\"b\">second</A>", 20,
       [](THtmlRenderOptions& o) {
         o.HoverLink = 2;
         o.HoverColor = 0xFFE0C0;
         o.HoverTextColor = 0x0000C0;
       }},
      {"Focused: <A href=\"a\">first</A> <A href=\"b\">second link</A>", 20,
       [](THtmlRenderOptions& o) { o.FocusLink = 1; }},
      {"H<SUB>2</SUB>O and E = mc<SUP>2</SUP> level", 24, nullptr},
      {"<SHAD>shadowed text</SHAD> and plain", 22, [](THtmlRenderOptions& o) { o.ShadowOffset = 2; }},
      {"A <E>speling</E> mistake", 20, nullptr},
      {"<UL><LI>first<LI>second<UL><LI>nested one</UL><LI>third</UL>", 66, nullptr},
      {"<P align=\"center\">centred</P><P align=\"right\">right</P>left", 52, nullptr},
      {"<P bgcolor=\"#E0F0FF\">filled paragraph</P>after", 36, nullptr},
      {"<P bgcolor=\"#FF8080\" bgcolorto=\"#8080FF\">gradient paragraph</P>", 20, nullptr},
      {"<BODY bgcolor=\"#FFFFC0\" bgcolorto=\"#C0FFC0\" dir=\"V\">vertical body gradient", 30, nullptr},
      {"&copy; &reg; &trade; &euro; &sect; &para; &permil; &amp; &lt;b&gt; a & b", 20, nullptr},
      {"list picture <IMG src=\"IDX:0\"> and frame 2 <IMG src=\"logo\"> of logo", 24, nullptr},
      {"<IMG src=\"logo\" align=\"middle\"> middle and <IMG src=\"IDX:0\" width=\"24\" height=\"24\">", 30, nullptr},
      {"From the program's resources: <IMG src=\"RES://THREEGIF\">", 24, nullptr},
      {"A long line that wraps at its blanks when it meets the right edge of the cell", 36, nullptr},
      {"A long line cut with an ellipsis when word wrap is off, at the edge", 20,
       [](THtmlRenderOptions& o) { o.WordWrap = false; }},
      {"first line<HR>after the rule", 36, nullptr},
      {"<BLINK>blinking (off)</BLINK> and shown", 20, nullptr},
      {"<IND x=\"60\">from 60 <Z>hidden</Z>visible", 20, nullptr},
      {"<R a=\"20\">turned by 20</R> straight", 34, nullptr},
      {"Homepage line two<BR>second line<BR>third", 48, nullptr},
      {"ab<B>cdefghij</B>klmnop word split by tags", 20, nullptr},
  };
  constexpr int kColumnWidth = 330, kCellWidth = 300, kGap = 16;
  // Each top is the previous top plus that sample's height plus the 16-pixel gap. The first sample
  // starts at 8, and the second at 8 + 20 + 16 = 44.
  int y0 = 8, rows = 0;
  std::vector<int> tops;
  for (const TSample& s : samples) {
    tops.push_back(y0);
    y0 += s.Height + kGap;
    ++rows;
  }
  // Half rounds up: the 26 samples give 13 per column. The sheet height is the top of sample 13
  // plus 8, which is where the first column ends.
  const int half = (rows + 1) / 2;
  const int height = tops[std::size_t(half)] + 8;
  TBitmap sheet(2 * kColumnWidth + 8, height, pf32bit);
  TCanvas* c = sheet.Canvas();
  c->SetDeviceFrame({0, 0}, {0, 0, sheet.Width(), sheet.Height()});
  c->Brush()->SetColor(0xF0F0F0);
  c->FillRect({0, 0, sheet.Width(), sheet.Height()});
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const int column = int(i) / half;
    // The second column is shifted up by tops[half] - 8, so its first sample, index 13, starts at
    // y 8, the same as sample 0.
    const int top = tops[i] - (column ? tops[std::size_t(half)] - 8 : 0);
    const TRect cell{8 + column * kColumnWidth, top, 8 + column * kColumnWidth + kCellWidth,
                     top + samples[i].Height};
    c->Brush()->SetColor(clWhite);
    c->FillRect(cell);
    // The font is reset for every cell, and the same goes for the fill and caption drawing, which
    // change the canvas font.
    c->Font()->SetName("Tahoma");
    c->Font()->SetHeight(-11);
    c->Font()->SetColor(clBlack);
    c->Font()->SetStyle({});
    // Options are made fresh for each cell, so one sample's Adjust never carries over to the next.
    THtmlRenderOptions o;
    o.Images = &images;
    o.PictureContainer = &container;
    o.PictureCache = &cache;
    if (samples[i].Adjust) samples[i].Adjust(o);
    THtmlRenderResult r;
    HtmlRenderText(c, samples[i].Markup, cell, o, r);
    Caption(c, cell, samples[i].Markup);
  }
  WritePng(sheet, folder + "/html_tags.png");
}

// The program's captions on the grey of its dialogs, as their controls lay them out: the
// check box's and the radio groups' in the dialogs' Tahoma -11, the info box's headings in
// Tahoma -13 bold, its link in the dialog's font.
void Captions(const std::string& folder) {
  TBitmap sheet(300, 150, pf32bit);
  TCanvas* c = sheet.Canvas();
  c->SetDeviceFrame({0, 0}, {0, 0, 300, 150});
  c->Brush()->SetColor(clBtnFace);
  c->FillRect({0, 0, 300, 150});
  struct TProgramCaption {
    const char* Markup;
    TRect Bounds;
    int Height;
    bool Bold;
    TColor Color;
    TColor Link;
  };
  const TProgramCaption captions[] = {
      {"Progressive JPEG", {16, 8, 133, 28}, -11, false, clBlack, clBlue},
      {"Yes", {16, 32, 83, 52}, -11, false, clBlack, clBlue},
      {"No", {83, 32, 150, 52}, -11, false, clBlack, clBlue},
      {"Marlox Pixolen v1.0", {8, 60, 193, 85}, -13, true, clBlack, clBlue},
      {"<A href=\"https://example.org/\" title=\"Marlox Freeware\">Homepage</A>", {8, 88, 65, 113}, -11, false,
       clBlack, 0xA00000},
      {"Program's Hotkeys Info :", {8, 116, 193, 141}, -13, true, 0xBD4B06, clBlue},
  };
  for (const TProgramCaption& p : captions) {
    c->Font()->SetName("Tahoma");
    c->Font()->SetHeight(p.Height);
    // Only the two heading captions turn on fsBold.
    c->Font()->SetStyle(p.Bold ? TFontStyles{fsBold} : TFontStyles{});
    c->Font()->SetColor(p.Color);
    c->Brush()->SetColor(clBtnFace);
    THtmlRenderOptions o;
    // Only the Homepage caption holds a link, so only its LinkColor of 0xA00000 matters.
    o.LinkColor = p.Link;
    o.ShadowOffset = 1;
    THtmlRenderResult r;
    // Each caption is laid into its own fixed Bounds. Yes and No share the row from y 32 to 52 and
    // sit side by side, at x 16 and 83.
    HtmlRenderText(c, p.Markup, p.Bounds, o, r);
  }
  WritePng(sheet, folder + "/html_captions.png");
}

}  // namespace

// Exactly one argument, the folder, is required. File names are appended after a '/'.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: html_gallery FOLDER\n");
    return 2;
  }
  Tags(argv[1]);
  Captions(argv[1]);
  return 0;
}
