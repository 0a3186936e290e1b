// The IO component's text export: an encoded picture as Pascal or C source or Base64 lines, or
// the picture itself drawn in characters.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/base/Definitions.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/Encoders.h"
#include "engine/io/CoreMK.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ReplacingFileStream.h"

namespace {

// Darkest first; white (index 9) takes the last character, a blank.
constexpr char Ramp[] = "W@#*+:., ";
constexpr Integer LastRampIndex = sizeof Ramp - 2;
// A source line is written once its text passes this length.
constexpr std::size_t LineLimit = 70;

void WriteText(TStream& File, const std::string& Text) { File.WriteBuffer(Text.data(), Int64(Text.size())); }

std::string Hex(Byte Value) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", Value);
  return text;
}

// The file's base name with its first "." made "_", and every character an identifier cannot
// hold (a leading digit too) made "_", so any name gives source that compiles.
std::string IdentifierOf(const std::string& Name) {
  std::string id = ExtractFileName(Name);
  if (const std::size_t dot = id.find('.'); dot != std::string::npos) id[dot] = '_';
  for (std::size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !(digit && i > 0)) id[i] = '_';
  }
  return id.empty() ? "_" : id;
}

// All bytes but the last, each as Prefix, two hex digits and ",", in lines of Indent and the
// buffer each time it passes LineLimit; the rest of the buffer is returned.
std::string WriteLeadingBytes(TStream& File, const std::string& Bytes, const char* Prefix, const char* Indent) {
  std::string buffer;
  for (std::size_t i = 0; i + 1 < Bytes.size(); ++i) {
    buffer += Prefix + Hex(Byte(Bytes[i])) + ",";
    if (buffer.size() > LineLimit) {
      WriteText(File, Indent + buffer + "\n");
      buffer.clear();
    }
  }
  return buffer;
}

void WritePascal(TStream& File, const std::string& Name, const std::string& Bytes) {
  const std::string id = IdentifierOf(Name);
  WriteText(File, "const\n");
  WriteText(File, "  " + id + "_Size = " + std::to_string(Bytes.size()) + ";\n");
  WriteText(File, "  " + id + " : array [0.." + id + "_Size-1] of byte = (\n");
  const std::string rest = WriteLeadingBytes(File, Bytes, "$", "    ");
  WriteText(File, "    " + rest + "$" + Hex(Byte(Bytes.back())) + ");\n");
}

// The lines go inside an array initializer the includer writes around them.
void WriteC(TStream& File, const std::string& Bytes) {
  WriteText(File, "// Size=" + std::to_string(Bytes.size()) + "\n");
  const std::string rest = WriteLeadingBytes(File, Bytes, "0x", "");
  WriteText(File, rest + "0x" + Hex(Byte(Bytes.back())) + "\n");
}

void WritePicture(TStream& File, TMXORVBitmap& Bitmap) {
  std::string line;
  for (Integer y = 0; y < Bitmap.Height(); ++y) {
    const Byte* p = Bitmap.Scanline(y);
    line.clear();
    for (Integer x = 0; x < Bitmap.Width(); ++x, p += 3) {
      const Integer grey = (p[2] * GrayWeightRed + p[1] * GrayWeightGreen + p[0] * GrayWeightBlue) / 100;
      line += Ramp[std::min<Integer>(grey * 9 / 255, LastRampIndex)];
    }
    line += '\n';
    WriteText(File, line);
  }
}

}  // namespace

void TMxOrvkCoreMK::SaveToText(const std::string& Name, TMXORVFileType FileType, Integer Mode) {
  if (Mode < 0 || Mode > 3) return;
  // The picture is read on this thread: a worker may be writing it.
  WaitForIOThreads(false);
  // Without pixels (no picture, or a freed one of any format) no mode has anything to write: an
  // existing file stays as it was.
  if (!BitmapReady() || bitmap_->IsEmpty()) {
    aborting_ = 1;
    return;
  }
  if (Mode == 3) {
    // Only a 24-bit picture is drawn; for any other an existing file stays as it was.
    if (!BitmapReady({ie24RGB})) {
      aborting_ = 1;
      return;
    }
    aborting_ = 0;
    TReplacingFileStream file(Name);
    WritePicture(file, *bitmap_);
    file.Commit();
    params_->FileName = Name;
    return;
  }
  TMemoryStream encoded;
  SaveToStream(encoded, FileType);
  // A save handed to a worker thread writes into the stream here: wait for it.
  if (!InIOThread()) WaitForIOThreads(false);
  if (aborting_ || encoded.Size() == 0) {
    aborting_ = 1;
    return;
  }
  std::string bytes(std::size_t(encoded.Size()), '\0');
  encoded.SetPosition(0);
  encoded.ReadBuffer(bytes.data(), Int64(bytes.size()));
  TReplacingFileStream file(Name);
  if (Mode == 0) {
    WritePascal(file, Name, bytes);
  } else if (Mode == 1) {
    WriteC(file, bytes);
  } else {
    encoded.SetPosition(0);
    WriteStreamAsBase64(encoded, file, 76);
  }
  file.Commit();
  params_->FileName = Name;
}
