// Canvas text: the font engine renders a coverage mask that is blended in
// the text colour, on a background cell when the background mode is opaque.
#include <cmath>

#include "platform/graphics/CanvasPainter.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/text/DrawText.h"
#include "platform/graphics/text/FontEngine.h"

namespace {

// The selected font's description, or a default-constructed one when no font is selected; every
// measure and draw in this file goes through it.
TFontDesc SelectedDesc(const TCanvas& canvas) {
  const HFONT& f = canvas.State().SelectedFont;
  return f ? FontDescOf(*f) : TFontDesc{};
}

}  // namespace

TSize TCanvas::TextExtent(const std::string& text) { return FontEngine::Extent(SelectedDesc(*this), text); }

// The text is ignored: the answer is the selected font's line height.
int TCanvas::TextHeight(const std::string&) { return FontEngine::Metrics(SelectedDesc(*this)).Height; }

// With TA_UPDATECP the text starts at the pen position instead of (x, y), and DrawText moves the
// pen past it.
void TCanvas::TextOut(int x, int y, const std::string& text) {
  Changing();
  if (state_.TextAlign & TA_UPDATECP) {
    DrawText(penPos_.X, penPos_.Y, text, nullptr, false);
  } else {
    DrawText(x, y, text, nullptr, false);
  }
  Changed();
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text) {
  Changing();
  // rect clips the text and, unless the brush is bsClear, is filled with the background colour
  // first.
  DrawText(x, y, text, &rect, brush_.Style() != bsClear);
  Changed();
}

void TCanvas::DrawText(int x, int y, const std::string& text, const TRect* clip, bool opaqueRect) {
  TCanvasPainter painter(*this);
  if (painter.View().Empty()) return;
  const TFontDesc desc = SelectedDesc(*this);
  const TFontMetrics metrics = FontEngine::Metrics(desc);
  const TSize extent = FontEngine::Extent(desc, text);
  // Escapement is in tenths of a degree: 900 gives 90°, so u = (0, -1) runs up the bitmap and v =
  // (1, 0) points right.
  const double angle = desc.Escapement * 3.14159265358979323846 / 1800.0;
  const double ux = std::cos(angle), uy = -std::sin(angle);  // along the text
  const double vx = std::sin(angle), vy = std::cos(angle);   // down the text

  // The reference point moves to the cell's top-left corner.
  double dx = 0, dy = 0;
  // For a centred 41-pixel extent dx is -20, because the halving is integer division done before
  // the value becomes double.
  const unsigned horizontal = state_.TextAlign & TA_CENTER;
  if (horizontal == TA_CENTER) dx = -extent.cx / 2;
  else if (horizontal == TA_RIGHT) dx = -extent.cx;
  const unsigned vertical = state_.TextAlign & TA_BASELINE;
  if (vertical == TA_BASELINE) dy = -metrics.Ascent;
  else if (vertical == TA_BOTTOM) dy = -extent.cy;
  // The alignment offsets are turned by the escapement, which gives the cell's top-left corner in
  // logical coordinates.
  const double ox = x + dx * ux + dy * vx, oy = y + dx * uy + dy * vy;
  // The pen advances from (x, y), not from the cell corner: forward by the extent for left
  // alignment, backward for right, and not at all for centre.
  if (state_.TextAlign & TA_UPDATECP) {
    double advance = horizontal == TA_RIGHT ? -extent.cx : horizontal == TA_CENTER ? 0 : extent.cx;
    penPos_ = {x + int(std::lround(advance * ux)), y + int(std::lround(advance * uy))};
  }

  TRegion area = painter.Clip();
  if (clip) {
    TRect r = ToBitmap(*clip);
    // An empty clip rectangle leaves nothing drawable, background included; otherwise the opaque
    // fill covers the whole rectangle within the canvas clip, not just the text cell.
    area = IsRectEmpty(r) ? TRegion() : TRegion::Combine(area, TRegion(r), RGN_AND);
    if (opaqueRect) {
      TFill back;
      back.Fore = painter.PixelOf(state_.BkColor);
      ForClippedRect(area, r, [&](int by, int x0, int x1) { PaintSpan(painter.View(), by, x0, x1, back); });
    }
  }
  if (!opaqueRect && state_.BkMode == OPAQUE && !text.empty()) {
    const TPoint o = ToBitmap(TPoint{0, 0});
    // The cell is a quadrilateral turned with the text; its corners are logical, so adding
    // ToBitmap of the origin carries them into bitmap pixels.
    TPointF cell[4] = {{ox, oy},
                       {ox + extent.cx * ux, oy + extent.cx * uy},
                       {ox + extent.cx * ux + extent.cy * vx, oy + extent.cx * uy + extent.cy * vy},
                       {ox + extent.cy * vx, oy + extent.cy * vy}};
    for (TPointF& p : cell) p.X += o.X, p.Y += o.Y;
    std::vector<TSpan> spans;
    PolygonSpansF(cell, 4, WINDING, spans);
    TFill back;
    back.Fore = painter.PixelOf(state_.BkColor);
    for (const TSpan& s : spans) {
      ForClippedSpan(area, s.Y, s.X0, s.X1, [&](int x0, int x1) { PaintSpan(painter.View(), s.Y, x0, x1, back); });
    }
  }
  if (text.empty() || area.Empty()) return;

  // Only the part of the text the clip lets through is drawn: a line may be far wider than any bitmap.
  const TPoint ref = ToBitmap(TPoint{int(std::lround(ox)), int(std::lround(oy))});
  const TGlyphMask mask = FontEngine::Render(desc, text, ref, area.Bounds());
  const int left = ref.X + mask.OriginX, top = ref.Y + mask.OriginY;
  // System colours are resolved and the top byte is dropped, so only red, green and blue take part
  // in the blend.
  const std::uint32_t color = ColorToXrgb(ColorToRGB(state_.TextColor)) & 0xFFFFFF;
  const TPixelView& view = painter.View();
  std::vector<std::uint32_t> row;
  ForClippedRect(area, Bounds(left, top, mask.Width, mask.Height), [&](int by, int x0, int x1) {
    const std::uint8_t* cov = mask.Coverage.data() + std::size_t(by - top) * mask.Width + (x0 - left);
    const int n = x1 - x0;
    row.resize(std::size_t(n));
    ReadRowXrgb(view, by, x0, n, row.data());
    // Rows that the glyphs miss are never written back, so their bytes stay exactly as they were.
    bool touched = false;
    for (int i = 0; i < n; ++i) {
      const std::uint32_t c = cov[i];
      if (c == 0) continue;
      touched = true;
      std::uint32_t d = row[std::size_t(i)], out = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        int dc = int(d >> shift & 0xFF), sc = int(color >> shift & 0xFF);
        // Each channel moves from the destination toward the text colour by coverage/255, rounded
        // to nearest; the ±127 bias follows the sign because division truncates toward zero. With
        // dc 0, sc 255 and c 128 this is (32640 + 127) / 255 = 128, and c 255 gives exactly sc.
        out |= std::uint32_t(dc + ((sc - dc) * int(c) + (sc >= dc ? 127 : -127)) / 255) << shift;
      }
      // A 32-bit view gets a zero top byte; other depths keep the top byte read from the row.
      row[std::size_t(i)] = out | (view.BitCount == 32 ? 0 : d & 0xFF000000u);
    }
    if (touched) WriteRowXrgb(view, by, x0, n, row.data(), painter.Matcher());
  });
}

int DrawText(TCanvas* dc, const std::string& text, TRect& rect, unsigned format) {
  if (!dc) return 0;
  const TDrawTextLayout layout = LayoutDrawText(SelectedDesc(*dc), text, rect, format);
  if (format & DT_CALCRECT) {
    rect = layout.Rect;
    return layout.Height;
  }
  const TRect* clip = (format & DT_NOCLIP) ? nullptr : &rect;
  // Changing and Changed bracket all the pieces once, because the canvas's DrawText member does
  // not raise them itself.
  dc->Changing();
  // Pieces are placed by their cells' top-left corners.
  const unsigned align = dc->State().TextAlign;
  // Left-top alignment matches the cell corners the layout gives. It also clears TA_UPDATECP, so
  // the pieces never move the pen; the saved value is restored after the last piece.
  dc->State().TextAlign = TA_LEFT | TA_TOP;
  for (const TDrawTextLine& line : layout.Lines) {
    dc->DrawText(line.X, line.Y, line.Text, clip, false);
    if (!IsRectEmpty(line.Underline)) {
      // The underline is a solid rectangle in the text colour, clipped like the text, with no
      // background fill.
      TCanvasPainter painter(*dc);
      TRect u = dc->ToBitmap(line.Underline);
      TRegion area = painter.Clip();
      if (clip) area = TRegion::Combine(area, TRegion(dc->ToBitmap(*clip)), RGN_AND);
      TFill f;
      f.Fore = painter.PixelOf(dc->State().TextColor);
      ForClippedRect(area, u, [&](int y, int x0, int x1) { PaintSpan(painter.View(), y, x0, x1, f); });
    }
  }
  dc->State().TextAlign = align;
  dc->Changed();
  return layout.Height;
}

bool GetTextMetrics(TCanvas* dc, TEXTMETRIC& tm) {
  if (!dc) return false;
  const HFONT& f = dc->State().SelectedFont;
  const TFontDesc desc = f ? FontDescOf(*f) : TFontDesc{};
  const TFontMetrics m = FontEngine::Metrics(desc);
  tm = TEXTMETRIC{};
  tm.tmHeight = m.Height;
  tm.tmAscent = m.Ascent;
  tm.tmDescent = m.Descent;
  tm.tmInternalLeading = m.InternalLeading;
  tm.tmExternalLeading = m.ExternalLeading;
  tm.tmAveCharWidth = m.AveCharWidth;
  tm.tmMaxCharWidth = m.MaxCharWidth;
  tm.tmWeight = desc.Bold ? FW_BOLD : FW_NORMAL;
  tm.tmItalic = desc.Italic;
  tm.tmUnderlined = desc.Underline;
  tm.tmStruckOut = desc.StrikeOut;
  // Installed faces are outline fonts; bit 0 set means variable pitch.
  tm.tmPitchAndFamily = TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE;
  tm.tmCharSet = f ? f->lfCharSet : DEFAULT_CHARSET;
  return true;
}

bool GetTextExtentPoint32(TCanvas* dc, const std::string& text, TSize& size) {
  if (!dc) return false;
  size = dc->TextExtent(text);
  return true;
}

bool TextOut(TCanvas* dc, int x, int y, const std::string& text) {
  if (!dc) return false;
  dc->TextOut(x, y, text);
  return true;
}
