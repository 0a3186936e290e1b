/*
 * Helpers shared by the office HTML tests. THtmlCanvas is a white draw target in the captions'
 * font that renders markup through HtmlRenderText and measures text on a separate scratch canvas,
 * so measuring never changes the font the render draws with. FixtureContainer builds a picture
 * container holding two named fixture pictures.
 */
#include "tests/kits/office/HtmlSupport.h"

THtmlCanvas::THtmlCanvas(int width, int height) : TDrawTarget(width, height, clWhite) {
  Canvas->Font()->SetName("Tahoma");
  Canvas->Font()->SetHeight(-11);
  Canvas->Font()->SetColor(clBlack);
}

// Sums the width of each run measured on its own, in the given style and font height, so expected
// widths are built run by run.
int THtmlCanvas::Width(const std::vector<std::string>& runs, TFontStyles style, int height) {
  TFont* f = scratch_.Canvas()->Font();
  f->SetName("Tahoma");
  f->SetHeight(height);
  f->SetStyle(style);
  int sum = 0;
  for (const std::string& run : runs) sum += scratch_.Canvas()->TextWidth(run);
  return sum;
}

// Measures "gh" in the given height with no style.
int THtmlCanvas::LineHeight(int height) {
  scratch_.Canvas()->Font()->SetName("Tahoma");
  scratch_.Canvas()->Font()->SetHeight(height);
  scratch_.Canvas()->Font()->SetStyle({});
  return scratch_.Canvas()->TextHeight("gh");
}

THtmlRenderResult THtmlCanvas::Render(const std::string& markup, const TRect& bounds,
                                      const THtmlRenderOptions& options, bool* result) {
  THtmlRenderResult r;
  const bool found = HtmlRenderText(Canvas, markup, bounds, options, r);
  // The found flag is written only when the caller asks for it.
  if (result) *result = found;
  return r;
}

std::unique_ptr<TMxVorPictureContainer> FixtureContainer() {
  auto container = std::make_unique<TMxVorPictureContainer>(nullptr);
  for (const char* name : {"pic", "keyed"}) {
    TPictureItem* item = container->Items()->Add();
    item->SetName(name);
    // "pic" holds the three-frame GIF, whose 16-pixel first frame is the picture width the layout
    // cases expect; "keyed" holds the keyed GIF.
    TStringStream bytes(Fixture(std::string(name) == "pic" ? "THREEGIF" : "KEYEDGIF"));
    item->Picture()->LoadFromStream(bytes);
  }
  return container;
}
