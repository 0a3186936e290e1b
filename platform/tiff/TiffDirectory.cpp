/*
 * Keeps a TIFF directory as a vector of fields, each holding a tag, a type code, an element count
 * and the values as raw little-endian bytes. The getters find the first field with the tag and
 * decode element Index at Index times the type's size. The setters encode their values
 * little-endian and hand the field to Set, which replaces the field with the same tag in place or
 * appends a new one, so fields stay in the order they were first set.
 */
#include "platform/tiff/TiffDirectory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

Integer TiffTypeSize(Word Type) {
  // Byte size of one element for each TIFF type code 1..12; code 0 and codes above 12 give 0.
  static constexpr Integer sizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
  return Type <= 12 ? sizes[Type] : 0;
}

namespace {

// Builds a value from n bytes, least significant byte first: bytes 0x34, 0x12 with n 2 give
// 0x1234.
std::uint64_t GetLE(const Byte* p, int n) {
  std::uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// Appends the low n bytes of v, least significant first, the inverse of GetLE.
void PutLE(std::vector<Byte>& out, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i) out.push_back(Byte(v >> (8 * i)));
}

}  // namespace

const TTiffField* TTiffDirectory::Find(Word Tag) const {
  for (const TTiffField& f : Fields)
    if (f.Tag == Tag) return &f;
  return nullptr;
}

// Only the first field with the same tag is overwritten and keeps its position; Remove, by
// contrast, drops every field with the tag.
void TTiffDirectory::Set(TTiffField Field) {
  for (TTiffField& f : Fields) {
    if (f.Tag == Field.Tag) {
      f = std::move(Field);
      return;
    }
  }
  Fields.push_back(std::move(Field));
}

void TTiffDirectory::Remove(Word Tag) {
  std::erase_if(Fields, [Tag](const TTiffField& f) { return f.Tag == Tag; });
}

bool TTiffDirectory::GetText(Word Tag, std::string& Value) const {
  const TTiffField* f = Find(Tag);
  // Text is stored as ASCII, BYTE or UNDEFINED; it stops at the first NUL or at the data's end, so
  // bytes "ab\0cd" give "ab" and data without a NUL is taken whole.
  if (!f || (f->Type != ttAscii && f->Type != ttByte && f->Type != ttUndefined)) return false;
  if (f->Data.empty()) {
    Value.clear();
    return true;
  }
  const char* p = reinterpret_cast<const char*>(f->Data.data());
  Value.assign(p, strnlen(p, f->Data.size()));
  return true;
}

bool TTiffDirectory::GetInteger(Word Tag, Int64& Value, Cardinal Index) const {
  const TTiffField* f = Find(Tag);
  if (!f || Index >= f->Count) return false;
  // The offset relies on Data holding Count elements of the type's size, as the Set methods build
  // it: Index 2 of a SHORT field starts at byte 4.
  const Byte* p = f->Data.data() + std::size_t(Index) * std::size_t(TiffTypeSize(f->Type));
  switch (f->Type) {
    case ttByte:
    case ttUndefined:
      Value = p[0];
      return true;
    case ttSByte:
      Value = std::int8_t(p[0]);
      return true;
    case ttShort:
      // Each type keeps its own signedness when widened: bytes FF FF give 65535 as SHORT but -1 as
      // SSHORT.
      Value = Word(GetLE(p, 2));
      return true;
    case ttSShort:
      Value = std::int16_t(GetLE(p, 2));
      return true;
    case ttLong:
      Value = Cardinal(GetLE(p, 4));
      return true;
    case ttSLong:
      Value = std::int32_t(GetLE(p, 4));
      return true;
    default:
      return false;
  }
}

bool TTiffDirectory::GetReal(Word Tag, double& Value, Cardinal Index) const {
  const TTiffField* f = Find(Tag);
  if (!f || Index >= f->Count) return false;
  const Byte* p = f->Data.data() + std::size_t(Index) * std::size_t(TiffTypeSize(f->Type));
  switch (f->Type) {
    case ttRational: {
      // A rational is a 4-byte numerator followed by a 4-byte denominator; 72/1 gives 72.0, and a
      // zero denominator gives 0 rather than an infinity.
      const double den = Cardinal(GetLE(p + 4, 4));
      Value = den == 0 ? 0 : Cardinal(GetLE(p, 4)) / den;
      return true;
    }
    case ttSRational: {
      const double den = std::int32_t(GetLE(p + 4, 4));
      Value = den == 0 ? 0 : std::int32_t(GetLE(p, 4)) / den;
      return true;
    }
    case ttFloat: {
      const std::uint32_t bits = std::uint32_t(GetLE(p, 4));
      float v;
      std::memcpy(&v, &bits, 4);
      // NaN and infinities read as 0, so callers only see finite numbers.
      Value = std::isfinite(v) ? v : 0;
      return true;
    }
    case ttDouble: {
      const std::uint64_t bits = GetLE(p, 8);
      double v;
      std::memcpy(&v, &bits, 8);
      Value = std::isfinite(v) ? v : 0;
      return true;
    }
    // The integer types are read through GetInteger and widened to double; any other type fails
    // there and so here.
    default: {
      Int64 i;
      if (!GetInteger(Tag, i, Index)) return false;
      Value = double(i);
      return true;
    }
  }
}

bool TTiffDirectory::GetBytes(Word Tag, std::vector<Byte>& Value) const {
  const TTiffField* f = Find(Tag);
  if (!f) return false;
  // The raw bytes are copied whatever the field's type.
  Value = f->Data;
  return true;
}

void TTiffDirectory::SetText(Word Tag, const std::string& Value) {
  std::vector<Byte> data(Value.begin(), Value.end());
  // The terminating NUL is stored and counted, so "abc" becomes an ASCII field of Count 4.
  data.push_back(0);
  SetBytes(Tag, ttAscii, data);
}

void TTiffDirectory::SetBytes(Word Tag, Word Type, const std::vector<Byte>& Value) {
  // Count is the byte length divided by the element size, with unknown types taken as size 1; 10
  // bytes given as LONG give Count 2.
  const Integer size = std::max(TiffTypeSize(Type), 1);
  Set({Tag, Type, Cardinal(Value.size() / std::size_t(size)), Value});
}

void TTiffDirectory::SetShorts(Word Tag, const std::vector<Word>& Values) {
  TTiffField f{Tag, ttShort, Cardinal(Values.size()), {}};
  for (Word v : Values) PutLE(f.Data, v, 2);
  Set(std::move(f));
}

void TTiffDirectory::SetLongs(Word Tag, const std::vector<Cardinal>& Values) {
  TTiffField f{Tag, ttLong, Cardinal(Values.size()), {}};
  for (Cardinal v : Values) PutLE(f.Data, v, 4);
  Set(std::move(f));
}

void TTiffDirectory::SetRationals(Word Tag, const std::vector<double>& Values, bool Signed) {
  TTiffField f{Tag, Word(Signed ? ttSRational : ttRational), Cardinal(Values.size()), {}};
  // The largest numerator a 32-bit signed or unsigned rational can hold.
  const double limit = Signed ? 2147483647.0 : 4294967295.0;
  for (double v : Values) {
    if (!std::isfinite(v) || (!Signed && v < 0)) v = 0;
    // Non-finite values, and negative ones when unsigned, are stored as 0. Whole numbers within
    // the limit are stored over 1; others are rounded over 10000, so 2.5 becomes 25000/10000 and
    // 0.00004 becomes 0/10000.
    const bool whole = v == std::trunc(v) && std::fabs(v) <= limit;
    const double den = whole ? 1 : 10000;
    const double num = std::clamp(std::round(v * den), Signed ? -limit : 0.0, limit);
    PutLE(f.Data, Signed ? std::uint32_t(std::int32_t(num)) : std::uint32_t(num), 4);
    PutLE(f.Data, std::uint32_t(den), 4);
  }
  Set(std::move(f));
}

// Numerator and denominator are stored exactly as given, a zero denominator included; GetReal
// reads that as 0.
void TTiffDirectory::SetRational(Word Tag, Cardinal Numerator, Cardinal Denominator) {
  TTiffField f{Tag, ttRational, 1, {}};
  PutLE(f.Data, Numerator, 4);
  PutLE(f.Data, Denominator, 4);
  Set(std::move(f));
}
