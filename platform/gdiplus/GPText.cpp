/*
 * Implements the font family, font and string format objects of the GDI+ layer. A font keeps its
 * family name, em size, style bits and unit. EmPixels converts the size to pixels at 96 DPI, and
 * Desc builds the platform font description from that. String format setters range-check their
 * enumeration and record the outcome for GetLastStatus.
 */
#include "platform/gdiplus/GPText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDpi = 96.0f;
constexpr float kMaxEmPixels = 10000.0f;

// Near, Center and Far are 0 to 2, so a range check suffices.
bool ValidAlignment(TStringAlignment a) { return a >= StringAlignmentNear && a <= StringAlignmentFar; }

}  // namespace

TStatus TGPFontFamily::GetFamilyName(std::string* name) const {
  // Family calls return their status without storing it, and the family's GetLastStatus is always
  // Ok.
  if (!name) return InvalidParameter;
  *name = name_;
  return Ok;
}

TGPFont::TGPFont(const TGPFontFamily* family, float emSize, int style, TUnit unit)
    : TGPFont(family ? family->Name() : std::string(), emSize, style, unit) {
  if (!family) lastStatus_ = InvalidParameter;
}

TGPFont::TGPFont(const std::string& familyName, float emSize, int style, TUnit unit)
    : family_(familyName), emSize_(emSize), style_(style), unit_(unit) {
  // Sizes must be finite and positive. UnitDisplay is refused, as is any unit outside World to
  // Millimeter. The values are kept even when invalid.
  bool valid = std::isfinite(emSize) && emSize > 0 && unit >= UnitWorld && unit <= UnitMillimeter &&
               unit != UnitDisplay;
  lastStatus_ = valid ? Ok : InvalidParameter;
}

TStatus TGPFont::GetFamily(TGPFontFamily* family) const {
  if (!family) return InvalidParameter;
  *family = TGPFontFamily(family_);
  return Ok;
}

float TGPFont::EmPixels() const {
  // Invalid sizes fall back to one pixel.
  if (!(emSize_ > 0) || !std::isfinite(emSize_)) return 1.0f;
  float px = emSize_;
  switch (unit_) {
    // Example: 12 points are 12 * 96 / 72 = 16 pixels. World and Pixel sizes are taken as pixels
    // already.
    case UnitPoint: px = emSize_ * kDpi / 72.0f; break;
    case UnitInch: px = emSize_ * kDpi; break;
    case UnitDocument: px = emSize_ * kDpi / 300.0f; break;
    case UnitMillimeter: px = emSize_ * kDpi / 25.4f; break;
    default: break;
  }
  // The result is clamped to 1 to 10000 pixels.
  return std::clamp(px, 1.0f, kMaxEmPixels);
}

TFontDesc TGPFont::Desc(bool antialiased) const {
  TFontDesc d;
  d.Name = family_;
  // The rounded pixel size, at least 1, is stored negated, so 16 pixels give -16.
  d.Height = -std::max(1, int(std::lround(EmPixels())));
  // Each style bit maps to its own flag, so Bold | Italic sets both.
  d.Bold = style_ & FontStyleBold;
  d.Italic = style_ & FontStyleItalic;
  d.Underline = style_ & FontStyleUnderline;
  d.StrikeOut = style_ & FontStyleStrikeout;
  d.Antialiased = antialiased;
  return d;
}

TGPStringFormat::TGPStringFormat(int formatFlags, int) : flags_(formatFlags) {}

TStatus TGPStringFormat::SetFormatFlags(int flags) {
  flags_ = flags;
  return Status(Ok);
}

TStatus TGPStringFormat::SetAlignment(TStringAlignment align) {
  if (!ValidAlignment(align)) return Status(InvalidParameter);
  align_ = align;
  return Status(Ok);
}

TStatus TGPStringFormat::SetLineAlignment(TStringAlignment align) {
  if (!ValidAlignment(align)) return Status(InvalidParameter);
  lineAlign_ = align;
  return Status(Ok);
}

TStatus TGPStringFormat::SetHotkeyPrefix(THotkeyPrefix prefix) {
  if (prefix < HotkeyPrefixNone || prefix > HotkeyPrefixHide) return Status(InvalidParameter);
  hotkeyPrefix_ = prefix;
  return Status(Ok);
}

TStatus TGPStringFormat::SetTrimming(TStringTrimming trimming) {
  if (trimming < StringTrimmingNone || trimming > StringTrimmingEllipsisPath) return Status(InvalidParameter);
  trimming_ = trimming;
  return Status(Ok);
}
