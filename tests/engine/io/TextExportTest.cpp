// The IO component's text export, read back by the tools it is written for: Pascal source
// compiled by Free Pascal and C lines compiled inside an array initializer by gcc, each program
// printing the bytes it holds; Base64 through base64 -d; the character picture of a small
// picture; the exact text of three bytes; names no identifier can hold; an encoding that fails,
// a character picture of a target that has no 24-bit picture, and a picture without pixels.
// Then the log's lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/LogFile.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/PixelFormat.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "tests/engine/support/CodecReference.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Text(const std::string& Path) {
  const std::vector<Byte> bytes = ReadFileBytes(Path);
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < Text.size()) {
    const std::size_t end = Text.find('\n', from);
    lines.push_back(Text.substr(from, end - from));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return lines;
}

std::string HexOf(const std::vector<Byte>& Bytes) {
  std::string hex;
  char two[3];
  for (Byte b : Bytes) {
    std::snprintf(two, sizeof two, "%02X", b);
    hex += two;
  }
  return hex;
}

// A component holding a 24-bit picture of Width x Height, and the PNG bytes it encodes to.
struct TRig {
  TMxOrvkCoreMK Io{nullptr};
  explicit TRig(Integer Width = 23, Integer Height = 17) { FillTestPicture(*Io.Bitmap(), Width, Height); }
  std::vector<Byte> Png() {
    TMemoryStream out;
    Io.SaveToStream(out, ioPNG);
    return std::vector<Byte>(out.Memory(), out.Memory() + out.Size());
  }
};

// A registered format whose writer writes the bytes of Output, or sets Aborting after them.
constexpr TMXORVFileType FixedType = 201;
std::vector<Byte> Output;
bool FailWrite = false;

struct TFixedFormat {
  TFixedFormat() {
    TMXORVFileFormatInfo row;
    row.FileType = FixedType;
    row.FullName = "fixed bytes";
    row.Extensions = "FXB";
    row.WriteFunction = [](TStream& Stream, TMXORVBitmap*, TIOParamsVals&, TMXORVProgressRec& Progress) {
      if (!Output.empty()) Stream.WriteBuffer(Output.data(), Int64(Output.size()));
      if (FailWrite) Progress.SetAborting();
    };
    RegisterFileFormat(row);
  }
  ~TFixedFormat() {
    UnregisterFileFormat(FixedType);
    Output.clear();
    FailWrite = false;
  }
};

}  // namespace

// Free Pascal compiles every file, whatever its name, and prints back the bytes.
TEST(TextExport, PascalSourceCompilesWithFreePascal) {
  TempDir dir;
  TRig rig;
  const std::vector<Byte> png = rig.Png();
  ASSERT_GT(png.size(), 200u);
  struct TCase {
    const char* File;
    const char* Identifier;
  };
  // A plain name, blanks and dashes, a second dot, a leading digit, a folder with a dot and a
  // name in UTF-8.
  const std::vector<TCase> cases = {{"logo.pas", "logo_pas"},
                                    {"my-logo v2.inc.pas", "my_logo_v2_inc_pas"},
                                    {"2x.inc", "_x_inc"},
                                    {"sub.d/\xC3\xBC.pas", "___pas"}};
  CreateDir(dir.File("sub.d"));
  std::string program = "program check;\n";
  for (const TCase& c : cases) {
    rig.Io.SaveToText(dir.File(c.File), ioPNG, 0);
    EXPECT_EQ(rig.Io.Params().FileName, dir.File(c.File));
    program += std::string("{$I '") + dir.File(c.File) + "'}\n";
  }
  program += "var i : integer;\nbegin\n";
  for (const TCase& c : cases) {
    const std::string id = c.Identifier;
    program += "  for i := 0 to " + id + "_Size - 1 do write(HexStr(" + id + "[i], 2));\n  writeln;\n";
  }
  program += "end.\n";
  WriteFileBytes(dir.File("check.pas"), std::vector<Byte>(program.begin(), program.end()));
  std::string log;
  ASSERT_EQ(RunProgram({"fpc", "-v0", "-FE" + dir.Path(), dir.File("check.pas")}, &log), 0) << log;
  std::string output;
  ASSERT_EQ(RunProgram({dir.File("check")}, &output), 0);
  std::string expected;
  for (std::size_t i = 0; i < cases.size(); ++i) expected += HexOf(png) + "\n";
  EXPECT_EQ(output, expected);

  // The line layout: the header, lines of 18 bytes indented by four blanks, the rest and ");".
  const std::vector<std::string> lines = Lines(Text(dir.File("logo.pas")));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "const");
  EXPECT_EQ(lines[1], "  logo_pas_Size = " + std::to_string(png.size()) + ";");
  EXPECT_EQ(lines[2], "  logo_pas : array [0..logo_pas_Size-1] of byte = (");
  for (std::size_t i = 3; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 4u + 18 * 4) << lines[i];
  EXPECT_EQ(lines.back().substr(lines.back().size() - 2), ");");
}

// The lines hold a C array's elements after a comment, without the brackets, which the
// includer writes; gcc compiles them and the program prints the bytes back.
TEST(TextExport, CLinesCompileInsideAnArrayInitializer) {
  TempDir dir;
  TRig rig;
  const std::vector<Byte> png = rig.Png();
  rig.Io.SaveToText(dir.File("data.h"), ioPNG, 1);
  const std::string program =
      "#include <stdio.h>\n"
      "static const unsigned char data[] = {\n"
      "#include \"data.h\"\n"
      "};\n"
      "int main(void) {\n"
      "  for (size_t i = 0; i < sizeof data; ++i) printf(\"%02X\", data[i]);\n"
      "  printf(\"\\n\");\n"
      "  return 0;\n"
      "}\n";
  WriteFileBytes(dir.File("check.c"), std::vector<Byte>(program.begin(), program.end()));
  std::string log;
  ASSERT_EQ(RunProgram({"gcc", "-Wall", "-Werror", "-o", dir.File("check"), dir.File("check.c")}, &log), 0) << log;
  std::string output;
  ASSERT_EQ(RunProgram({dir.File("check")}, &output), 0);
  EXPECT_EQ(output, HexOf(png) + "\n");

  const std::vector<std::string> lines = Lines(Text(dir.File("data.h")));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "// Size=" + std::to_string(png.size()));
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 15u * 5) << lines[i];
}

TEST(TextExport, Base64DecodesToTheEncodedPicture) {
  TempDir dir;
  TRig rig;
  const std::vector<Byte> png = rig.Png();
  rig.Io.SaveToText(dir.File("png.b64"), ioPNG, 2);
  const std::vector<std::string> lines = Lines(Text(dir.File("png.b64")));
  ASSERT_GE(lines.size(), 2u);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 76u);
  std::string decoded;
  ASSERT_EQ(RunProgram({"base64", "-d", dir.File("png.b64")}, &decoded), 0);
  EXPECT_EQ(decoded, std::string(png.begin(), png.end()));
}

// Three bytes: two in the buffer, the last line the rest, the third byte and the end.
TEST(TextExport, ThreeBytesExactly) {
  TFixedFormat format;
  Output = {0x01, 0xAB, 0xFF};
  TempDir dir;
  TRig rig(2, 2);
  rig.Io.SaveToText(dir.File("t.pas"), FixedType, 0);
  EXPECT_EQ(Text(dir.File("t.pas")),
            "const\n"
            "  t_pas_Size = 3;\n"
            "  t_pas : array [0..t_pas_Size-1] of byte = (\n"
            "    $01,$AB,$FF);\n");
  rig.Io.SaveToText(dir.File("t.h"), FixedType, 1);
  EXPECT_EQ(Text(dir.File("t.h")), "// Size=3\n0x01,0xAB,0xFF\n");
  // One byte: nothing before the last.
  Output = {0x7E};
  rig.Io.SaveToText(dir.File("one.pas"), FixedType, 0);
  EXPECT_EQ(Lines(Text(dir.File("one.pas"))).back(), "    $7E);");
}

// An encoding that fails or gives nothing writes no file (an old one stays) and leaves Aborting.
TEST(TextExport, AFailedEncodingWritesNoFile) {
  TFixedFormat format;
  TempDir dir;
  struct TCase {
    const char* Name;
    TMXORVFileType Type;
    std::vector<Byte> Bytes;
    bool Fail;
  };
  const std::vector<TCase> cases = {{"no bytes", FixedType, {}, false},
                                    {"a writer that gives up", FixedType, {1, 2, 3}, true},
                                    {"a type without a writer", 222, {}, false}};
  for (const TCase& c : cases) {
    for (Integer mode : {0, 1, 2}) {
      SCOPED_TRACE(std::string(c.Name) + ", mode " + std::to_string(mode));
      Output = c.Bytes;
      FailWrite = c.Fail;
      const std::string path = dir.File("old.txt");
      WriteFileBytes(path, {'o', 'l', 'd'});
      TRig rig(3, 3);
      rig.Io.Params().FileName = "before";
      rig.Io.SaveToText(path, c.Type, mode);
      EXPECT_EQ(rig.Io.Aborting(), 1);
      EXPECT_EQ(Text(path), "old");
      EXPECT_EQ(rig.Io.Params().FileName, "before");
    }
  }
}

// One character a pixel, rows from the top; grey levels step through the ramp, white is blank.
TEST(TextExport, CharacterPictureOfASmallPicture) {
  TempDir dir;
  TMxOrvkCoreMK io(nullptr);
  const std::vector<Byte> levels = {0, 28, 29, 57, 85, 128, 150, 170, 200, 254, 255};
  io.Bitmap()->Allocate(Integer(levels.size()), 2, ie24RGB);
  for (Integer x = 0; x < Integer(levels.size()); ++x) {
    Byte* top = io.Bitmap()->Scanline(0) + 3 * x;
    top[0] = top[1] = top[2] = levels[std::size_t(x)];
    // The second row: pure red, green and blue by their weights 21, 71 and 8, then black.
    Byte* bottom = io.Bitmap()->Scanline(1) + 3 * x;
    bottom[0] = bottom[1] = bottom[2] = 0;
    if (x < 3) bottom[2 - x] = 255;
  }
  io.SaveToText(dir.File("pic.txt"), ioUnknown, 3);
  EXPECT_EQ(Text(dir.File("pic.txt")),
            "WW@#*+:.,  \n"
            "@.WWWWWWWWW\n");
  EXPECT_EQ(io.Params().FileName, dir.File("pic.txt"));
}

// Mode 3 of a picture that is not 24-bit, or of none, writes no file (an old one stays) and
// leaves Aborting; a character picture drawn after that clears it.
TEST(TextExport, NoCharacterPictureOfAnotherFormatOrOfNone) {
  TempDir dir;
  const std::string path = dir.File("old.txt");
  TMXORVBitmap grey(4, 4, ie8g), colour(2, 1, ie24RGB);
  colour.Fill(0);
  const struct {
    const char* Name;
    TMXORVBitmap* Picture;
  } cases[] = {{"a grey picture", &grey}, {"no picture", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFileBytes(path, {'o', 'l', 'd'});
    TMxOrvkCoreMK io(nullptr);
    io.UseBitmap(c.Picture);
    io.Params().FileName = "before";
    io.SaveToText(path, ioUnknown, 3);
    EXPECT_EQ(io.Aborting(), 1);
    EXPECT_EQ(Text(path), "old");
    EXPECT_EQ(io.Params().FileName, "before");

    io.UseBitmap(&colour);
    io.SaveToText(path, ioUnknown, 3);
    EXPECT_EQ(io.Aborting(), 0);
    EXPECT_EQ(Text(path), "WW\n");
  }
}

// A picture without pixels (one freed, of any format) writes nothing in any mode, whatever the
// format would encode: an old file stays, Aborting is set and FileName is kept.
TEST(TextExport, APictureWithoutPixelsWritesNothing) {
  TempDir dir;
  const std::string path = dir.File("old.txt");
  for (const TMXORVPixelFormat format : {ie24RGB, ie8g, ie1g, ieRGB48}) {
    TMXORVBitmap picture(4, 4, format);
    picture.FreeImage(true);
    for (const TMXORVFileType type : {ioBMP, ioPNG, ioJPEG}) {
      for (const Integer mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(std::string(PixelFormatName(format)) + ", type " + std::to_string(type) + ", mode " + std::to_string(mode));
        WriteFileBytes(path, {'o', 'l', 'd'});
        TMxOrvkCoreMK io(nullptr);
        io.UseBitmap(&picture);
        io.Params().FileName = "before";
        io.SaveToText(path, type, mode);
        EXPECT_EQ(io.Aborting(), 1);
        EXPECT_EQ(Text(path), "old");
        EXPECT_EQ(io.Params().FileName, "before");
      }
    }
  }
}

TEST(TextExport, AFileThatCannotBeMadeRaises) {
  TRig rig(3, 3);
  EXPECT_THROW(rig.Io.SaveToText("/nonexistent-folder/x.pas", ioPNG, 0), Exception);
}

// Date, blank, time, " : ", the message; appended line by line and on disk at once, the file
// made when it is not there. Without a name nothing is written.
TEST(LogFile, LinesAreAppendedAndWrittenThrough) {
  TempDir dir;
  const std::string path = dir.File("engine.log");
  AppendToLogFile("not logged");
  SetLogFileName(path);
  AppendToLogFile("first");
  const std::string once = Text(path);
  AppendToLogFile("second : message");
  const std::vector<std::string> lines = Lines(Text(path));
  SetLogFileName("");
  AppendToLogFile("not logged either");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(once, lines[0] + "\n");
  for (std::size_t i = 0; i < 2; ++i) {
    int y, mo, d, h, mi, s;
    char message[64] = {};
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "%4d-%2d-%2d %2d:%2d:%2d : %63[^\n]", &y, &mo, &d, &h, &mi, &s, message), 7)
        << lines[i];
    EXPECT_EQ(lines[i].substr(19, 3), " : ");
    EXPECT_EQ(std::string(message), i == 0 ? "first" : "second : message");
  }
  EXPECT_EQ(Lines(Text(path)).size(), 2u);
  SetLogFileName(dir.File("no-folder/engine.log"));
  EXPECT_THROW(AppendToLogFile("lost"), Exception);
  SetLogFileName("");
}
