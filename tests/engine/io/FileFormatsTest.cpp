/*
 * Checks the file format registry and detection by content. The tests cover the order and fields
 * of the built-in rows, lookups by extension, and adding and then removing an extra row that is
 * found by its probe. FindStreamFormat is run over a table of headers, and the tests check that it
 * puts the stream position back. File detection is checked with the extension either required to
 * match the content or ignored. The helpers build zero-padded byte buffers and run detection on a
 * memory stream over them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/EngineStreams.h"
#include "engine/io/FileFormats.h"
#include "engine/io/FormatDetection.h"
#include "tests/engine/support/IOTestSupport.h"

namespace {

// Returns the listed values as bytes, zero-padded up to Size: Bytes({1, 2}, 4) gives 1, 2, 0, 0. A
// Size below the list length leaves the list whole.
std::vector<Byte> Bytes(std::initializer_list<int> Values, std::size_t Size = 0) {
  std::vector<Byte> v;
  for (int b : Values) v.push_back(Byte(b));
  if (v.size() < Size) v.resize(Size, 0);
  return v;
}

// Returns the string's characters without a terminator, zero-padded to at least Size:
// Text("GIF89a", 14) gives the six letters and eight zeros.
std::vector<Byte> Text(const std::string& S, std::size_t Size) {
  std::vector<Byte> v(S.begin(), S.end());
  v.resize(std::max(Size, v.size()), 0);
  return v;
}

// Runs format detection over a memory stream that wraps the vector, starting at position 0.
TMXORVFileType Detect(const std::vector<Byte>& Data) {
  TMXORVMemStream s(Data.data(), Int64(Data.size()));
  return FindStreamFormat(s);
}

// The probe for the row registered in the test. It accepts only when three bytes can be read and
// all of them are 'Q', so a shorter stream fails on the read count.
bool ProbeThree(TStream& Stream, TMXORVFileType) {
  Byte b[3] = {};
  return Stream.Read(b, 3) == 3 && b[0] == 'Q' && b[1] == 'Q' && b[2] == 'Q';
}

}  // namespace

// The registry holds 23 built-in rows in a fixed order. Type 16 sits between 12 and 13, and types
// 15, 21, 22 and 23 have no row.
TEST(FileFormats, TheBuiltInRows) {
  EXPECT_EQ(FileFormatCount(), 23);
  const TMXORVFileType order[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 13, 14, 17, 18, 19, 20, 24, 25, 26, 27};
  for (Integer i = 0; i < 23; ++i) EXPECT_EQ(FileFormatByIndex(i)->FileType, order[i]);
  EXPECT_EQ(FindFileFormatInfo(8)->FullName, "Portable Network Graphics");
  EXPECT_TRUE(FindFileFormatInfo(8)->DialogPages.Contains(ppPNG));
  EXPECT_TRUE(FindFileFormatInfo(8)->Internal);
  // A row can lack a reader (types 17 and 18) or a writer (type 7); the field is then nullptr.
  EXPECT_EQ(FindFileFormatInfo(17)->ReadFunction, nullptr);
  EXPECT_EQ(FindFileFormatInfo(18)->ReadFunction, nullptr);
  EXPECT_EQ(FindFileFormatInfo(7)->WriteFunction, nullptr);
  EXPECT_NE(FindFileFormatInfo(24)->WriteFunction, nullptr);
  EXPECT_EQ(FindFileFormatInfo(15), nullptr);
  EXPECT_EQ(FindFileFormatInfo(22), nullptr);
  // Type 20 lists 13 extensions, and type 21, which has no row, counts as 0.
  EXPECT_EQ(FileFormatExtensionCount(20), 13);
  EXPECT_EQ(FileFormatExtensionCount(21), 0);
  // Extension indexes start at 0, so index 1 is the second entry of type 1's list. An index past
  // the list, or an unknown type, gives an empty string.
  EXPECT_EQ(FileFormatExtension(1, 1), "TIFF");
  EXPECT_EQ(FileFormatExtension(1, 6), "");
  EXPECT_EQ(FileFormatExtension(99, 0), "");
}

TEST(FileFormats, ExtensionLookups) {
  struct Case {
    const char* extension;
    TMXORVFileType type;
  };
  // Matching ignores case and accepts one optional leading dot: ".PsD" and "psd" both give 24. A
  // trailing dot, a doubled dot, an empty string and "WIN" all give 0.
  for (const Case& c : {Case{".PsD", 24}, Case{"psd", 24}, Case{"psd.", 0}, Case{".jpe", 3}, Case{"WIN", 0},
                        Case{".nef", 20}, Case{"", 0}, Case{"..png", 0}, Case{"Lyr", 26}}) {
    EXPECT_EQ(FileTypeFromExtension(c.extension), c.type) << c.extension;
  }
  EXPECT_EQ(FindFileFormatByExtension(".PsD"), FindFileFormatInfo(24));
}

TEST(FileFormats, RegisteredFormatsComeAfterTheBuiltInOnes) {
  TMXORVFileFormatInfo row;
  row.FileType = 40;
  row.FullName = std::string(100, 'n');
  row.Extensions = "QQQ;QQ2";
  row.TryFunction = ProbeThree;
  RegisterFileFormat(row);
  // A name longer than 80 characters is cut to 80.
  EXPECT_EQ(FindFileFormatInfo(40)->FullName.size(), 80u);
  // Extensions in a row are separated by semicolons, and the second one matches here with case
  // ignored.
  EXPECT_EQ(FileTypeFromExtension(".qq2"), 40);
  // Detection reaches the new row through its probe, since no built-in row takes these bytes.
  EXPECT_EQ(Detect(Text("QQQ", 20)), 40);
  UnregisterFileFormat(40);
  EXPECT_EQ(FindFileFormatInfo(40), nullptr);
  EXPECT_EQ(Detect(Text("QQQ", 20)), 0);
  // Unregistering a type that is no longer there is tolerated.
  UnregisterFileFormat(40);
}

TEST(FormatDetection, ContentTable) {
  // The PNG signature followed by one more byte.
  std::vector<Byte> png = {137, 80, 78, 71, 13, 10, 26, 10, 0};
  // Ten spaces come before the JPEG start marker, so detection has to look past leading bytes, as
  // the expected 3 shows.
  std::vector<Byte> jpeg(10, 0x20);
  jpeg.insert(jpeg.end(), {0xFF, 0xD8, 0xFF, 0xE0});
  // An icon directory: reserved 0, type 1 and one image, followed by an entry for a 16 x 16 image.
  std::vector<Byte> ico = Bytes({0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0x68, 4, 0, 0, 22, 0, 0, 0});
  std::vector<Byte> cur = ico;
  // Setting the type field at offset 2 to 2 turns the same directory into a cursor.
  cur[2] = 2;
  // A TGA header of image type 2 for 10 x 10 pixels at 24 bits, zero-padded to 40 bytes.
  std::vector<Byte> tga = Bytes({0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 10, 0, 24, 0}, 40);
  // A PSD header: version 1, 3 channels, 9 x 9 pixels, 8 bits and colour mode 3.
  std::vector<Byte> psd = Bytes({'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 9, 0, 0, 0, 9, 0, 8, 0, 3});
  // A layers file: a length byte of 16, the 16-character marker, then more bytes.
  std::vector<Byte> layers = {16};
  for (char c : std::string("MxOrvkCoreLAYERS")) layers.push_back(Byte(c));
  layers.insert(layers.end(), {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  struct Case {
    const char* name;
    std::vector<Byte> data;
    TMXORVFileType type;
  };
  // Some rows look alike. TIFF data with CR at offset 8 reads as 20 rather than 1. The AVI row
  // gives 15, a type with no registry row. Text and an empty buffer both give 0.
  const Case cases[] = {
      {"stream header JFIF", Text("JFIF", 13), 3},
      {"GIF", Text("GIF89a", 14), 2},
      {"PCX2 header", Text("PCX2", 13), 4},
      {"legacy PCX header", Text("PCX", 5), 4},
      {"BMP", Text("BM", 15), 5},
      {"PCX", Bytes({0x0A, 5, 1, 8}, 129), 4},
      {"stream header TIFF", Text("TIFF", 13), 1},
      {"TIFF", Bytes({'I', 'I', 42, 0, 8, 0, 0, 0}, 20), 1},
      {"Canon CR2", Bytes({'I', 'I', 42, 0, 16, 0, 0, 0, 'C', 'R', 2, 0}, 20), 20},
      {"PNG", png, 8},
      {"icon", ico, 6},
      {"cursor", cur, 7},
      {"TGA", tga, 11},
      {"PPM", Text("P6\n3 2\n255\n", 14), 12},
      {"JPEG after junk", jpeg, 3},
      {"JP2", Bytes({0, 0, 0, 12, 'j', 'P', ' ', ' ', 13, 10, 0x87, 10}, 20), 13},
      {"J2K", Bytes({0xFF, 0x4F, 0xFF, 0x51}, 20), 14},
      {"AVI", Bytes({'R', 'I', 'F', 'F', 16, 0, 0, 0, 'A', 'V', 'I', ' ', 'L', 'I', 'S', 'T'}, 20), 15},
      {"DCX", Bytes({0xB1, 0x68, 0xDE, 0x3A}, 20), 19},
      {"WMF", Bytes({0xD7, 0xCD, 0xC6, 0x9A}, 30), 9},
      {"EMF", [] {
         // Record type 1 in the first four bytes, and a space followed by the letters EMF at
         // offsets 40 to 43.
         std::vector<Byte> v = Bytes({1, 0, 0, 0}, 44);
         v[40] = ' ', v[41] = 'E', v[42] = 'M', v[43] = 'F';
         return v;
       }(), 10},
      {"PSD", psd, 24},
      {"layers file", layers, 26},
      {"Fuji raw", Text("FUJIFILMCCD-RAW 0201", 30), 20},
      {"text", Text("hello world, nothing to see here", 40), 0},
      {"empty", {}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Detect(c.data), c.type) << c.name;
}

// Detection starts at the stream's current position and puts it back afterwards. From 20 it finds
// the PNG signature; from 3 it sees only 0x33 bytes and gives 0.
TEST(FormatDetection, PositionIsPutBack) {
  std::vector<Byte> data(20, 0x33);
  const std::vector<Byte> png = {137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 0};
  data.insert(data.end(), png.begin(), png.end());
  TMXORVMemStream s(data.data(), Int64(data.size()));
  s.SetPosition(20);
  EXPECT_EQ(FindStreamFormat(s), 8);
  EXPECT_EQ(s.Position(), 20);
  s.SetPosition(3);
  EXPECT_EQ(FindStreamFormat(s), 0);
  EXPECT_EQ(s.Position(), 3);
}

// With true, the extension must agree with the content. PNG bytes named .jpg give 0 with true and
// 8 with false, while TIFF bytes named .NEF give 20 and icon bytes named .cur give 7.
TEST(FormatDetection, FilesByContentAndExtension) {
  TempDir dir;
  const std::vector<Byte> png = {137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  const std::vector<Byte> tiff = Bytes({'I', 'I', 42, 0, 8, 0, 0, 0}, 40);
  const std::vector<Byte> ico = Bytes({0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0x68, 4, 0, 0, 22, 0, 0, 0});
  WriteFileBytes(dir.File("a.jpg"), png);
  WriteFileBytes(dir.File("b.png"), png);
  WriteFileBytes(dir.File("c.NEF"), tiff);
  WriteFileBytes(dir.File("d.cur"), ico);
  WriteFileBytes(dir.File("e.tif"), tiff);
  EXPECT_EQ(FindFileFormat(dir.File("a.jpg"), true), 0);
  EXPECT_EQ(FindFileFormat(dir.File("a.jpg"), false), 8);
  EXPECT_EQ(FindFileFormat(dir.File("b.png"), true), 8);
  EXPECT_EQ(FindFileFormat(dir.File("c.NEF"), true), 20);
  EXPECT_EQ(FindFileFormat(dir.File("d.cur"), true), 7);
  EXPECT_EQ(FindFileFormat(dir.File("e.tif"), true), 1);
  // A missing file and an empty name both give 0 rather than an error.
  EXPECT_EQ(FindFileFormat(dir.File("missing.png"), false), 0);
  EXPECT_EQ(FindFileFormat("", false), 0);
}
