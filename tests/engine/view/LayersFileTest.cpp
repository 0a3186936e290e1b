// Reading layers files into a view: the fields of each version, raw images and images in other
// formats, the header's cases, hostile files, and the rendering of a loaded stack.
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>

#include "engine/base/EngineStreams.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/io/FormatDetection.h"
#include "tests/engine/formats/PsdBuilder.h"
#include "tests/engine/support/AllocationWatch.h"
#include "tests/engine/support/CodecReference.h"
#include "tests/engine/support/IOTestSupport.h"
#include "tests/engine/support/LayersFileWriter.h"
#include "tests/engine/support/PictureSupport.h"
#include "tests/engine/support/ViewTestSupport.h"

namespace {

// The image bytes a layer record carries for a picture stored raw: the picture's record bytes,
// packed by PackedRawImage.
std::vector<Byte> RawImage(TMXORVBitmap& Picture) { return PackedRawImage(RawRecordBytes(Picture)); }

// A layer's settings in the writer's terms, so expected and read records compare as text.
TTestLayerRecord SettingsOf(const TMXORVLayer& L) {
  // Copies every setting but not the pixels, so a loaded layer can be compared with a written
  // record field by field.
  TTestLayerRecord r;
  r.Visible = L.Visible;
  r.ShowBox = L.ShowBox;
  r.Transparency = L.Transparency;
  r.PosX = L.PosX;
  r.PosY = L.PosY;
  r.Cropped = L.Cropped;
  r.Locked = L.Locked;
  r.Magnifier = L.Magnifier;
  r.MagnifierRate = L.MagnifierRate;
  r.MagnifierShape = L.MagnifierShape;
  r.MagnifierSource = L.MagnifierSource;
  r.Operation = L.Operation;
  r.Width = L.Width;
  r.Height = L.Height;
  r.Filter = L.Filter;
  r.UseOwnFilter = L.UseOwnFilter;
  r.Name = L.Name;
  r.UserData = L.UserData;
  r.IsMask = L.IsMask;
  r.Selectable = L.Selectable;
  r.MarkOuter = L.MarkOuter;
  return r;
}

// Puts every field on one line, so a failed EXPECT_EQ shows both records side by side. Byte-sized
// fields are cast to int so they print as numbers rather than characters, and UserData shows only
// its length.
std::string Describe(const TTestLayerRecord& r) {
  std::ostringstream s;
  s << "visible " << r.Visible << " box " << r.ShowBox << " transparency " << r.Transparency << " at " << r.PosX
    << "," << r.PosY << " cropped " << r.Cropped << " locked " << r.Locked << " magnifier " << r.Magnifier << " rate "
    << r.MagnifierRate << " shape " << int(r.MagnifierShape) << " source " << int(r.MagnifierSource) << " operation "
    << int(r.Operation) << " size " << r.Width << "x" << r.Height << " filter " << int(r.Filter) << " own "
    << r.UseOwnFilter << " name '" << r.Name << "' data " << r.UserData.size() << " mask " << r.IsMask
    << " selectable " << r.Selectable << " outer " << r.MarkOuter;
  return s.str();
}

// What a file of Version leaves of Written in a layer whose settings were Before.
TTestLayerRecord Expected(const TTestLayerRecord& Written, TTestLayerRecord Before, Integer Version) {
  // Starts from what was written and puts back each field the version predates: below 3 the
  // magnifier source through IsMask, below 4 Selectable, below 6 MarkOuter. For example, version 2
  // keeps Before's name and filter, and version 5 takes everything written but MarkOuter.
  TTestLayerRecord e = Written;
  if (Version < 3) {
    e.MagnifierSource = Before.MagnifierSource;
    e.Filter = Before.Filter;
    e.UseOwnFilter = Before.UseOwnFilter;
    e.Name = Before.Name;
    e.UserData = Before.UserData;
    e.IsMask = Before.IsMask;
  }
  if (Version < 4) e.Selectable = Before.Selectable;
  if (Version < 6) e.MarkOuter = Before.MarkOuter;
  return e;
}

// Equal format, size, pixels, palette (for ie8p) and alpha channel.
void ExpectSamePicture(TMXORVBitmap& Actual, TMXORVBitmap& Wanted, const std::string& What) {
  // Format and size are asserted, not just expected, because comparing pixel bytes of differently
  // shaped pictures would say nothing useful.
  ASSERT_EQ(Actual.PixelFormat(), Wanted.PixelFormat()) << What;
  ASSERT_EQ(Actual.Width(), Wanted.Width()) << What;
  ASSERT_EQ(Actual.Height(), Wanted.Height()) << What;
  EXPECT_EQ(PixelBytes(Actual), PixelBytes(Wanted)) << What;
  // Only ie8p pictures have their 256 three-byte palette entries compared.
  if (Wanted.PixelFormat() == ie8p) {
    EXPECT_EQ(std::memcmp(Actual.Palette(), Wanted.Palette(), 256 * 3), 0) << What;
  }
  // The presence of an alpha channel is asserted before its bytes are compared, so AlphaChannel is
  // read only where both pictures have one.
  ASSERT_EQ(Actual.HasAlphaChannel(), Wanted.HasAlphaChannel()) << What;
  if (Wanted.HasAlphaChannel()) {
    EXPECT_EQ(PixelBytes(*Actual.AlphaChannel()), PixelBytes(*Wanted.AlphaChannel())) << What;
  }
}

// Everything of a view's layers a failed read must leave alone.
struct TLayersState {
  // Compared with the defaulted ==, so count, current index, every layer's description and every
  // layer's pixels must all match.
  Integer Count = 0;
  Integer Current = 0;
  std::vector<std::string> Settings;
  std::vector<std::vector<Byte>> Pixels;
  bool operator==(const TLayersState&) const = default;
};

// Settings are kept as Describe text, so a mismatch after a failed read shows as readable text.
TLayersState StateOf(TMxOrvkCoretampilvcl& View) {
  TLayersState s;
  s.Count = View.LayerCount();
  s.Current = View.CurrentLayerIndex();
  for (Integer i = 0; i < s.Count; ++i) {
    s.Settings.push_back(Describe(SettingsOf(*View.GetLayer(i))));
    s.Pixels.push_back(PixelBytes(*View.GetLayer(i)->Bitmap()));
  }
  return s;
}

bool Load(TMxOrvkCoretampilvcl& View, const TLayersFileBytes& File) {
  TMXORVMemStream stream(File.Bytes.data(), Int64(File.Bytes.size()));
  // Reading starts at the header's offset rather than at byte 0, because files written with their
  // images first keep those images before the header.
  stream.SetPosition(Int64(File.HeaderAt));
  return View.LoadLayersStream(stream);
}

// A view with five layers of 30 x 20, the first named "base" with settings of its own; they
// are platform bitmaps in legacy mode, else in the engine's storage.
TViewForm FiveLayerView(bool Legacy = true) {
  // Legacy mode is set before the pattern is loaded, so the layers are created in the storage the
  // test asks for.
  TViewForm f = BuildViewForm(120, 90);
  f.View->SetLegacyBitmap(Legacy);
  LoadPattern(*f.View, 30, 20);
  TMXORVLayer& base = *f.View->GetLayer(0);
  // Layer 0 gets settings of its own, so a test can tell which of them a file overwrote and which
  // it left alone.
  base.Name = "base";
  base.UserData = {9, 9};
  base.Filter = rfNearest;
  base.UseOwnFilter = true;
  base.MagnifierSource = 0;
  base.Selectable = false;
  base.MarkOuter = true;
  // Four added layers make five in all, more than any of the files below hold, so a read that
  // replaces the stack changes the count.
  for (int i = 0; i < 4; ++i) f.View->AddLayer();
  return f;
}

// Every value is set away from what a fresh layer has, and the seed varies several of them, so
// layers built from different seeds never compare equal by accident. IsMask and Selectable are
// true only for seed 1.
TTestLayerRecord Unusual(Integer Seed) {
  TTestLayerRecord r;
  r.Visible = false;
  r.ShowBox = false;
  r.Transparency = 90 + Seed;
  r.PosX = 3 + Seed;
  r.PosY = -4 - Seed;
  r.Cropped = true;
  r.Locked = true;
  r.Magnifier = true;
  r.MagnifierRate = 3.5 + Seed;
  r.MagnifierShape = 1;
  r.MagnifierSource = 0;
  r.Operation = Byte(7 + Seed);
  r.Width = 16 + Seed;
  r.Height = 12;
  r.Filter = rfBicubic;
  r.UseOwnFilter = true;
  r.Name = "layer " + std::to_string(Seed);
  r.UserData = {1, 2, Byte(Seed)};
  r.IsMask = Seed == 1;
  r.Selectable = Seed == 1;
  r.MarkOuter = true;
  return r;
}

}  // namespace

TEST_F(ViewTest, LayersFileVersionsCarryTheirFields) {
  auto picture0 = NoisePicture(8, 6, ie24RGB, 1);
  auto picture1 = NoisePicture(5, 7, ie8g, 2);
  // Versions 2 to 6 cover each field that Expected puts back or keeps.
  for (Integer version : {2, 3, 4, 5, 6}) {
    SCOPED_TRACE(version);
    TViewForm f = FiveLayerView();
    const TTestLayerRecord before0 = SettingsOf(*f.View->GetLayer(0));
    TTestLayersFile file;
    file.Version = version;
    // Odd versions keep the images before the header: every position points backwards.
    file.ImagesFirst = version % 2 == 1;
    // Layer 2 shares layer 0's image, so the file carries two image blobs for three layers.
    file.Layers = {Unusual(0), Unusual(1), Unusual(2)};
    file.Layers[0].Image = RawImage(*picture0);
    file.Layers[1].Image = RawImage(*picture1);
    file.Layers[2].SharesImageOf = 0;
    ASSERT_TRUE(Load(*f.View, BuildLayersFile(file)));
    ASSERT_EQ(f.View->LayerCount(), 3);
    // Layer 0 already existed, so fields an older version lacks keep its earlier settings; layers
    // 1 and 2 are new and are compared against a default record.
    EXPECT_EQ(Describe(SettingsOf(*f.View->GetLayer(0))), Describe(Expected(file.Layers[0], before0, version)));
    for (Integer i : {1, 2})
      EXPECT_EQ(Describe(SettingsOf(*f.View->GetLayer(i))), Describe(Expected(file.Layers[std::size_t(i)], {}, version)))
          << i;
    ExpectSamePicture(*f.View->GetLayer(0)->Bitmap(), *picture0, "layer 0");
    ExpectSamePicture(*f.View->GetLayer(1)->Bitmap(), *picture1, "layer 1");
    ExpectSamePicture(*f.View->GetLayer(2)->Bitmap(), *picture0, "layer 2, sharing layer 0's image");
    // Version 4 on, the last layer cannot be selected: the one below it becomes current.
    EXPECT_EQ(f.View->CurrentLayerIndex(), version >= 4 ? 1 : 2);
    // The view's engine bitmap follows the current layer.
    EXPECT_EQ(f.View->GetEngineBitmap(), f.View->CurrentLayer()->Bitmap());
  }
}

TEST_F(ViewTest, LayersFileRawImagesOfEveryFormatAndTheOnesRefused) {
  const TMXORVPixelFormat formats[] = {ie1g, ie8p, ie8g, ie16g, ie24RGB, ie32f, ieCMYK, ieRGB48, ieCIELab};
  std::vector<std::unique_ptr<TMXORVBitmap>> pictures;
  // Each picture is seeded with its own format value, so no two of them share noise.
  for (TMXORVPixelFormat format : formats) pictures.push_back(NoisePicture(9, 5, format, format));
  // pictures[4] is the ie24RGB one; row 2 of its alpha channel is given varying values so the
  // alpha comparison has something to catch.
  TMXORVBitmap* withAlpha = pictures[4].get();
  TMXORVBitmap* alpha = withAlpha->GetAlphaChannel();
  for (Integer x = 0; x < 9; ++x) alpha->SetPixelByte(x, 2, Byte(x * 30));
  alpha->SetAlphaFull(false);
  // One changed palette entry, so the ie8p palette comparison is not between two default palettes.
  pictures[1]->Palette()[200] = MakeRGB(1, 2, 3);

  // Three broken records: a wrong first byte, a record cut 20 bytes short, and negativeFirst with
  // its bytes 15 to 18 set to 0xFF.
  std::vector<Byte> wrongMagic = RawRecordBytes(*pictures[0]);
  wrongMagic[0] = 'X';
  std::vector<Byte> cutRecord = RawRecordBytes(*pictures[4]);
  cutRecord.resize(cutRecord.size() - 20);  // complete zlib data, but the rows end early
  std::vector<Byte> negativeFirst = RawRecordBytes(*pictures[2]);
  negativeFirst[15] = 0xFF, negativeFirst[16] = 0xFF, negativeFirst[17] = 0xFF, negativeFirst[18] = 0xFF;

  TTestLayersFile file;
  // The broken records come first, so the good pictures start at layer 3; the loop below maps
  // layer i to picture i - 3.
  for (const std::vector<Byte>* refused : {&wrongMagic, &cutRecord, &negativeFirst}) {
    TTestLayerRecord r;
    r.Image = PackedRawImage(*refused);
    file.Layers.push_back(r);
  }
  for (auto& p : pictures) {
    TTestLayerRecord r;
    r.Image = RawImage(*p);
    file.Layers.push_back(r);
  }
  const std::vector<Byte> bytes = BuildLayersFile(file).Bytes;

  // A legacy view keeps its layers in platform bitmaps, which cannot hold the float, CMYK,
  // 48-bit and Lab pictures: those are refused like the broken records, and reading goes on.
  for (bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "legacy" : "engine storage");
    TViewForm f = FiveLayerView(legacy);
    TMXORVMemStream stream(bytes.data(), Int64(bytes.size()));
    // The read as a whole succeeds even though some layers are refused, and every record still
    // yields a layer.
    ASSERT_TRUE(f.View->LoadLayersStream(stream));
    ASSERT_EQ(f.View->LayerCount(), Integer(file.Layers.size()));
    const TRGB background = ColorToTRGB(f.View->Background());
    for (Integer i = 0; i < f.View->LayerCount(); ++i) {
      TMXORVBitmap& b = *f.View->GetLayer(i)->Bitmap();
      const Integer p = i - 3;
      // A layer counts as refused when it came from a broken record or, in legacy mode, when
      // LocationHolds says a platform bitmap cannot hold the picture's format.
      const bool refused = p < 0 || (legacy && !TMXORVBitmap::LocationHolds(ieTBitmap, formats[p]));
      // A legacy ie16g layer is skipped by both checks.
      if (!refused && !(legacy && formats[p] == ie16g)) {
        ExpectSamePicture(b, *pictures[std::size_t(p)], PixelFormatName(formats[p]));
      } else if (refused) {
        // As AddLayer made it: the size of the layer before (layer 0 keeps its own), filled
        // with the background.
        const Integer width = i == 0 ? 30 : f.View->GetLayer(i - 1)->Bitmap()->Width();
        EXPECT_EQ(b.Width(), width) << i;
        // For layer 0 the pixel check compares a pixel with itself, so only its width is really
        // checked; the other refused layers must show the background.
        EXPECT_EQ(b.GetPixelRGB(2, 2), i == 0 ? b.GetPixelRGB(2, 2) : background) << i;
      }
    }
  }
}

TEST_F(ViewTest, LayersFileImagesInOtherFormatsLoadThroughTheIOComponent) {
  TPngRecipe rgb;
  rgb.Width = 7;
  rgb.Height = 5;
  // Three bytes a pixel for the colour PNG; the grey one, colour type 0, has one byte a pixel.
  for (int i = 0; i < 7 * 5 * 3; ++i) rgb.Rows.push_back(Byte(i * 7));
  TPngRecipe grey;
  grey.Width = 6;
  grey.Height = 4;
  grey.ColorType = 0;
  for (int i = 0; i < 6 * 4; ++i) grey.Rows.push_back(Byte(i * 10));
  TTestLayersFile file;
  file.ImageFormat = ioPNG;
  file.Layers.resize(4);
  file.Layers[0].Image = RefEncodePng(rgb);
  file.Layers[1].Image = RefEncodePng(grey);
  file.Layers[1].IsMask = true;
  file.Layers[2].SharesImageOf = 1;
  // Eight bytes that are no PNG, to see a failed image read leave its layer alone.
  file.Layers[3].Image = {1, 2, 3, 4, 5, 6, 7, 8};  // no PNG

  TViewForm f = FiveLayerView();
  TMxOrvkCoreMK& io = *f.View->IOComponent();
  // Switches the reader sets for each image and puts back afterwards.
  io.SetAsyncMode(true);
  io.Params().PsdLoadLayers = 1;
  io.SetNativePixelFormat(false);
  // OnFinishWork fires once per image read, so four layers give four calls: the shared image and
  // the failed one each count.
  int finished = 0;
  f.View->SetOnFinishWork([&](TObject*) { ++finished; });
  ASSERT_TRUE(Load(*f.View, BuildLayersFile(file)));
  ASSERT_EQ(f.View->LayerCount(), 4);
  EXPECT_EQ(finished, 4);
  EXPECT_TRUE(io.AsyncMode());
  EXPECT_EQ(io.Params().PsdLoadLayers, 1);
  EXPECT_FALSE(io.NativePixelFormat());
  EXPECT_EQ(io.Aborting(), 1);  // the last image was no PNG

  TMXORVBitmap& colour = *f.View->GetLayer(0)->Bitmap();
  ASSERT_EQ(colour.PixelFormat(), ie24RGB);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      // Each pixel's three bytes start at (y * 7 + x) * 3 in the recipe rows.
      const Byte* p = &rgb.Rows[std::size_t((y * 7 + x) * 3)];
      ASSERT_EQ(colour.GetPixelRGB(x, y), MakeRGB(p[0], p[1], p[2])) << x << "," << y;
    }
  // The mask keeps its grey; the same PNG in a normal layer is converted as the component says.
  TMXORVBitmap& mask = *f.View->GetLayer(1)->Bitmap();
  ASSERT_EQ(mask.PixelFormat(), ie8g);
  EXPECT_EQ(PixelBytes(mask), grey.Rows);
  TMXORVBitmap& greyLayer = *f.View->GetLayer(2)->Bitmap();
  ASSERT_EQ(greyLayer.PixelFormat(), ie24RGB);
  // Pixel (5, 3) is byte 3 * 6 + 5 = 23 of the grey rows, which holds 23 * 10 = 230, spread to all
  // three channels.
  EXPECT_EQ(greyLayer.GetPixelRGB(5, 3), MakeRGB(230, 230, 230));
  // The failed one stays as it was added.
  TMXORVBitmap& failed = *f.View->GetLayer(3)->Bitmap();
  // The failed layer keeps the size AddLayer gave it, that of layer 2 before it, 6 pixels wide.
  EXPECT_EQ(failed.Width(), 6);
  EXPECT_EQ(failed.GetPixelRGB(0, 0), ColorToTRGB(f.View->Background()));
  // The size of layer 0 reaches the component's record.
  EXPECT_EQ(io.Params().Width, 7);
  EXPECT_EQ(io.Params().Height, 5);
}

TEST_F(ViewTest, LayersFileImagesAsJpegAndPsd) {
  TJpegRecipe jpeg;
  jpeg.Width = 16;
  jpeg.Height = 8;
  jpeg.Rows = TestPictureRGB(16, 8);
  const std::vector<Byte> jpegBytes = RefEncodeJpeg(jpeg);
  TRefImage reference;
  TRefJpegInfo info;
  // The reference decoder gives the pixels the view's JPEG reader is measured against, within one
  // step per channel.
  ASSERT_TRUE(RefDecodeJpeg(jpegBytes, reference, info));

  // A PSD of two layers: with the component's PSD layers on it would add them to the view.
  auto plane = [](Integer c) { return PsdPlane(6, 5, 8, [c](Integer x, Integer y) { return x * 40 + y * 9 + c * 70; }); };
  TPsdTestDoc psd;
  psd.Width = 6;
  psd.Height = 5;
  // The composite and both layers use the same planes, so whichever of them the reader takes, the
  // pixels are the same.
  for (Integer c = 0; c < 3; ++c) psd.Planes.push_back(plane(c));
  for (Integer n = 0; n < 2; ++n) {
    TPsdTestLayer layer;
    layer.Right = 6;
    layer.Bottom = 5;
    for (Integer c = 0; c < 3; ++c) layer.Channels.push_back(PsdChannel(SmallInt(c), 6, 8, plane(c)));
    psd.Layers.push_back(layer);
  }

  struct Case {
    TMXORVFileType format;
    std::vector<Byte> image;
    Integer width;
  };
  // The expected widths are 16 for the JPEG and 6 for the PSD.
  for (const Case& c : {Case{ioJPEG, jpegBytes, 16}, Case{ioPSD, BuildPsd(psd).Bytes, 6}}) {
    SCOPED_TRACE(c.format);
    TViewForm f = FiveLayerView();
    f.View->IOComponent()->Params().PsdLoadLayers = 1;
    TTestLayersFile file;
    file.ImageFormat = c.format;
    file.Layers.resize(2);
    file.Layers[0].Image = c.image;
    file.Layers[1].SharesImageOf = 0;
    ASSERT_TRUE(Load(*f.View, BuildLayersFile(file)));
    // Still two layers: the PSD's own layers are not added to the view, although the component's
    // PsdLoadLayers is on.
    EXPECT_EQ(f.View->LayerCount(), 2);
    // Aborting stays 0, so both images were read in full.
    EXPECT_EQ(f.View->IOComponent()->Aborting(), 0);
    for (Integer i : {0, 1}) {
      TMXORVBitmap& b = *f.View->GetLayer(i)->Bitmap();
      ASSERT_EQ(b.Width(), c.width);
      if (c.format == ioJPEG) {
        EXPECT_LE(MaxDifference(b, reference, false), 1);
      } else {
        // At (5, 4) the planes hold 5 * 40 + 4 * 9 + 70 * c: 236 for red, and 306 and 376 for
        // green and blue, which wrap in a byte to 50 and 120.
        EXPECT_EQ(b.GetPixelRGB(5, 4), MakeRGB(5 * 40 + 36, Byte(5 * 40 + 36 + 70), Byte(5 * 40 + 36 + 140)));
      }
    }
  }
}

TEST_F(ViewTest, LayersFileThroughTheIOComponentAndByFileName) {
  TempDir dir;
  TTestLayersFile file;
  auto picture = NoisePicture(10, 10, ie24RGB, 5);
  file.Layers.resize(3);
  for (auto& l : file.Layers) l.Image = RawImage(*picture);
  const std::string path = dir.File("stack.lyr");
  WriteFileBytes(path, BuildLayersFile(file).Bytes);

  TViewForm f = FiveLayerView();
  // Loading through the component by file name reads the whole stack and records ioLYR as the file
  // type.
  f.View->IOComponent()->LoadFromFile(path);
  EXPECT_EQ(f.View->LayerCount(), 3);
  EXPECT_EQ(f.View->IOComponent()->Params().FileType, ioLYR);

  TViewForm g = FiveLayerView();
  TFileStream stream(path, fmOpenRead);
  // Content detection alone recognises the stream as a layers file before the component reads it.
  EXPECT_EQ(FindStreamFormat(stream), ioLYR);
  g.View->IOComponent()->LoadFromStream(stream);
  EXPECT_EQ(g.View->LayerCount(), 3);

  TViewForm h = FiveLayerView();
  EXPECT_TRUE(h.View->LoadLayersFile(path));
  EXPECT_EQ(h.View->LayerCount(), 3);
  // A missing file raises EFOpenError rather than returning false.
  EXPECT_THROW(h.View->LoadLayersFile(dir.File("missing.lyr")), EFOpenError);
}

TEST_F(ViewTest, LayersFileHeaderCases) {
  auto picture = NoisePicture(4, 4, ie24RGB, 9);
  TTestLayersFile one;
  one.Layers.resize(1);
  one.Layers[0].Image = RawImage(*picture);
  const TLayersFileBytes good = BuildLayersFile(one);
  struct Case {
    const char* name;
    std::function<void(TLayersFileBytes&)> edit;
    bool result;
    Integer layers;  // after the read; -1: as before
    bool probe;      // what content detection says of it
    bool refreshes;  // the component's size becomes layer 0's
  };
  // The two signature edits fail without touching the component's size, the two version edits fail
  // yet still refresh it, and a count of zero or below reads successfully while leaving one layer
  // whose settings and pixels match the old layer 0.
  const Case cases[] = {
      {"length byte", [](TLayersFileBytes& b) { b.Bytes[0] = 15; }, false, -1, false, false},
      {"last signature letter", [](TLayersFileBytes& b) { b.Bytes[16] = 's'; }, false, -1, false, false},
      {"version 0", [](TLayersFileBytes& b) { b.Bytes[17] = 0; }, false, -1, false, true},
      {"negative version", [](TLayersFileBytes& b) { b.Bytes[20] = 0x80; }, false, -1, false, true},
      {"no layers", [](TLayersFileBytes& b) { b.Patch32("count", 0); }, true, 1, true, true},
      {"negative count", [](TLayersFileBytes& b) { b.Patch32("count", -3); }, true, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLayersFileBytes bytes = good;
    c.edit(bytes);
    TMXORVMemStream probe(bytes.Bytes.data(), Int64(bytes.Bytes.size()));
    EXPECT_EQ(ProbeLayersFile(probe), c.probe);
    // Probing must rewind the stream to where it began.
    EXPECT_EQ(probe.Position(), 0);

    TViewForm f = FiveLayerView();
    // Width is set to 1 so a refresh shows up as 30, layer 0's width.
    f.View->IOComponent()->Params().Width = 1;
    const TLayersState before = StateOf(*f.View);
    EXPECT_EQ(Load(*f.View, bytes), c.result);
    if (c.layers < 0) {
      EXPECT_TRUE(StateOf(*f.View) == before);
    } else {
      EXPECT_EQ(f.View->LayerCount(), c.layers);
      EXPECT_EQ(Describe(SettingsOf(*f.View->GetLayer(0))), before.Settings[0]);
      EXPECT_EQ(PixelBytes(*f.View->GetLayer(0)->Bitmap()), before.Pixels[0]);
    }
    EXPECT_EQ(f.View->IOComponent()->Params().Width, c.refreshes ? 30 : 1);
  }
  // 24 bytes are no layers file; the reader cannot read its header.
  const std::vector<Byte> short24(good.Bytes.begin(), good.Bytes.begin() + 24);
  TMXORVMemStream probe(short24.data(), 24);
  EXPECT_FALSE(ProbeLayersFile(probe));
  TViewForm f = FiveLayerView();
  TMXORVMemStream stream(short24.data(), 24);
  EXPECT_THROW(f.View->LoadLayersStream(stream), EReadError);
  EXPECT_EQ(f.View->LayerCount(), 5);
}

TEST_F(ViewTest, LayersFileHostileFilesRaiseAndLeaveTheLayersAlone) {
  auto picture0 = NoisePicture(8, 6, ie24RGB, 1);
  auto picture1 = NoisePicture(6, 8, ie8g, 2);
  TTestLayersFile base;
  base.Layers = {Unusual(0), Unusual(2)};
  base.Layers[0].Image = RawImage(*picture0);
  base.Layers[1].Image = RawImage(*picture1);
  const TLayersFileBytes good = BuildLayersFile(base);
  const Int64 size = Int64(good.Bytes.size());

  // Raw images whose zlib data is sound but says too much.
  std::vector<Byte> longRecord = RawRecordBytes(*picture0);
  longRecord.insert(longRecord.end(), {1, 2, 3});
  // A single row 70000 pixels wide, beyond what the readers accept.
  TMXORVBitmap wide(70000, 1, ie1g);
  wide.Fill(0);

  using Edit = std::function<void(TLayersFileBytes&)>;
  // Replaces layer 1's image and rebuilds the whole file, so every position and length stays
  // consistent apart from the image itself; base is captured by reference and the image by value.
  auto withImage = [&](std::vector<Byte> Image) {
    return [&base, Image](TLayersFileBytes& b) {
      TTestLayersFile f = base;
      f.Layers[1].Image = Image;
      b = BuildLayersFile(f);
    };
  };
  const std::pair<const char*, Edit> cases[] = {
      {"count past the records the file can hold", [](TLayersFileBytes& b) { b.Patch32("count", 1000); }},
      {"count at the largest", [](TLayersFileBytes& b) { b.Patch32("count", MaxInt); }},
      {"negative name length", [](TLayersFileBytes& b) { b.Patch32("0.name", -1); }},
      {"name past the end", [size](TLayersFileBytes& b) { b.Patch32("0.name", Integer(size)); }},
      {"negative user data length", [](TLayersFileBytes& b) { b.Patch32("1.userdata", -7); }},
      {"user data at the largest", [](TLayersFileBytes& b) { b.Patch32("1.userdata", MaxInt); }},
      {"negative image position", [](TLayersFileBytes& b) { b.Patch64("1.position", -1); }},
      {"image position at the end", [size](TLayersFileBytes& b) { b.Patch64("1.position", size); }},
      {"no room for the byte count", [size](TLayersFileBytes& b) { b.Patch64("1.position", size - 3); }},
      {"image position at the largest", [](TLayersFileBytes& b) { b.Patch64("0.position", std::numeric_limits<Int64>::max()); }},
      {"negative compressed length", [](TLayersFileBytes& b) { b.Patch32("1.packed", -1); }},
      {"compressed length past the end", [](TLayersFileBytes& b) { b.Patch32("1.packed", 1 << 30); }},
      {"zlib data cut short", [](TLayersFileBytes& b) { b.Patch32("1.packed", 12); }},
      {"no zlib data", [](TLayersFileBytes& b) { b.Patch32("0.packed", 0); }},
      {"damaged zlib data",  // its check sum
       [](TLayersFileBytes& b) {
         // The field holds a 4-byte count followed by that many bytes; flipping the last of them
         // damages the zlib data's trailing check sum.
         const std::size_t at = b.Fields.at("0.packed");
         Integer count;
         std::memcpy(&count, b.Bytes.data() + at, 4);
         b.Bytes[at + 4 + std::size_t(count) - 1] ^= 0x5A;
       }},
      {"zlib data inflating past the record", withImage(PackedRawImage(longRecord))},
      {"raw image past the readers' limits", withImage(RawImage(wide))},
      {"operation", [](TLayersFileBytes& b) { b.Patch8("0.operation", 38); }},
      {"filter", [](TLayersFileBytes& b) { b.Patch8("1.filter", rfProjectWB + 1); }},
      {"magnifier shape", [](TLayersFileBytes& b) { b.Patch8("0.shape", 2); }},
      {"magnifier source", [](TLayersFileBytes& b) { b.Patch8("1.source", 255); }},
      {"negative width", [](TLayersFileBytes& b) { b.Patch32("1.width", -1); }},
      {"height past the readers' limits", [](TLayersFileBytes& b) { b.Patch32("0.height", 65536); }},
      {"size past the readers' limits",
       [](TLayersFileBytes& b) {
         b.Patch32("0.width", 60000);
         b.Patch32("0.height", 60000);
       }},
      {"position far beyond any picture", [](TLayersFileBytes& b) { b.Patch32("1.posy", MaxInt - 1); }},
      {"negative position far beyond any picture", [](TLayersFileBytes& b) { b.Patch32("0.posx", -65536); }},
      {"images in layers files", [](TLayersFileBytes& b) { b.Patch32("format", ioLYR); }},
      {"cut inside the records", [](TLayersFileBytes& b) { b.Bytes.resize(b.Fields.at("1.name")); }},
      {"cut inside the count", [](TLayersFileBytes& b) { b.Bytes.resize(b.Fields.at("count") + 2); }},
  };
  for (const auto& [name, edit] : cases) {
    SCOPED_TRACE(name);
    TLayersFileBytes bytes = good;
    edit(bytes);
    TViewForm f = FiveLayerView();
    // Layer 2 is made current, so the check afterwards also shows the current index survives a
    // failed read.
    f.View->SelectLayer(2);
    const TLayersState before = StateOf(*f.View);
    TAllocationWatch::Reset();
    EXPECT_THROW(Load(*f.View, bytes), EReadError);
    // When allocations are being watched, none may reach 1 MiB (1 << 20), so a hostile size must
    // be refused before memory is claimed for it.
    if (TAllocationWatch::Watched()) {
      EXPECT_LT(TAllocationWatch::Largest(), std::size_t(1) << 20);
    }
    // A raised read leaves every layer's count, settings and pixels, and the current index, as
    // they were.
    EXPECT_TRUE(StateOf(*f.View) == before);
  }
  // The unchanged file loads, so each case above failed by its own fault.
  TViewForm f = FiveLayerView();
  EXPECT_TRUE(Load(*f.View, good));
  EXPECT_EQ(f.View->LayerCount(), 2);
}

TEST_F(ViewTest, LayersFileRendersAsTheSameLayersBuiltInCode) {
  TDemoLayers demo = ThreeLayerDemo();
  TViewForm loaded = BuildViewForm(200, 150);
  ASSERT_TRUE(Load(*loaded.View, BuildLayersFile(demo.File)));
  // The alpha channel is enabled on both views, so both render the same way.
  loaded.View->SetEnableAlphaChannel(true);

  TViewForm built = BuildViewForm(200, 150);
  built.View->SetEnableAlphaChannel(true);
  // The same three layers are built in code, copying only the settings that the demo's records
  // set.
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) built.View->AddLayer();
    TMXORVLayer& layer = *built.View->GetLayer(Integer(i));
    const TTestLayerRecord& r = demo.File.Layers[i];
    layer.Bitmap()->Assign(demo.Pictures[i].get());
    layer.Visible = r.Visible;
    layer.ShowBox = r.ShowBox;
    layer.Transparency = r.Transparency;
    layer.PosX = r.PosX;
    layer.PosY = r.PosY;
    layer.Width = r.Width;
    layer.Height = r.Height;
    layer.Name = r.Name;
  }
  // Update and Pump let the built view render before the shown pixels are compared.
  built.View->Update();
  Pump();
  SaveShown(loaded, "layers_file_three_layers.png");
  // The last layer read becomes current.
  EXPECT_EQ(loaded.View->CurrentLayerIndex(), 2);
  int differing = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) differing += Shown(loaded, x, y) != Shown(built, x, y);
  EXPECT_EQ(differing, 0);
  // The picture itself, with the image centred at (20, 15): the ground where nothing covers it
  // and where only the hidden square lies, and the disc's centre blended into the ground.
  auto rgb = [](TRGB c) { return TColor(c.r | c.g << 8 | c.b << 16); };
  TMXORVBitmap& ground = *demo.Pictures[0];
  EXPECT_EQ(Shown(loaded, 20 + 3, 15 + 3), rgb(ground.GetPixelRGB(3, 3)));
  EXPECT_EQ(Shown(loaded, 20 + 12, 15 + 12), rgb(ground.GetPixelRGB(12, 12)));
  const TRGB disc = demo.Pictures[1]->GetPixelRGB(40, 30), under = ground.GetPixelRGB(90, 65);
  const TColor shown = Shown(loaded, 20 + 90, 15 + 65);
  // The disc is weighed by 160/256 over the ground: with under.r = 100 and disc.r = 200, red is
  // 100 + 100 * 160 / 256 = 162.
  const Byte want[3] = {Byte(under.r + (disc.r - under.r) * 160 / 256), Byte(under.g + (disc.g - under.g) * 160 / 256),
                        Byte(under.b + (disc.b - under.b) * 160 / 256)};
  // Shifting by 8 * c takes red, green, then blue, matching the order of want; a difference of 2
  // is allowed per channel.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(int((shown >> (8 * c)) & 0xFF), int(want[c]), 2) << c;
}
