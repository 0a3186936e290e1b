/*
 * Drives giflib's encoder straight from a recipe. Output goes through a write callback into the
 * returned byte vector. Colour tables are built, handed to giflib and freed right after each call.
 * Every frame gets an optional graphic control extension, its descriptor and its rows, in stored
 * or interlaced order. Any giflib error throws, and the offset of each frame's code size byte is
 * recorded as its descriptor is written.
 */
#include "tests/engine/formats/GifBuilder.h"

#include <gif_lib.h>

#include <stdexcept>

namespace {

int WriteBytes(GifFileType* File, const GifByteType* Buffer, int Count) {
  // UserData is the vector EGifOpen was given, here the result's Bytes.
  auto* out = static_cast<std::vector<Byte>*>(File->UserData);
  out->insert(out->end(), Buffer, Buffer + Count);
  return Count;
}

ColorMapObject* MapOf(const TGifColors& Colors) {
  if (Colors.empty()) return nullptr;
  // Table sizes are powers of two starting at 2: 3 colours give 4 entries and 12 give 16; the
  // padding entries are black.
  int size = 2;
  while (size < int(Colors.size())) size *= 2;
  std::vector<GifColorType> table(std::size_t(size), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < Colors.size(); ++i) table[i] = GifColorType{Colors[i][0], Colors[i][1], Colors[i][2]};
  return GifMakeMapObject(size, table.data());
}

void Check(int Result) {
  if (Result == GIF_ERROR) throw std::runtime_error("giflib refused the recipe");
}

}  // namespace

TBuiltGif BuildGif(const TGifRecipe& Recipe) {
  TBuiltGif built;
  int error = 0;
  GifFileType* gif = EGifOpen(&built.Bytes, WriteBytes, &error);
  if (!gif) throw std::runtime_error("EGifOpen");
  EGifSetGifVersion(gif, Recipe.Gif89);
  ColorMapObject* global = MapOf(Recipe.Global);
  Check(EGifPutScreenDesc(gif, Recipe.Width, Recipe.Height, 8, Recipe.Background, global));
  GifFreeMapObject(global);
  for (const std::string& comment : Recipe.Comments) Check(EGifPutComment(gif, comment.c_str()));
  for (const TGifFrameRecipe& f : Recipe.Frames) {
    if (f.Control) {
      // A Transparent of -1 is giflib's value for no transparent colour; the user input flag is
      // always off.
      GraphicsControlBlock control{f.Disposal, false, f.Delay, f.Transparent};
      GifByteType extension[4];
      EGifGCBToExtension(&control, extension);
      Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension));
    }
    ColorMapObject* local = MapOf(f.Local);
    // giflib drops the previous frame's local table without freeing it when a frame has none.
    GifFreeMapObject(gif->Image.ColorMap);
    gif->Image.ColorMap = nullptr;
    Check(EGifPutImageDesc(gif, f.Left, f.Top, f.Width, f.Height, f.Interlaced, local));
    GifFreeMapObject(local);
    // The descriptor call also writes the code size byte.
    built.DataStarts.push_back(built.Bytes.size() - 1);
    // Interlaced rows go in four passes; for 11 rows the order is 0, 8; then 4; then 2, 6, 10;
    // then 1, 3, 5, 7, 9.
    static constexpr int Start[] = {0, 4, 2, 1}, Step[] = {8, 8, 4, 2};
    std::vector<GifPixelType> line(std::size_t(f.Width));
    auto put = [&](int y) {
      // Indices must hold Width x Height entries; row y starts at y * Width.
      for (int x = 0; x < f.Width; ++x) line[std::size_t(x)] = f.Indices[std::size_t(y * f.Width + x)];
      Check(EGifPutLine(gif, line.data(), f.Width));
    };
    if (f.Interlaced) {
      for (int pass = 0; pass < 4; ++pass)
        for (int y = Start[pass]; y < f.Height; y += Step[pass]) put(y);
    } else {
      for (int y = 0; y < f.Height; ++y) put(y);
    }
  }
  Check(EGifCloseFile(gif, &error));
  return built;
}

TGifFrameRecipe SolidFrame(int Left, int Top, int Width, int Height, Byte Index, int Disposal) {
  TGifFrameRecipe f;
  f.Left = Left, f.Top = Top, f.Width = Width, f.Height = Height, f.Disposal = Disposal;
  f.Indices.assign(std::size_t(Width * Height), Index);
  return f;
}
