/*
 * Reads and writes the small ancillary chunks. Each ReadChunk first lets the base read and
 * CRC-check the raw data, then parses fields from it only when its size fits. Each WriteChunk
 * rebuilds the data from the fields and hands it to WriteRaw for framing. NewOfSameClass and
 * CopyFrom together clone a chunk into another image, and CopyFrom ignores a source of a different
 * class. zTXt reuses tEXt's keyword and text fields and keeps the text uncompressed in memory.
 */
#include "kits/png/graphic/AncillaryChunks.h"

#include <algorithm>
#include <cstring>

#include "kits/png/graphic/PngGraphic.h"

std::unique_ptr<TChunk> TChunkIEND::NewOfSameClass(TMXPNGObj* owner) const {
  return std::make_unique<TChunkIEND>(owner);
}

std::unique_ptr<TChunk> TChunkpHYs::NewOfSameClass(TMXPNGObj* owner) const {
  return std::make_unique<TChunkpHYs>(owner);
}

void TChunkpHYs::CopyFrom(const TChunk& source) {
  if (const auto* s = dynamic_cast<const TChunkpHYs*>(&source)) {
    ppUnitX_ = s->ppUnitX_;
    ppUnitY_ = s->ppUnitY_;
    unitType_ = s->unitType_;
  }
}

// Data of any other size stays raw and leaves the fields as they were; the result is true either
// way, because only the base's CRC check raises.
bool TChunkpHYs::ReadChunk(TStream& stream, const std::string& name, std::uint32_t length) {
  TChunk::ReadChunk(stream, name, length);
  if (DataSize() == 9) {
    ppUnitX_ = ReadBigEndian32(Data());
    ppUnitY_ = ReadBigEndian32(Data() + 4);
    unitType_ = Data()[8];
  }
  return true;
}

bool TChunkpHYs::WriteChunk(TStream& stream) {
  // Resizing to 9 drops whatever raw data a read kept, so the written chunk holds just the three
  // fields, the two counts big-endian.
  SetDataSize(9);
  WriteBigEndian32(Data(), ppUnitX_);
  WriteBigEndian32(Data() + 4, ppUnitY_);
  Data()[8] = unitType_;
  return WriteRaw(stream);
}

std::unique_ptr<TChunk> TChunktIME::NewOfSameClass(TMXPNGObj* owner) const {
  return std::make_unique<TChunktIME>(owner);
}

void TChunktIME::CopyFrom(const TChunk& source) {
  if (const auto* s = dynamic_cast<const TChunktIME*>(&source)) {
    SetTime(s->year_, s->month_, s->day_, s->hour_, s->minute_, s->second_);
  }
}

void TChunktIME::SetTime(Word year, Byte month, Byte day, Byte hour, Byte minute, Byte second) {
  year_ = year;
  month_ = month;
  day_ = day;
  hour_ = hour;
  minute_ = minute;
  second_ = second;
}

bool TChunktIME::ReadChunk(TStream& stream, const std::string& name, std::uint32_t length) {
  TChunk::ReadChunk(stream, name, length);
  if (DataSize() == 7) {
    const Byte* d = Data();
    // The year is big-endian: bytes 0x01 and 0x02 give 1*256+2 = 258.
    SetTime(Word(d[0] << 8 | d[1]), d[2], d[3], d[4], d[5], d[6]);
  }
  return true;
}

bool TChunktIME::WriteChunk(TStream& stream) {
  SetDataSize(7);
  Byte* d = Data();
  d[0] = Byte(year_ >> 8), d[1] = Byte(year_), d[2] = month_, d[3] = day_, d[4] = hour_, d[5] = minute_;
  d[6] = second_;
  return WriteRaw(stream);
}

std::unique_ptr<TChunk> TChunktEXt::NewOfSameClass(TMXPNGObj* owner) const {
  return std::make_unique<TChunktEXt>(owner);
}

void TChunktEXt::CopyFrom(const TChunk& source) {
  if (const auto* s = dynamic_cast<const TChunktEXt*>(&source)) {
    keyword_ = s->keyword_;
    text_ = s->text_;
  }
}

bool TChunktEXt::ReadChunk(TStream& stream, const std::string& name, std::uint32_t length) {
  TChunk::ReadChunk(stream, name, length);
  // E.g. data "ab\0cd" gives keyword "ab" and text "cd"; when the NUL is the last byte, nul+1
  // equals end and the text is empty.
  if (DataSize() > 2) {
    const char* d = reinterpret_cast<const char*>(Data());
    const char* end = d + DataSize();
    const char* nul = std::find(d, end, '\0');
    keyword_.assign(d, nul);
    text_.assign(nul == end ? end : nul + 1, end);
  }
  return true;
}

bool TChunktEXt::WriteChunk(TStream& stream) {
  // The data is rebuilt as keyword, one NUL separator, then the text with no terminator, replacing
  // whatever the read left in data_.
  data_.assign(keyword_.begin(), keyword_.end());
  data_.push_back(0);
  data_.insert(data_.end(), text_.begin(), text_.end());
  return WriteRaw(stream);
}

std::unique_ptr<TChunk> TChunkzTXt::NewOfSameClass(TMXPNGObj* owner) const {
  return std::make_unique<TChunkzTXt>(owner);
}

bool TChunkzTXt::ReadChunk(TStream& stream, const std::string& name, std::uint32_t length) {
  // The tEXt parse runs first; for data longer than 3 bytes both fields it set are overwritten
  // below, but 3-byte data keeps its result.
  TChunktEXt::ReadChunk(stream, name, length);
  if (DataSize() > 3) {
    const Byte* d = Data();
    const Byte* end = d + DataSize();
    const Byte* nul = std::find(d, end, Byte(0));
    keyword_.assign(d, nul);
    text_.clear();
    // Without the terminator there is no compressed text to take.
    if (nul == end || end - nul < 2) return true;
    std::vector<Byte> text;
    std::string message;
    // The byte after the NUL is skipped as the compression method. E.g. keyword "k", NUL, method
    // byte, then 10 deflated bytes: end-nul is 12, so 10 bytes are inflated.
    if (InflateBuffer(nul + 2, std::size_t(end - nul - 2), kMaxTextSize, text, message)) {
      text_.assign(text.begin(), text.end());
    }
  }
  return true;
}

bool TChunkzTXt::WriteChunk(TStream& stream) {
  if (text_.empty()) text_ = " ";
  std::vector<Byte> packed;
  std::string message;
  // Deflating happens before data_ is touched, so a failure leaves the chunk's data and the stream
  // unchanged.
  if (!DeflateBuffer(reinterpret_cast<const Byte*>(text_.data()), text_.size(), Owner()->DeflateLevel(), packed,
                     message)) {
    return false;
  }
  data_.assign(keyword_.begin(), keyword_.end());
  data_.push_back(0);
  // The second zero is the compression method byte that ReadChunk skips.
  data_.push_back(0);
  data_.insert(data_.end(), packed.begin(), packed.end());
  return WriteRaw(stream);
}
