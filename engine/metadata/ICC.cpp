#include "engine/metadata/ICC.h"

#include <lcms2.h>

#include <cstring>
#include <vector>

namespace {

// Reads an ICC field, which is stored most significant byte first.
Integer BigEndian32(const Byte* p) { return Integer(DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | p[3]); }

// The pixel layout the library is given for a row code: four 16-bit words per colour, as the
// colour records of the platform's translation had them; 0 for an unknown code.
cmsUInt32Number LibraryFormat(Integer Code) {
  // EXTRA_SH pads each layout to the four words that SpreadRow fills: RGB is 3 + 1 and gray is 1 +
  // 3.
  switch (Code) {
    case 0:
    case 1:
    case 6:
    case 7: return TYPE_RGB_16 | EXTRA_SH(1);
    case 2:
    case 3: return TYPE_CMYK_16;
    case 4: return TYPE_Lab_16 | EXTRA_SH(1);
    case 5: return TYPE_GRAY_16 | EXTRA_SH(3);
    case 8: return CHANNELS_SH(3) | BYTES_SH(2) | EXTRA_SH(1);
    default: return 0;
  }
}

// Maps 0..255 onto 0..65535 exactly, since 255 * 257 = 65535.
Word Widen(Byte v) { return Word(v * 257); }

// Spreads Count source pixels into colour records of four words.
void SpreadRow(const Byte* s, Integer Code, Integer Count, Word* c) {
  for (Integer i = 0; i < Count; ++i, c += 4) {
    switch (Code) {
      case 0: c[0] = Widen(s[0]), c[1] = Widen(s[1]), c[2] = Widen(s[2]), s += 3; break;
      // Code 1 holds its bytes in reverse order, so they are swapped into RGB.
      case 1: c[0] = Widen(s[2]), c[1] = Widen(s[1]), c[2] = Widen(s[0]), s += 3; break;
      case 2:
        // Code 2 is stored inverted, so each channel is flipped after widening.
        for (int k = 0; k < 4; ++k) c[k] = Word(65535 - Widen(s[k]));
        s += 4;
        break;
      case 3:
        for (int k = 0; k < 4; ++k) c[k] = Widen(s[k]);
        // Code 3 uses the first four bytes of each six-byte pixel.
        s += 6;
        break;
      case 4:
      case 8: c[0] = Widen(s[0]), c[1] = Widen(s[1]), c[2] = Widen(s[2]), s += 3; break;
      case 5: c[0] = Widen(s[0]), s += 1; break;
      case 6:
        // Codes 6 and 7 hold three 16-bit channels, low byte first for 6 and high byte first for
        // 7.
        for (int k = 0; k < 3; ++k) c[k] = Word(s[2 * k] | s[2 * k + 1] << 8);
        s += 6;
        break;
      case 7:
        for (int k = 0; k < 3; ++k) c[k] = Word(s[2 * k] << 8 | s[2 * k + 1]);
        s += 6;
        break;
      default: break;
    }
  }
}

// Text from Start up to its terminator, the tag's end or 1000 characters; "" when it reaches 1000.
std::string TagText(const Byte* Data, Int64 Start, Int64 End) {
  if (Start >= End) return std::string();
  const Byte* p = Data + Start;
  const Int64 limit = End - Start < 1000 ? End - Start : 1000;
  Int64 n = 0;
  while (n < limit && p[n] != 0) ++n;
  // n only reaches 1000 when at least 1000 bytes lie between Start and End and none of them is
  // zero.
  if (n >= 1000) return std::string();
  return std::string(reinterpret_cast<const char*>(p), std::size_t(n));
}

}  // namespace

bool LoadColorManagementLibrary() { return true; }

TMXORVICC::TMXORVICC() = default;

TMXORVICC::~TMXORVICC() { FreeProfile(); }

void TMXORVICC::LoadFromBuffer(const void* Buffer, Integer Size) {
  FreeProfile();
  // A null or empty buffer leaves the object with no profile at all.
  if (!Buffer || Size <= 0) return;
  data_.reset(new Byte[std::size_t(Size)]);
  std::memcpy(data_.get(), Buffer, std::size_t(Size));
  size_ = Size;
  OpenProfile();
}

void TMXORVICC::Assign(const TMXORVICC& Source) {
  // LoadFromBuffer frees this object's bytes first, so assigning to itself would read freed
  // memory.
  if (&Source == this) return;
  LoadFromBuffer(Source.data_.get(), Source.size_);
}

void TMXORVICC::OpenProfile() {
  if (LoadColorManagementLibrary() && data_ && !profile_)
    profile_ = cmsOpenProfileFromMem(data_.get(), cmsUInt32Number(size_));
  ParseTextTags();
}

// The library makes this profile, so data_ stays empty and SaveToStream writes just a zero size.
void TMXORVICC::OpenDefaultSRGB() {
  FreeProfile();
  if (LoadColorManagementLibrary()) profile_ = cmsCreate_sRGBProfile();
}

void TMXORVICC::SaveToStream(TStream& Stream, bool WithoutSize) const {
  if (!WithoutSize) {
    // The size prefix is little-endian.
    const Byte size[4] = {Byte(size_), Byte(size_ >> 8), Byte(size_ >> 16), Byte(size_ >> 24)};
    Stream.WriteBuffer(size, 4);
  }
  if (size_ > 0) Stream.WriteBuffer(data_.get(), size_);
}

void TMXORVICC::FreeTransform() {
  if (transform_) {
    cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform_));
    // Set whenever a live transform is deleted; only FreeProfile clears it.
    replacedTransform_ = true;
  }
  transform_ = nullptr;
}

void TMXORVICC::CloseProfile() {
  FreeTransform();
  if (profile_) cmsCloseProfile(static_cast<cmsHPROFILE>(profile_));
  profile_ = nullptr;
  // Zeroing the codes and keys forces the next Transform to build a new transform.
  sourceCode_ = destCode_ = key1_ = key2_ = 0;
}

void TMXORVICC::FreeProfile() {
  CloseProfile();
  data_.reset();
  size_ = 0;
  replacedTransform_ = false;
}

bool TMXORVICC::Transform(TMXORVICC& Dest, Integer SourceCode, Integer Count, void* DestRow,
                          const void* SourceRow, Integer Key1, Integer Key2, Integer DestCode) {
  // The cached transform is reused only when all four codes and keys match the last call.
  if (!transform_ || SourceCode != sourceCode_ || DestCode != destCode_ || Key1 != key1_ || Key2 != key2_) {
    FreeTransform();
    const cmsUInt32Number in = LibraryFormat(SourceCode), out = LibraryFormat(DestCode);
    if (profile_ && Dest.profile_ && in && out)
      transform_ = cmsCreateTransform(static_cast<cmsHPROFILE>(profile_), in, static_cast<cmsHPROFILE>(Dest.profile_),
                                      out, INTENT_PERCEPTUAL, cmsFLAGS_HIGHRESPRECALC);
    sourceCode_ = SourceCode;
    destCode_ = DestCode;
    key1_ = Key1;
    key2_ = Key2;
  }
  // Only 24-bit rows are written; other layouts are left to the plain conversion.
  if (!transform_ || DestCode != 1 || Count <= 0) return false;
  std::vector<Word> from(std::size_t(Count) * 4), to(std::size_t(Count) * 4);
  SpreadRow(static_cast<const Byte*>(SourceRow), SourceCode, Count, from.data());
  cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_), from.data(), to.data(), cmsUInt32Number(Count));
  auto* d = static_cast<Byte*>(DestRow);
  for (std::size_t i = 0; i < std::size_t(Count); ++i, d += 3) {
    // The library's RGB words go out as blue, green, red, keeping the high byte of each.
    d[0] = Byte(to[i * 4 + 2] >> 8);
    d[1] = Byte(to[i * 4 + 1] >> 8);
    d[2] = Byte(to[i * 4] >> 8);
  }
  return true;
}

void TMXORVICC::ParseTextTags() {
  copyright_.clear();
  description_.clear();
  // The 128-byte header plus the four-byte tag count.
  if (size_ < 132) return;
  const Byte* p = data_.get();
  const Integer count = BigEndian32(p + 128);
  if (count < 0 || count > 1000) return;
  for (Integer i = 0; i < count; ++i) {
    // Each tag table entry is twelve bytes: signature, offset and size.
    const Int64 entry = 132 + Int64(i) * 12;
    if (entry + 12 > size_) return;
    const Integer offset = BigEndian32(p + entry + 4), size = BigEndian32(p + entry + 8);
    // The tag's data must lie inside the profile.
    if (offset < 0 || size < 0 || Int64(offset) + size > size_) return;
    const Int64 end = Int64(offset) + size;
    // The cprt text starts 8 bytes into its data and the desc text 12 bytes in. That skips the
    // type signature and reserved word, and for desc also its length.
    if (std::memcmp(p + entry, "cprt", 4) == 0 && size <= 999) copyright_ = TagText(p, Int64(offset) + 8, end);
    if (std::memcmp(p + entry, "desc", 4) == 0 && size < 1000) description_ = TagText(p, Int64(offset) + 12, end);
  }
}
