// The small chunk classes: IEND, pHYs, tIME, tEXt and zTXt.
#pragma once

#include "kits/png/graphic/Chunk.h"

class TChunkIEND : public TChunk {
 public:
  explicit TChunkIEND(TMXPNGObj* owner) : TChunk(owner, ChunkName()) {}
  static std::string ChunkName() { return "IEND"; }
  std::unique_ptr<TChunk> NewOfSameClass(TMXPNGObj* owner) const override;
};

class TChunkpHYs : public TChunk {
 public:
  explicit TChunkpHYs(TMXPNGObj* owner) : TChunk(owner, ChunkName()) {}
  static std::string ChunkName() { return "pHYs"; }
  std::unique_ptr<TChunk> NewOfSameClass(TMXPNGObj* owner) const override;
  void CopyFrom(const TChunk& source) override;
  // Takes the fields only from data of exactly 9 bytes.
  bool ReadChunk(TStream& stream, const std::string& name, std::uint32_t length) override;
  bool WriteChunk(TStream& stream) override;

  std::uint32_t PPUnitX() const { return ppUnitX_; }
  std::uint32_t PPUnitY() const { return ppUnitY_; }
  Byte UnitType() const { return unitType_; }
  void SetPPUnitX(std::uint32_t v) { ppUnitX_ = v; }
  void SetPPUnitY(std::uint32_t v) { ppUnitY_ = v; }
  void SetUnitType(Byte v) { unitType_ = v; }

 private:
  std::uint32_t ppUnitX_ = 0;
  std::uint32_t ppUnitY_ = 0;
  Byte unitType_ = 0;
};

class TChunktIME : public TChunk {
 public:
  explicit TChunktIME(TMXPNGObj* owner) : TChunk(owner, ChunkName()) {}
  static std::string ChunkName() { return "tIME"; }
  std::unique_ptr<TChunk> NewOfSameClass(TMXPNGObj* owner) const override;
  void CopyFrom(const TChunk& source) override;
  // Takes the fields only from data of exactly 7 bytes.
  bool ReadChunk(TStream& stream, const std::string& name, std::uint32_t length) override;
  bool WriteChunk(TStream& stream) override;

  Word Year() const { return year_; }
  Byte Month() const { return month_; }
  Byte Day() const { return day_; }
  Byte Hour() const { return hour_; }
  Byte Minute() const { return minute_; }
  Byte Second() const { return second_; }
  void SetTime(Word year, Byte month, Byte day, Byte hour, Byte minute, Byte second);

 private:
  Word year_ = 0;
  Byte month_ = 0, day_ = 0, hour_ = 0, minute_ = 0, second_ = 0;
};

class TChunktEXt : public TChunk {
 public:
  explicit TChunktEXt(TMXPNGObj* owner) : TChunk(owner, ChunkName()) {}
  static std::string ChunkName() { return "tEXt"; }
  std::unique_ptr<TChunk> NewOfSameClass(TMXPNGObj* owner) const override;
  void CopyFrom(const TChunk& source) override;
  // Data longer than 2 bytes: the keyword up to the first NUL (all of it
  // without one), the text after it.
  bool ReadChunk(TStream& stream, const std::string& name, std::uint32_t length) override;
  bool WriteChunk(TStream& stream) override;

  const std::string& Keyword() const { return keyword_; }
  const std::string& Text() const { return text_; }
  void SetKeyword(const std::string& v) { keyword_ = v; }
  void SetText(const std::string& v) { text_ = v; }

 protected:
  TChunktEXt(TMXPNGObj* owner, const std::string& name) : TChunk(owner, name) {}

  std::string keyword_;
  std::string text_;
};

class TChunkzTXt : public TChunktEXt {
 public:
  explicit TChunkzTXt(TMXPNGObj* owner) : TChunktEXt(owner, ChunkName()) {}
  static std::string ChunkName() { return "zTXt"; }
  std::unique_ptr<TChunk> NewOfSameClass(TMXPNGObj* owner) const override;
  // The text is inflated; a text without its keyword terminator, one that
  // does not inflate, or one that inflates past kMaxTextSize stays empty.
  bool ReadChunk(TStream& stream, const std::string& name, std::uint32_t length) override;
  // Deflated at the owner's DeflateLevel (an empty text as one blank); false
  // and nothing written when deflating fails.
  bool WriteChunk(TStream& stream) override;

  static constexpr std::size_t kMaxTextSize = std::size_t(1) << 24;
};
