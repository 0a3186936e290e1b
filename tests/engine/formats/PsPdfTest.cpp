// The PostScript and PDF writers against their readers: Ghostscript renders the PostScript,
// poppler the PDF, at 72 dots an inch, where a picture at 72 pixels an inch lands
// pixel on pixel; qpdf checks the PDF's structure and reads its document information, pdfinfo
// its page. Hostile record texts must come out as the texts they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/formats/pspdf/PsPdfWriter.h"
#include "tests/engine/formats/SamplePictures.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

enum class TKind { Ps, Pdf };

// A record for a page of Width x Height points; pictures at 72 pixels an inch.
struct TPageRecord {
  TIOParamsVals Params{nullptr};
  TAbortingByte Aborting{0};
  TMXORVProgressRec Progress;
  TPageRecord(Integer Width, Integer Height, Byte Compression) {
    Progress.Aborting = &Aborting;
    Params.DpiX = Params.DpiY = 72;
    Params.PsPaperWidth = Params.PdfPaperWidth = Width;
    Params.PsPaperHeight = Params.PdfPaperHeight = Height;
    Params.PsCompression = Params.PdfCompression = Compression;
    Params.JpegQuality = 90;
  }
};

std::vector<Byte> Write(TKind Kind, TMXORVBitmap& Picture, TPageRecord& Record) {
  TMemoryStream out;
  if (Kind == TKind::Ps)
    SavePs(out, Picture, Record.Params, Record.Progress);
  else
    SavePdf(out, Picture, Record.Params, Record.Progress);
  return std::vector<Byte>(out.Memory(), out.Memory() + out.Size());
}

// The page as Ghostscript or poppler renders it at 72 dots an inch. poppler's cairo renderer
// (pdftocairo) places pictures as PostScript does; its own (pdftoppm) widens every picture by a
// pixel to cover the edges and so resamples it.
TSamples Render(TKind Kind, const std::vector<Byte>& File, TempDir& Dir) {
  const std::string in = Dir.File(Kind == TKind::Ps ? "page.ps" : "page.pdf");
  WriteFileBytes(in, File);
  std::string output;
  if (Kind == TKind::Ps) {
    const std::string out = Dir.File("page.ppm");
    EXPECT_EQ(RunProgram({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r72",
                          "-sOutputFile=" + out, in},
                         &output),
              0)
        << output;
    return ReadPnm(out);
  }
  EXPECT_EQ(RunProgram({"pdftocairo", "-png", "-r", "72", "-singlefile", in, Dir.File("page")}, &output), 0) << output;
  TRefImage rgba;
  TRefPngInfo info;
  if (!RefDecodePng(Dir.File("page.png"), rgba, info)) return {};
  TSamples s{rgba.Width, rgba.Height, 3, 255, {}};
  for (int y = 0; y < rgba.Height; ++y)
    for (int x = 0; x < rgba.Width; ++x) s.V.insert(s.V.end(), rgba.Pixel(x, y), rgba.Pixel(x, y) + 3);
  return s;
}

TSamples Crop(const TSamples& S, int X, int Y, int Width, int Height) {
  TSamples c{Width, Height, S.Channels, S.Max, {}};
  for (int y = Y; y < Y + Height; ++y)
    for (int x = X; x < X + Width; ++x)
      for (int ch = 0; ch < S.Channels; ++ch) c.V.push_back(S.At(x, y, ch));
  return c;
}

TSamples AsRgb(const TSamples& S) {
  if (S.Channels == 3) return S;
  TSamples rgb{S.Width, S.Height, 3, S.Max, {}};
  for (const int v : S.V) rgb.V.insert(rgb.V.end(), {v, v, v});
  return rgb;
}

bool AllWhiteOutside(const TSamples& Page, int X, int Y, int Width, int Height) {
  for (int y = 0; y < Page.Height; ++y)
    for (int x = 0; x < Page.Width; ++x)
      if ((x < X || x >= X + Width || y < Y || y >= Y + Height) &&
          (Page.At(x, y, 0) != 255 || Page.At(x, y, 1) != 255 || Page.At(x, y, 2) != 255))
        return false;
  return true;
}

std::string Text(const std::vector<Byte>& File) { return std::string(File.begin(), File.end()); }

std::string PdfInfo(const std::vector<Byte>& File, TempDir& Dir) {
  WriteFileBytes(Dir.File("info.pdf"), File);
  std::string output;
  EXPECT_EQ(RunProgram({"pdfinfo", "-enc", "UTF-8", Dir.File("info.pdf")}, &output), 0);
  return output;
}

// A stream that takes Room bytes, then no more.
class TShortStream : public TMemoryStream {
 public:
  explicit TShortStream(Int64 Room) : room_(Room) {}
  Int64 Write(const void* Buffer, Int64 Count) override {
    const Int64 n = std::min(Count, room_ - Size());
    return n > 0 ? TMemoryStream::Write(Buffer, n) : 0;
  }

 private:
  Int64 room_;
};

}  // namespace

TEST(PageWriters, PicturesLandPixelOnPixel) {
  auto photo = SmoothPicture(40, 30, ie24RGB);
  auto bits = PictureOf(40, 30, ie1g, PixelBytes(*NoisePicture(40, 30, ie8g, 4)));
  const struct {
    TKind Kind;
    Byte Compression;
    TMXORVBitmap* Picture;
    int Tolerance;
  } cases[] = {
      {TKind::Ps, PageUncompressed, photo.get(), 0}, {TKind::Ps, PageLossless, photo.get(), 0},
      {TKind::Ps, PageJpeg, photo.get(), 12},         {TKind::Ps, PageLossless, bits.get(), 0},
      {TKind::Ps, PageJpeg, bits.get(), 0},          {TKind::Pdf, PageUncompressed, photo.get(), 0},
      {TKind::Pdf, PageLossless, photo.get(), 0},    {TKind::Pdf, PageJpeg, photo.get(), 12},
      {TKind::Pdf, PageUncompressed, bits.get(), 0}, {TKind::Pdf, PageJpeg, bits.get(), 0},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Kind == TKind::Ps ? "PostScript " : "PDF ") + std::to_string(c.Compression) +
                 (c.Picture == bits.get() ? " 1-bit" : " RGB"));
    // 40 x 30 points centred on 100 x 80: 30 from the left, 25 from the top.
    TPageRecord record(100, 80, c.Compression);
    const std::vector<Byte> file = Write(c.Kind, *c.Picture, record);
    EXPECT_EQ(record.Aborting, 0);
    const TSamples page = Render(c.Kind, file, dir);
    ASSERT_EQ(page.Width, 100);
    ASSERT_EQ(page.Height, 80);
    EXPECT_LE(MaxSampleDifference(Crop(page, 30, 25, 40, 30), AsRgb(SamplesOf(*c.Picture))), c.Tolerance);
    EXPECT_TRUE(AllWhiteOutside(page, 30, 25, 40, 30));
  }
}

TEST(PageWriters, PdfStructureAndDocumentInformation) {
  auto photo = NoisePicture(21, 13, ie24RGB, 9);
  TempDir dir;
  for (const Byte compression : {PageUncompressed, PageLossless, PageJpeg}) {
    SCOPED_TRACE(int(compression));
    TPageRecord record(612, 792, compression);
    record.Params.PdfTitle = "Holiday";
    const std::vector<Byte> file = Write(TKind::Pdf, *photo, record);
    WriteFileBytes(dir.File("check.pdf"), file);
    std::string output;
    EXPECT_EQ(RunProgram({"qpdf", "--check", dir.File("check.pdf")}, &output), 0) << output;
    EXPECT_NE(output.find("No syntax or stream encoding errors"), std::string::npos) << output;
    const std::string info = PdfInfo(file, dir);
    EXPECT_NE(info.find("Page size:       612 x 792 pts (letter)"), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           Holiday\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  }

  // Texts that would end a PDF string, or are no ASCII, come out as they went in.
  TPageRecord record(595, 842, PageLossless);
  record.Params.PdfTitle = "a) /Author (x";
  record.Params.PdfAuthor = "back\\slash \\) (";
  record.Params.PdfSubject = "Grüße, 漢字 and 😀";
  record.Params.PdfKeywords = "line\nbreak";
  record.Params.PdfCreator = "Pixolen";
  const std::vector<Byte> file = Write(TKind::Pdf, *photo, record);
  WriteFileBytes(dir.File("info.pdf"), file);
  const std::string json =
      RunPython(SourceDir() + "tests/engine/formats/pdf_info.py", {dir.File("info.pdf")});
  EXPECT_EQ(json,
            "{\"Author\": \"back\\\\slash \\\\) (\", \"Creator\": \"Pixolen\", \"Keywords\": \"line\\nbreak\", "
            "\"Subject\": \"Gr\\u00fc\\u00dfe, \\u6f22\\u5b57 and \\ud83d\\ude00\", \"Title\": \"a) /Author (x\"}\n");
}

TEST(PageWriters, PostScriptTitlesStayInTheirComment) {
  auto photo = SmoothPicture(40, 30, ie24RGB);
  TempDir dir;
  // A title that would end the comment and stop the interpreter before the picture.
  TPageRecord record(100, 80, PageLossless);
  record.Params.PsTitle = "Holiday\nquit\r\n%%EOF";
  const std::vector<Byte> file = Write(TKind::Ps, *photo, record);
  std::istringstream lines(Text(file));
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "%!PS-Adobe-3.0");
  std::getline(lines, line);
  EXPECT_EQ(line, "%%Title: Holidayquit%%EOF");
  // Every line of the header is a comment, up to its end.
  while (std::getline(lines, line) && line != "%%EndComments") EXPECT_EQ(line.substr(0, 2), "%%") << line;
  EXPECT_EQ(line, "%%EndComments");
  const TSamples page = Render(TKind::Ps, file, dir);
  ASSERT_EQ(page.Width, 100);
  EXPECT_EQ(MaxSampleDifference(Crop(page, 30, 25, 40, 30), SamplesOf(*photo)), 0);

  // The default title, and a picture larger than the paper: shrunk to fit, centred.
  TIOParamsVals params(nullptr);
  params.DpiX = params.DpiY = 72;
  params.PsPaperWidth = 100;
  params.PsPaperHeight = 80;
  TAbortingByte aborting{0};
  TMXORVProgressRec progress;
  progress.Aborting = &aborting;
  auto wide = SmoothPicture(400, 100, ie24RGB);
  TMemoryStream out;
  SavePs(out, *wide, params, progress);
  const std::string text(out.Memory(), out.Memory() + out.Size());
  EXPECT_NE(text.find("%%Title: No Title\n"), std::string::npos);
  EXPECT_NE(text.find("%%BoundingBox: 0 27 100 53\n"), std::string::npos);
  EXPECT_NE(text.find("%%HiResBoundingBox: 0 27.5 100 52.5\n"), std::string::npos);
}

TEST(PageWriters, RefusalsAndShortWrites) {
  auto photo = SmoothPicture(8, 8, ie24RGB);
  auto grey = SmoothPicture(8, 8, ie8g);
  TMXORVBitmap empty;
  for (const TKind kind : {TKind::Ps, TKind::Pdf}) {
    const struct {
      const char* Name;
      TMXORVBitmap* Picture;
      Byte Compression;
      Integer PaperWidth;
    } cases[] = {{"compression 3", photo.get(), 3, 100},
                 {"no paper", photo.get(), PageLossless, 0},
                 {"8-bit grey", grey.get(), PageLossless, 100},
                 {"empty", &empty, PageLossless, 100}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      TPageRecord record(c.PaperWidth, 100, c.Compression);
      EXPECT_TRUE(Write(kind, *c.Picture, record).empty());
      EXPECT_EQ(record.Aborting, 1);
    }
    // A disk that fills up: the save ends with the aborting byte, without an exception.
    for (const Int64 room : {Int64(10), Int64(400)}) {
      TPageRecord record(100, 100, PageLossless);
      TShortStream out(room);
      if (kind == TKind::Ps)
        SavePs(out, *photo, record.Params, record.Progress);
      else
        SavePdf(out, *photo, record.Params, record.Progress);
      EXPECT_EQ(record.Aborting, 1);
    }
  }
}
