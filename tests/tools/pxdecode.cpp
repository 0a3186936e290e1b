// pxdecode IN [OUT.png]: loads IN through the IO component's LoadFromFile, prints
// "WIDTHxHEIGHT PIXELFORMAT aborting=N", and with OUT writes what was loaded as an 8-bit RGB
// PNG (RGBA when the bitmap has an alpha channel), other pixel formats converted to RGB as the
// engine converts them. Without OUT it only loads, so it can be timed.
// pxdecode IN -o OUT.EXT: loads IN, then saves it through the IO component's SaveToFile, the
// format chosen by OUT's extension as the program chooses it, and adds " saved=1" to the line
// (" saved=0" when the save set the aborting flag or raised).
// pxdecode --help (or -h): prints the usage and exits 0.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/EngineStartup.h"
#include "engine/io/CoreMK.h"

namespace {

// libpng leaves by longjmp on an error; this function holds nothing with a destructor.
bool WritePngRows(std::FILE* file, png_uint_32 width, png_uint_32 height, bool alpha, png_bytepp rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WritePicture(TMXORVBitmap& loaded, const char* path) {
  TMXORVBitmap rgb;
  rgb.Assign(&loaded);
  rgb.SetPixelFormat(ie24RGB);
  const Integer width = rgb.Width(), height = rgb.Height();
  TMXORVBitmap* alpha = loaded.AlphaChannel();
  const int channels = alpha ? 4 : 3;
  std::vector<Byte> pixels(std::size_t(width) * std::size_t(height) * std::size_t(channels));
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (Integer y = 0; y < height; ++y) {
    Byte* out = &pixels[std::size_t(y) * std::size_t(width) * std::size_t(channels)];
    rows[std::size_t(y)] = out;
    const TRGB* in = reinterpret_cast<const TRGB*>(rgb.Scanline(y));
    const Byte* a = alpha ? alpha->Scanline(y) : nullptr;
    for (Integer x = 0; x < width; ++x, out += channels) {
      out[0] = in[x].r;
      out[1] = in[x].g;
      out[2] = in[x].b;
      if (a) out[3] = a[x];
    }
  }
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const bool ok = width > 0 && height > 0 && WritePngRows(file, png_uint_32(width), png_uint_32(height), alpha, rows.data());
  return std::fclose(file) == 0 && ok;
}

// Saves through SaveToFile; true when it ended without the aborting flag.
bool SaveThroughEngine(TMxOrvkCoreMK& Io, const char* Path) {
  try {
    Io.SaveToFile(Path);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pxdecode: %s\n", e.what());
    return false;
  }
  return Io.Aborting() == 0;
}

constexpr const char* Usage =
    "usage: pxdecode IN [OUT.png]\n"
    "       pxdecode IN -o OUT.EXT\n"
    "Loads IN through the engine and prints WIDTHxHEIGHT PIXELFORMAT aborting=N; with OUT.png,\n"
    "writes what was loaded as an 8-bit RGB(A) PNG; with -o, saves it as OUT.EXT's format and\n"
    "adds saved=1 or saved=0.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(Usage, stdout);
    return 0;
  }
  const bool save = argc == 4 && std::strcmp(argv[2], "-o") == 0;
  if (argc < 2 || argc > 4 || (argc == 4 && !save)) {
    std::fputs(Usage, stderr);
    return 2;
  }
  InitializeEngine();
  try {
    TMxOrvkCoreMK io(nullptr);
    io.LoadFromFile(argv[1]);
    TMXORVBitmap& bitmap = *io.Bitmap();
    std::printf("%dx%d %s aborting=%d", bitmap.Width(), bitmap.Height(), PixelFormatName(bitmap.PixelFormat()),
                int(io.Aborting()));
    if (save) std::printf(" saved=%d", SaveThroughEngine(io, argv[3]) ? 1 : 0);
    std::printf("\n");
    if (argc == 3 && !WritePicture(bitmap, argv[2])) {
      std::fprintf(stderr, "pxdecode: cannot write %s\n", argv[2]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pxdecode: %s\n", e.what());
    return 1;
  }
  return 0;
}
