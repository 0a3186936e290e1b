/*
 * Gives the PNG tests an independent libpng decode into TReferenceImage, zlib-based builders for
 * hand-made files, a chunk walker that also checks each CRC, reference gamma tables, and wrappers
 * that load and save the graphic class through an in-memory TStringStream. A typical test builds
 * bytes with MakePng or reads a suite file with ReadFileBytes. It passes the bytes to LoadPng and
 * compares the result with what DecodeWithLibpng and ReferenceGamma give for the same bytes.
 * libpng errors are turned into C++ exceptions only after the longjmp has returned out of
 * DecodeShim.
 */
#include "tests/kits/png/PngTestSupport.h"

#include <png.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/TestSupport.h"

namespace {

// Read cursor over the caller's bytes: Bytes is not owned and must outlive the decode, and
// Position counts the bytes already handed to libpng.
struct TMemoryReader {
  const std::string* Bytes;
  std::size_t Position = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* r = static_cast<TMemoryReader*>(png_get_io_ptr(png));
  // A read past the end goes through png_error to the error callback, which longjmps back to
  // DecodeShim's setjmp instead of returning here.
  if (r->Position + length > r->Bytes->size()) png_error(png, "read past the end");
  std::memcpy(out, r->Bytes->data() + r->Position, length);
  r->Position += length;
}

// libpng reports failures by longjmp; this C-style shim keeps them out of C++ frames.
bool DecodeShim(const std::string& bytes, bool transparencyAsAlpha, TReferenceImage& image, char* message) {
  // The error callback copies libpng's text into the 256-byte message buffer, which matches the
  // array in DecodeWithLibpng, and then longjmps; warnings are dropped.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, message,
                                           [](png_structp p, png_const_charp text) {
                                             std::snprintf(static_cast<char*>(png_get_error_ptr(p)), 256, "%s", text);
                                             png_longjmp(p, 1);
                                           },
                                           [](png_structp, png_const_charp) {});
  png_infop info = png_create_info_struct(png);
  TMemoryReader reader{&bytes};
  std::vector<png_bytep> rows;
  // setjmp returns nonzero only when an error longjmps back; both structs are then destroyed and
  // false tells the caller to throw.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, ReadFromMemory);
  png_read_info(png, info);
  image.Width = int(png_get_image_width(png, info));
  image.Height = int(png_get_image_height(png, info));
  image.BitDepth = png_get_bit_depth(png, info);
  image.ColorType = png_get_color_type(png, info);
  image.Interlace = png_get_interlace_type(png, info);
  png_fixed_point gamma = 0;
  // Gamma is set only when a gAMA chunk is present, so a file without one keeps 0, which
  // ReferenceGamma treats as the identity map.
  if (png_get_gAMA_fixed(png, info, &gamma)) image.Gamma = std::uint32_t(gamma);
  // The transformations must all be requested before png_read_update_info; tRNS becomes an alpha
  // channel only on request, so by default a tRNS colour stays an ordinary pixel value.
  if (transparencyAsAlpha && png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  png_set_strip_16(png);
  if (image.ColorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (image.ColorType == PNG_COLOR_TYPE_GRAY && image.BitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  // With interlace handling on, png_read_image fills every row at its final place, so interlaced
  // files compare row for row with plain ones.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Channels is read after the update, so it reflects the transformations: a palette file gives 3
  // channels, or 4 when tRNS is turned into alpha.
  image.Channels = png_get_channels(png, info);
  image.Pixels.assign(std::size_t(image.Width) * image.Height * image.Channels, 0);
  rows.resize(std::size_t(image.Height));
  // Each row pointer points into Pixels at y * Width * Channels, so libpng writes straight into
  // the layout that TReferenceImage::At reads.
  for (int y = 0; y < image.Height; ++y) rows[std::size_t(y)] = &image.Pixels[std::size_t(y) * image.Width * image.Channels];
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

TReferenceImage DecodeWithLibpng(const std::string& bytes, bool transparencyAsAlpha) {
  TReferenceImage image;
  char message[256] = "";
  if (!DecodeShim(bytes, transparencyAsAlpha, image, message)) throw std::runtime_error(std::string("libpng: ") + message);
  return image;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string PngSuiteFile(const std::string& name) { return TestDataDir() + "/pngsuite/" + name; }

std::string PngSignature() { return std::string("\x89PNG\r\n\x1a\n", 8); }

std::string BigEndian32(std::uint32_t v) {
  // Most significant byte first, as PNG stores it: 0x0000000D gives the bytes 00 00 00 0D.
  return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string FramedChunk(const std::string& name, const std::string& data) {
  std::string typeAndData = name + data;
  // The CRC covers the chunk type and data but not the length field, as PNG defines it.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()), uInt(typeAndData.size()));
  return BigEndian32(std::uint32_t(data.size())) + typeAndData + BigEndian32(std::uint32_t(crc));
}

std::string IhdrData(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType, int interlace) {
  // Compression and filter method are both written as 0; interlace is the last of the five
  // trailing bytes.
  return BigEndian32(width) + BigEndian32(height) + std::string{char(bitDepth), char(colorType), 0, 0, char(interlace)};
}

std::string Deflated(const std::string& data) {
  // compressBound gives the worst-case output size; compress2 then lowers size to the bytes it
  // actually wrote, and resize trims the rest.
  uLongf size = compressBound(uLong(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            uLong(data.size()), 9);
  out.resize(size);
  return out;
}

std::string MakePng(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType, const std::string& rows,
                    const std::string& extraChunks) {
  return PngSignature() + FramedChunk("IHDR", IhdrData(width, height, bitDepth, colorType)) + extraChunks +
         FramedChunk("IDAT", Deflated(rows)) + FramedChunk("IEND", "");
}

std::vector<TParsedChunk> ParseChunks(const std::string& bytes) {
  std::vector<TParsedChunk> chunks;
  // Starts after the 8-byte signature; each chunk takes 12 bytes of length, type and CRC plus its
  // data, so an IEND takes exactly 12 bytes.
  std::size_t p = 8;
  while (p + 12 <= bytes.size()) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + p);
    const std::uint32_t length = std::uint32_t(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
    // A chunk whose declared length runs past the end stops the walk, so truncated files yield
    // only their complete chunks.
    if (p + 12 + length > bytes.size()) break;
    TParsedChunk c;
    c.Name = bytes.substr(p + 4, 4);
    c.Data = bytes.substr(p + 8, length);
    const std::string typeAndData = bytes.substr(p + 4, 4 + length);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()), uInt(typeAndData.size()));
    // CrcOk records whether the stored CRC matches the one recomputed over type and data; a chunk
    // with a bad CRC is still listed.
    c.CrcOk = bytes.substr(p + 8 + length, 4) == BigEndian32(std::uint32_t(crc));
    chunks.push_back(c);
    p += 12 + length;
  }
  return chunks;
}

std::vector<std::string> ChunkNames(const std::string& bytes) {
  std::vector<std::string> names;
  for (const TParsedChunk& c : ParseChunks(bytes)) names.push_back(c.Name);
  return names;
}

std::string InflatedImageData(const std::string& bytes) {
  std::string joined;
  for (const TParsedChunk& c : ParseChunks(bytes)) {
    if (c.Name == "IDAT") joined += c.Data;
  }
  z_stream z{};
  inflateInit(&z);
  std::string out;
  char buffer[65536];
  z.next_in = reinterpret_cast<Bytef*>(joined.data());
  z.avail_in = uInt(joined.size());
  int result = Z_OK;
  // Inflates into 64 KiB pieces until inflate stops returning Z_OK; anything but Z_STREAM_END,
  // including input that runs out early, ends in the exception below.
  while (result == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    result = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  inflateEnd(&z);
  if (result != Z_STREAM_END) throw std::runtime_error("image data does not inflate");
  return out;
}

void LoadPng(TMXPNGObj& image, const std::string& bytes) {
  TStringStream stream(bytes);
  image.LoadFromStream(stream);
}

std::string SavePng(const TMXPNGObj& image) {
  TStringStream stream;
  image.SaveToStream(stream);
  return stream.DataString();
}

std::vector<std::string> ListChunkNames(const TMXPNGObj& image) {
  std::vector<std::string> names;
  for (int i = 0; i < image.Chunks().Count(); ++i) names.push_back(image.Chunks().Item(i)->Name());
  return names;
}

TReferenceGamma ReferenceGamma(std::uint32_t value) {
  TReferenceGamma g;
  // Both tables start as the identity, which is returned unchanged for value 0, the file without
  // gAMA.
  for (int i = 0; i < 256; ++i) g.Map[std::size_t(i)] = g.Inverse[std::size_t(i)] = std::uint8_t(i);
  if (value == 0) return g;
  // For example, value 100000 gives exponent 1 / 2.2 ≈ 0.4545, so i = 128 maps to round(255 *
  // 0.502^0.4545) = 186; value 45455 gives an exponent of about 1, close to the identity.
  const long double exponent = 1.0L / (value / 100000.0L * 2.2L);
  for (int i = 0; i < 256; ++i) {
    const long double v = 255.0L * std::pow(i / 255.0L, exponent);
    const auto m = std::uint8_t(std::nearbyintl(v));
    g.Map[std::size_t(i)] = m;
    // When several i round to the same m, the largest i wins in Inverse; any m that no i reaches
    // keeps its identity value.
    g.Inverse[m] = std::uint8_t(i);
  }
  return g;
}

bool PngcheckAccepts(const std::string& path, std::string& report) {
  // The path is wrapped in single quotes and stderr is merged into the report; acceptance means
  // pngcheck exited with status 0.
  const std::string command = "pngcheck -v '" + path + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[512];
  report.clear();
  while (std::fgets(buffer, sizeof buffer, pipe)) report += buffer;
  return pclose(pipe) == 0;
}
