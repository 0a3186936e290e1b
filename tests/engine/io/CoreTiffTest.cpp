// The IO component's TIFF methods beyond the frame's table: the 12-byte stream header (several
// headed pictures in one stream, a wrong tag, the header of a failed save), the page count and
// page index, and the -1 of the loads handed to a worker thread (GIF's too).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/io/CoreMK.h"
#include "platform/rtl/Streams.h"
#include "tests/engine/formats/PictureReferences.h"
#include "tests/engine/io/FakeView.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"

namespace {

// Copies the stream's bytes from offset From to its end; with From at second + 12 it skips the
// second picture's header, leaving only its TIFF data.
std::vector<Byte> BytesOf(TMemoryStream& Stream, Int64 From = 0) {
  return std::vector<Byte>(Stream.Memory() + From, Stream.Memory() + Stream.Size());
}

}  // namespace

TEST(CoreTiff, HeadedPicturesFollowOneAnotherInAStream) {
  TMemoryStream stream;
  // The three lead bytes put the first header at offset 3, so the headers must be written and read
  // at the stream's position, not at its start.
  const std::vector<Byte> lead = {9, 9, 9};
  stream.WriteBuffer(lead.data(), 3);
  TMxOrvkCoreMK writer(nullptr);
  writer.SetStreamHeaders(true);
  FillTestPicture(*writer.Bitmap(), 9, 7);
  writer.SaveToStreamTIFF(stream);
  // The first headed save leaves the stream where the second header begins.
  const Int64 second = stream.Position();
  FillTestPicture(*writer.Bitmap(), 5, 4);
  writer.SaveToStreamTIFF(stream);
  ASSERT_EQ(writer.Aborting(), 0);

  // Each header: the tag, three zero bytes, the length of the TIFF after it.
  for (const Int64 at : {Int64(3), second}) {
    const Byte* h = stream.Memory() + at;
    EXPECT_EQ(std::memcmp(h, "TIFF\0\0\0\0", 8), 0);
    // The length is a little-endian 32-bit value in header bytes 8 to 11.
    const Cardinal length = Cardinal(h[8]) | Cardinal(h[9]) << 8 | Cardinal(h[10]) << 16 | Cardinal(h[11]) << 24;
    // Byte 12 is the first byte of the TIFF after the header, the 'I' of its little-endian
    // byte-order mark.
    EXPECT_EQ(h[12], 'I');
    // The first header at 3 counts second - 3 - 12 bytes, reaching exactly the next header; the
    // second counts the rest of the stream after its own 12 bytes.
    EXPECT_EQ(at == 3 ? second - 3 - 12 : stream.Size() - second - 12, Int64(length));
  }

  // Read back: each load leaves the stream where the next header begins.
  TMxOrvkCoreMK reader(nullptr);
  reader.SetStreamHeaders(true);
  stream.SetPosition(3);
  // The load answers the page count, 1 for this single-page picture.
  EXPECT_EQ(reader.LoadFromStreamTIFF(stream), 1);
  EXPECT_EQ(reader.Bitmap()->Width(), 9);
  EXPECT_EQ(stream.Position(), second);
  EXPECT_EQ(reader.LoadFromStreamTIFF(stream), 1);
  EXPECT_EQ(reader.Bitmap()->Width(), 5);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_EQ(reader.Aborting(), 0);

  // Without headers the TIFF stands alone.
  TMemoryStream bare;
  writer.SetStreamHeaders(false);
  writer.SaveToStreamTIFF(bare);
  // The writer still holds the 5x4 picture, so the bare save must equal the second headed save
  // minus its 12 header bytes.
  EXPECT_EQ(BytesOf(bare), BytesOf(stream, second + 12));
}

TEST(CoreTiff, AWrongTagReadsNothing) {
  TMxOrvkCoreMK writer(nullptr);
  writer.SetStreamHeaders(true);
  FillTestPicture(*writer.Bitmap(), 9, 7);
  TMemoryStream stream;
  writer.SaveToStreamTIFF(stream);
  for (const char* tag : {"PCX2", "JFIF", "TIF"}) {
    SCOPED_TRACE(tag);
    // Copying strlen + 1 bytes writes the terminator too, so "TIF" becomes "TIF\0" and differs
    // from the right tag only in its fourth byte.
    std::memcpy(stream.Memory(), tag, std::strlen(tag) + 1);
    TMxOrvkCoreMK reader(nullptr);
    reader.SetStreamHeaders(true);
    FillTestPicture(*reader.Bitmap(), 3, 2);
    int finished = 0;
    reader.OnFinishWork = [&](TObject*) { ++finished; };
    stream.SetPosition(0);
    // A refused tag answers 0, still consumes the 12 header bytes, fires OnFinishWork once and
    // leaves the reader's 3x2 picture as it was.
    EXPECT_EQ(reader.LoadFromStreamTIFF(stream), 0);
    EXPECT_EQ(reader.Aborting(), 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(stream.Position(), 12);
    EXPECT_EQ(reader.Bitmap()->Width(), 3);
  }
}

TEST(CoreTiff, AFailedHeadedSaveStillFillsItsHeaderIn) {
  TMxOrvkCoreMK writer(nullptr);
  writer.SetStreamHeaders(true);
  writer.Bitmap()->Allocate(0, 0, ie24RGB);  // a picture of nothing: the writer refuses it
  TMemoryStream stream;
  writer.SaveToStreamTIFF(stream);
  EXPECT_EQ(writer.Aborting(), 1);
  // The header is written before the data, so the refused save leaves the tag followed by a zero
  // length.
  EXPECT_EQ(BytesOf(stream), (std::vector<Byte>{'T', 'I', 'F', 'F', 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(CoreTiff, LoadsAnswerThePageCountAndRefuseAPageBeyond) {
  TempDir dir;
  const std::string path = dir.File("pages.tif");
  MagickOutput({"-size", "6x4", "xc:red", "xc:lime", "xc:blue", "-depth", "8", "-compress", "lzw", "tiff:" + path});
  // Page indexes count from 0: page 2 is the third, blue page; page 3 lies past the end, so that
  // load sets Aborting yet still answers the count 3.
  for (const auto& [page, aborting] : {std::pair{2, 0}, std::pair{3, 1}}) {
    TMxOrvkCoreMK io(nullptr);
    io.Params().TiffPageIndex = page;
    EXPECT_EQ(io.LoadFromFileTIFF(path), 3);
    EXPECT_EQ(io.Aborting(), aborting);
    if (!aborting) {
      // Pixel (5, 3) is the bottom-right corner of the 6x4 page, opaque blue.
      EXPECT_EQ(PixelRGBA(*io.Bitmap(), 5, 3), (std::array<Byte, 4>{0, 0, 255, 255}));
    }
  }
}

TEST(CoreTiff, LoadsHandedToAWorkerAnswerMinusOne) {
  TempDir dir;
  TMxOrvkCoreMK writer(nullptr);
  FillTestPicture(*writer.Bitmap(), 9, 7);
  writer.SaveToFileTIFF(dir.File("a.tif"));
  writer.SaveToFileGIF(dir.File("a.gif"));
  const struct {
    const char* Name;
    std::function<Integer(TMxOrvkCoreMK&, TStream&)> Load;
    std::string File;
  } cases[] = {
      {"TIFF file", [&](TMxOrvkCoreMK& c, TStream&) { return c.LoadFromFileTIFF(dir.File("a.tif")); }, "a.tif"},
      {"TIFF stream", [](TMxOrvkCoreMK& c, TStream& s) { return c.LoadFromStreamTIFF(s); }, "a.tif"},
      {"GIF file", [&](TMxOrvkCoreMK& c, TStream&) { return c.LoadFromFileGIF(dir.File("a.gif")); }, "a.gif"},
      {"GIF stream", [](TMxOrvkCoreMK& c, TStream& s) { return c.LoadFromStreamGIF(s); }, "a.gif"},
  };
  // With async mode and an attached view each load answers -1 and finishes on a worker thread,
  // delivering its picture to the view's engine_ bitmap rather than to io's own.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMXORVBitmap target;
    TFakeView view;
    view.engine_ = &target;
    TMxOrvkCoreMK io(nullptr);
    io.SetAttachedMxOrvkCore(&view);
    io.SetAsyncMode(true);
    const std::vector<Byte> data = ReadFileBytes(dir.File(c.File));
    TMemoryStream stream;
    stream.WriteBuffer(data.data(), Int64(data.size()));
    // WriteBuffer leaves the position at the end; the stream loads must start at the data.
    stream.SetPosition(0);
    EXPECT_EQ(c.Load(io, stream), -1);
    // Aborting and the target's width are only settled once the worker has finished, so the wait
    // comes before the checks.
    io.WaitForIOThreads(false);
    EXPECT_EQ(io.Aborting(), 0);
    EXPECT_EQ(target.Width(), 9);
  }
}
