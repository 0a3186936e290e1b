/*
 * Paints the text of styled menu items and the rotated caption of a menu's side bar.
 * DrawItemCaption picks a font from the styler or its selected-item part and splits the caption
 * with CaptionParts. It then draws one line, or a caption followed by note lines, through DrawText
 * when smoothing is off and through the GDI+ helpers otherwise. DrawSideBar paints the bar's
 * background layers, then the caption in a font turned 90 degrees, then an optional border and
 * splitter. Both leave their font assigned to the canvas.
 */
#include "kits/office/menus/MenuGradients.h"
#include "kits/office/menus/MenuGraphicsHelpers.h"
#include "kits/office/menus/MenuItemParts.h"
#include "kits/office/menus/MenuStyler.h"
#include "kits/office/menus/StyledMenu.h"
#include "platform/controls/Menus.h"
#include "platform/gdiplus/GPBrushes.h"
#include "platform/gdiplus/GPGraphics.h"
#include "platform/gdiplus/GPText.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Arith.h"

namespace {
// The antialiased layer's text in t: regular style (the font's bold and
// italic are not carried over), one line, '&' marking the hotkey, centred
// vertically when `centred`, right-aligned when format asks for it.
void DrawSmoothText(TAntiAlias antiAlias, TCanvas* canvas, const TFont& font, const std::string& text,
                    const TRect& t, unsigned format, TColor color, bool centred) {
  TGPGraphics graphics(canvas);
  graphics.SetTextRenderingHint(antiAlias == aaClearType ? TextRenderingHintClearTypeGridFit
                                                         : TextRenderingHintAntiAlias);
  TGPFontFamily family(font.Name());
  // The size is taken in points, so it matches the TFont's point size.
  TGPFont gpFont(&family, float(font.Size()), FontStyleRegular, UnitPoint);
  TGPStringFormat stringFormat(StringFormatFlagsNoWrap);
  stringFormat.SetHotkeyPrefix(HotkeyPrefixShow);
  if (centred) stringFormat.SetLineAlignment(StringAlignmentCenter);
  stringFormat.SetAlignment(format & DT_RIGHT ? StringAlignmentFar : StringAlignmentNear);
  TGPSolidBrush brush(ColorRefToARGB(ColorToRGB(color), 255));
  graphics.DrawString(text, -1, &gpFont, MakeRect(float(t.Left), float(t.Top), float(t.Width()), float(t.Height())),
                      &stringFormat, &brush);
}

// The height the antialiased layer gives one line of "gh" in the font, rounded.
int SmoothLineHeight(TCanvas* canvas, const TFont& font) {
  TGPGraphics graphics(canvas);
  TGPFontFamily family(font.Name());
  TGPFont gpFont(&family, float(font.Size()), FontStyleRegular, UnitPoint);
  TGPRectF bounds;
  // A zero layout rectangle leaves the measurement unbounded, and "gh" covers both ascender and
  // descender.
  graphics.MeasureString("gh", -1, &gpFont, MakeRect(0.0f, 0.0f, 0.0f, 0.0f), nullptr, &bounds);
  return int(Round(bounds.Height));
}
}  // namespace

namespace menu_engine {

TColor DisabledTextColor(TOwnerDrawState state) {
  // When the highlight colour equals the button shadow, shadow-coloured text on a selected item
  // would match its background, so the highlight text colour is used instead.
  if (state.Contains(odSelected) && ColorToRGB(clHighlight) == ColorToRGB(clBtnShadow)) return clBtnHighlight;
  return clBtnShadow;
}

void DrawItemCaption(IStyledMenu& menu, TCustomVorMenuStyler& styler, TMenuItem* item, TCanvas* canvas,
                     std::string text, unsigned format, TOwnerDrawState state, TRect& t) {
  // Right-to-left menus right-align and read right to left, whatever format the caller passed.
  if (menu.Menu()->BiDiMode() == bdRightToLeft) format |= DT_RIGHT | DT_RTLREADING;
  // In calculate mode an empty caption, or a lone '&' that shows nothing, gets a space so there is
  // text to measure.
  if ((format & DT_CALCRECT) && (text.empty() || text == "&")) text += " ";
  canvas->Brush()->SetStyle(bsClear);
  const bool selected = state.Contains(odSelected);
  const bool disabled = state.Contains(odDisabled);
  TSelectedItem& si = *styler.SelectedItem();
  if (selected) {
    // Selected items take the selected-item part's font unless it asks for the screen menu font;
    // unselected ones take the styler's own.
    canvas->Font()->Assign(si.UseSystemFont() ? &ScreenMenuFont() : si.Font());
  } else {
    canvas->Font()->Assign(styler.UseSystemFont() ? &ScreenMenuFont() : styler.Font());
  }
  if (item->Default()) canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsBold});
  const TColor disabledColor = DisabledTextColor(state);
  const TAntiAlias antiAlias = styler.AntiAlias();
  const std::vector<std::string> parts = CaptionParts(menu, text);
  if (parts.size() < 2) {
    if (disabled) canvas->Font()->SetColor(disabledColor);
    if (antiAlias == aaNone) {
      // t is a reference, so in calculate mode the measured rectangle goes back to the caller.
      DrawText(canvas, text, t, format);
    } else {
      DrawSmoothText(antiAlias, canvas, *canvas->Font(), text, t, format, canvas->Font()->Color(), true);
    }
    return;
  }
  // With note lines the caption starts at the top, and is drawn in calculate mode too.
  if (disabled) canvas->Font()->SetColor(disabledColor);
  TFont notesFont;
  notesFont.Assign(selected ? si.NotesFont() : styler.NotesFont());
  if (disabled) notesFont.SetColor(disabledColor);
  if (antiAlias == aaNone) {
    // The caption is drawn into a copy, so this path leaves the caller's t unchanged even in
    // calculate mode.
    TRect line = t;
    DrawText(canvas, parts.front(), line, format & DT_SINGLELINE);
    // The first note starts one caption-font line below the top: Top 4 and a 15-pixel line put it
    // at 19.
    int y = t.Top + canvas->TextHeight("gh");
    canvas->Font()->Assign(&notesFont);
    const int height = canvas->TextHeight("gh");
    for (std::size_t i = 1; i < parts.size(); ++i, y += height) {
      TRect note = Rect(t.Left, y, t.Right, y + height);
      DrawText(canvas, parts[i], note, format & DT_SINGLELINE);
    }
    return;
  }
  DrawSmoothText(antiAlias, canvas, *canvas->Font(), parts.front(), t, format, canvas->Font()->Color(), false);
  const int height = SmoothLineHeight(canvas, notesFont);
  // Here the first note line starts a fixed 20 pixels below the top, whatever the caption font's
  // height.
  int y = t.Top + 20;
  for (std::size_t i = 1; i < parts.size(); ++i, y += height) {
    DrawSmoothText(antiAlias, canvas, notesFont, parts[i], Rect(t.Left, y, t.Right, y + height), format,
                   notesFont.Color(), false);
  }
}

void DrawSideBar(TCustomVorMenuStyler& styler, TCanvas* canvas, const TRect& s) {
  TSideBar& bar = *styler.SideBar();
  DrawBackgroundImage(canvas, s, bar.Background(), true);
  if (bar.Image()->Color() != clNone) DrawBackgroundImage(canvas, s, bar.Image(), true);

  canvas->Font()->Assign(bar.Font());
  const bool upward = bar.Direction() == dDownToUp;
  // The font turns 90 degrees for text that reads upward and -90 for text that reads downward.
  const HFONT rotated = CreateAngledFont(*canvas->Font(), upward ? 90 : -90);
  const HFONT old = SelectObject(canvas, rotated);
  TSize extent;
  GetTextExtentPoint32(canvas, bar.Caption(), extent);
  // This centres the text's height across the bar's width: Size 31 and a 14-pixel height give
  // Round(8.5 - 0.5) = 8.
  int x = int(Round((bar.Size() - extent.cy) / 2.0 - 0.5));
  int y;
  if (bar.Alignment() == taCenter) {
    // An upward run starts at its bottom, so y is its lower end: height 301 and length 100 give
    // 200, and the run spans 100 to 200.
    y = int(Round((s.Height() + extent.cx) / 2.0 - 0.5));
  } else if ((bar.Alignment() == taRightJustify) == upward) {
    y = 6 + extent.cx;
  } else {
    y = s.Height() - 6;
    TBackground& image = *bar.Image();
    if ((image.Position() == bpBottomLeft || image.Position() == bpBottomRight) && image.HasPicture())
      y -= image.Image()->Height();
  }
  // Downward text runs down from its origin, so y moves up by the text's length. The
  // clockwise-turned cell lies left of its origin, so x moves right by the text's height plus one.
  if (!upward) {
    y -= extent.cx;
    x += extent.cy + 1;
  }
  SetBkMode(canvas, TRANSPARENT);
  const int saved = SaveDC(canvas);
  IntersectClipRect(canvas, s.Left, s.Top, s.Right, s.Bottom + 1);
  if (bar.ShadowColor() != clNone) {
    SetTextColor(canvas, bar.ShadowColor());
    // The shadow is drawn first, Depth pixels right and up, so the caption covers part of it.
    TextOut(canvas, s.Left + x + bar.Depth(), s.Top + y - bar.Depth(), bar.Caption());
  }
  SetTextColor(canvas, bar.Font()->Color());
  TextOut(canvas, s.Left + x, s.Top + y, bar.Caption());
  // Restoring the saved state drops the clip before the old font goes back into the canvas.
  RestoreDC(canvas, saved);
  SelectObject(canvas, old);
  SetBkMode(canvas, OPAQUE);

  if (bar.BorderColor() != clNone) {
    DrawGradientBox(canvas, Rect(s.Left, s.Top, s.Right - bar.SplitterWidth(), s.Bottom), clNone, clNone,
                    VorMenus::gdVertical, bar.BorderColor(), false);
  }
  if (bar.SplitterColor() != clNone) {
    DrawGradientLine(canvas, Rect(s.Right - bar.SplitterWidth(), s.Top, s.Right, s.Bottom), bar.SplitterColor(),
                     bar.SplitterColorTo(), VorMenus::gdVertical, bar.SplitterGradientType(),
                     bar.SplitterGradientWidth(), bar.SplitterMargin());
  }
}

}  // namespace menu_engine
