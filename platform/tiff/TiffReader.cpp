/*
 * Reads a TIFF structure from a stream into directories whose values are little-endian, checking
 * every offset and count against the bytes after Base. TTiffSource holds the stream window, the
 * byte order taken from the header and one copy budget shared by everything read through it.
 * ReadDirectory decodes one directory, ReadSubDirectory follows a pointer field at most once per
 * offset, and ReadTiffExif walks the 0th directory, its EXIF, GPS and interoperability
 * sub-directories and the 1st directory. ReadTiffImage reads the bytes a directory's image names
 * through a source of its own.
 */
#include "platform/tiff/TiffReader.h"

#include <algorithm>
#include <set>

namespace {

// Bounds on what one structure may make the reader copy: real EXIF data stay far below.
constexpr Int64 MaxFieldBytes = Int64(4) << 20;
constexpr Int64 MaxTotalBytes = Int64(16) << 20;

// A window on Stream from Base on; every offset it takes counts from Base, and size_ is what
// follows it.
class TTiffSource {
 public:
  TTiffSource(TStream& Stream, Int64 Base) : stream_(Stream), base_(Base), size_(Stream.Size() - Base) {}

  Int64 Size() const { return size_; }
  bool BigEndian() const { return bigEndian_; }
  void SetBigEndian(bool v) { bigEndian_ = v; }

  bool Holds(Int64 Offset, Int64 Count) const {
    // Written as Count <= size_ - Offset so the sum Offset + Count is never formed; a range ending
    // exactly at size_ holds.
    return Offset >= 0 && Count >= 0 && Offset <= size_ && Count <= size_ - Offset;
  }

  // Count bytes at Offset when all of them are there.
  bool Read(Int64 Offset, void* Buffer, Int64 Count) {
    if (!Holds(Offset, Count)) return false;
    stream_.SetPosition(base_ + Offset);
    return stream_.Read(Buffer, Count) == Count;
  }

  Cardinal Get(const Byte* p, int n) const {
    Cardinal v = 0;
    // For a big-endian file the last byte is the least significant, so bytes 12 34 read as 0x1234,
    // and as 0x3412 in a little-endian one.
    for (int i = 0; i < n; ++i) v |= Cardinal(p[bigEndian_ ? n - 1 - i : i]) << (8 * i);
    return v;
  }

  // Takes bytes from the budget; false when it is spent.
  bool Spend(Int64 Bytes) {
    // A request over the per-field cap fails even when the budget would cover it; a failed request
    // takes nothing.
    if (Bytes > MaxFieldBytes || Bytes > budget_) return false;
    budget_ -= Bytes;
    return true;
  }

 private:
  TStream& stream_;
  Int64 base_;
  Int64 size_;
  bool bigEndian_ = false;
  Int64 budget_ = MaxTotalBytes;
};

// Turns values of the file's byte order into little-endian ones, in place.
void ToLittleEndian(std::vector<Byte>& Data, Word Type) {
  // A rational is two 4-byte integers, so each half is reversed on its own rather than all 8 bytes
  // as one value; 1-byte types need no change.
  const Integer size = Type == ttRational || Type == ttSRational ? 4 : TiffTypeSize(Type);
  if (size <= 1) return;
  for (std::size_t i = 0; i + std::size_t(size) <= Data.size(); i += std::size_t(size))
    std::reverse(Data.begin() + std::ptrdiff_t(i), Data.begin() + std::ptrdiff_t(i) + size);
}

// Reads the directory at Offset; returns the offset of the next one (0 when there is none or
// it cannot be read). Entries past the end of the data are left out.
Int64 ReadDirectory(TTiffSource& Source, Int64 Offset, TTiffDirectory& Directory) {
  Byte countBytes[2];
  if (!Source.Read(Offset, countBytes, 2)) return 0;
  const Integer count = Integer(Source.Get(countBytes, 2));
  // Only entries wholly inside the data are read: with 100 bytes after the count and a count of
  // 20, fit is 8.
  const Int64 fit = std::min<Int64>(count, (Source.Size() - Offset - 2) / 12);
  std::vector<Byte> entries(std::size_t(std::max<Int64>(fit, 0)) * 12);
  if (!entries.empty() && !Source.Read(Offset + 2, entries.data(), Int64(entries.size()))) return 0;
  for (Int64 i = 0; i < fit; ++i) {
    const Byte* e = entries.data() + i * 12;
    TTiffField field;
    field.Tag = Word(Source.Get(e, 2));
    field.Type = Word(Source.Get(e + 2, 2));
    field.Count = Source.Get(e + 4, 4);
    const Integer typeSize = TiffTypeSize(field.Type);
    // Fields of an unknown type are dropped, and of a repeated tag only the first is kept.
    if (typeSize == 0 || Directory.Find(field.Tag)) continue;
    // Count is at most 2^32-1 and a type at most 8 bytes, so the product fits in Int64.
    const Int64 bytes = Int64(field.Count) * typeSize;
    // A value of up to 4 bytes sits at the start of the entry's offset field; a larger one lies at
    // the offset held there.
    if (bytes <= 4) {
      field.Data.assign(e + 8, e + 8 + bytes);
    } else {
      const Int64 at = Source.Get(e + 8, 4);
      // The range is checked before Spend so a field that cannot be read uses up no budget.
      if (!Source.Holds(at, bytes) || !Source.Spend(bytes)) continue;
      field.Data.resize(std::size_t(bytes));
      if (!Source.Read(at, field.Data.data(), bytes)) continue;
    }
    if (Source.BigEndian()) ToLittleEndian(field.Data, field.Type);
    Directory.Fields.push_back(std::move(field));
  }
  // A directory cut short has no readable next-directory offset, so no 1st directory is followed.
  if (fit < count) return 0;
  Byte next[4];
  if (!Source.Read(Offset + 2 + Int64(count) * 12, next, 4)) return 0;
  return Source.Get(next, 4);
}

// The sub-directory a pointer field names, read once.
void ReadSubDirectory(TTiffSource& Source, const TTiffDirectory& Parent, Word Tag, TTiffDirectory& Directory,
                      std::set<Int64>& Seen) {
  Int64 offset;
  // Seen holds every offset already read, so a pointer back to an earlier directory leaves
  // Directory empty, as does an absent or non-positive pointer.
  if (!Parent.GetInteger(Tag, offset) || offset <= 0 || !Seen.insert(offset).second) return;
  ReadDirectory(Source, offset, Directory);
}

bool ReadOffsets(const TTiffDirectory& Directory, Word Tag, std::vector<Int64>& Values) {
  const TTiffField* f = Directory.Find(Tag);
  if (!f || f->Count == 0) return false;
  // Each value must be of an integer type; a single failure makes the whole list fail.
  Values.resize(f->Count);
  for (Cardinal i = 0; i < f->Count; ++i)
    if (!Directory.GetInteger(Tag, Values[i], i)) return false;
  return true;
}

}  // namespace

bool ReadTiffExif(TStream& Stream, Int64 Base, TTiffExif& Result) {
  Result = TTiffExif{};
  TTiffSource source(Stream, Base);
  Byte header[8];
  if (!source.Read(0, header, 8)) return false;
  if (header[0] == 'I' && header[1] == 'I')
    source.SetBigEndian(false);
  else if (header[0] == 'M' && header[1] == 'M')
    source.SetBigEndian(true);
  else
    return false;
  Result.BigEndian = source.BigEndian();
  const Cardinal magic = source.Get(header + 2, 2);
  // Any of three magic values is accepted.
  if (magic != 42 && magic != 0x4F52 && magic != 0x5352) return false;
  const Int64 first = source.Get(header + 4, 4);
  // Seeded with the 0th directory's offset so no pointer makes it be read again.
  std::set<Int64> seen{first};
  Byte probe[2];
  // Only an unreadable 0th directory fails the whole read; later ones just stay empty.
  if (!source.Read(first, probe, 2)) return false;
  const Int64 next = ReadDirectory(source, first, Result.Ifd0);
  ReadSubDirectory(source, Result.Ifd0, tagExifIfd, Result.Exif, seen);
  ReadSubDirectory(source, Result.Ifd0, tagGpsIfd, Result.Gps, seen);
  // The interoperability pointer lives in the EXIF directory, so this must come after it.
  ReadSubDirectory(source, Result.Exif, tagInteropIfd, Result.Interop, seen);
  // All sub-directory offsets are in seen by now, so a 1st directory at one of them is skipped.
  if (next > 0 && seen.insert(next).second) {
    ReadDirectory(source, next, Result.Ifd1);
    Result.HasIfd1 = !Result.Ifd1.Empty();
  }
  return true;
}

TTiffImage ReadTiffImage(TStream& Stream, Int64 Base, const TTiffDirectory& Directory, Integer MaxSide) {
  TTiffImage image;
  TTiffSource source(Stream, Base);
  Int64 width = 0, height = 0, compression = 1;
  Directory.GetInteger(tagImageWidth, width);
  Directory.GetInteger(tagImageLength, height);
  Directory.GetInteger(tagCompression, compression);
  // Checked before any image data are read.
  if (width > MaxSide || height > MaxSide) return image;
  image.Width = Integer(width);
  image.Height = Integer(height);

  Int64 jpegOffset, jpegLength;
  std::vector<Int64> offsets, counts;
  // Strip lists count only when both are present, read as integers and pair up one to one.
  const bool strips = ReadOffsets(Directory, tagStripOffsets, offsets) &&
                      ReadOffsets(Directory, tagStripByteCounts, counts) && offsets.size() == counts.size();
  // JPEGInterchangeFormat with its length takes precedence over any strips and replaces the lists
  // with its single range.
  if (Directory.GetInteger(tagJpegInterchangeFormat, jpegOffset) &&
      Directory.GetInteger(tagJpegInterchangeFormatLength, jpegLength)) {
    offsets = {jpegOffset};
    counts = {jpegLength};
    image.Kind = TTiffImage::tiJpeg;
  } else if ((compression == 6 || compression == 7) && strips && offsets.size() == 1) {
    image.Kind = TTiffImage::tiJpeg;
  } else {
    Int64 samples = 1, bits = 8, planar = 1, photometric = -1;
    Directory.GetInteger(tagSamplesPerPixel, samples);
    Directory.GetInteger(tagBitsPerSample, bits);
    Directory.GetInteger(tagPlanarConfig, planar);
    Directory.GetInteger(tagPhotometric, photometric);
    // Photometric must be given: without the tag it stays -1 and neither gray nor RGB matches.
    const bool gray = samples == 1 && photometric == 1;
    const bool rgb = samples == 3 && photometric == 2;
    if (compression != 1 || bits != 8 || planar != 1 || !(gray || rgb) || !strips || width <= 0 || height <= 0)
      return TTiffImage{};
    image.Kind = TTiffImage::tiRaw;
    image.Samples = Integer(samples);
  }

  // Raw data stop at exactly width*height*samples bytes; JPEG ranges are taken whole. E.g. 160x120
  // RGB needs 57600 bytes, so with 20000-byte strips the third contributes only 17600.
  const Int64 needed = image.Kind == TTiffImage::tiRaw ? width * height * image.Samples : Int64(MaxInt);
  for (std::size_t i = 0; i < offsets.size() && Int64(image.Data.size()) < needed; ++i) {
    const Int64 take = std::min(counts[i], needed - Int64(image.Data.size()));
    // A zero-length range or one outside the data discards the whole image.
    if (take <= 0 || !source.Holds(offsets[i], take)) return TTiffImage{};
    const std::size_t at = image.Data.size();
    image.Data.resize(at + std::size_t(take));
    if (!source.Read(offsets[i], image.Data.data() + at, take)) return TTiffImage{};
  }
  if (image.Kind == TTiffImage::tiRaw && Int64(image.Data.size()) < needed) return TTiffImage{};
  if (image.Data.empty()) return TTiffImage{};
  return image;
}
