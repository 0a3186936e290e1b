// Fonts and string formats of the GDI+ layer. Text is shaped and drawn by the
// platform's font engine, so a GDI+ font is a font description at a pixel size.
#pragma once

#include <string>

#include "platform/gdiplus/GPTypes.h"
#include "platform/graphics/text/FontEngine.h"

class TGPFontFamily {
 public:
  explicit TGPFontFamily(std::string name) : name_(std::move(name)) {}
  TStatus GetFamilyName(std::string* name) const;
  const std::string& Name() const { return name_; }
  TStatus GetLastStatus() const { return Ok; }

 private:
  std::string name_;
};

class TGPFont {
 public:
  TGPFont(const TGPFontFamily* family, float emSize, int style = FontStyleRegular, TUnit unit = UnitPoint);
  TGPFont(const std::string& familyName, float emSize, int style = FontStyleRegular, TUnit unit = UnitPoint);
  TGPFont* Clone() const { return new TGPFont(*this); }
  float GetSize() const { return emSize_; }
  int GetStyle() const { return style_; }
  TUnit GetUnit() const { return unit_; }
  TStatus GetFamily(TGPFontFamily* family) const;
  TStatus GetLastStatus() const { return lastStatus_; }
  // The em size in pixels on a 96-DPI surface.
  float EmPixels() const;
  // The platform font for this GDI+ font.
  TFontDesc Desc(bool antialiased) const;

 private:
  std::string family_;
  float emSize_;
  int style_;
  TUnit unit_;
  TStatus lastStatus_ = Ok;
};

class TGPStringFormat {
 public:
  explicit TGPStringFormat(int formatFlags = 0, int language = 0);
  TGPStringFormat* Clone() const { return new TGPStringFormat(*this); }
  TStatus SetFormatFlags(int flags);
  int GetFormatFlags() const { return flags_; }
  TStatus SetAlignment(TStringAlignment align);
  TStringAlignment GetAlignment() const { return align_; }
  TStatus SetLineAlignment(TStringAlignment align);
  TStringAlignment GetLineAlignment() const { return lineAlign_; }
  TStatus SetHotkeyPrefix(THotkeyPrefix prefix);
  THotkeyPrefix GetHotkeyPrefix() const { return hotkeyPrefix_; }
  TStatus SetTrimming(TStringTrimming trimming);
  TStringTrimming GetTrimming() const { return trimming_; }
  TStatus GetLastStatus() const { return lastStatus_; }

 private:
  TStatus Status(TStatus s) const { return lastStatus_ = s; }

  int flags_;
  TStringAlignment align_ = StringAlignmentNear;
  TStringAlignment lineAlign_ = StringAlignmentNear;
  THotkeyPrefix hotkeyPrefix_ = HotkeyPrefixNone;
  TStringTrimming trimming_ = StringTrimmingCharacter;
  mutable TStatus lastStatus_ = Ok;
};
