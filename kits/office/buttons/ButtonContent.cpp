/*
 * Paints a button's content in order: the focus frame, then the caption, then the picture. The
 * caption is measured either by the antialiased layer, for an outline face with smoothing on, or
 * by DrawText with DT_CALCRECT. Place then turns the layout, the text size, the picture height and
 * the glyph width g into a text box and a picture origin. With no caption, the picture is centred
 * instead. The canvas font changes along the way through IsOutlineFont and the DrawText path.
 */
#include "kits/office/buttons/ButtonContent.h"

#include <algorithm>

#include "kits/office/buttons/GlassPaths.h"
#include "platform/controls/Screen.h"
#include "platform/gdiplus/GPBrushes.h"
#include "platform/gdiplus/GPGraphics.h"
#include "platform/gdiplus/GPText.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/Lists.h"

namespace {
// kGrey is used both for the focus frame and for disabled text on the antialiased path.
constexpr TColor kGrey = 0x808080;

struct TTextBox {
  double X, Y, Width, Height;
};

// Only bold, italic and underline are carried over into the antialiased font's style.
int GdiPlusStyle(const TFont& font) {
  int style = FontStyleRegular;
  if (font.Style().Contains(fsBold)) style |= FontStyleBold;
  if (font.Style().Contains(fsItalic)) style |= FontStyleItalic;
  if (font.Style().Contains(fsUnderline)) style |= FontStyleUnderline;
  return style;
}

// Adjusted layouts push the text against the near or far edge; every other layout centres it on
// that axis.
TStringAlignment Horizontal(TButtonLayout layout) {
  if (layout == blGlyphLeftAdjusted) return StringAlignmentNear;
  if (layout == blGlyphRightAdjusted) return StringAlignmentFar;
  return StringAlignmentCenter;
}

TStringAlignment Vertical(TButtonLayout layout) {
  if (layout == blGlyphTopAdjusted) return StringAlignmentNear;
  if (layout == blGlyphBottomAdjusted) return StringAlignmentFar;
  return StringAlignmentCenter;
}

// Where the caption goes and where the picture goes, by the layout.
struct TPlacement {
  TTextBox Text;
  int Px = 0, Py = 0;
};

// mx is the measured text left, tw and th the text size, hp the picture height and g the picture
// width plus any gap. The text box starts as the whole box, and each layout overrides one axis.
// h4, a quarter of the height for curved buttons, moves adjusted content away from the curved
// ends.
TPlacement Place(const TButtonContent& c, bool gdiPlus, double mx, double tw, double th, int hp, int g) {
  const int L = c.Box.Left, T = c.Box.Top, W = c.Box.Width(), H = c.Box.Height();
  const int h4 = c.Shape == btsCurvedRectangle ? H / 4 : 0;
  TPlacement p;
  p.Text = {double(L), double(T), double(W), double(H)};
  TTextBox& t = p.Text;
  const int middleY = T + std::max(0, (H - hp) / 2);
  const int middleX = L + std::max(0, (W - g) / 2);
  switch (c.Layout) {
    case blGlyphLeft:
      if (gdiPlus) {
        t.X = L + 2 + g;
        t.Width = W - 2 - g;
        p.Px = std::max<int>(2, int(Round(mx - g / 2)));
      } else {
        // Example: W 100, tw 40 and g 18 give tx = (100 - 40 - 18) / 2 = 21, so the picture sits
        // at 21 and the text starts at 39.
        const int tx = (W - int(tw) - g) / 2;
        t.X = tx + g;
        t.Width = W - 2 - g;
        p.Px = std::max(2, tx);
      }
      p.Py = middleY;
      break;
    case blGlyphLeftAdjusted:
      t.X = L + 2 + g + h4;
      t.Width = W - 2 - g;
      p.Px = std::max<int>(2, int(Round(t.X - g)));
      p.Py = middleY;
      break;
    case blGlyphRight:
      t.X = 2;
      t.Width = W - 4 - g;
      // Example: W 100 and g 18 give t.Width 78; with tw 40, Px = (78 - 40) / 2 + 40 + 4 = 63.
      // Since 82 >= 63, the value is kept, and the clamp only acts for wide text.
      p.Px = std::max<int>(0, int(Round(t.Width - tw)) / 2) + int(Round(tw)) + 4;
      if (W - g < p.Px) p.Px = W - g - 2;
      p.Py = middleY;
      break;
    case blGlyphRightAdjusted:
      t.X = 2;
      t.Width = W - 4 - g - h4;
      p.Px = W - g - 2 - h4;
      p.Py = middleY;
      break;
    case blGlyphTop: {
      t.Y = T + hp;
      t.Height = H - 2 - hp;
      p.Px = middleX;
      const int q = std::max<int>(0, int(Round(t.Height - th)) / 2);
      // The DrawText path raises the picture by 4 pixels more than the antialiased path does.
      p.Py = gdiPlus ? std::max(2, T + q) : std::max(2, T + q - 4);
      break;
    }
    case blGlyphTopAdjusted:
      t.Y = T + hp;
      t.Height = H - 2 - hp;
      p.Px = middleX;
      p.Py = std::max(2, T);
      break;
    case blGlyphBottom:
      t.Y = 2;
      t.Height = H - 2 - hp;
      p.Px = middleX;
      // The picture goes just below the centred text, and the next line keeps it inside the box.
      p.Py = std::max<int>(0, int(Round(t.Height - th)) / 2) + int(Round(th + (gdiPlus ? 2 : 5)));
      if (H - hp < p.Py) p.Py = H - hp - 2;
      break;
    case blGlyphBottomAdjusted:
      t.Y = 2;
      t.Height = gdiPlus ? H - 2 - hp : H - 4 - hp;
      p.Px = middleX;
      if (gdiPlus) {
        p.Py = H / 2 + int(Round(th + 2));
        if (H - hp < p.Py) p.Py = H - hp - 2;
      } else {
        p.Py = H - hp - 2;
      }
      break;
  }
  return p;
}

// Rounds the text box to a rectangle, picks the alignment from the layout and measures on a copy,
// so r keeps its width. It then sets r.Top from the measured height hc.
void DrawCaptionWithDrawText(TCanvas* canvas, const TButtonContent& c, const std::string& caption, const TTextBox& t,
                             int py, int hp) {
  TRect r = Rect(int(Round(t.X)), int(Round(t.Y)), int(Round(t.X)) + int(Round(t.Width)),
                 int(Round(t.Y)) + int(Round(t.Height)));
  canvas->Brush()->SetStyle(bsClear);
  unsigned flags = DT_CENTER;
  if (c.Layout == blGlyphLeft) {
    flags = DT_LEFT;
  } else if (c.Layout == blGlyphLeftAdjusted) {
    flags = DT_LEFT;
    r.Left += 2;
  } else if (c.Layout == blGlyphRightAdjusted) {
    flags = DT_RIGHT;
  }
  TRect measured = r;
  // With DT_CALCRECT, DrawText measures without drawing and returns the text height.
  const int hc = DrawText(canvas, caption, measured, flags | DT_CALCRECT);
  if (c.Layout == blGlyphTop) {
    // Centres the text in the space below the picture. Example: py 4, hp 16, bottom 60 and hc 14
    // give 20 + (60 - 20 - 14) / 2 = 33.
    r.Top = py + hp + (r.Bottom - (py + hp) - hc) / 2;
  } else if (c.Layout == blGlyphBottomAdjusted) {
    r.Top = r.Bottom - hc;
  } else if (c.Layout != blGlyphTopAdjusted) {
    r.Top = (r.Bottom - r.Top - hc) / 2;
  }
  DrawText(canvas, caption, r, flags);
}
}  // namespace

std::string ExpandCaptionBreaks(const std::string& caption) {
  std::string out;
  out.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // Only a backslash followed by n or N is replaced. A trailing backslash, or one before any
    // other character, is copied unchanged.
    if (caption[i] == '\\' && i + 1 < caption.size() && (caption[i + 1] == 'n' || caption[i + 1] == 'N')) {
      out += "\n\r";
      ++i;
    } else {
      out += caption[i];
    }
  }
  return out;
}

bool IsOutlineFont(TCanvas* canvas, const std::string& faceName) {
  // This sets the canvas font's face as a side effect, and the canvas keeps it after the test.
  canvas->Font()->SetName(faceName);
  TEXTMETRIC tm;
  GetTextMetrics(canvas, tm);
  const bool outline = (tm.tmPitchAndFamily & TMPF_VECTOR) && !(tm.tmPitchAndFamily & TMPF_DEVICE);
  // The face must also appear in the screen's font list; without a Screen the test fails.
  return outline && Screen && Screen->Fonts()->IndexOf(faceName) >= 0;
}

void PaintButtonContent(TCanvas* canvas, const TButtonContent& c) {
  // A hidden caption counts as empty, so the picture is then centred on its own.
  std::string caption = c.ShowCaption ? c.Caption : std::string();
  TGPGraphics graphics(canvas);
  graphics.SetSmoothingMode(SmoothingModeAntiAlias);
  const int W = c.Box.Width(), H = c.Box.Height();
  if (c.Focused) {
    if (c.Shape == btsRectangle) {
      // Rectangular buttons get a frame inset by 4 pixels with a radius 2 below the corners;
      // curved ones get a frame inset by 6 and 5 pixels.
      DrawRoundFocusFrame(&graphics, MakeRect(4, 4, W - 8, H - 8), c.CornerRadius - 2, kGrey);
    } else {
      DrawCurvedFocusFrame(&graphics, MakeRect(6, 5, W - 12, H - 10), c.Direction, kGrey);
    }
  }
  int wp = 0, hp = 0;
  const bool hasPicture = c.Picture && !c.Picture->Empty();
  if (hasPicture) {
    c.Picture->UpdateImageSize();
    wp = c.Picture->Width();
    hp = c.Picture->Height();
  }
  // The 2-pixel gap is added only when there are both a caption and a picture: wp 16 gives g 18.
  const int g = !caption.empty() && wp > 0 ? wp + 2 : wp;
  TPlacement place;
  if (!caption.empty()) {
    caption = ExpandCaptionBreaks(caption);
    const bool gdiPlus = c.AntiAlias != aaNone && IsOutlineFont(canvas, c.Font->Name());
    const TRect& b = c.Box;
    if (gdiPlus) {
      TGPFontFamily family(c.Font->Name());
      TGPFont font(&family, float(c.Font->Size()), GdiPlusStyle(*c.Font), UnitPoint);
      TGPStringFormat format(0);
      format.SetAlignment(Horizontal(c.Layout));
      format.SetLineAlignment(Vertical(c.Layout));
      format.SetHotkeyPrefix(HotkeyPrefixShow);
      format.SetTrimming(StringTrimmingNone);
      TGPSolidBrush brush(c.Enabled ? ColorToOpaqueArgb(c.Font->Color()) : ColorToOpaqueArgb(kGrey));
      graphics.SetTextRenderingHint(c.AntiAlias == aaClearType ? TextRenderingHintClearTypeGridFit
                                                               : TextRenderingHintAntiAlias);
      TGPRectF measured;
      // Measuring in the whole box with the same format makes measured.X reflect the alignment,
      // and Place uses it as mx for blGlyphLeft.
      graphics.MeasureString(caption, -1, &font, ToRectF(MakeRect(b.Left, b.Top, W, H)), &format, &measured);
      place = Place(c, true, measured.X, measured.Width, measured.Height, hp, g);
      const TTextBox& t = place.Text;
      graphics.DrawString(caption, -1, &font, MakeRect(float(t.X), float(t.Y), float(t.Width), float(t.Height)),
                          &format, &brush);
    } else {
      canvas->Font()->Assign(c.Font);
      TRect r = Rect(b.Left, b.Top, b.Left, b.Top);
      // A zero-size rectangle at the box origin is stretched to the single-line extent, so
      // r.Width() is the text width.
      const int height = DrawText(canvas, caption, r, DT_CALCRECT | DT_SINGLELINE);
      place = Place(c, false, 0, r.Width(), height - b.Top, hp, g);
      DrawCaptionWithDrawText(canvas, c, caption, place.Text, place.Py, hp);
    }
  }
  if (!hasPicture) return;
  if (caption.empty()) {
    // Without a caption, place still holds zeros, so the picture is centred in the box explicitly.
    place.Px = c.Box.Left + std::max(0, (W - wp) / 2);
    place.Py = c.Box.Top + std::max(0, (H - hp) / 2);
  }
  canvas->Draw(place.Px, place.Py, c.Picture);
}
