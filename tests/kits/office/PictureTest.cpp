// The GDI+ picture: what each source of Assign leaves, loading from files and
// streams, the stored bytes, measuring, drawing PNG scaled and BMP unscaled
// with its key colour transparent, and bytes that do not decode.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kits/office/pictures/GDIPPicture.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Lists.h"
#include "tests/kits/office/PictureSupport.h"
#include "tests/support/TestSupport.h"

namespace {
constexpr TColor kBack = 0x336699;

// Counts the picture's events in order.
struct TEvents {
  explicit TEvents(TGDIPPicture& p) {
    p.OnChange = [this](TObject*) { Log += "change;"; };
    p.OnClear = [this](TObject*) { Log += "clear;"; };
  }
  std::string Log;
};

int Channel(TColor c, int shift) { return int((ColorToRGB(c) >> shift) & 0xFF); }
bool Near(TColor a, TColor b, int tolerance) {
  for (int s : {0, 8, 16})
    if (std::abs(Channel(a, s) - Channel(b, s)) > tolerance) return false;
  return true;
}
}  // namespace

TEST(GDIPPicture, StoredBytesComeBackUnchangedAndMeasureLater) {
  const std::string png = Fixture("QUAD");
  TGDIPPicture p;
  TEvents events(p);
  ReadStored(p, png);
  EXPECT_FALSE(p.Empty());
  EXPECT_EQ(events.Log, "") << "reading stored data raises nothing";
  EXPECT_EQ(p.Width(), 0) << "not measured yet";
  EXPECT_EQ(Stored(p), png);
  EXPECT_TRUE(p.UpdateImageSize());
  EXPECT_EQ(p.Width(), 2);
  EXPECT_EQ(p.Height(), 2);
  p.SetWidth(50);
  p.SetHeight(50);
  EXPECT_EQ(p.Width(), 2) << "the size comes from the bytes only";
}

TEST(GDIPPicture, AssignTakesEachKindOfSource) {
  const std::string png = Fixture("QUAD");
  struct TCase {
    const char* Name;
    std::function<void(TGDIPPicture&)> Assign;
    bool Empty;
    int Width;
    const char* Events;
  };
  TGDIPPicture other;
  ReadStored(other, png);
  TBitmap bitmap(5, 3, pf24bit);
  TPicture container;
  container.SetGraphic(&bitmap);
  TPicture emptyContainer;
  TStringList list;
  const std::vector<TCase> cases = {
      {"nothing", [](TGDIPPicture& p) { p.Assign(nullptr); }, true, 2, "change;clear;"},
      {"another picture", [&](TGDIPPicture& p) { p.Assign(&other); }, false, 2, "change;"},
      {"a bitmap", [&](TGDIPPicture& p) { p.Assign(&bitmap); }, false, 5, "change;"},
      {"a picture container", [&](TGDIPPicture& p) { p.Assign(&container); }, false, 5, "change;"},
      {"an empty container", [&](TGDIPPicture& p) { p.Assign(&emptyContainer); }, true, 2, ""},
      {"another class", [&](TGDIPPicture& p) { p.Assign(&list); }, true, 2, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TGDIPPicture p;
    ReadStored(p, png);
    p.UpdateImageSize();
    TEvents events(p);
    c.Assign(p);
    EXPECT_EQ(p.Empty(), c.Empty);
    EXPECT_EQ(p.Width(), c.Width);
    EXPECT_EQ(events.Log, c.Events);
  }
  // A bitmap is kept as a complete bitmap file.
  TGDIPPicture fromBitmap;
  fromBitmap.Assign(&bitmap);
  TMemoryStream file;
  bitmap.SaveToStream(file);
  EXPECT_EQ(Stored(fromBitmap), std::string(reinterpret_cast<const char*>(file.Memory()), std::size_t(file.Size())));
}

// Clearing the bytes before copying them would lose them when the source is the picture itself.
TEST(GDIPPicture, APictureAssignedToItselfKeepsItsBytes) {
  const std::string png = Fixture("QUAD");
  TGDIPPicture p;
  ReadStored(p, png);
  p.UpdateImageSize();
  p.Assign(&p);
  EXPECT_FALSE(p.Empty());
  EXPECT_EQ(Stored(p), png);
  EXPECT_EQ(p.Width(), 2);
}

TEST(GDIPPicture, AssignCopiesSoTheSourceMayChangeAfterwards) {
  TGDIPPicture a, b;
  ReadStored(a, Fixture("QUAD"));
  b.Assign(&a);
  ReadStored(a, Fixture("KEYED"));
  EXPECT_EQ(Stored(b), Fixture("QUAD"));
}

TEST(GDIPPicture, LoadingFromFilesAndStreams) {
  TempDir dir;
  const std::string path = dir.File("quad.png");
  std::ofstream(path, std::ios::binary) << Fixture("QUAD");
  TGDIPPicture p;
  TEvents events(p);
  p.LoadFromFile(path);
  EXPECT_FALSE(p.Empty());
  EXPECT_EQ(p.Width(), 2);
  EXPECT_EQ(events.Log, "clear;change;");

  TGDIPPicture missing;
  TEvents none(missing);
  EXPECT_NO_THROW(missing.LoadFromFile(dir.File("nothing here.png")));
  EXPECT_TRUE(missing.Empty());
  EXPECT_EQ(none.Log, "");

  // A stream of no bytes still makes the picture "not empty", of size 0 x 0, drawing nothing.
  TGDIPPicture zero;
  TEvents zeroEvents(zero);
  TStringStream nothing;
  zero.LoadFromStream(nothing);
  EXPECT_FALSE(zero.Empty());
  EXPECT_EQ(zero.Width(), 0);
  EXPECT_FALSE(zero.UpdateImageSize());
  EXPECT_EQ(zeroEvents.Log, "change;");
  TDrawTarget t(8, 8, kBack);
  zero.Draw(t.Canvas, Rect(0, 0, 8, 8));
  EXPECT_EQ(t.At(3, 3), kBack);

  // The whole stream is taken, from its start.
  TStringStream stream(Fixture("QUAD"));
  stream.SetPosition(10);
  TGDIPPicture s;
  s.LoadFromStream(stream);
  EXPECT_EQ(Stored(s), Fixture("QUAD"));
}

TEST(GDIPPicture, APngIsScaledIntoTheRectangle) {
  TGDIPPicture p;
  ReadStored(p, Fixture("QUAD"));
  TDrawTarget t(30, 30, kBack);
  p.Draw(t.Canvas, Rect(5, 5, 25, 25));
  EXPECT_EQ(p.Width(), 2) << "the draw measured it";
  EXPECT_TRUE(Near(t.At(6, 6), clRed, 8));
  EXPECT_TRUE(Near(t.At(23, 6), clLime, 8));
  EXPECT_TRUE(Near(t.At(6, 23), clBlue, 8));
  // White at alpha 128 over the background: half way.
  const TColor blend = RGB((255 + 0x99) / 2, (255 + 0x66) / 2, (255 + 0x33) / 2);
  EXPECT_TRUE(Near(t.At(23, 23), blend, 8)) << std::hex << t.At(23, 23);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(t.At(i, 4), kBack) << i;
    EXPECT_EQ(t.At(i, 25), kBack) << i;
    EXPECT_EQ(t.At(4, i), kBack) << i;
    EXPECT_EQ(t.At(25, i), kBack) << i;
  }
}

// Through the canvas a picture read from stored data has no size yet: the
// first draw of a PNG shows nothing and measures it; the next one shows it.
TEST(GDIPPicture, TheFirstCanvasDrawOfAnUnmeasuredPngShowsNothing) {
  TGDIPPicture p;
  ReadStored(p, Fixture("QUAD"));
  TDrawTarget t(10, 10, kBack);
  t.Canvas->Draw(3, 3, &p);
  EXPECT_EQ(t.At(3, 3), kBack);
  EXPECT_EQ(p.Width(), 2);
  t.Canvas->Draw(3, 3, &p);
  EXPECT_EQ(t.At(3, 3), clRed);
  const TColor blend = RGB((255 + 0x99) / 2, (255 + 0x66) / 2, (255 + 0x33) / 2);
  EXPECT_TRUE(Near(t.At(4, 4), blend, 2)) << std::hex << t.At(4, 4);
}

// A bitmap file is drawn at its own size whatever the rectangle, with the
// colour of its bottom-left pixel transparent wherever it occurs.
TEST(GDIPPicture, ABitmapIsDrawnUnscaledWithItsKeyColourTransparent) {
  TGDIPPicture p;
  ReadStored(p, Fixture("KEYED"));
  TDrawTarget t(12, 12, kBack);
  p.Draw(t.Canvas, Rect(4, 4, 12, 12));
  EXPECT_EQ(p.Width(), 0) << "a bitmap's draw does not measure";
  EXPECT_EQ(t.At(4, 4), RGB(10, 20, 30));
  EXPECT_EQ(t.At(5, 4), RGB(40, 50, 60));
  EXPECT_EQ(t.At(6, 4), kBack) << "key colour";
  EXPECT_EQ(t.At(4, 5), kBack) << "bottom-left: the key";
  EXPECT_EQ(t.At(5, 5), RGB(70, 80, 90));
  EXPECT_EQ(t.At(6, 5), RGB(100, 110, 120));
  EXPECT_EQ(t.At(7, 4), kBack) << "unscaled";
  EXPECT_EQ(t.At(4, 6), kBack) << "unscaled";
}

TEST(GDIPPicture, BytesThatDoNotDecodeMeasureNothingAndDrawNothing) {
  for (const char* name : {"TRUNCATED", "HUGE"}) {
    SCOPED_TRACE(name);
    TGDIPPicture p;
    ReadStored(p, Fixture(name));
    EXPECT_NO_THROW(p.UpdateImageSize());
    EXPECT_EQ(p.Width(), 0);
    EXPECT_EQ(p.Height(), 0);
    TDrawTarget t(6, 6, kBack);
    EXPECT_NO_THROW(p.Draw(t.Canvas, Rect(0, 0, 6, 6)));
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) ASSERT_EQ(t.At(x, y), kBack);
  }
  // A bitmap header the platform bitmap refuses after the decoder took it draws nothing too.
  TGDIPPicture garbage;
  ReadStored(garbage, std::string("BM") + std::string(60, '\xff'));
  TDrawTarget t(6, 6, kBack);
  EXPECT_NO_THROW(garbage.Draw(t.Canvas, Rect(0, 0, 6, 6)));
  EXPECT_EQ(t.At(0, 0), kBack);
}
