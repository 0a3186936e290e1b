// The image's face: emptiness, pixel access, resizing, the alpha plane,
// palettes, transparency rules and copies to and from platform bitmaps.
#include <gtest/gtest.h>

#include "platform/graphics/Canvas.h"
#include "tests/kits/png/PngTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// PLTE stores each entry as three bytes in red, green, blue order, unpacked from the TColor in
// that order.
std::string Plte(std::initializer_list<TColor> colors) {
  std::string data;
  for (TColor c : colors) data += std::string{char(GetRValue(c)), char(GetGValue(c)), char(GetBValue(c))};
  return FramedChunk("PLTE", data);
}

// A 4 x 1 palette image with indexes 0, 1, 2, 3 and the given extra chunks.
std::string PaletteFile(const std::string& chunks) { return MakePng(4, 1, 8, 3, std::string("\0\0\1\2\3", 5), chunks); }

TEST(PngImage, ANewImageIsEmpty) {
  TMXPNGObj image;
  EXPECT_TRUE(image.Empty());
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.Height(), 0);
  EXPECT_FALSE(image.HasHeader());
  // Without an IHDR, calls that need the header throw EPNGHeaderNotPresent, while size queries
  // give 0 and the canvas has no bitmap.
  EXPECT_THROW(image.Transparent(), EPNGHeaderNotPresent);
  EXPECT_THROW(image.Palette(), EPNGHeaderNotPresent);
  EXPECT_THROW(image.ReadPixel(0, 0), EPNGHeaderNotPresent);
  EXPECT_THROW(image.AddAlphaPlane(), EPNGHeaderNotPresent);
  EXPECT_THROW(image.ChangeSize(5, 5), EPNGHeaderNotPresent);
  EXPECT_EQ(image.RowLayout().RowBytes, 0);
  EXPECT_EQ(image.Canvas()->Bitmap(), nullptr);
}

TEST(PngImage, PixelsReadAndWriteByColourType) {
  TMXPNGObj rgb;
  LoadPng(rgb, MakePng(2, 1, 8, 2, std::string("\0\x10\x20\x30\x40\x50\x60", 7)));
  EXPECT_EQ(rgb.ReadPixel(0, 0), RGB(0x10, 0x20, 0x30));
  // Reads outside the image give 0 instead of throwing, and the writes outside (x = 2, y = -1)
  // change nothing.
  EXPECT_EQ(rgb.ReadPixel(-1, 0), 0);
  EXPECT_EQ(rgb.ReadPixel(2, 0), 0);
  rgb.WritePixel(1, 0, RGB(1, 2, 3));
  rgb.WritePixel(2, 0, clWhite);
  rgb.WritePixel(0, -1, clWhite);
  EXPECT_EQ(rgb.ReadPixel(1, 0), RGB(1, 2, 3));
  EXPECT_EQ(rgb.ReadPixel(0, 0), RGB(0x10, 0x20, 0x30));

  TMXPNGObj palette;
  LoadPng(palette, PaletteFile(Plte({clBlack, clRed, clLime, clBlue})));
  EXPECT_EQ(palette.ReadPixel(1, 0), clRed);
  // A palette image stores the index of the nearest entry, so (10, 250, 20) becomes lime and the
  // exact colour is lost.
  palette.WritePixel(0, 0, RGB(10, 250, 20));  // nearest is lime
  EXPECT_EQ(palette.ReadPixel(0, 0), clLime);
  palette.WritePixel(0, 0, clBtnFace);  // system colours are resolved first: (212, 208, 200) is nearest red
  EXPECT_EQ(palette.ReadPixel(0, 0), clRed);

  TMXPNGObj packed;
  // 9 x 1 at 1 bit: 0x55 holds pixels 0 to 7 as 0, 1, 0, 1 and so on, and the top bit of 0x80 is
  // pixel 8, both read as white.
  LoadPng(packed, MakePng(9, 1, 1, 0, std::string("\0\x55\x80", 3)));
  EXPECT_EQ(packed.ReadPixel(1, 0), TColor(0xFFFFFF));
  EXPECT_EQ(packed.ReadPixel(8, 0), TColor(0xFFFFFF));
  packed.WritePixel(1, 0, clBlack);
  packed.WritePixel(2, 0, clWhite);
  EXPECT_EQ(packed.ReadPixel(1, 0), TColor(0));
  EXPECT_EQ(packed.ReadPixel(2, 0), TColor(0xFFFFFF));
  EXPECT_EQ(packed.ReadPixel(3, 0), TColor(0xFFFFFF));
  // Clearing pixel 1 (bit 0x40) and setting pixel 2 (bit 0x20) turns 0x55 into 0x35, with the
  // other bits as they were.
  EXPECT_EQ(packed.RowPointer(0)[0], 0x35);

  TMXPNGObj greyAlpha;
  LoadPng(greyAlpha, MakePng(1, 1, 8, 4, std::string("\0\x40\x80", 3)));
  EXPECT_EQ(greyAlpha.ReadPixel(0, 0), TColor(0x404040));
  greyAlpha.WritePixel(0, 0, RGB(0x21, 0x99, 0x99));
  // The stored grey is the red component here, not an average of the three, and the alpha byte
  // 0x80 is untouched.
  EXPECT_EQ(greyAlpha.ReadPixel(0, 0), TColor(0x212121));
  EXPECT_EQ(greyAlpha.AlphaRowPointer(0)[0], 0x80);
}

TEST(PngImage, PaletteImagesWithoutPaletteFailCleanly) {
  TMXPNGObj image;
  // A palette type with no PLTE: reading a pixel fails, but drawing with no tRNS does not throw.
  LoadPng(image, PaletteFile(""));
  EXPECT_THROW(image.ReadPixel(0, 0), EPngError);
  TBitmap target(4, 1, pf24bit);
  EXPECT_NO_THROW(target.Canvas()->Draw(0, 0, &image));
  // Per-index alpha needs the palette's colours.
  LoadPng(image, PaletteFile(FramedChunk("tRNS", std::string("\x80\x80", 2))));
  // The yellow fill lets the pixel checks show that a failed draw painted nothing.
  target.Canvas()->Brush()->SetColor(clYellow);
  target.Canvas()->FillRect(Rect(0, 0, 4, 1));
  EXPECT_THROW(target.Canvas()->Draw(0, 0, &image), EPngError);
  EXPECT_EQ(target.Canvas()->Pixels(0, 0), clYellow);
  // So does an index past the palette.
  LoadPng(image, PaletteFile(Plte({clRed, clLime}) + FramedChunk("tRNS", std::string("\x80", 1))));
  EXPECT_THROW(target.Canvas()->Draw(0, 0, &image), EPngError);
  // Pixel 1 has a valid index yet stays yellow, so the failing draw leaves even valid pixels
  // unpainted.
  EXPECT_EQ(target.Canvas()->Pixels(1, 0), clYellow);
  EXPECT_THROW(image.ReadPixel(3, 0), EPngError);
  // Only the out-of-range index throws; index 1 still reads lime.
  EXPECT_EQ(image.ReadPixel(1, 0), clLime);
}

TEST(PngImage, PaletteTransparencyIsBitOnlyForOneFullyTransparentEntry) {
  struct TCase {
    std::string Alpha;
    TPNGTransparency Kind;
    TColor Key;
  };
  // Alpha per entry for the palette black, red, lime, blue. trBit needs one entry at 0 with each
  // other given entry at 255, and the key is that entry's colour; a 0x80 beside the 0 turns the
  // kind partial but keeps black as the key, and an all-255 tRNS still reports trPartial.
  const TCase cases[] = {
      {std::string("\0\xFF\xFF", 3), trBit, clBlack},
      {std::string("\xFF\0", 2), trBit, clRed},
      {std::string("\0\x80\xFF", 3), trPartial, clBlack},
      {std::string("\xFF\x80", 2), trPartial, 0},  // a lone half-transparent entry is no key colour
      {std::string("\xFF\xFF", 2), trPartial, 0},
  };
  for (const TCase& c : cases) {
    TMXPNGObj image;
    LoadPng(image, PaletteFile(Plte({clBlack, clRed, clLime, clBlue}) + FramedChunk("tRNS", c.Alpha)));
    EXPECT_EQ(image.TransparencyKind(), c.Kind) << c.Alpha.size();
    EXPECT_EQ(image.KeyColor(), c.Key);
  }
}

TEST(PngImage, ChangeSizeKeepsTheTopLeft) {
  TMXPNGObj image;
  // basn6a08 is 32 x 32 RGBA.
  LoadPng(image, ReadFileBytes(PngSuiteFile("basn6a08.png")));
  // Zero and negative sizes are refused.
  EXPECT_THROW(image.ChangeSize(0, 10), EPNGInvalidNewSize);
  EXPECT_THROW(image.SetWidth(-3), EPNGInvalidNewSize);
  TMXPNGObj original;
  // A snapshot to compare against after the resize.
  original.Assign(&image);
  image.ChangeSize(40, 36);
  EXPECT_EQ(image.Width(), 40);
  EXPECT_EQ(image.Height(), 36);
  for (int y = 0; y < 36; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (x < 32 && y < 32) {
        ASSERT_EQ(image.ReadPixel(x, y), original.ReadPixel(x, y));
        ASSERT_EQ(image.AlphaRowPointer(y)[x], original.AlphaRowPointer(y)[x]);
      } else {
        // The grown area is black and opaque, alpha 255.
        ASSERT_EQ(image.ReadPixel(x, y), 0);
        ASSERT_EQ(image.AlphaRowPointer(y)[x], 255);
      }
    }
  }
  // Shrinks through each setter in turn; pixel (6, 4) survives because it lies inside 7 x 5.
  image.SetHeight(5);
  image.SetWidth(7);
  EXPECT_EQ(image.ReadPixel(6, 4), original.ReadPixel(6, 4));
  // The canvas bitmap follows the new width.
  EXPECT_EQ(image.Canvas()->Bitmap()->Width(), 7);
  // The resized image still saves and reads back.
  TMXPNGObj back;
  LoadPng(back, SavePng(image));
  EXPECT_EQ(back.ReadPixel(6, 4), original.ReadPixel(6, 4));
}

TEST(PngImage, AddAlphaPlaneMakesEveryPixelOpaque) {
  TMXPNGObj palette;
  // Four alpha entries with only index 3 at 0, so the kind starts as trBit.
  LoadPng(palette, PaletteFile(Plte({clBlack, clRed, clLime, clBlue}) +
                               FramedChunk("tRNS", std::string("\xFF\xFF\xFF\0", 4))));
  EXPECT_EQ(palette.TransparencyKind(), trBit);
  palette.AddAlphaPlane();
  EXPECT_EQ(palette.TransparencyKind(), trPartial);
  const TChunktRNS* trns = palette.Chunks().FindChunkOfClass<TChunktRNS>();
  // tRNS grows to a full 256 entries, all 255, so index 3 becomes opaque too.
  EXPECT_EQ(trns->DataSize(), 256u);
  for (Byte a : trns->AlphaValues()) EXPECT_EQ(a, 255);

  TMXPNGObj rgb;
  LoadPng(rgb, ReadFileBytes(PngSuiteFile("basn2c08.png")));
  rgb.AddAlphaPlane();
  // Colour type 2 becomes 6, with a new opaque alpha plane.
  EXPECT_EQ(rgb.HeaderChunk()->ColorType(), 6);
  EXPECT_EQ(rgb.AlphaRowPointer(31)[31], 255);

  // Packed grey is widened to bytes first; it looks the same and writes a valid file.
  TempDir dir;
  for (const char* file : {"basn0g01.png", "basn0g02.png", "basn0g04.png", "basn0g08.png", "basn0g16.png"}) {
    TMXPNGObj grey, before;
    LoadPng(grey, ReadFileBytes(PngSuiteFile(file)));
    before.Assign(&grey);
    grey.AddAlphaPlane();
    // Grey of each depth becomes type 4 with one byte per sample.
    EXPECT_EQ(grey.HeaderChunk()->ColorType(), 4) << file;
    EXPECT_EQ(grey.HeaderChunk()->BitsPerPixel(), 8) << file;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        // Each pixel must read as its widened byte repeated in red, green and blue, and pixels
        // that read black before must stay black.
        ASSERT_EQ(grey.ReadPixel(x, y), before.ReadPixel(x, y) == 0 ? 0 : TColor(grey.RowPointer(y)[x]) * 0x010101);
        ASSERT_EQ(grey.AlphaRowPointer(y)[x], 255);
      }
    }
    const std::string saved = SavePng(grey);
    WriteFileBytes(dir.File("grey.png"), saved);
    std::string report;
    EXPECT_TRUE(PngcheckAccepts(dir.File("grey.png"), report)) << file << report;
    const TReferenceImage back = DecodeWithLibpng(saved);
    const TReferenceImage ref = DecodeWithLibpng(ReadFileBytes(PngSuiteFile(file)));
    // libpng's grey channel of the saved file must equal that of the original, so the widening
    // kept the look.
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) ASSERT_EQ(back.At(x, y)[0], ref.At(x, y)[0]) << file;
    }
  }
}

TEST(PngImage, SetPaletteChangesOnlyColourTableImages) {
  TMXPNGObj grey;
  LoadPng(grey, MakePng(2, 1, 8, 0, std::string("\0\0\1", 3)));
  TPalette p;
  p.Entries = {{255, 0, 0, 0}, {0, 0, 255, 0}};
  // The 8-bit grey image has a colour table, so SetPalette replaces it and ColorsUsed follows the
  // two entries.
  grey.SetPalette(p);
  EXPECT_EQ(grey.Palette(), p);
  EXPECT_EQ(grey.HeaderChunk()->ColorsUsed(), 2);
  // Entry 1's third field lands in rgbBlue of the bitmap's colour table.
  EXPECT_EQ(grey.HeaderChunk()->ImageBitmap()->ColorTable()[1].rgbBlue, 255);
  TMXPNGObj rgb;
  LoadPng(rgb, ReadFileBytes(PngSuiteFile("basn2c08.png")));
  rgb.SetPalette(p);
  // The RGB image has no colour table, so the palette is ignored and stays empty.
  EXPECT_TRUE(rgb.Palette().Empty());
}

TEST(PngImage, SuggestedPalettesOfRgbImagesAreWrittenBack) {
  // pp0n2c16 is 16-bit RGB with a PLTE that for an RGB file only suggests colours, yet it must be
  // saved byte for byte.
  const std::string bytes = ReadFileBytes(PngSuiteFile("pp0n2c16.png"));
  TMXPNGObj image;
  LoadPng(image, bytes);
  std::string before, after;
  for (const TParsedChunk& c : ParseChunks(bytes)) {
    if (c.Name == "PLTE") before = c.Data;
  }
  for (const TParsedChunk& c : ParseChunks(SavePng(image))) {
    if (c.Name == "PLTE") after = c.Data;
  }
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(after, before);
}

TEST(PngImage, BitmapsBecomePaletteOrRgbImages) {
  TBitmap palette(5, 3, pf8bit);
  palette.Canvas()->Brush()->SetColor(clRed);
  palette.Canvas()->FillRect(Rect(1, 1, 3, 2));
  // The red block's colour is marked as the transparent one.
  palette.SetTransparent(true);
  palette.SetTransparentColor(clRed);
  TMXPNGObj image;
  image.Assign(&palette);
  // PLTE comes before tRNS, and both before IDAT, as PNG requires.
  EXPECT_EQ(ListChunkNames(image), (std::vector<std::string>{"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}));
  EXPECT_EQ(image.HeaderChunk()->ColorType(), 3);
  EXPECT_EQ(image.HeaderChunk()->BitDepth(), 8);
  // All 256 entries of the 8-bit colour table are written.
  EXPECT_EQ(image.Chunks().FindChunkOfClass<TChunkPLTE>()->Count(), 256u);
  EXPECT_EQ(image.TransparencyKind(), trBit);
  EXPECT_EQ(image.KeyColor(), clRed);
  EXPECT_EQ(image.ReadPixel(1, 1), clRed);
  // Pixels outside the block read white.
  EXPECT_EQ(image.ReadPixel(0, 0), clWhite);

  TBitmap rgb(4, 2, pf32bit);
  rgb.Canvas()->SetPixels(3, 1, RGB(9, 8, 7));
  image.Assign(&rgb);
  // The 32-bit bitmap gives plain RGB with no palette or tRNS, so no alpha is kept.
  EXPECT_EQ(ListChunkNames(image), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  EXPECT_EQ(image.HeaderChunk()->ColorType(), 2);
  EXPECT_EQ(image.HeaderChunk()->BitDepth(), 8);
  EXPECT_EQ(image.ReadPixel(3, 1), RGB(9, 8, 7));

  // A colour no palette entry has makes nothing transparent.
  TBitmap mono(3, 1, pf1bit);
  mono.SetTransparent(true);
  mono.SetTransparentColor(clRed);
  image.Assign(&mono);
  EXPECT_EQ(image.TransparencyKind(), trPartial);
  TBitmap target(3, 1, pf24bit);
  target.Canvas()->Brush()->SetColor(clBlue);
  target.Canvas()->FillRect(Rect(0, 0, 3, 1));
  target.Canvas()->Draw(0, 0, &image);
  EXPECT_EQ(target.Canvas()->Pixels(1, 0), clWhite);

  // Assigning null clears the image.
  image.Assign(nullptr);
  EXPECT_TRUE(image.Empty());
}

TEST(PngImage, ImagesBecomeBitmapsOfTheirFormat) {
  struct TCase {
    const char* File;
    TPixelFormat Format;
  };
  // Grey of 8 and 16 bits becomes 24-bit, palette images keep their index width, and RGBA becomes
  // 24-bit.
  for (const TCase& c : {TCase{"basn0g08.png", pf24bit}, TCase{"basn3p04.png", pf4bit}, TCase{"basn3p01.png", pf1bit},
                         TCase{"basn3p08.png", pf8bit}, TCase{"basn6a08.png", pf24bit}, TCase{"basn0g16.png", pf24bit}}) {
    TMXPNGObj image;
    LoadPng(image, ReadFileBytes(PngSuiteFile(c.File)));
    TBitmap bitmap;
    bitmap.Assign(&image);
    EXPECT_EQ(bitmap.PixelFormat(), c.Format) << c.File;
    EXPECT_EQ(bitmap.Width(), 32);
    // Only 24-bit results without per-pixel alpha are compared pixel by pixel, so basn6a08 is
    // skipped by the trPartial check.
    if (c.Format != pf24bit || image.TransparencyKind() == trPartial) continue;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) ASSERT_EQ(bitmap.Canvas()->Pixels(x, y), image.ReadPixel(x, y)) << c.File;
    }
  }
  TMXPNGObj keyed;
  LoadPng(keyed, ReadFileBytes(PngSuiteFile("tbrn2c08.png")));
  TBitmap bitmap;
  bitmap.Assign(&keyed);
  // A keyed PNG yields a transparent bitmap whose transparent colour is the key.
  EXPECT_TRUE(bitmap.Transparent());
  EXPECT_EQ(bitmap.TransparentColor(), keyed.KeyColor());

  TMXPNGObj empty;
  // An image with no header cannot become a bitmap.
  EXPECT_THROW(bitmap.Assign(&empty), EConvertError);
}

TEST(PngImage, CopiesAreIndependent) {
  TMXPNGObj image;
  LoadPng(image, ReadFileBytes(PngSuiteFile("ctzn0g04.png")));
  // Non-default settings, so the copy's values must come from Assign and not from the defaults.
  image.SetDeflateLevel(3);
  image.SetRowFilters({filtUp});
  TMXPNGObj copy;
  copy.Assign(&image);
  EXPECT_EQ(ListChunkNames(copy), ListChunkNames(image));
  EXPECT_EQ(copy.DeflateLevel(), 3);
  EXPECT_EQ(copy.RowFilters(), TPNGRowFilters{filtUp});
  // The same chunks and settings give byte-identical files.
  EXPECT_EQ(SavePng(copy), SavePng(image));
  // Writes the opposite of the original's pixel into the copy, so the two must then differ.
  copy.WritePixel(0, 0, image.ReadPixel(0, 0) == clWhite ? clBlack : clWhite);
  EXPECT_NE(copy.ReadPixel(0, 0), image.ReadPixel(0, 0));
  // Each image's canvas draws into its own header's bitmap, not the other's.
  EXPECT_EQ(copy.Canvas()->Bitmap(), copy.HeaderChunk()->ImageBitmap());
  EXPECT_EQ(image.Canvas()->Bitmap(), image.HeaderChunk()->ImageBitmap());
  // A font is not a graphic, so Assign refuses it.
  EXPECT_THROW(image.Assign(image.Canvas()->Font()), EConvertError);
}

TEST(PngImage, PicturesLoadPngFilesThroughTheClass) {
  // The "png" extension maps to this class, and the class is listed with its description.
  EXPECT_EQ(TPicture::FileFormatClass("png"), GraphicClassOf<TMXPNGObj>());
  bool described = false;
  for (const TPicture::TFileFormat& f : TPicture::FileFormats()) {
    if (f.Class == GraphicClassOf<TMXPNGObj>()) described = f.Description == "Portable Network Graphics";
  }
  EXPECT_TRUE(described);
  TPicture picture;
  // Loading a PNG file through TPicture must give a TMXPNGObj graphic of the file's width.
  picture.LoadFromFile(PngSuiteFile("basn6a08.png"));
  ASSERT_TRUE(dynamic_cast<TMXPNGObj*>(picture.Graphic()));
  EXPECT_EQ(picture.Width(), 32);
}

}  // namespace
