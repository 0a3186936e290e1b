/*
 * Serializes a TTiffExif into a little-endian TIFF byte block in one pass. WriteDirectory appends
 * each directory with zeroed placeholders for the pointers the writer makes, and Patch fills each
 * in once its target's position is known. Directories follow one another as 0th, EXIF,
 * interoperability, GPS, then the 1st directory and the thumbnail bytes, so each pointer is the
 * size of Result just before its target is appended.
 */
#include "platform/tiff/TiffWriter.h"

#include <algorithm>
#include <cstring>

#include "platform/rtl/Exceptions.h"

namespace {

void Put16(std::vector<Byte>& Out, std::size_t At, Word V) {
  Out[At] = Byte(V);
  Out[At + 1] = Byte(V >> 8);
}

// Little-endian whatever the host order, like Put16.
void Put32(std::vector<Byte>& Out, std::size_t At, Cardinal V) {
  for (int i = 0; i < 4; ++i) Out[At + std::size_t(i)] = Byte(V >> (8 * i));
}

Cardinal Offset(std::size_t At) {
  // TIFF offsets and counts are 32-bit; a block needing more stops the write with EWriteError.
  if (At > 0xFFFFFFFFu) throw EWriteError("TIFF structure too large");
  return Cardinal(At);
}

// Appends a directory whose Pointers fields are filled in later; returns the position of each
// pointer field's value and of the next-directory offset.
struct TWritten {
  std::vector<std::pair<Word, std::size_t>> Pointers;
  std::size_t Next = 0;
};

TWritten WriteDirectory(std::vector<Byte>& Out, const TTiffDirectory& Directory, const std::vector<Word>& Pointers,
                        const std::vector<Word>& Skip) {
  // Tags in Skip are dropped and each of Pointers gets a fresh zero LONG entry; the stable sort
  // keeps same-tag fields in their given order.
  std::vector<TTiffField> fields;
  for (const TTiffField& f : Directory.Fields)
    if (std::find(Skip.begin(), Skip.end(), f.Tag) == Skip.end()) fields.push_back(f);
  for (Word tag : Pointers) fields.push_back({tag, ttLong, 1, {0, 0, 0, 0}});
  std::stable_sort(fields.begin(), fields.end(), [](const TTiffField& a, const TTiffField& b) { return a.Tag < b.Tag; });

  TWritten written;
  const std::size_t start = Out.size();
  // The zero fill leaves the next-directory offset 0, ending the chain unless Next is patched
  // later.
  Out.resize(start + 2 + fields.size() * 12 + 4, 0);
  Put16(Out, start, Word(fields.size()));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const TTiffField& f = fields[i];
    const std::size_t entry = start + 2 + i * 12;
    Put16(Out, entry, f.Tag);
    Put16(Out, entry + 2, f.Type);
    Put32(Out, entry + 4, f.Count);
    if (std::find(Pointers.begin(), Pointers.end(), f.Tag) != Pointers.end())
      written.Pointers.push_back({f.Tag, entry + 8});
    // Small values are left-justified in the 4-byte slot with the rest zero; larger ones go after
    // the entry table, each at an even offset.
    if (f.Data.size() <= 4) {
      std::copy(f.Data.begin(), f.Data.end(), Out.begin() + std::ptrdiff_t(entry + 8));
    } else {
      if (Out.size() % 2) Out.push_back(0);
      Put32(Out, entry + 8, Offset(Out.size()));
      Out.insert(Out.end(), f.Data.begin(), f.Data.end());
    }
  }
  written.Next = start + 2 + fields.size() * 12;
  // Padding keeps the next directory on an even offset too.
  if (Out.size() % 2) Out.push_back(0);
  return written;
}

void Patch(std::vector<Byte>& Out, const TWritten& Written, Word Tag, std::size_t Value) {
  for (const auto& [tag, at] : Written.Pointers)
    if (tag == Tag) Put32(Out, at, Offset(Value));
}

}  // namespace

void WriteTiffExif(const TTiffExif& Exif, const std::vector<Byte>& Thumbnail, std::vector<Byte>& Result) {
  const std::vector<Word> made = {tagExifIfd, tagGpsIfd, tagInteropIfd, tagJpegInterchangeFormat,
                                  tagJpegInterchangeFormatLength};
  Result = {'I', 'I', 42, 0, 8, 0, 0, 0};
  // An interoperability directory alone still gets an EXIF directory holding just its pointer.
  const bool exif = !Exif.Exif.Empty() || !Exif.Interop.Empty();
  std::vector<Word> pointers;
  if (exif) pointers.push_back(tagExifIfd);
  if (!Exif.Gps.Empty()) pointers.push_back(tagGpsIfd);
  const TWritten ifd0 = WriteDirectory(Result, Exif.Ifd0, pointers, made);
  if (exif) {
    // Result.size() is where the next WriteDirectory begins, which is what the pointer must name.
    Patch(Result, ifd0, tagExifIfd, Result.size());
    std::vector<Word> interop;
    if (!Exif.Interop.Empty()) interop.push_back(tagInteropIfd);
    const TWritten sub = WriteDirectory(Result, Exif.Exif, interop, made);
    if (!Exif.Interop.Empty()) {
      Patch(Result, sub, tagInteropIfd, Result.size());
      WriteDirectory(Result, Exif.Interop, {}, made);
    }
  }
  if (!Exif.Gps.Empty()) {
    Patch(Result, ifd0, tagGpsIfd, Result.size());
    WriteDirectory(Result, Exif.Gps, {}, made);
  }
  if (Thumbnail.empty()) return;
  Put32(Result, ifd0.Next, Offset(Result.size()));
  TTiffDirectory ifd1 = Exif.Ifd1;
  // The thumbnail is declared JPEG on a copy, leaving Exif.Ifd1 as given.
  ifd1.SetShorts(tagCompression, {6});
  const TWritten first = WriteDirectory(Result, ifd1, {tagJpegInterchangeFormat, tagJpegInterchangeFormatLength}, made);
  Patch(Result, first, tagJpegInterchangeFormat, Result.size());
  // The length also passes through Offset, so an oversized thumbnail throws.
  Patch(Result, first, tagJpegInterchangeFormatLength, Thumbnail.size());
  // The thumbnail lands exactly at the offset patched above.
  Result.insert(Result.end(), Thumbnail.begin(), Thumbnail.end());
}
