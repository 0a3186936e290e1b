/*
 * Parses the header's big-endian fields, steps over three length-prefixed sections, and reads the
 * compression code and, for PackBits, a count for each row of every channel. It unpacks each
 * colour channel's rows in file order into Planes, pads short rows with 0, and lowers Rows to the
 * first short row. PixelBytes then interleaves Planes into Height rows.
 */
#include "tests/engine/formats/PsdMergedModel.h"

#include <algorithm>

namespace {

// Reads Size bytes big-endian from At, with bytes past the end read as 0; on {1, 2}, Get(B, 1, 2)
// gives 0x0200.
Cardinal Get(const std::vector<Byte>& B, std::size_t At, int Size) {
  Cardinal v = 0;
  for (int i = 0; i < Size; ++i) v = v << 8 | (At + std::size_t(i) < B.size() ? B[At + std::size_t(i)] : 0);
  return v;
}

}  // namespace

TPsdMergedModel PsdModelMerged(const std::vector<Byte>& File) {
  TPsdMergedModel m;
  if (File.size() < 26) return m;
  const Integer channels = Integer(Get(File, 12, 2)), colours = Get(File, 24, 2) == 3 ? 3 : 1;
  m.Height = Integer(Get(File, 14, 4));
  m.Width = Integer(Get(File, 18, 4));
  m.Depth = Integer(Get(File, 22, 2));
  if (channels < colours) return m;
  std::size_t at = 26;
  for (int section = 0; section < 3; ++section) {
    // The length is compared with what remains, so at + 4 + length is never formed from a length
    // that runs past the file.
    if (at + 4 > File.size() || Get(File, at, 4) > File.size() - at - 4) return m;
    at += 4 + Get(File, at, 4);
  }
  if (at + 2 > File.size()) return m;
  const Cardinal code = Get(File, at, 2);
  at += 2;
  if (code > 1) return m;
  const std::size_t rowLen = std::size_t(m.Width) * std::size_t(m.Depth) / 8;
  const std::size_t rows = std::size_t(channels) * std::size_t(m.Height);
  // A count the file does not hold counts past its end.
  std::vector<std::size_t> counts(rows, rowLen);
  if (code == 1) {
    // The table has entries for every channel's rows, extra channels included. A count the table
    // lacks becomes the file size, so the bound check below fails for that row.
    for (std::size_t i = 0; i < rows; ++i) counts[i] = at + 2 * i + 2 <= File.size() ? Get(File, at + 2 * i, 2) : File.size();
    at += 2 * rows;
  }
  m.Rows = m.Height;
  for (Integer c = 0; c < colours; ++c) {
    m.Planes.emplace_back();
    for (Integer y = 0; y < m.Height; ++y) {
      const std::size_t n = counts[std::size_t(c * m.Height + y)];
      std::vector<Byte> row;
      if (at + n <= File.size()) {
        if (code == 0) row.assign(File.begin() + std::ptrdiff_t(at), File.begin() + std::ptrdiff_t(at + n));
        // Unpacking stops once the row is full; the resize below cuts off a run that ends past it.
        for (std::size_t s = at; code == 1 && s < at + n && row.size() < rowLen;) {
          const int h = static_cast<signed char>(File[s++]);
          if (h >= 0) {
            for (int k = 0; k <= h && s < at + n; ++k) row.push_back(File[s++]);
          } else if (h != -128 && s < at + n) {
            // A header of -3 repeats the next byte 1 - (-3) = 4 times.
            row.insert(row.end(), std::size_t(1 - h), File[s++]);
          }
        }
      }
      if (row.size() < rowLen) m.Rows = std::min(m.Rows, y);
      row.resize(rowLen);
      m.Planes.back().insert(m.Planes.back().end(), row.begin(), row.end());
      // The position moves by the counted bytes even for a short row, so later rows stay where the
      // table puts them.
      at += n;
    }
  }
  return m;
}

std::vector<Byte> TPsdMergedModel::PixelBytes() const {
  const std::size_t samples = std::size_t(Width) * std::size_t(Depth / 8);
  const std::size_t rowLen = Planes.size() == 3 ? 3 * std::size_t(Width) : samples;
  std::vector<Byte> out(rowLen * std::size_t(Height), 0);
  for (Integer y = 0; y < Rows; ++y) {
    Byte* row = out.data() + rowLen * std::size_t(y);
    if (Planes.size() == 3) {
      for (std::size_t x = 0; x < std::size_t(Width); ++x)
        for (std::size_t c = 0; c < 3; ++c) row[3 * x + 2 - c] = Planes[c][std::size_t(y) * std::size_t(Width) + x];
    } else {
      const Byte* plane = Planes[0].data() + std::size_t(y) * samples;
      // i ^ 1 swaps each pair of bytes, 0 with 1 and 2 with 3, turning each 16-bit sample around.
      for (std::size_t i = 0; i < samples; ++i) row[i] = Depth == 16 ? plane[i ^ 1] : plane[i];
    }
  }
  return out;
}
