/*
 * Implements pen, brush and font state objects whose setters compare against the current value and
 * call Changed only on a real change. TFont keeps all of its properties except colour in one
 * LOGFONT. Each font setter builds a modified copy and hands it to Set, which drops the cached
 * handle so Handle rebuilds it on next use. Pen modes are mapped to binary mix modes, and LOGFONT
 * records are converted into handles and into TFontDesc values.
 */
#include "platform/graphics/GraphicsObjects.h"

#include "platform/graphics/GdiTypes.h"
#include "platform/rtl/Arith.h"

void TGraphicsObject::DoChange() {
  if (OnChange) OnChange(this);
}

int PenModeToRop2(TPenMode mode) {
  switch (mode) {
    case pmBlack: return R2_BLACK;
    case pmWhite: return R2_WHITE;
    case pmNop: return R2_NOP;
    case pmNot: return R2_NOT;
    case pmCopy: return R2_COPYPEN;
    case pmNotCopy: return R2_NOTCOPYPEN;
    case pmMergePenNot: return R2_MERGEPENNOT;
    case pmMaskPenNot: return R2_MASKPENNOT;
    case pmMergeNotPen: return R2_MERGENOTPEN;
    case pmMaskNotPen: return R2_MASKNOTPEN;
    case pmMerge: return R2_MERGEPEN;
    case pmNotMerge: return R2_NOTMERGEPEN;
    case pmMask: return R2_MASKPEN;
    case pmNotMask: return R2_NOTMASKPEN;
    case pmXor: return R2_XORPEN;
    case pmNotXor: return R2_NOTXORPEN;
  }
  // A value outside the switch falls back to the copy mix.
  return R2_COPYPEN;
}

void TPen::SetColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  Changed();
}

void TPen::SetMode(TPenMode m) {
  if (m == mode_) return;
  mode_ = m;
  Changed();
}

void TPen::SetStyle(TPenStyle s) {
  if (s == style_) return;
  style_ = s;
  Changed();
}

void TPen::SetWidth(int w) {
  // Widths below 1 are clamped before the comparison, so SetWidth(0) on a one-pixel pen is no
  // change.
  if (w < 1) w = 1;
  if (w == width_) return;
  width_ = w;
  Changed();
}

void TPen::Assign(const TPersistent* source) {
  if (auto* p = dynamic_cast<const TPen*>(source)) {
    color_ = p->color_;
    mode_ = p->mode_;
    style_ = p->style_;
    width_ = p->width_;
    // Assign always signals a change, even when the copied values are identical.
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

void TBrush::SetColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  Changed();
}

void TBrush::SetStyle(TBrushStyle s) {
  if (s == style_) return;
  style_ = s;
  Changed();
}

void TBrush::Assign(const TPersistent* source) {
  if (auto* b = dynamic_cast<const TBrush*>(source)) {
    color_ = b->color_;
    style_ = b->style_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

// Each call makes a new shared, immutable copy of the description, so two calls with equal records
// give distinct handles.
HFONT CreateFontIndirect(const LOGFONT& font) { return std::make_shared<const LOGFONT>(font); }

bool GetObject(const HFONT& font, LOGFONT& out) {
  if (!font) return false;
  out = *font;
  return true;
}

TFontDesc FontDescOf(const LOGFONT& font) {
  TFontDesc d;
  // An empty face name keeps the default name of TFontDesc.
  if (!font.lfFaceName.empty()) d.Name = font.lfFaceName;
  d.Height = font.lfHeight;
  // A weight of 600 or more counts as bold, the same threshold Style uses.
  d.Bold = font.lfWeight >= 600;
  d.Italic = font.lfItalic != 0;
  d.Underline = font.lfUnderline != 0;
  d.StrikeOut = font.lfStrikeOut != 0;
  d.Escapement = font.lfEscapement;
  d.Antialiased = font.lfQuality != NONANTIALIASED_QUALITY;
  return d;
}

TFont::TFont() {
  font_.lfFaceName = "Tahoma";
  font_.lfHeight = -11;
}

void TFont::Set(const LOGFONT& font) {
  // An identical record keeps the cached handle and sends no change.
  if (font == font_) return;
  font_ = font;
  // The cached handle describes the old record, so it is dropped and Handle makes a fresh one.
  handle_.reset();
  Changed();
}

void TFont::SetName(const std::string& name) {
  if (name.empty()) return;
  LOGFONT f = font_;
  f.lfFaceName = name;
  Set(f);
}

void TFont::SetHeight(int h) {
  LOGFONT f = font_;
  f.lfHeight = h;
  Set(f);
}

// A negative height is converted to points. Example: at 96 pixels per inch, height -11 gives
// -MulDiv(-11, 72, 96), which is 8.
int TFont::Size() const { return -MulDiv(font_.lfHeight, 72, PixelsPerInch()); }

void TFont::SetSize(int points) { SetHeight(-MulDiv(points, PixelsPerInch(), 72)); }

TFontStyles TFont::Style() const {
  TFontStyles s;
  if (font_.lfWeight >= 600) s.Include(fsBold);
  if (font_.lfItalic) s.Include(fsItalic);
  if (font_.lfUnderline) s.Include(fsUnderline);
  if (font_.lfStrikeOut) s.Include(fsStrikeOut);
  return s;
}

void TFont::SetStyle(TFontStyles style) {
  LOGFONT f = font_;
  // Bold writes FW_BOLD and non-bold writes FW_NORMAL, so any other weight is replaced.
  f.lfWeight = style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  f.lfItalic = style.Contains(fsItalic);
  f.lfUnderline = style.Contains(fsUnderline);
  f.lfStrikeOut = style.Contains(fsStrikeOut);
  Set(f);
}

void TFont::SetColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  Changed();
}

TFontPitch TFont::Pitch() const {
  // The low two bits hold the pitch; SetPitch keeps the remaining bits as they were.
  switch (font_.lfPitchAndFamily & 3) {
    case FIXED_PITCH: return fpFixed;
    case VARIABLE_PITCH: return fpVariable;
    default: return fpDefault;
  }
}

void TFont::SetPitch(TFontPitch p) {
  LOGFONT f = font_;
  f.lfPitchAndFamily = Byte((f.lfPitchAndFamily & ~3) |
                            (p == fpFixed ? FIXED_PITCH : p == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH));
  Set(f);
}

void TFont::SetCharset(TFontCharset c) {
  LOGFONT f = font_;
  f.lfCharSet = c;
  Set(f);
}

void TFont::SetOrientation(int tenths) {
  LOGFONT f = font_;
  f.lfEscapement = tenths;
  // Escapement and orientation are always set together to the same angle.
  f.lfOrientation = tenths;
  Set(f);
}

TFontQuality TFont::Quality() const {
  // Stored values beyond fqClearTypeNatural are reported as fqDefault.
  return font_.lfQuality <= fqClearTypeNatural ? TFontQuality(font_.lfQuality) : fqDefault;
}

void TFont::SetQuality(TFontQuality q) {
  LOGFONT f = font_;
  f.lfQuality = Byte(q);
  Set(f);
}

HFONT TFont::Handle() const {
  // The handle is created lazily and cached until Set drops it.
  if (!handle_) handle_ = CreateFontIndirect(font_);
  return handle_;
}

void TFont::SetHandle(const HFONT& font) {
  if (!font) return;
  LOGFONT f = *font;
  // A handle with an empty face name keeps this font's current face.
  if (f.lfFaceName.empty()) f.lfFaceName = font_.lfFaceName;
  Set(f);
  // The given handle is stored after Set, because Set clears the cache. Reversing the order would
  // lose it, and Handle would then return a new copy instead of the caller's object.
  handle_ = font;
}

void TFont::Assign(const TPersistent* source) {
  if (auto* f = dynamic_cast<const TFont*>(source)) {
    // Colour lives outside the LOGFONT, so it is compared separately, and at most one change is
    // signalled.
    bool colorChanged = color_ != f->color_;
    color_ = f->color_;
    if (f->font_ != font_) {
      Set(f->font_);
    } else if (colorChanged) {
      Changed();
    }
    return;
  }
  TGraphicsObject::Assign(source);
}
