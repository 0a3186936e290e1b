/*
 * Exercises the engine's low-level containers and streams through their public calls: flat item
 * lists with their count, delete, flag and copy rules, a bucketed hash of integer keys, a growing
 * byte array, an index-driven quicksort, JPEG marker and IPTC record lists, a tag directory reader
 * and several stream classes. Each test builds its objects from scratch and checks results against
 * numbers worked out by hand. The edge cases include out-of-range indexes, damaged input and
 * lengths larger than the data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/EngineLists.h"
#include "engine/base/EngineStreams.h"
#include "engine/metadata/IptcList.h"
#include "engine/metadata/MarkerList.h"
#include "engine/metadata/TagsHandler.h"
#include "platform/rtl/Exceptions.h"

TEST(EngineLists, FlatListCountsDeletesAndFlags) {
  TMXORVIntegerList list;
  EXPECT_EQ(list.ItemSize(), 4);
  for (Integer v : {10, 20, 30}) list.Add(&v);
  // Adding sets the low bit of the flags; Clear brings every flag back to zero.
  EXPECT_EQ(list.Flags() & 1, 1);
  list.Clear();
  EXPECT_EQ(list.Flags(), 0);
  for (Integer v : {10, 20, 30}) list.Add(&v);
  // Growing the count keeps the existing items in place, so item 2 is still 30; shrinking back to
  // 2 drops only the tail.
  list.SetCount(5);
  EXPECT_EQ(list.Item(2), 30);
  list.SetCount(2);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(1), 20);

  TMXORVDoubleList doubles;
  const Byte before = doubles.Flags();
  // Both -1 and 0 lie outside an empty list, so neither delete may touch the flags.
  doubles.Delete(-1);
  doubles.Delete(0);
  EXPECT_EQ(doubles.Flags(), before);  // an index outside the list changes nothing
  for (double v : {1.5, 2.5, 3.5}) doubles.Add(&v);
  // Deleting index 1 shifts 3.5 down into its place.
  doubles.Delete(1);
  EXPECT_EQ(doubles.Count(), 2);
  EXPECT_EQ(doubles.Item(1), 3.5);
  // Assign copies the Extra bytes along with the items.
  doubles.Extra[2] = 7;
  TMXORVDoubleList copy;
  copy.Assign(&doubles);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Extra[2], 7);

  // A record list stores fixed blocks of the given byte count; Add copies all 6 bytes and returns
  // the new record's index.
  TMXORVRecordList records(6);
  const char record[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
  EXPECT_EQ(records.Add(record), 0);
  EXPECT_EQ(std::memcmp(records.GetItemAddress(0), record, 6), 0);
  // A negative count is rejected with EListError instead of being taken as a size.
  EXPECT_THROW(records.SetCount(-1), EListError);
}

TEST(EngineLists, HashChainsKeysOfOneBucket) {
  // The argument 4 gives 2^4 = 16 buckets.
  THash1 hash(4);
  EXPECT_EQ(hash.BucketCount(), 16u);
  EXPECT_TRUE(hash.AddKey(5));
  EXPECT_EQ(hash.BucketState(5), 1);
  // 5, 21 and 37 leave the same remainder mod 16, so they share bucket 5's chain and the bucket
  // state counts them.
  EXPECT_TRUE(hash.AddKey(5 + 16));
  EXPECT_EQ(hash.BucketState(5), 2);
  EXPECT_TRUE(hash.AddKey(5 + 32));
  EXPECT_EQ(hash.KeyCount(), 3);
  // Re-adding any chained key returns false and leaves the key count at 3.
  EXPECT_FALSE(hash.AddKey(5));
  EXPECT_FALSE(hash.AddKey(21));
  EXPECT_FALSE(hash.AddKey(37));
  EXPECT_EQ(hash.KeyCount(), 3);
  // The chain keeps insertion order: 5 at its head, 37 two links further on.
  EXPECT_EQ(hash.Chain(5)->Key, 5u);
  EXPECT_EQ(hash.Chain(5)->Next->Next->Key, 37u);
}

TEST(EngineLists, ByteArrayGrowsAheadAndReadsStreams) {
  TMXORVByteArray a;
  // The array starts with 8192 bytes reserved; the 8193rd byte makes it reallocate to the size
  // plus another 8192, so later appends don't reallocate one by one.
  EXPECT_EQ(a.Capacity(), 8192);
  for (int i = 0; i < 8193; ++i) a.AddByte(Byte(i));
  EXPECT_EQ(a.Size(), 8193);
  EXPECT_EQ(a.Capacity(), 8193 + 8192);
  EXPECT_EQ(a.Data()[8192], Byte(8192));
  a.SetSize(100);  // far below: the block shrinks and keeps what fits
  // The shrunk block keeps the same 8192-byte headroom above the new size.
  EXPECT_EQ(a.Capacity(), 100 + 8192);
  EXPECT_EQ(a.Data()[99], 99);
  TStringStream s("hello");
  // Asking for 10 bytes from a 5-byte stream appends only the 5 available and returns that count.
  EXPECT_EQ(a.AppendFromStream(s, 10), 5);
  EXPECT_EQ(a.Size(), 105);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(a.Data()) + 100, 5), "hello");
}

TEST(EngineLists, QuickSortOrdersByIndex) {
  std::vector<int> v = {5, 3, 9, 1, 5, 0, 7, 7, 2};
  // The sort sees the data only through a swap callback and a compare callback returning a
  // negative, zero or positive difference; the duplicated 5s and 7s must still end sorted.
  QuickSortIndexed(
      Integer(v.size()), [&](Integer i, Integer j) { std::swap(v[std::size_t(i)], v[std::size_t(j)]); },
      [&](Integer i, Integer j) { return v[std::size_t(i)] - v[std::size_t(j)]; });
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
  // With a count of 0 neither callback is called, so null callbacks are accepted.
  QuickSortIndexed(0, nullptr, nullptr);
}

TEST(MarkerList, SortPutsTheExifBlockFirstOfTheApp1s) {
  TMXORVMarkerList m;
  m.AddMarker(254, "c", 1);
  m.AddMarker(225, "http://ns.adobe.com/xap/1.0/\0x", 30);
  m.AddMarker(224, "j", 1);
  m.AddMarker(225, "Exif\0\0II", 8);
  // Sorting puts APP0 (224) before the APP1 markers (225) and the comment marker (254) last; among
  // the APP1s the 8-byte Exif payload comes ahead of the XMP one.
  m.Sort();
  std::vector<int> codes;
  for (Integer i = 0; i < m.Count(); ++i) codes.push_back(m.GetMarker(i));
  EXPECT_EQ(codes, (std::vector<int>{224, 225, 225, 254}));
  EXPECT_EQ(m.GetSize(1), 8);
  EXPECT_EQ(m.IndexOf(254), 3);
  // IndexOf returns -1 for a code not in the list.
  EXPECT_EQ(m.IndexOf(226), -1);

  TMXORVMarkerList copy;
  // Assign copies the payload bytes, not only the codes and sizes.
  copy.Assign(&m);
  EXPECT_EQ(copy.Count(), 4);
  EXPECT_EQ(std::memcmp(copy.GetData(1), "Exif", 4), 0);
}

TEST(MarkerList, PayloadsLongerThanASegmentAreRefused) {
  TMXORVMarkerList m;
  std::vector<Byte> big(65534, 1);
  // 65533 bytes is the largest payload accepted; one byte more throws EMarkerTooLong.
  m.AddMarker(225, big.data(), 65533);
  EXPECT_EQ(m.GetSize(0), 65533);
  EXPECT_THROW(m.AddMarker(225, big.data(), 65534), EMarkerTooLong);
  std::vector<Byte> huge(65536, 1);
  EXPECT_THROW(m.AddMarker(225, huge.data(), 65536), EMarkerTooLong);
  EXPECT_THROW(m.SetMarker(0, 226, huge.data(), 65536), EMarkerTooLong);
  // Neither the failed adds nor the failed SetMarker changed the list: one marker, still code 225.
  EXPECT_EQ(m.Count(), 1);
  EXPECT_EQ(m.GetMarker(0), 225);
}

TEST(Iptc, BlockFormatBothWays) {
  TMXORVIPTCInfoList list;
  const std::string caption(40000, 'c');
  list.AddRecord(2, 120, Integer(caption.size()), caption.data());
  list.AddRecord(2, 5, 5, "Title");
  std::vector<Byte> block;
  // With false the block is written bare, led by a record-version record the list itself never
  // held.
  list.SaveToBuffer(block, false);
  // The record version first, then the long caption with its 4-byte length.
  EXPECT_EQ(std::vector<Byte>(block.begin(), block.begin() + 7), (std::vector<Byte>{0x1C, 2, 0, 0, 2, 0, 2}));
  // 0x80 0x04 announces four length bytes, and 0x00009C40 is the caption's 40000.
  EXPECT_EQ(std::vector<Byte>(block.begin() + 7, block.begin() + 16),
            (std::vector<Byte>{0x1C, 2, 120, 0x80, 0x04, 0x00, 0x00, 0x9C, 0x40}));
  // 7 + 9 + 40000 + 5 + 5 = 40026 bytes, already even; the pad rule shows with the version-only
  // block below.
  EXPECT_EQ(block.size() % 2, 0u);

  TMXORVIPTCInfoList back;
  back.LoadFromBuffer(block.data(), Integer(block.size()));
  // Loading does not mark the list as changed.
  EXPECT_EQ(back.Changed, 0);
  ASSERT_EQ(back.Count(), 3);  // the version record is read back too
  EXPECT_EQ(back.GetDataSet(1), 120);
  EXPECT_EQ(back.GetData(1).size(), 40000u);
  EXPECT_EQ(std::string(back.GetData(2).begin(), back.GetData(2).end()), "Title");

  std::vector<Byte> photoshop;
  // With true the records are wrapped in a Photoshop resource block whose big-endian length at
  // bytes 22 to 25 covers only the caption and title records, 9 + 40000 + 5 + 5.
  list.SaveToBuffer(photoshop, true);
  EXPECT_EQ(std::string(photoshop.begin(), photoshop.begin() + 13), "Photoshop 3.0");
  const Cardinal size = Cardinal(photoshop[22]) << 24 | photoshop[23] << 16 | photoshop[24] << 8 | photoshop[25];
  EXPECT_EQ(size, 9u + 40000 + 5 + 5);
  back.LoadFromBuffer(photoshop.data(), Integer(photoshop.size()));
  // The wrapped form carries no version record, so only the two records come back.
  EXPECT_EQ(back.Count(), 2);

  TMXORVIPTCInfoList versionOnly;
  versionOnly.AddRecord(2, 0, 2, "\0\2");
  versionOnly.SaveToBuffer(block, true);
  // A lone version record still yields a wrapped block of 26 bytes, ending in a zero byte.
  EXPECT_EQ(block.size(), 26u);
  EXPECT_EQ(block[25], 0);
  versionOnly.SaveToBuffer(block, false);
  EXPECT_EQ(block.size(), 8u);  // 7 bytes padded

  TMXORVIPTCInfoList empty;
  // An empty list writes nothing at all, not even the wrapper.
  empty.SaveToBuffer(block, true);
  EXPECT_TRUE(block.empty());
}

TEST(Iptc, DamagedBlocksStopAtTheLastCompleteRecord) {
  // Stray 0x1C bytes before the first real record are passed over; the second record claims 50
  // bytes with only one present, so it is dropped.
  const std::vector<Byte> data = {0x1C, 0x1C, 0x1C, 2, 5, 0, 2, 'o', 'k', 0x1C, 2, 6, 0, 50, 'x'};
  TMXORVIPTCInfoList list;
  list.LoadFromBuffer(data.data(), Integer(data.size()));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetDataSet(0), 5);
  const std::vector<Byte> negative = {0x1C, 2, 7, 0x80, 0x04, 0xFF, 0xFF, 0xFF, 0xFE, 'a', 'b'};
  list.LoadFromBuffer(negative.data(), Integer(negative.size()));
  ASSERT_EQ(list.Count(), 1);  // the magnitude of the length: 2
  EXPECT_EQ(list.GetData(0).size(), 2u);
  // Cut to 8 bytes the four-byte length is itself incomplete, so no record is read, and the record
  // of the previous load is gone too.
  list.LoadFromBuffer(negative.data(), 8);
  EXPECT_EQ(list.Count(), 0);
}

TEST(TagsHandler, ReadsOnlyCompleteEntries) {
  TMXORVTagsHandler h;
  // An empty handler stream reads as a directory of no entries.
  h.ReadDirectory();
  EXPECT_EQ(h.EntryCount(), 0);
  // A little-endian count of 3, one complete 12-byte entry (tag 0x10, type 3, count 1, value 9)
  // and three bytes of a second entry; reading stops at the incomplete one.
  const Byte data[] = {3, 0, 0x10, 0, 3, 0, 1, 0, 0, 0, 9, 0, 0, 0, 0x11, 0, 4};
  h.Stream->Write(data, sizeof data);
  h.ReadDirectory();
  ASSERT_EQ(h.EntryCount(), 1);
  EXPECT_EQ(h.Entries[0].Tag, 0x10);
  EXPECT_EQ(h.Entries[0].Value, 9u);
}

TEST(EngineStreams, NulStreamCountsOnly) {
  TNulStream s;
  // Write reports all 100 bytes although it is given no data.
  EXPECT_EQ(s.Write(nullptr, 100), 100);
  EXPECT_EQ(s.Seek(0, soEnd), 100);
  // Offsets from soEnd count back from the end: 100 - 10 = 90.
  EXPECT_EQ(s.Seek(10, soEnd), 90);
  // Seeking past the end grows the reported size to 150.
  EXPECT_EQ(s.Seek(150, soBeginning), 150);
  EXPECT_EQ(s.Size(), 150);
}

TEST(EngineStreams, MemoryStreamReadsTheCallersBlock) {
  const char text[] = "abcdef";
  TMXORVMemStream s(text, 6);
  char out[8] = {};
  EXPECT_EQ(s.Read(out, 4), 4);
  EXPECT_EQ(std::string(out), "abcd");
  // Writing into the caller's block is refused with 0 bytes written, and SetSize leaves the size
  // at 6.
  EXPECT_EQ(s.Write("zz", 2), 0);
  s.SetSize(1);
  EXPECT_EQ(s.Size(), 6);
  // After 4 bytes only two remain, then nothing.
  EXPECT_EQ(s.Read(out, 8), 2);
  EXPECT_EQ(s.Read(out, 8), 0);
}

TEST(EngineStreams, BufferedReadStreamGrowsItsBufferAndStopsAtItsSize) {
  TStringStream inner("0123456789");
  // The buffer starts at 4 bytes and grows to the largest single request, 16 here; a read still
  // returns no more than the 10 bytes the inner stream held.
  TMXORVBufferedReadStream s(inner, 4);
  char out[17] = {};
  EXPECT_EQ(s.Read(out, 16), 10);
  EXPECT_EQ(s.BufferSize(), 16);
  EXPECT_EQ(std::string(out), "0123456789");
  inner.Seek(0, soEnd);
  inner.Write("more", 4);  // the wrapper keeps the size it noted
  EXPECT_EQ(s.Read(out, 4), 0);
  // Seeking from the end uses the noted size 10, so 10 - 3 = 7 and the next two bytes are "78".
  EXPECT_EQ(s.Seek(3, soEnd), 7);
  EXPECT_EQ(s.Read(out, 2), 2);
  EXPECT_EQ(std::string(out, 2), "78");
  EXPECT_THROW(s.Write("x", 1), Exception);
  try {
    s.Write("x", 1);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TMXORVBufferedReadStream cannot write!");
  }
}

TEST(EngineStreams, StringsOnStreams) {
  TMemoryStream s;
  // Each string is preceded by a 4-byte length; an empty one is the length alone.
  WriteLStrToStream(s, "layer");
  WriteLStrToStream(s, "");
  // WriteLineToStream writes no length, just the text followed by CR LF, as the 6 bytes read back
  // show.
  WriteLineToStream(s, "line");
  s.SetPosition(0);
  std::string a, b;
  ReadLStrFromStream(s, a);
  ReadLStrFromStream(s, b);
  EXPECT_EQ(a, "layer");
  EXPECT_EQ(b, "");
  char line[6];
  s.ReadBuffer(line, 6);
  EXPECT_EQ(std::string(line, 6), "line\r\n");

  TMemoryStream hostile;
  const Integer length = 1 << 30;  // far more than the stream holds
  hostile.Write(&length, 4);
  hostile.SetPosition(0);
  // The length is checked against what the stream holds before reading, so the huge prefix throws
  // EReadError.
  EXPECT_THROW(ReadLStrFromStream(hostile, a), EReadError);
}
