// Values of the GDI+ object layer: status codes, ARGB colours, points and
// rectangles in floating point and integers, and the enumerations with the
// numbers GDI+ gives them.
#pragma once

#include <cstdint>

#include "platform/graphics/Colors.h"

// Status codes returned by the layer's calls; objects also keep the last one for GetLastStatus. Ok
// is 0, so a zero test means success.
enum TStatus {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
  PropertyNotFound = 19,
  PropertyNotSupported = 20
};

// Colours as 0xAARRGGBB; in memory the bytes read blue, green, red, alpha.
using ARGB = std::uint32_t;
using TGPColor = ARGB;

// Packs alpha, red, green and blue from the high byte down, so MakeColor(0x80, 0x12, 0x34, 0x56)
// is 0x80123456.
constexpr ARGB MakeColor(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return ARGB(a) << 24 | ARGB(r) << 16 | ARGB(g) << 8 | ARGB(b);
}
// Three components give an opaque colour with alpha 255.
constexpr ARGB MakeColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return MakeColor(255, r, g, b); }
// Each channel is extracted by shifting it to the low byte and truncating; GetRed(0x80123456) is
// 0x12.
constexpr std::uint8_t GetAlpha(ARGB c) { return std::uint8_t(c >> 24); }
constexpr std::uint8_t GetRed(ARGB c) { return std::uint8_t(c >> 16); }
constexpr std::uint8_t GetGreen(ARGB c) { return std::uint8_t(c >> 8); }
constexpr std::uint8_t GetBlue(ARGB c) { return std::uint8_t(c); }
// A plain 0x00BBGGRR colour (system colours are not resolved here) with the given alpha.
constexpr ARGB ColorRefToARGB(TColor rgb, std::uint8_t alpha = 255) {
  // Reads red, green and blue from the colour reference through the Colors.h macros and repacks
  // them in ARGB order with the chosen alpha.
  return MakeColor(alpha, std::uint8_t(GetRValue(std::uint32_t(rgb))), std::uint8_t(GetGValue(std::uint32_t(rgb))),
                   std::uint8_t(GetBValue(std::uint32_t(rgb))));
}
// Alpha is dropped on the way back.
constexpr TColor ARGBToColorRef(ARGB c) { return RGB(GetRed(c), GetGreen(c), GetBlue(c)); }

struct TGPPointF {
  float X = 0;
  float Y = 0;
  constexpr bool operator==(const TGPPointF&) const = default;
};
struct TGPPoint {
  int X = 0;
  int Y = 0;
  constexpr bool operator==(const TGPPoint&) const = default;
};
// Width and Height may be negative; TGPRegion flips such rectangles when it reads them so they
// cover the same area.
struct TGPRectF {
  float X = 0;
  float Y = 0;
  float Width = 0;
  float Height = 0;
  constexpr bool operator==(const TGPRectF&) const = default;
};
struct TGPRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  constexpr bool operator==(const TGPRect&) const = default;
};

constexpr TGPPointF MakePoint(float x, float y) { return {x, y}; }
constexpr TGPPoint MakePoint(int x, int y) { return {x, y}; }
constexpr TGPRectF MakeRect(float x, float y, float w, float h) { return {x, y, w, h}; }
constexpr TGPRect MakeRect(int x, int y, int w, int h) { return {x, y, w, h}; }
// Widens each integer to float, so magnitudes above 2^24 may lose their low bits.
constexpr TGPRectF ToRectF(const TGPRect& r) { return {float(r.X), float(r.Y), float(r.Width), float(r.Height)}; }

// Rendering antialiases only for HighQuality, AntiAlias and AntiAlias8x8.
enum TSmoothingMode {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
  SmoothingModeAntiAlias8x8 = 5
};

// Where pixel centres lie: at whole coordinates (None, the default) or half a pixel on (Half).
enum TPixelOffsetMode {
  PixelOffsetModeInvalid = -1,
  PixelOffsetModeDefault = 0,
  PixelOffsetModeHighSpeed = 1,
  PixelOffsetModeHighQuality = 2,
  PixelOffsetModeNone = 3,
  PixelOffsetModeHalf = 4
};

enum TTextRenderingHint {
  TextRenderingHintSystemDefault = 0,
  TextRenderingHintSingleBitPerPixelGridFit = 1,
  TextRenderingHintSingleBitPerPixel = 2,
  TextRenderingHintAntiAliasGridFit = 3,
  TextRenderingHintAntiAlias = 4,
  TextRenderingHintClearTypeGridFit = 5
};

// Regions hand a path's fill mode to cairo through FillRule when testing or filling the path.
enum TFillMode { FillModeAlternate = 0, FillModeWinding = 1 };

// Regions accept 0 to 5 by a range check, so the values must stay contiguous.
enum TCombineMode {
  CombineModeReplace = 0,
  CombineModeIntersect = 1,
  CombineModeUnion = 2,
  CombineModeXor = 3,
  CombineModeExclude = 4,
  CombineModeComplement = 5
};

enum TLinearGradientMode {
  LinearGradientModeHorizontal = 0,
  LinearGradientModeVertical = 1,
  LinearGradientModeForwardDiagonal = 2,
  LinearGradientModeBackwardDiagonal = 3
};

// The pen's range check relies on Solid to Custom being 0 to 5 without gaps. Custom uses the pen's
// own lengths.
enum TDashStyle {
  DashStyleSolid = 0,
  DashStyleDash = 1,
  DashStyleDot = 2,
  DashStyleDashDot = 3,
  DashStyleDashDotDot = 4,
  DashStyleCustom = 5
};

// The plain caps are 0 to 3 and the anchor caps start at 0x10, so validity is tested value by
// value, not by range.
enum TLineCap {
  LineCapFlat = 0,
  LineCapSquare = 1,
  LineCapRound = 2,
  LineCapTriangle = 3,
  LineCapNoAnchor = 0x10,
  LineCapSquareAnchor = 0x11,
  LineCapRoundAnchor = 0x12,
  LineCapDiamondAnchor = 0x13,
  LineCapArrowAnchor = 0x14
};

// There is no value 1.
enum TDashCap { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };

// Joins are range-checked as 0 to 3, and the stroker draws MiterClipped as a plain miter.
enum TLineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };

// The low three bits, read through PathPointTypePathTypeMask, give the point's kind, and
// CloseSubpath is a flag ORed on top, so 0x81 is a line point that closes its figure.
enum TPathPointType : std::uint8_t {
  PathPointTypeStart = 0,
  PathPointTypeLine = 1,
  PathPointTypeBezier = 3,
  PathPointTypePathTypeMask = 0x07,
  PathPointTypeCloseSubpath = 0x80
};

// Fonts accept every unit here except Display, and they treat World and Pixel sizes as pixels.
enum TUnit {
  UnitWorld = 0,
  UnitDisplay = 1,
  UnitPixel = 2,
  UnitPoint = 3,
  UnitInch = 4,
  UnitDocument = 5,
  UnitMillimeter = 6
};

// Style bits combine by OR; BoldItalic is Bold | Italic.
enum TGPFontStyle {
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleBoldItalic = 3,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8
};

enum TStringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

// Single-bit flags that are meant to be ORed together.
enum TStringFormatFlags {
  StringFormatFlagsDirectionRightToLeft = 0x0001,
  StringFormatFlagsDirectionVertical = 0x0002,
  StringFormatFlagsNoFitBlackBox = 0x0004,
  StringFormatFlagsDisplayFormatControl = 0x0020,
  StringFormatFlagsNoFontFallback = 0x0400,
  StringFormatFlagsMeasureTrailingSpaces = 0x0800,
  StringFormatFlagsNoWrap = 0x1000,
  StringFormatFlagsLineLimit = 0x2000,
  StringFormatFlagsNoClip = 0x4000
};

enum THotkeyPrefix { HotkeyPrefixNone = 0, HotkeyPrefixShow = 1, HotkeyPrefixHide = 2 };

// Trimming values are range-checked as 0 to 5.
enum TStringTrimming {
  StringTrimmingNone = 0,
  StringTrimmingCharacter = 1,
  StringTrimmingWord = 2,
  StringTrimmingEllipsisCharacter = 3,
  StringTrimmingEllipsisWord = 4,
  StringTrimmingEllipsisPath = 5
};

// Names past 7 are aliases. Flipping across Y equals turning a further 180 degrees and flipping
// across X, so RotateNoneFlipY equals Rotate180FlipX, which is 6. Flipping both ways equals a
// 180-degree turn.
enum TRotateFlipType {
  RotateNoneFlipNone = 0,
  Rotate90FlipNone = 1,
  Rotate180FlipNone = 2,
  Rotate270FlipNone = 3,
  RotateNoneFlipX = 4,
  Rotate90FlipX = 5,
  Rotate180FlipX = 6,
  Rotate270FlipX = 7,
  RotateNoneFlipY = Rotate180FlipX,
  Rotate90FlipY = Rotate270FlipX,
  Rotate180FlipY = RotateNoneFlipX,
  Rotate270FlipY = Rotate90FlipX,
  RotateNoneFlipXY = Rotate180FlipNone,
  Rotate90FlipXY = Rotate270FlipNone,
  Rotate180FlipXY = RotateNoneFlipNone,
  Rotate270FlipXY = Rotate90FlipNone
};

using TGPPixelFormat = int;
constexpr TGPPixelFormat PixelFormatUndefined = 0;
constexpr TGPPixelFormat PixelFormat1bppIndexed = 0x30101;
constexpr TGPPixelFormat PixelFormat4bppIndexed = 0x30402;
constexpr TGPPixelFormat PixelFormat8bppIndexed = 0x30803;
constexpr TGPPixelFormat PixelFormat16bppRGB555 = 0x21005;
constexpr TGPPixelFormat PixelFormat24bppRGB = 0x21808;
constexpr TGPPixelFormat PixelFormat32bppRGB = 0x22009;
constexpr TGPPixelFormat PixelFormat32bppARGB = 0x26200A;
constexpr TGPPixelFormat PixelFormat32bppPARGB = 0xE200B;

// The file format an image was decoded from.
enum TImageFormat { ImageFormatUndefined, ImageFormatMemoryBMP, ImageFormatBMP, ImageFormatPNG, ImageFormatJPEG };
