// The canvas's drawing tools: pen, brush and font, each telling its canvas
// when it changes, and the logical font record with its shared handle.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Colors.h"
#include "platform/graphics/text/FontEngine.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Types.h"

class TGraphicsObject : public TPersistent {
 public:
  TNotifyEvent OnChange;

 protected:
  void Changed() { DoChange(); }
  virtual void DoChange();
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate };
enum TPenMode {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};
// The binary mix mode (R2_*) of a pen mode.
int PenModeToRop2(TPenMode mode);

class TPen : public TGraphicsObject {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  TPenMode Mode() const { return mode_; }
  void SetMode(TPenMode m);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle s);
  int Width() const { return width_; }
  void SetWidth(int w);  // values below 1 become 1
  void Assign(const TPersistent* source) override;

 private:
  TColor color_ = clBlack;
  TPenMode mode_ = pmCopy;
  TPenStyle style_ = psSolid;
  int width_ = 1;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

class TBrush : public TGraphicsObject {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle s);
  void Assign(const TPersistent* source) override;

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle, 4>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType, fqClearTypeNatural };
using TFontCharset = Byte;

constexpr Byte ANSI_CHARSET = 0;
constexpr Byte DEFAULT_CHARSET = 1;
constexpr Byte SYMBOL_CHARSET = 2;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr Byte DEFAULT_QUALITY = 0;
constexpr Byte NONANTIALIASED_QUALITY = 3;
constexpr Byte ANTIALIASED_QUALITY = 4;
constexpr Byte DEFAULT_PITCH = 0;
constexpr Byte FIXED_PITCH = 1;
constexpr Byte VARIABLE_PITCH = 2;

struct LOGFONT {
  int lfHeight = 0;
  int lfWidth = 0;
  int lfEscapement = 0;   // tenths of a degree, counter-clockwise
  int lfOrientation = 0;
  int lfWeight = FW_NORMAL;
  Byte lfItalic = 0;
  Byte lfUnderline = 0;
  Byte lfStrikeOut = 0;
  Byte lfCharSet = DEFAULT_CHARSET;
  Byte lfOutPrecision = 0;
  Byte lfClipPrecision = 0;
  Byte lfQuality = DEFAULT_QUALITY;
  Byte lfPitchAndFamily = DEFAULT_PITCH;
  std::string lfFaceName;
  bool operator==(const LOGFONT&) const = default;
};

// A created font. Shared: whoever holds a handle keeps the font alive, so
// deleting one is letting go of it.
using HFONT = std::shared_ptr<const LOGFONT>;
HFONT CreateFontIndirect(const LOGFONT& font);
bool GetObject(const HFONT& font, LOGFONT& out);

// What the text engine needs of a logical font.
TFontDesc FontDescOf(const LOGFONT& font);

class TFont : public TGraphicsObject {
 public:
  TFont();
  const std::string& Name() const { return font_.lfFaceName; }
  void SetName(const std::string& name);
  int Height() const { return font_.lfHeight; }
  void SetHeight(int h);
  // Points at 96 pixels per inch: Height = -MulDiv(Size, 96, 72).
  int Size() const;
  void SetSize(int points);
  TFontStyles Style() const;
  void SetStyle(TFontStyles style);
  TColor Color() const { return color_; }
  void SetColor(TColor c);
  TFontPitch Pitch() const;
  void SetPitch(TFontPitch p);
  TFontCharset Charset() const { return font_.lfCharSet; }
  void SetCharset(TFontCharset c);
  // Tenths of a degree; sets escapement and orientation together.
  int Orientation() const { return font_.lfEscapement; }
  void SetOrientation(int tenths);
  TFontQuality Quality() const;
  void SetQuality(TFontQuality q);
  int PixelsPerInch() const { return 96; }

  // The logical font these properties describe; setting a handle takes over
  // all of its fields (escapement and orientation may then differ).
  HFONT Handle() const;
  void SetHandle(const HFONT& font);
  const LOGFONT& LogFont() const { return font_; }
  TFontDesc Desc() const { return FontDescOf(font_); }

  void Assign(const TPersistent* source) override;

 private:
  void Set(const LOGFONT& font);

  LOGFONT font_;
  TColor color_ = clWindowText;
  mutable HFONT handle_;
};
