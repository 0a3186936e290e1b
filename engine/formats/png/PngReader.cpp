// libpng reports errors by longjmp. Every libpng call runs inside one of the small C-style
// functions below (PngReadInfo, PngReadRow, PngReadEnd), whose frames hold nothing with a
// destructor; the C++ code around them sees only their answers.
#include "engine/formats/png/PngReader.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/BitUtils.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/formats/RowsNotReached.h"
#include "platform/graphics/ReaderLimits.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/SizeArith.h"

namespace {

constexpr std::size_t PngBufferSize = 65536;

// The stream is read through a buffer: libpng asks for many small pieces (chunk headers and
// CRCs between the image data). The reader follows the chunk structure as libpng reads it, so
// that a chunk claiming more bytes than the stream holds is refused before libpng allocates
// room for it; image data, which libpng reads in small pieces, are handed on as far as they go.
struct TPngRead {
  png_structp Png;
  png_infop Info;
  TStream* Stream;
  TAbortingByte* Aborting;
  Byte* Buffer;
  std::size_t Filled;
  std::size_t Next;
  Int64 Available;   // bytes of the stream from where the read began
  Int64 Delivered;   // bytes handed to libpng so far
  Int64 NextHeader;  // where the next chunk header begins
};

struct TPngHeader {
  png_uint_32 Width;
  png_uint_32 Height;
  int BitDepth;
  int ColorType;
  int Interlace;
  int Passes;
  int Channels;
  png_size_t RowBytes;
  Int64 StoredBytes;  // the image data before compression, filter bytes included
  bool Native;
  bool HasBackground;
  png_color_16 Background;
  png_textp Text;
  int TextCount;
  png_colorp Palette;
  int PaletteCount;
  png_uint_32 XPixelsPerMeter;
  png_uint_32 YPixelsPerMeter;
};

void PngReadErrorProc(png_structp Png, png_const_charp) {
  TPngRead* read = static_cast<TPngRead*>(png_get_error_ptr(Png));
  if (read->Aborting) *read->Aborting = 1;
  longjmp(png_jmpbuf(Png), 1);
}

void PngReadWarningProc(png_structp, png_const_charp) {}

// A stream that ends early, or fails, is a damaged file.
void PngReadDataProc(png_structp Png, png_bytep Data, png_size_t Length) {
  TPngRead* read = static_cast<TPngRead*>(png_get_io_ptr(Png));
  const bool header = read->Delivered == read->NextHeader && Length == 8;
  png_bytep start = Data;
  read->Delivered += Int64(Length);
  while (Length > 0) {
    if (read->Next == read->Filled) {
      Int64 got;
      try {
        got = read->Stream->Read(read->Buffer, Int64(PngBufferSize));
      } catch (...) {
        got = 0;
      }
      read->Filled = got > 0 ? std::size_t(got) : 0;
      read->Next = 0;
      if (read->Filled == 0) png_error(Png, "Read error");
    }
    const std::size_t n = std::min(Length, read->Filled - read->Next);
    std::memcpy(Data, read->Buffer + read->Next, n);
    read->Next += n;
    Data += n;
    Length -= n;
  }
  if (header) {
    Int64 length = Int64(png_get_uint_32(start));
    const Int64 left = std::max<Int64>(read->Available - read->Delivered, 0);
    if (length + 4 > left) {
      // A cut image-data chunk is handed on as holding the bytes that are there: libpng takes
      // its data in small pieces, decodes the rows they hold and stops at the missing CRC.
      if (std::memcmp(start + 4, "IDAT", 4) != 0) png_error(Png, "Chunk longer than the data");
      length = left;
      png_save_uint_32(start, png_uint_32(length));
    }
    read->NextHeader = read->Delivered + length + 4;
  }
}

// Reads the chunks before the image data and sets the transformations. NativeAllowed keeps
// 8- and 16-bit gray and palette images in their own format.
bool PngReadInfo(TPngRead* Read, TPngHeader* H, bool NativeAllowed) {
  png_structp png = Read->Png;
  png_infop info = Read->Info;
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, Read, PngReadDataProc);
  png_set_user_limits(png, MaxReaderSide, MaxReaderSide);
  png_set_chunk_cache_max(png, 1000);
  png_set_chunk_malloc_max(png, 8000000);
  png_read_info(png, info);
  int compression, filter;
  png_get_IHDR(png, info, &H->Width, &H->Height, &H->BitDepth, &H->ColorType, &H->Interlace, &compression, &filter);
  // The rows as stored, before the transformations below (interlaced images hold a few more).
  H->StoredBytes = SizeMul(Int64(png_get_rowbytes(png, info)) + 1, H->Height);
  H->TextCount = png_get_text(png, info, &H->Text, nullptr);
  png_color_16p background;
  H->HasBackground = png_get_bKGD(png, info, &background) != 0;
  if (H->HasBackground) H->Background = *background;
  H->PaletteCount = 0;
  if (png_get_PLTE(png, info, &H->Palette, &H->PaletteCount) == 0) H->PaletteCount = 0;
  H->XPixelsPerMeter = png_get_x_pixels_per_meter(png, info);
  H->YPixelsPerMeter = png_get_y_pixels_per_meter(png, info);

  const int depth = H->BitDepth, type = H->ColorType;
  const bool gray = type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA;
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  H->Native = NativeAllowed && (depth == 8 || depth == 16) && (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_PALETTE);
  if (H->Native) {
    if (depth == 16) png_set_swap(png);
  } else {
    // Palette images of every depth become colours, and low-depth gray images with a
    // transparent level gain their alpha like the others; 1-bit gray without one stays packed.
    const bool expandGray = type == PNG_COLOR_TYPE_GRAY && (depth == 2 || depth == 4 || (depth == 1 && transparency));
    if (type == PNG_COLOR_TYPE_PALETTE || expandGray) png_set_expand(png);
    if (depth == 16) png_set_strip_16(png);
    if (depth == 2 || depth == 4) png_set_packing(png);
    if (gray && (depth > 1 || transparency)) png_set_gray_to_rgb(png);
    if (depth > 1 || type == PNG_COLOR_TYPE_PALETTE || transparency) png_set_bgr(png);
  }
  H->Passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  H->Channels = png_get_channels(png, info);
  H->RowBytes = png_get_rowbytes(png, info);
  return true;
}

bool PngReadRow(TPngRead* Read, png_bytep Row) {
  if (setjmp(png_jmpbuf(Read->Png))) return false;
  png_read_row(Read->Png, Row, nullptr);
  return true;
}

bool PngReadEnd(TPngRead* Read) {
  if (setjmp(png_jmpbuf(Read->Png))) return false;
  png_read_end(Read->Png, nullptr);
  return true;
}

// Owns libpng's structures and the read buffer for one read; the stream is left just behind
// what libpng took from it.
class TPngReadStructs {
 public:
  explicit TPngReadStructs(TPngRead& Read) : read_(Read), buffer_(new Byte[PngBufferSize]) {
    read_.Buffer = buffer_.get();
    read_.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read_, PngReadErrorProc, PngReadWarningProc);
    if (read_.Png) read_.Info = png_create_info_struct(read_.Png);
  }
  ~TPngReadStructs() {
    if (read_.Png) png_destroy_read_struct(&read_.Png, read_.Info ? &read_.Info : nullptr, nullptr);
    if (read_.Filled > read_.Next) {
      try {
        read_.Stream->Seek(-Int64(read_.Filled - read_.Next), soCurrent);
      } catch (...) {
        // A stream that cannot seek keeps its position.
      }
    }
  }
  TPngReadStructs(const TPngReadStructs&) = delete;
  TPngReadStructs& operator=(const TPngReadStructs&) = delete;

 private:
  TPngRead& read_;
  std::unique_ptr<Byte[]> buffer_;
};

Integer DpiOf(png_uint_32 PixelsPerMeter) { return Integer(Round(PixelsPerMeter / 100.0 * 2.54)); }

void FillParams(const TPngHeader& H, TIOParamsVals& Params) {
  Params.Width = Integer(H.Width);
  Params.Height = Integer(H.Height);
  Params.BitsPerSample = H.BitDepth;
  switch (H.ColorType) {
    case PNG_COLOR_TYPE_RGB:
      Params.SamplesPerPixel = 3;
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      Params.SamplesPerPixel = 2;
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      Params.SamplesPerPixel = 4;
      break;
    default:
      Params.SamplesPerPixel = 1;
      break;
  }
  const Integer dpiX = DpiOf(H.XPixelsPerMeter), dpiY = DpiOf(H.YPixelsPerMeter);
  Params.SetDpiX(dpiX == 0 ? DefaultDpiX : dpiX);
  Params.SetDpiY(dpiY == 0 ? DefaultDpiY : dpiY);
  Params.FreePalette();
  if (H.ColorType == PNG_COLOR_TYPE_PALETTE) {
    for (int i = 0; i < H.PaletteCount; ++i)
      Params.Palette.push_back(MakeRGB(H.Palette[i].red, H.Palette[i].green, H.Palette[i].blue));
  }
  Params.PngInterlaced = H.Interlace != PNG_INTERLACE_NONE;
  if (H.HasBackground) {
    const bool wide = H.BitDepth == 16;
    auto sample = [wide](png_uint_16 v) { return Byte(wide ? v >> 8 : v); };
    Params.PngBackground = MakeRGB(sample(H.Background.red), sample(H.Background.green), sample(H.Background.blue));
  }
  Params.PngTextKeys.Clear();
  Params.PngTextValues.Clear();
  for (int i = 0; i < H.TextCount; ++i) {
    const png_text& t = H.Text[i];
    if (t.compression > PNG_TEXT_COMPRESSION_zTXt) continue;  // iTXt
    // tEXt and zTXt texts are Latin-1.
    Params.PngTextKeys.Add(Latin1ToUTF8(t.key));
    Params.PngTextValues.Add(Latin1ToUTF8(t.text ? t.text : ""));
  }
}

// The format the header asks for and the bytes libpng then writes per row.
TMXORVPixelFormat ChooseFormat(const TPngHeader& H, png_size_t& RowBytes) {
  const png_size_t width = H.Width;
  if (H.Native) {
    if (H.ColorType == PNG_COLOR_TYPE_PALETTE) return RowBytes = width, ie8p;
    if (H.BitDepth == 8) return RowBytes = width, ie8g;
    return RowBytes = width * 2, ie16g;
  }
  if (H.Channels == 1 && H.BitDepth == 1) return RowBytes = (width + 7) / 8, ie1g;
  RowBytes = width * png_size_t(H.Channels == 4 ? 4 : 3);
  return ie24RGB;
}

// Where the rows stopped: the pass and its first row not read; Pass is the number of passes
// when every row was read.
struct TPngStop {
  int Pass;
  Integer Row;
};

// FirstRow is row 0 of the first pass, decoded before the bitmap had storage.
TPngStop ReadRows(TPngRead& Read, int Passes, const std::vector<Byte>& FirstRow, TMXORVBitmap& Bitmap,
                  TMXORVBitmap* Alpha, TMXORVProgressRec& Progress) {
  const Integer width = Bitmap.Width(), height = Bitmap.Height();
  std::vector<Byte> rgba(Alpha ? std::size_t(width) * 4 : 0);
  const double factor = 100.0 / (double(height) * Passes);
  Progress.RowCounter = 0;
  Progress.PercentPerRow = factor;
  for (int pass = 0; pass < Passes; ++pass) {
    for (Integer y = 0; y < height; ++y) {
      Byte* scanline = Bitmap.Scanline(y);
      const bool given = pass == 0 && y == 0;
      if (Alpha) {
        Byte* a = Alpha->Scanline(y);
        if (pass > 0) {
          // The passes before this one left their pixels in the bitmap and its alpha channel.
          for (Integer x = 0; x < width; ++x) {
            std::memcpy(&rgba[std::size_t(x) * 4], scanline + std::size_t(x) * 3, 3);
            rgba[std::size_t(x) * 4 + 3] = a[x];
          }
        }
        if (given)
          rgba = FirstRow;
        else if (!PngReadRow(&Read, rgba.data()))
          return {pass, y};
        for (Integer x = 0; x < width; ++x) {
          std::memcpy(scanline + std::size_t(x) * 3, &rgba[std::size_t(x) * 4], 3);
          a[x] = rgba[std::size_t(x) * 4 + 3];
        }
      } else if (given) {
        std::memcpy(scanline, FirstRow.data(), FirstRow.size());
      } else if (!PngReadRow(&Read, scanline)) {
        return {pass, y};
      }
      ++Progress.RowCounter;
      Progress.Report(Integer(Trunc(Progress.RowCounter * factor)));
      if (Progress.IsAborting()) return {pass, y + 1};
    }
  }
  return {Passes, 0};
}

// Every pixel of an interlaced picture that the passes from Stop on would have given (in
// Stop.Pass itself from its row Stop.Row on) becomes 0, its alpha too: each pixel belongs to
// one pass, so the passes before gave theirs whole.
void ClearPassesNotReached(TMXORVBitmap& Bitmap, const TPngStop& Stop) {
  const Integer width = Bitmap.Width(), height = Bitmap.Height(), bits = Bitmap.BitCount();
  const std::size_t bytes = std::size_t(bits / 8);
  TMXORVBitmap* alpha = Bitmap.HasAlphaChannel() ? Bitmap.GetAlphaChannel() : nullptr;
  for (int pass = Stop.Pass; pass < 7; ++pass) {
    const Integer dy = PNG_PASS_ROW_OFFSET(pass), dx = PNG_PASS_COL_OFFSET(pass);
    Integer first = PNG_PASS_START_ROW(pass);
    if (pass == Stop.Pass && Stop.Row > first) first += (Stop.Row - first + dy - 1) / dy * dy;
    for (Integer y = first; y < height; y += dy) {
      Byte* row = Bitmap.Scanline(y);
      Byte* a = alpha ? alpha->Scanline(y) : nullptr;
      // The last pass gives whole rows.
      if (dx == 1) {
        std::memset(row, 0, std::size_t(Bitmap.RowLen()));
        if (a) std::memset(a, 0, std::size_t(width));
        continue;
      }
      for (Integer x = PNG_PASS_START_COL(pass); x < width; x += dx) {
        if (bits == 1)
          row[x >> 3] &= Byte(~(0x80 >> (x & 7)));
        else
          std::memset(row + std::size_t(x) * bytes, 0, bytes);
        if (a) a[x] = 0;
      }
    }
  }
}

}  // namespace

bool ProbePng(TStream& Stream) {
  const Int64 start = Stream.Position();
  Byte signature[8] = {};
  const Int64 got = Stream.Read(signature, 8);
  Stream.SetPosition(start);
  return got >= 4 && png_sig_cmp(signature, 0, 4) == 0;
}

void LoadPng(TStream& Stream, TMXORVBitmap* Bitmap, TIOParamsVals& Params, TMXORVProgressRec& Progress,
             bool ParamsOnly) {
  TPngRead read{nullptr, nullptr, &Stream, Progress.Aborting, nullptr, 0, 0, Stream.Size() - Stream.Position(), 0, 8};
  TPngReadStructs structs(read);
  if (!read.Png || !read.Info) {
    Progress.SetAborting();
    return;
  }
  TPngHeader h{};
  if (!PngReadInfo(&read, &h, Params.NativePixelFormat != 0)) return;
  FillParams(h, Params);
  if (ParamsOnly || !Bitmap) return;

  png_size_t rowBytes = 0;
  const TMXORVPixelFormat format = ChooseFormat(h, rowBytes);
  if (!ReaderSizeAllowed(h.Width, h.Height) || !ReaderDataCanFill(h.StoredBytes, read.Available, MaxDeflateExpansion) ||
      h.RowBytes != rowBytes || (h.Channels != 4 && h.Channels != 3 && format == ie24RGB)) {
    Progress.SetAborting();
    return;
  }
  // The first row is decoded before the bitmap is given storage: a file of which no row
  // decodes (its first image data damaged or missing) leaves the bitmap as it was, as a
  // damaged header does, and is never taken for a black picture. The row starts zeroed:
  // libpng writes only the first pass's pixels of an interlaced row, and no bit past a 1-bit
  // row's last pixel.
  std::vector<Byte> firstRow(h.RowBytes);
  if (!PngReadRow(&read, firstRow.data())) return;
  const Integer width = Integer(h.Width), height = Integer(h.Height);
  Bitmap->Allocate(width, height, format);
  if (format == ie8p) {
    for (Integer i = 0; i < Params.PaletteCount(); ++i) Bitmap->SetPaletteEntry(i, Params.Palette[std::size_t(i)]);
  }
  TMXORVBitmap* alphaChannel = nullptr;
  if (h.Channels == 4) {
    alphaChannel = Bitmap->GetAlphaChannel();
    alphaChannel->SetAlphaFull(false);
  }
  // libpng keeps the bits past a 1-bit row's last pixel as the storage held them.
  if (format == ie1g)
    for (Integer y = 0; y < height; ++y) ClearPaddingBits(Bitmap->Scanline(y), width);
  const TPngStop stop = ReadRows(read, h.Passes, firstRow, *Bitmap, alphaChannel, Progress);
  if (stop.Pass == h.Passes) {
    PngReadEnd(&read);
  } else if (h.Passes == 1) {
    ClearRowsNotReached(*Bitmap, stop.Row, height);
  } else {
    ClearPassesNotReached(*Bitmap, stop);
  }
}
