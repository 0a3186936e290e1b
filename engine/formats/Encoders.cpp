/*
 * Turns bytes into ASCII85, PostScript run-length and base64 text; the block and stream functions
 * loop over the group encoders and add line breaks and end markers.
 */
#include "engine/formats/Encoders.h"

#include <algorithm>

namespace {
constexpr char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

Integer Ascii85EncodeGroup(const Byte*& Source, Integer N, std::string& Dest) {
  DWORD v = 0;
  // Bytes go big-endian into 32 bits, missing ones as 0, and only N + 1 of the five base-85 digits
  // are kept: 2 bytes give 3 characters.
  for (Integer i = 0; i < 4; ++i) v = v << 8 | (i < N ? Source[i] : 0u);
  Source += N;
  if (v == 0 && N == 4) {
    Dest += 'z';
    return 1;
  }
  // Powers of 85, highest first; adding 33 shifts each digit into printable ASCII.
  static constexpr DWORD Divisors[5] = {52200625, 614125, 7225, 85, 1};
  for (Integer i = 0; i <= N; ++i) Dest += char(v / Divisors[i] % 85 + 33);
  return N + 1;
}

Integer Ascii85EncodeBlock(const Byte*& Source, Integer Count, std::string& Dest, Integer& Written) {
  Integer total = 0, line = 0;
  for (Integer left = Count; left > 0; left -= 4) {
    Integer n = Ascii85EncodeGroup(Source, std::min(left, 4), Dest);
    Written += n;
    total += n;
    line += n;
    // A line breaks once it passes 74 characters, so broken lines hold 75 to 79.
    if (line > 74) {
      Dest += "\r\n";
      total += 2;
      line = 0;
    }
  }
  Dest += "~>\r\n";
  return total + 4;
}

Integer RunLengthEncodeBlock(const Byte* Source, Integer Count, std::vector<Byte>& Dest) {
  std::size_t start = Dest.size();
  Integer i = 0;
  while (i < Count) {
    if (i + 1 < Count && Source[i] == Source[i + 1]) {
      Integer len = 2;
      while (i + len < Count && len < 128 && Source[i + len] == Source[i]) ++len;
      // Runs of 2 to 128 equal bytes get 257 - len (255 down to 129); e.g. AAAB gives 254 A, then
      // 0 B.
      Dest.push_back(Byte(257 - len));
      Dest.push_back(Source[i]);
      i += len;
    } else {
      Integer j = i + 1;
      while (j < Count && j - i < 128 && Source[j] != Source[j - 1]) ++j;
      // Literals of 1 to 128 bytes get their length minus 1.
      Dest.push_back(Byte(j - i - 1));
      Dest.insert(Dest.end(), Source + i, Source + j);
      i = j;
    }
  }
  Dest.push_back(128);
  return Integer(Dest.size() - start);
}

void Base64EncodeGroup(const Byte* Source, char (&Dest)[4], Integer N) {
  DWORD v = 0;
  for (Integer i = 0; i < 3; ++i) v = v << 8 | (i < N ? Source[i] : 0u);
  for (Integer i = 0; i < 4; ++i) Dest[i] = Base64Alphabet[(v >> (18 - 6 * i)) & 63];
  if (N == 1) Dest[2] = '=';
  if (N < 3) Dest[3] = '=';
}

void WriteStreamAsBase64(TStream& Stream, TStream& TextFile, Integer LineLength) {
  // A fractional quotient rounds the group count up: LineLength 75 gives 19 groups, 76 characters.
  const double groupsPerLine = LineLength / 4.0;
  Int64 size = Stream.Size();
  Byte bytes[3];
  char chars[4];
  while (Stream.Position() < size) {
    std::string line;
    Integer groups = 0;
    do {
      Integer n = Integer(Stream.Read(bytes, 3));
      if (n <= 0) break;
      Base64EncodeGroup(bytes, chars, n);
      line.append(chars, 4);
      ++groups;
    } while (groups < groupsPerLine && Stream.Position() < size);
    if (groups == 0) break;
    line += '\n';
    TextFile.WriteBuffer(line.data(), Int64(line.size()));
  }
}
