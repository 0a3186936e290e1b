/*
 * Writes a document through a 1 MiB buffer that reaches the stream only when it is full or on
 * Flush, so flushed_ plus filled_ is the length written so far. Reserve writes zeros and returns
 * their offset. The Patch methods overwrite bytes already written: for the part already flushed
 * they seek the stream and seek back, and for the rest they write into the buffer. The PackBits
 * encoder finds runs by scanning, with SSE2 when the CPU has it, and emits the bytes between runs
 * as literals.
 */
#include "engine/formats/psd/PsdOutput.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/CpuFeatures.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

TPsdOutput::TPsdOutput(TStream& Stream)
    : stream_(Stream), start_(Stream.Position()), buffer_(std::make_unique_for_overwrite<Byte[]>(BufferSize)) {}

void TPsdOutput::Flush() {
  if (filled_ == 0) return;
  stream_.WriteBuffer(buffer_.get(), Int64(filled_));
  flushed_ += Int64(filled_);
  filled_ = 0;
}

void TPsdOutput::WriteBytes(const void* Data, std::size_t Count) {
  const Byte* p = static_cast<const Byte*>(Data);
  while (Count > 0) {
    // The buffer is flushed only when it is full, so recently written bytes stay patchable in
    // memory without a seek.
    if (filled_ == BufferSize) Flush();
    const std::size_t n = std::min(Count, BufferSize - filled_);
    std::memcpy(buffer_.get() + filled_, p, n);
    filled_ += n;
    p += n;
    Count -= n;
  }
}

void TPsdOutput::WriteByte(Byte Value) { WriteBytes(&Value, 1); }

void TPsdOutput::WriteWord(Word Value) {
  // High byte first: 0x1234 goes out as 0x12, 0x34.
  const Byte b[2] = {Byte(Value >> 8), Byte(Value)};
  WriteBytes(b, 2);
}

void TPsdOutput::WriteLong(Cardinal Value) {
  const Byte b[4] = {Byte(Value >> 24), Byte(Value >> 16), Byte(Value >> 8), Byte(Value)};
  WriteBytes(b, 4);
}

Int64 TPsdOutput::Reserve(std::size_t Count) {
  const Int64 at = Offset();
  // Zeros go out in pieces of at most 256 from one static block, so a large reservation needs no
  // allocation.
  static constexpr Byte Zeros[256] = {};
  while (Count > 0) {
    const std::size_t n = std::min(Count, sizeof Zeros);
    WriteBytes(Zeros, n);
    Count -= n;
  }
  return at;
}

void TPsdOutput::PatchBytes(Int64 At, const void* Data, std::size_t Count) {
  const Byte* p = static_cast<const Byte*>(Data);
  // The part already in the stream is written there, the rest in the buffer.
  if (At < flushed_) {
    // At and Count must lie within what was written; n is the part before flushed_. With flushed_
    // 100, At 98 and Count 4, two bytes go to the stream and two to buffer index 0.
    const std::size_t n = std::size_t(std::min<Int64>(Int64(Count), flushed_ - At));
    // The position is restored so the next Flush appends at the end again.
    const Int64 back = stream_.Position();
    stream_.Seek(start_ + At, soBeginning);
    stream_.WriteBuffer(p, Int64(n));
    stream_.Seek(back, soBeginning);
    At += Int64(n);
    p += n;
    Count -= n;
  }
  if (Count > 0) std::memcpy(buffer_.get() + (At - flushed_), p, Count);
}

void TPsdOutput::PatchWord(Int64 At, Word Value) {
  const Byte b[2] = {Byte(Value >> 8), Byte(Value)};
  PatchBytes(At, b, 2);
}

void TPsdOutput::PatchLong(Int64 At, Cardinal Value) {
  const Byte b[4] = {Byte(Value >> 24), Byte(Value >> 16), Byte(Value >> 8), Byte(Value)};
  PatchBytes(At, b, 4);
}

namespace {

// The literal Row[From, To) in pieces of at most 128 bytes.
Byte* FlushLiteral(const Byte* Row, std::size_t From, std::size_t To, Byte* Out) {
  // A range of 300 bytes goes out as 128, 128 and 44 with headers 127, 127 and 43; an empty range
  // writes nothing.
  while (From < To) {
    const std::size_t n = std::min<std::size_t>(To - From, 128);
    *Out++ = Byte(n - 1);
    std::memcpy(Out, Row + From, n);
    Out += n;
    From += n;
  }
  return Out;
}

// The first position from I on where four equal bytes begin, or where the fast scan ends (at I
// without Wide, so the caller's byte loop does all the work).
std::size_t NextRunCandidate(const Byte* Row, std::size_t I, std::size_t Length, [[maybe_unused]] bool Wide) {
#if defined(__SSE2__)
  // I + 19 <= Length keeps the 16-byte load at Row + I + 3 inside the row. Bit k of the mask is
  // set when Row[I+k] through Row[I+k+3] are equal, so the lowest set bit is the first candidate.
  while (Wide && I + 19 <= Length) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Row + I));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Row + I + 1));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Row + I + 2));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Row + I + 3));
    const __m128i same = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(a, b), _mm_cmpeq_epi8(b, c)), _mm_cmpeq_epi8(c, d));
    const unsigned mask = unsigned(_mm_movemask_epi8(same));
    if (mask != 0) return I + std::size_t(__builtin_ctz(mask));
    I += 16;
  }
#endif
  return I;
}

}  // namespace

std::size_t PsdPackBitsRow(const Byte* Row, std::size_t Length, Byte* Out) {
  Byte* const begin = Out;
  const bool wide = CpuHasSse2();
  std::size_t literal = 0, i = 0;
  while (i < Length) {
    i = NextRunCandidate(Row, i, Length, wide);
    if (i >= Length) break;
    const Byte b = Row[i];
    // A run stops at 128 bytes; equal bytes past that start a new run from j.
    const std::size_t limit = std::min(Length, i + 128);
    std::size_t j = i + 1;
    while (j < limit && Row[j] == b) ++j;
    if (j - i < 4) {
      // Too short for a run: the bytes join the literal.
      i = j;
      continue;
    }
    // The literal pending since the last run goes out first. The header 257 - length is 1 - length
    // as a signed byte, so 4 equal bytes give 253 (-3).
    Out = FlushLiteral(Row, literal, i, Out);
    *Out++ = Byte(257 - (j - i));
    *Out++ = b;
    i = literal = j;
  }
  // For AAAAB: run header 253 and A, then literal header 0 and B, 4 bytes in all.
  Out = FlushLiteral(Row, literal, Length, Out);
  return std::size_t(Out - begin);
}
