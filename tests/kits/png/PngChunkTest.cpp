// The chunk container: the loading loop's rules, chunks kept, dropped and
// refused, framing and CRCs, the chunk classes and the insertion rules.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>

#include "tests/kits/png/PngTestSupport.h"

namespace {

// Rows of a grey 8-bit image, filter byte 0, sample = x + y.
std::string GreyRows(int width, int height) {
  // Each row is a 0 filter byte followed by width samples of x + y. Pixel (4, 1) is therefore 5,
  // read back as 0x050505.
  std::string rows;
  for (int y = 0; y < height; ++y) {
    rows += '\0';
    for (int x = 0; x < width; ++x) rows += char(x + y);
  }
  return rows;
}

// Defaults to an 8-bit greyscale header (colour type 0).
std::string Ihdr(int width, int height, int depth = 8, int type = 0) {
  return FramedChunk("IHDR", IhdrData(std::uint32_t(width), std::uint32_t(height), depth, type));
}
// All rows are deflated into a single IDAT chunk.
std::string Idat(const std::string& rows) { return FramedChunk("IDAT", Deflated(rows)); }
std::string Iend() { return FramedChunk("IEND", ""); }

TEST(PngChunks, FilesEndingTooSoonOrStartingWrongLeaveAnEmptyImage) {
  TMXPNGObj image;
  // Each failing load starts from an image that holds data. This shows that a failed load empties
  // it.
  LoadPng(image, MakePng(4, 4, 8, 0, GreyRows(4, 4)));
  // A signature with no chunks ends too soon. A chunk before IHDR, and a second IHDR, both raise
  // EPNGIHDRNotFirst.
  EXPECT_THROW(LoadPng(image, PngSignature()), EPngUnexpectedEnd);
  EXPECT_TRUE(image.Empty());
  LoadPng(image, MakePng(4, 4, 8, 0, GreyRows(4, 4)));
  EXPECT_THROW(LoadPng(image, PngSignature() + FramedChunk("gAMA", BigEndian32(45455)) + Ihdr(4, 4)),
               EPNGIHDRNotFirst);
  EXPECT_TRUE(image.Empty());
  LoadPng(image, MakePng(4, 4, 8, 0, GreyRows(4, 4)));
  EXPECT_THROW(LoadPng(image, PngSignature() + Ihdr(4, 4) + Ihdr(60000, 30000) + Idat(GreyRows(4, 4)) + Iend()),
               EPNGIHDRNotFirst);
  EXPECT_TRUE(image.Empty());
  EXPECT_THROW(LoadPng(image, std::string("\x89PNG", 4)), EPNGInvalidFileHeader);
  // A file without IEND ends too soon. A file without IDAT has no image data.
  EXPECT_THROW(LoadPng(image, PngSignature() + Ihdr(4, 4) + Idat(GreyRows(4, 4))), EPngUnexpectedEnd);
  EXPECT_THROW(LoadPng(image, PngSignature() + Ihdr(4, 4) + Iend()), EPNGNoImageData);
  EXPECT_TRUE(image.Empty());
  EXPECT_THROW(image.HeaderChunk(), EPNGHeaderNotPresent);
}

TEST(PngChunks, ChromaticityIsDroppedAndUnknownAncillaryChunksKept) {
  const std::string private1 = FramedChunk("abCD", std::string("\x01\x02\x00\x03", 4));
  const std::string private2 = FramedChunk("prVt", "");
  const std::string file = PngSignature() + Ihdr(3, 2) + FramedChunk("cHRM", std::string(32, '\x01')) + private1 +
                           Idat(GreyRows(3, 2)) + private2 + Iend();
  TMXPNGObj image;
  LoadPng(image, file);
  // cHRM is left out of the list, while the unknown ancillary chunks keep their places around
  // IDAT.
  EXPECT_EQ(ListChunkNames(image), (std::vector<std::string>{"IHDR", "abCD", "IDAT", "prVt", "IEND"}));
  const std::string saved = SavePng(image);
  EXPECT_EQ(ChunkNames(saved), (std::vector<std::string>{"IHDR", "abCD", "IDAT", "prVt", "IEND"}));
  // The kept private chunks are written back byte for byte, the empty one included.
  EXPECT_NE(saved.find(private1), std::string::npos);
  EXPECT_NE(saved.find(private2), std::string::npos);
  // The IEND chunk's CRC is the one of the bare name.
  EXPECT_EQ(saved.substr(saved.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));
}

TEST(PngChunks, UnknownCriticalChunksAreRefusedAndNamesCompareExactly) {
  TMXPNGObj image;
  // These names differ from IDAT only in case. They are still unknown critical chunks, because
  // names are compared byte for byte.
  for (const char* name : {"AbCD", "Idat", "IDAt"}) {
    const std::string file = PngSignature() + Ihdr(3, 2) + FramedChunk(name, "xyz") + Idat(GreyRows(3, 2)) + Iend();
    EXPECT_THROW(LoadPng(image, file), EPNGUnknownCriticalChunk) << name;
    EXPECT_TRUE(image.Empty());
  }
}

TEST(PngChunks, ImageDataSplitOverChunksIsReadAsOneStream) {
  const std::string rows = GreyRows(20, 9);
  const std::string packed = Deflated(rows);
  // Three chunks, and one chunk per byte, with an empty chunk in between.
  std::string three = PngSignature() + Ihdr(20, 9);
  // The last slice takes the remainder. A 50-byte stream, for example, splits as 16, 16 and 18.
  const std::size_t third = packed.size() / 3;
  three += FramedChunk("IDAT", packed.substr(0, third)) + FramedChunk("IDAT", packed.substr(third, third)) +
           FramedChunk("IDAT", packed.substr(2 * third)) + FramedChunk("tEXt", std::string("k\0v", 3)) + Iend();
  // The per-byte file starts with an empty IDAT, which must be accepted as a zero-length piece of
  // the stream.
  std::string bytes = PngSignature() + Ihdr(20, 9) + FramedChunk("IDAT", "");
  for (char c : packed) bytes += FramedChunk("IDAT", std::string(1, c));
  bytes += Iend();
  for (const std::string& file : {three, bytes}) {
    TMXPNGObj image;
    LoadPng(image, file);
    // Consecutive IDAT chunks form one list entry. The split file lists IHDR, IDAT, tEXt, IEND (4
    // names), and the per-byte file lists IHDR, IDAT, IEND (3 names).
    EXPECT_EQ(ListChunkNames(image).size(), file == three ? 4u : 3u);
    EXPECT_EQ(ListChunkNames(image)[1], "IDAT");
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 20; ++x) ASSERT_EQ(image.ReadPixel(x, y), TColor(x + y) * 0x010101);
    }
  }
  TMXPNGObj image;
  LoadPng(image, three);
  // The saved names show a single IDAT after loading three.
  EXPECT_EQ(ChunkNames(SavePng(image)), (std::vector<std::string>{"IHDR", "IDAT", "tEXt", "IEND"}));
}

TEST(PngChunks, ImageDataRunningIntoAnotherChunkIsRefused) {
  const std::string packed = Deflated(GreyRows(20, 9));
  const std::string file = PngSignature() + Ihdr(20, 9) + FramedChunk("IDAT", packed.substr(0, 10)) +
                           FramedChunk("tEXt", std::string("k\0v", 3)) + FramedChunk("IDAT", packed.substr(10)) +
                           Iend();
  TMXPNGObj image;
  // The first 10 bytes don't finish the stream, and a tEXt comes before the rest. The loader
  // refuses data split around another chunk.
  EXPECT_THROW(LoadPng(image, file), EPNGMissingMultipleIDAT);
  EXPECT_TRUE(image.Empty());
}

TEST(PngChunks, CrcErrorsAreFoundInEveryChunk) {
  auto corrupt = [](std::string chunk) {
    // Flips the low bit of the chunk's last byte, which is the last byte of its CRC.
    chunk[chunk.size() - 1] = char(chunk.back() ^ 1);
    return chunk;
  };
  const std::string packed = Deflated(GreyRows(20, 9));
  const std::string first = FramedChunk("IDAT", packed.substr(0, 10));
  const std::string second = FramedChunk("IDAT", packed.substr(10));
  const std::string files[] = {
      PngSignature() + corrupt(Ihdr(20, 9)) + first + second + Iend(),
      PngSignature() + Ihdr(20, 9) + corrupt(FramedChunk("tEXt", std::string("k\0v", 3))) + first + second + Iend(),
      PngSignature() + Ihdr(20, 9) + corrupt(first) + second + Iend(),
      PngSignature() + Ihdr(20, 9) + first + corrupt(second) + Iend(),
      PngSignature() + Ihdr(20, 9) + first + second + corrupt(Iend()),
  };
  for (const std::string& file : files) {
    TMXPNGObj image;
    EXPECT_THROW(LoadPng(image, file), EPngInvalidCRC);
    EXPECT_TRUE(image.Empty());
  }
}

TEST(PngChunks, LastImageChunkIsCheckedAtItsEndWhenTheRowsFinishEarly) {
  // The zlib stream ends inside the chunk, before bytes that belong to it.
  const std::string chunk = FramedChunk("IDAT", Deflated(GreyRows(6, 3)) + "trailing bytes");
  TMXPNGObj image;
  LoadPng(image, PngSignature() + Ihdr(6, 3) + chunk + FramedChunk("tEXt", std::string("k\0v", 3)) + Iend());
  EXPECT_EQ(ListChunkNames(image), (std::vector<std::string>{"IHDR", "IDAT", "tEXt", "IEND"}));
  std::string bad = chunk;
  // Changing the CRC is still caught, so the chunk is read to its end even after the rows are
  // complete.
  bad[bad.size() - 1] = char(bad.back() ^ 0x40);
  EXPECT_THROW(LoadPng(image, PngSignature() + Ihdr(6, 3) + bad + Iend()), EPngInvalidCRC);
}

TEST(PngChunks, ShortOrBrokenImageData) {
  TMXPNGObj image;
  // Data that ends before the last rows leaves them zero.
  LoadPng(image, MakePng(5, 4, 8, 0, GreyRows(5, 4).substr(0, 12)));
  EXPECT_EQ(image.ReadPixel(4, 1), TColor(0x050505));
  EXPECT_EQ(image.ReadPixel(0, 3), TColor(0));
  // An unknown filter type leaves its row as it is.
  std::string rows = GreyRows(5, 2);
  // Byte 6 is row 1's filter byte. With the unknown type 7 the row keeps its raw samples, so (3,
  // 1) is 1 + 3 = 4.
  rows[6] = 7;
  LoadPng(image, MakePng(5, 2, 8, 0, rows));
  EXPECT_EQ(image.ReadPixel(3, 1), TColor(0x040404));
  // Garbage and a preset dictionary are zlib errors with the result's text.
  try {
    LoadPng(image, PngSignature() + Ihdr(5, 2) + FramedChunk("IDAT", "\x78\x9c\xff\xff\xff\xff garbage") + Iend());
    FAIL();
  } catch (const EPNGZLIBError& e) {
    // The message is EPNGZLIBErrorText followed by zlib's result text and code in parentheses.
    EXPECT_EQ(e.Message(), std::string(EPNGZLIBErrorText) + "data error (-3)");
  }
  // Even the zlib failure leaves the image empty.
  EXPECT_TRUE(image.Empty());
  const std::string dictionary("\x78\xbb\x00\x00\x00\x01", 6);
  try {
    LoadPng(image, PngSignature() + Ihdr(5, 2) + FramedChunk("IDAT", dictionary) + Iend());
    FAIL();
  } catch (const EPNGZLIBError& e) {
    EXPECT_EQ(e.Message(), std::string(EPNGZLIBErrorText) + "need dictionary (2)");
  }
}

TEST(PngChunks, HeadersOutsideTheRepresentationAreRefused) {
  struct TCase {
    std::string Ihdr;
    const char* What;
  };
  const TCase cases[] = {
      {FramedChunk("IHDR", IhdrData(4, 4, 8, 0).substr(0, 12)), "short"},
      {FramedChunk("IHDR", IhdrData(65536, 4, 8, 0)), "wide"},
      {FramedChunk("IHDR", IhdrData(4, 4, 8, 0, 2)), "interlace 2"},
      {FramedChunk("IHDR", BigEndian32(4) + BigEndian32(4) + std::string{8, 0, 1, 0, 0}), "compression 1"},
      {FramedChunk("IHDR", IhdrData(0, 4, 8, 0)), "no columns"},
      {FramedChunk("IHDR", IhdrData(4, 0, 8, 0)), "no rows"},
      {FramedChunk("IHDR", IhdrData(4, 4, 16, 3)), "16-bit palette"},
      {FramedChunk("IHDR", IhdrData(4, 4, 4, 2)), "4-bit RGB"},
  };
  for (const TCase& c : cases) {
    TMXPNGObj image;
    const std::string file = PngSignature() + c.Ihdr + Idat(GreyRows(4, 4)) + Iend();
    const std::string what = c.What;
    // Three cases have their own exception types. The rest, including zero width or height and
    // depth–type pairs the format does not allow, raise EPngInvalidIHDR.
    if (what == "wide") {
      EXPECT_THROW(LoadPng(image, file), EPNGSizeExceeds);
    } else if (what == "interlace 2") {
      EXPECT_THROW(LoadPng(image, file), EPNGUnknownInterlace);
    } else if (what == "compression 1") {
      EXPECT_THROW(LoadPng(image, file), EPNGUnknownCompression);
    } else {
      EXPECT_THROW(LoadPng(image, file), EPngInvalidIHDR) << what;
    }
    EXPECT_TRUE(image.Empty()) << what;
  }
}

TEST(PngChunks, HostileLengthsAndSizesFailBeforeAllocating) {
  TMXPNGObj image;
  // A length past the end of the stream, and one past 2^31 - 1.
  std::string tooLong = PngSignature() + Ihdr(4, 4) + BigEndian32(1000) + "tEXtabc";
  EXPECT_THROW(LoadPng(image, tooLong), EPngUnexpectedEnd);
  // 0x80000000 is 2^31, one past the largest allowed chunk length.
  std::string huge = PngSignature() + Ihdr(4, 4) + BigEndian32(0x80000000u) + "abCD" + std::string(64, 'x');
  EXPECT_THROW(LoadPng(image, huge), EPngUnexpectedEnd);
  // The first IDAT holds only four bytes, so the stream is unfinished when a second IDAT claims
  // 0xFFFFFFF0 bytes.
  std::string hugeIdat = PngSignature() + Ihdr(4, 4) + FramedChunk("IDAT", Deflated(GreyRows(4, 4)).substr(0, 4)) +
                         BigEndian32(0xFFFFFFF0u) + "IDAT" + std::string(16, 'x');
  EXPECT_THROW(LoadPng(image, hugeIdat), EPngUnexpectedEnd);
  // Headers past the readers' picture limits, and one within them whose pixels would pass
  // what a bitmap may hold.
  EXPECT_THROW(LoadPng(image, MakePng(65535, 65535, 16, 6, "")), EPNGSizeExceeds);
  EXPECT_THROW(LoadPng(image, MakePng(65535, 65535, 8, 0, "")), EPNGSizeExceeds);
  // 32768 * 32768 pixels * 4 bytes is 2^32 bytes.
  EXPECT_THROW(LoadPng(image, MakePng(32768, 32768, 8, 6, "")), EPNGOutMemory);
  EXPECT_TRUE(image.Empty());
}

namespace {
// Resident memory of this process in bytes.
std::int64_t ResidentBytes() {
  // The first two fields of /proc/self/statm are the total and resident sizes in pages.
  // Multiplying by the page size gives bytes.
  std::ifstream statm("/proc/self/statm");
  std::int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}
}  // namespace

TEST(PngChunks, AHugeHeaderWithLittleDataTakesLittleMemory) {
  // 68 bytes: a header of 26000 x 26000 RGBA (2.7 GB held) and image data for one short row.
  const std::string file = MakePng(26000, 26000, 8, 6, std::string(3, '\0'));
  ASSERT_EQ(file.size(), 68u);
  const std::int64_t before = ResidentBytes();
  TMXPNGObj image;
  LoadPng(image, file);
  const std::int64_t grown = ResidentBytes() - before;
  EXPECT_EQ(image.Width(), 26000);
  EXPECT_EQ(image.Height(), 26000);
  // The last pixel lies in a row the data never reached, so it reads as zero.
  EXPECT_EQ(image.ReadPixel(25999, 25999), TColor(0));
  // Memory follows the rows the data filled, not the size the header claims.
  EXPECT_LT(grown, std::int64_t(64) << 20);
}

TEST(PngChunks, PalettesAndTransparencyOfWrongLengthAreRefused) {
  // A 2-pixel, 8-bit row: filter byte plus two samples. The RGB case needs 1 + 6 = 7 bytes.
  const std::string rows = std::string("\0\0\1", 3);
  struct TCase {
    int Type;
    std::string Chunks;
  };
  const TCase cases[] = {
      {3, FramedChunk("PLTE", "")},
      {3, FramedChunk("PLTE", std::string(4, 'p'))},
      {3, FramedChunk("PLTE", std::string(769, 'p'))},
      {3, FramedChunk("PLTE", std::string(6, 'p')) + FramedChunk("tRNS", std::string(257, '\x80'))},
      {0, FramedChunk("tRNS", std::string(3, '\0'))},
      {0, FramedChunk("tRNS", std::string(1, '\0'))},
      {2, FramedChunk("tRNS", std::string(2, '\0'))},
  };
  for (const TCase& c : cases) {
    TMXPNGObj image;
    const std::string file = MakePng(2, 1, 8, c.Type, c.Type == 2 ? std::string(7, '\0') : rows, c.Chunks);
    EXPECT_THROW(LoadPng(image, file), EPNGInvalidPalette) << c.Chunks.size();
    EXPECT_TRUE(image.Empty());
  }
}

TEST(PngChunks, SmallChunkClassesReadWriteAndCopyTheirFields) {
  std::string text = "Comment";
  text += '\0';
  text += "hello world";
  // A zTXt is keyword, NUL, compression method 0, then the deflated text.
  std::string ztxt = "Title";
  ztxt += std::string(2, '\0');
  ztxt += Deflated("zipped text");
  const std::string time = std::string("\x07\xE6\x0C\x1F\x17\x3B\x3A", 7);
  const std::string file = PngSignature() + Ihdr(3, 2) + FramedChunk("pHYs", std::string(8, '\x05')) +
                           FramedChunk("tIME", time) + FramedChunk("tEXt", text) + FramedChunk("zTXt", ztxt) +
                           FramedChunk("zTXt", std::string("Empty\0\0", 7) + Deflated("")) +
                           Idat(GreyRows(3, 2)) + Iend();
  TMXPNGObj image;
  LoadPng(image, file);
  const TPNGList& list = image.Chunks();
  auto* phys = list.FindChunkOfClass<TChunkpHYs>();
  ASSERT_TRUE(phys);
  EXPECT_EQ(phys->PPUnitX(), 0u);  // 8 bytes are not a pHYs
  auto* tIME = list.FindChunkOfClass<TChunktIME>();
  ASSERT_TRUE(tIME);
  EXPECT_EQ(tIME->Year(), 2022);
  EXPECT_EQ(tIME->Month(), 12);
  EXPECT_EQ(tIME->Second(), 58);
  auto* tEXt = list.FindChunkOfClass<TChunktEXt>();  // the first text chunk, plain
  ASSERT_TRUE(tEXt);
  EXPECT_EQ(tEXt->Keyword(), "Comment");
  EXPECT_EQ(tEXt->Text(), "hello world");
  auto* zTXt = list.FindChunkOfClass<TChunkzTXt>();
  ASSERT_TRUE(zTXt);
  EXPECT_EQ(zTXt->Keyword(), "Title");
  EXPECT_EQ(zTXt->Text(), "zipped text");

  const std::vector<TParsedChunk> saved = ParseChunks(SavePng(image));
  // Saved order: IHDR, pHYs, tIME, tEXt, zTXt, zTXt, IDAT, IEND.
  ASSERT_EQ(saved.size(), 8u);
  // The 8-byte pHYs reads as zero and is written back as a full 9 bytes of zeros.
  EXPECT_EQ(saved[1].Data, std::string(9, '\0'));
  EXPECT_EQ(saved[2].Data, time);
  EXPECT_EQ(saved[3].Data, text);
  // An empty text is written as one blank.
  const TParsedChunk& empty = saved[5];
  ASSERT_EQ(empty.Data.substr(0, 7), std::string("Empty\0\0", 7));
  std::vector<Byte> inflated;
  std::string message;
  // Skips "Empty" and the two zero bytes (7 bytes), then inflates with a 100-byte bound.
  ASSERT_TRUE(InflateBuffer(reinterpret_cast<const Byte*>(empty.Data.data()) + 7, empty.Data.size() - 7, 100,
                            inflated, message));
  EXPECT_EQ(std::string(inflated.begin(), inflated.end()), " ");

  TMXPNGObj copy;
  // The copy keeps each chunk's class and fields, so it saves to the same bytes.
  copy.Assign(&image);
  EXPECT_EQ(copy.Chunks().FindChunkOfClass<TChunkzTXt>()->Text(), "zipped text");
  EXPECT_EQ(copy.Chunks().FindChunkOfClass<TChunktIME>()->Year(), 2022);
  EXPECT_EQ(SavePng(copy), SavePng(image));
}

TEST(PngChunks, CompressedTextWithoutTerminatorOrTooLongStaysEmpty) {
  // No keyword terminator: nothing is inflated.
  std::string noNul = "Keyword" + Deflated("text");
  // Replacing every zero byte removes the keyword terminator, and with it any zeros inside the
  // deflated data.
  for (char& c : noNul) {
    if (c == '\0') c = '\x01';
  }
  // A text that inflates past the bound.
  const std::string bomb = std::string("Bomb\0\0", 6) + Deflated(std::string(TChunkzTXt::kMaxTextSize + 1, 'a'));
  TMXPNGObj image;
  LoadPng(image, PngSignature() + Ihdr(3, 2) + FramedChunk("zTXt", noNul) + FramedChunk("zTXt", bomb) +
                     Idat(GreyRows(3, 2)) + Iend());
  // IHDR, the two zTXt chunks, IDAT and IEND.
  ASSERT_EQ(image.Chunks().Count(), 5);
  auto* first = dynamic_cast<TChunkzTXt*>(image.Chunks().Item(1));
  auto* second = dynamic_cast<TChunkzTXt*>(image.Chunks().Item(2));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Text(), "");
  EXPECT_EQ(second->Keyword(), "Bomb");
  EXPECT_EQ(second->Text(), "");
}

TEST(PngChunks, AddChunkPlacesChunksByTheirRules) {
  TMXPNGObj image;
  // Adding to an image with no header throws.
  EXPECT_THROW(image.Chunks().AddChunk<TChunktEXt>(), EPngError);
  LoadPng(image, MakePng(3, 2, 8, 0, GreyRows(3, 2)));
  TChunkgAMA* gama = image.Chunks().AddChunk<TChunkgAMA>();
  // gAMA goes right after IHDR and starts with GammaValue 1. A second gAMA, an IDAT or a PLTE
  // can't be added.
  EXPECT_EQ(gama->IndexInList(), 1);
  EXPECT_EQ(gama->GammaValue(), 1u);
  EXPECT_THROW(image.Chunks().AddChunk<TChunkgAMA>(), EPngError);
  EXPECT_THROW(image.Chunks().AddChunk<TChunkIDAT>(), EPngError);
  EXPECT_THROW(image.Chunks().AddChunk<TChunkPLTE>(), EPngError);
  image.Chunks().AddChunk<TChunkpHYs>();
  image.Chunks().AddChunk<TChunktEXt>();
  image.Chunks().AddChunk<TChunktRNS>();
  // pHYs also lands right after IHDR, ahead of gAMA. tRNS goes before IDAT and tEXt after it.
  EXPECT_EQ(ListChunkNames(image), (std::vector<std::string>{"IHDR", "pHYs", "gAMA", "tRNS", "IDAT", "tEXt", "IEND"}));

  TMXPNGObj palette;
  LoadPng(palette, ReadFileBytes(PngSuiteFile("basn3p08.png")));
  const int plte = palette.Chunks().FindChunkOfClass<TChunkPLTE>()->IndexInList();
  // In a palette image, tRNS is placed right after PLTE.
  EXPECT_EQ(palette.Chunks().AddChunk<TChunktRNS>()->IndexInList(), plte + 1);
  EXPECT_EQ(image.Chunks().Item(0)->HeaderChunk(), image.HeaderChunk());
}

TEST(PngChunks, GammaMapsFollowTheirDefinition) {
  auto mapOf = [](const std::string& gamaData) {
    TMXPNGObj image;
    LoadPng(image, MakePng(3, 2, 8, 0, GreyRows(3, 2), FramedChunk("gAMA", gamaData)));
    return image.GammaMap();
  };
  // These values match 255 * (i / 255)^(45455 / 100000), rounded. For 128: 255 * 0.50196^0.45455 ≈
  // 186.4, giving 186. For 64 the same gives 136.
  const TGammaMap standard = mapOf(BigEndian32(100000));
  EXPECT_EQ(standard[0], 0);
  EXPECT_EQ(standard[1], 21);
  EXPECT_EQ(standard[64], 136);
  EXPECT_EQ(standard[128], 186);
  EXPECT_EQ(standard[255], 255);
  // At 45455 the exponent is 1, so the map is the identity.
  const TGammaMap identity = mapOf(BigEndian32(45455));
  for (int i = 0; i < 256; ++i) EXPECT_EQ(identity[std::size_t(i)], i);
  // A 3-byte gAMA maps everything below 255 to 0 and keeps 255. A zero value gives the identity.
  const TGammaMap tiny = mapOf(std::string(3, '\x09'));
  for (int i = 0; i < 255; ++i) EXPECT_EQ(tiny[std::size_t(i)], 0);
  EXPECT_EQ(tiny[255], 255);
  const TGammaMap zero = mapOf(BigEndian32(0));
  for (int i = 0; i < 256; ++i) EXPECT_EQ(zero[std::size_t(i)], i);
  for (std::uint32_t value : {30000u, 45455u, 100000u, 250000u}) {
    const TGammaMap map = mapOf(BigEndian32(value));
    const TReferenceGamma reference = ReferenceGamma(value);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(map[std::size_t(i)], reference.Map[std::size_t(i)]) << value;
  }
}

TEST(PngChunks, CopiesStartWithIdentityMapsAndKeepCorrectedPixels) {
  TMXPNGObj image;
  LoadPng(image, ReadFileBytes(PngSuiteFile("g25n2c08.png")));
  TMXPNGObj copy;
  copy.Assign(&image);
  // The copy's map is the identity, yet its pixels equal the source's. The correction made on load
  // stays in the pixels and isn't applied again.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(copy.GammaMap()[std::size_t(i)], i);
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) ASSERT_EQ(copy.ReadPixel(x, y), image.ReadPixel(x, y));
  }
  EXPECT_EQ(ListChunkNames(copy), ListChunkNames(image));
}

}  // namespace
