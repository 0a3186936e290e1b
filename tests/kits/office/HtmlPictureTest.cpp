// The pictures of the mini-HTML captions: loading by location, the control's
// cache and the container's named pictures, GIF frames cut out by hand, the
// loader's errors, and copies.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kits/office/htmlpictures/PictureContainer.h"
#include "platform/graphics/Bitmap.h"
#include "tests/kits/office/HtmlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Background for drawn pictures: a pixel still equal to it was not painted.
constexpr TColor kBack = 0x336699;

// The picture drawn unstretched at (0, 0) over kBack.
std::unique_ptr<TDrawTarget> Drawn(THTMLPicture& p, int width = 20, int height = 20) {
  // The target is filled with kBack before drawing.
  auto t = std::make_unique<TDrawTarget>(width, height, kBack);
  p.Draw(t->Canvas, {0, 0, width, height});
  return t;
}

}  // namespace

TEST(HtmlPicture, LocationsLoadFromResourcesAndFilesOnly) {
  TempDir dir;
  const std::string path = dir.File("keyed.gif");
  {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // any location loads it.
    std::ofstream(path, std::ios::binary) << Fixture("KEYEDGIF");
  }
  struct TLocation {
    std::string Location;
    bool Asynchronous;
    bool Loaded;
    std::string SourceID, DownloadURL;
    bool Busy;
  } locations[] = {
      {"RES://KEYEDGIF", false, true, "RES://KEYEDGIF", "", false},
      {"res://keyedgif", true, true, "res://keyedgif", "", false},
      {"RES://", false, false, "RES://", "", false},
      {"RES://MISSING", false, false, "RES://MISSING", "", false},
      {"FILE://" + path, false, true, "FILE://" + path, "", false},
      {"file://" + dir.File("missing.gif"), false, false, "file://" + dir.File("missing.gif"), "", false},
      // A folder is no picture file: it loads nothing and raises nothing.
      {"FILE://" + dir.Path(), false, false, "FILE://" + dir.Path(), "", false},
      {"https://example.org/a.gif", false, false, "https://example.org/a.gif", "https://example.org/a.gif", false},
      {"https://example.org/a.gif", true, false, "", "https://example.org/a.gif", true},
  };
  for (const TLocation& l : locations) {
    SCOPED_TRACE(l.Location + (l.Asynchronous ? " asynchronously" : ""));
    THTMLPicture p;
    p.SetAsynchronous(l.Asynchronous);
    p.LoadFromLocation(l.Location);
    EXPECT_EQ(!p.Empty(), l.Loaded);
    EXPECT_EQ(p.Width(), l.Loaded ? 8 : 0);
    EXPECT_EQ(p.SourceID(), l.SourceID);
    EXPECT_EQ(p.DownloadURL(), l.DownloadURL);
    EXPECT_EQ(p.DownloadBusy(), l.Busy);
  }
  THTMLPicture busy;
  // After the first web address, the second is ignored, and DownloadURL keeps the first.
  busy.LoadFromLocation("http://one.example/a.gif");
  busy.LoadFromLocation("http://two.example/b.gif");
  EXPECT_EQ(busy.DownloadURL(), "http://one.example/a.gif") << "a busy picture ignores later addresses";
}

TEST(HtmlPicture, CacheFindsBySourceExactlyAndTheRendererFillsIt) {
  THTMLPictureCache cache;
  THtmlCanvas c;
  THtmlRenderOptions o;
  o.PictureCache = &cache;
  // One resource and one web picture. Rendering twice checks that the second render reuses the
  // entries instead of adding more.
  const std::string markup = "<IMG src=\"RES://KEYEDGIF\"><IMG src=\"http://example.org/a.gif\">x";
  c.Render(markup, {0, 0, 100, 20}, o);
  c.Render(markup, {0, 0, 100, 20}, o);
  ASSERT_EQ(cache.Count(), 2) << "one entry per location, made once";
  EXPECT_EQ(cache.LookupByName("RES://KEYEDGIF"), cache.EntryAt(0));
  // Cache lookup matches case exactly, while loading a RES location does not care about case.
  EXPECT_EQ(cache.LookupByName("res://KEYEDGIF"), nullptr) << "case counts";
  EXPECT_FALSE(cache.EntryAt(0)->Empty());
  EXPECT_TRUE(cache.EntryAt(1)->Empty()) << "web addresses load nothing";
  // A pixel inside the picture, past the 1-pixel left offset.
  EXPECT_EQ(c.At(1 + 5, 1), 0x0000FF) << "the resource picture is drawn";
  // Width is 8 for the picture, plus "x", plus 2; the empty web picture adds nothing.
  EXPECT_EQ(c.Render(markup, {0, 0, 100, 20}, o).Width, 8 + c.Width({"x"}) + 2)
      << "the empty picture takes no room";
  // Past the last entry, EntryAt throws instead of returning null.
  EXPECT_THROW(cache.EntryAt(2), EListError);
  cache.ClearAll();
  EXPECT_EQ(cache.Count(), 0);
}

// A caption naming a folder as its picture draws its text as if the picture
// were missing.
TEST(HtmlPicture, AFolderNamedAsAPictureDrawsNothing) {
  TempDir dir;
  THTMLPictureCache cache;
  THtmlCanvas c;
  THtmlRenderOptions o;
  o.PictureCache = &cache;
  // The folder gets a cache entry, but it stays empty and takes no width.
  const THtmlRenderResult r = c.Render("<IMG src=\"FILE://" + dir.Path() + "\">x", {0, 0, 100, 20}, o);
  ASSERT_EQ(cache.Count(), 1);
  EXPECT_TRUE(cache.EntryAt(0)->Empty());
  EXPECT_EQ(r.Width, c.Width({"x"}) + 2);
}

TEST(HtmlPicture, ContainerFindsPicturesByNameWhateverTheCase) {
  TMxVorPictureContainer container(nullptr);
  EXPECT_EQ(container.Version(), "1.0.0.0");
  container.SetVersion("9.9");
  EXPECT_EQ(container.Version(), "1.0.0.0");
  EXPECT_EQ(container.Items()->Owner(), &container);
  TPictureItem* logo = container.Items()->Add();
  logo->SetName("Logo");
  TPictureItem* twin = container.Items()->Add();
  twin->SetName("LOGO");
  EXPECT_EQ(container.PictureByName("LOGO"), logo->Picture()) << "the first of two wins";
  EXPECT_EQ(container.PictureByName("logo"), logo->Picture());
  EXPECT_EQ(container.PictureByName("other"), nullptr);
  container.Items()->Delete(0);
  EXPECT_EQ(container.PictureByName("logo"), twin->Picture());
}

// SetItems gives the container its own items, carrying the name, tag and stored bytes of each
// source item. Assign refuses anything but an item: a bitmap raises EInvalidCast and nullptr
// raises EConvertError, and neither changes the item.
TEST(HtmlPicture, ItemsCopyOnlyItems) {
  TPictureCollection source(nullptr);
  TPictureItem* item = source.Add();
  item->SetName("pic");
  item->SetTag(7);
  ReadStored(*item->Picture(), Fixture("KEYEDGIF"));
  TMxVorPictureContainer container(nullptr);
  container.SetItems(&source);
  ASSERT_EQ(container.Items()->Count(), 1);
  TPictureItem* copy = container.Items()->Items(0);
  EXPECT_NE(copy, item);
  EXPECT_EQ(copy->Name(), "pic");
  EXPECT_EQ(copy->Tag(), 7);
  EXPECT_EQ(Stored(*copy->Picture()), Fixture("KEYEDGIF"));
  EXPECT_EQ(copy->Picture()->Width(), 8);
  TBitmap other(1, 1, pf24bit);
  try {
    copy->Assign(&other);
    FAIL() << "a bitmap is no item";
  } catch (const EInvalidCast& e) {
    EXPECT_EQ(e.Message(), "Invalid class typecast");
  }
  EXPECT_THROW(copy->Assign(nullptr), EConvertError);
  EXPECT_EQ(copy->Name(), "pic") << "a refused source changes nothing";
}

TEST(HtmlPicture, GifFramesAreCutOutByTheirControlExtensions) {
  THTMLPicture p;
  int frameChanges = 0;
  // Counts OnFrameChange; each SetFrame below raises it once, so three sets give three.
  p.OnFrameChange = [&](TObject*) { ++frameChanges; };
  ReadStored(p, Fixture("THREEGIF"));
  EXPECT_TRUE(p.HasGifSignature());
  EXPECT_EQ(p.CountGifFrames(), 3);
  // Before any frame is set the picture is frame 1, the whole 16 by 12 file.
  EXPECT_EQ(p.Width(), 16) << "frame 1 is the whole file";
  struct TFrame {
    int Frame;
    int Left, Top, Width, Height;
  } frames[] = {{2, 4, 3, 8, 6}, {3, 0, 0, 4, 2}, {1, 0, 0, 16, 12}};
  for (const TFrame& f : frames) {
    SCOPED_TRACE(f.Frame);
    p.SetFrame(f.Frame);
    EXPECT_EQ(p.FrameLeft(), f.Left);
    EXPECT_EQ(p.FrameTop(), f.Top);
    EXPECT_EQ(p.Width(), f.Width);
    EXPECT_EQ(p.Height(), f.Height);
    EXPECT_EQ(p.DisplayWidth(), 16) << "the animation's screen";
    EXPECT_EQ(p.DisplayHeight(), 12);
  }
  EXPECT_EQ(frameChanges, 3);
  p.SetFrame(2);
  // Frame 2 is drawn at the origin, not at its FrameLeft of 4, so pixel (8, 0) just past its
  // 8-pixel width keeps the background.
  const auto drawn = Drawn(p);
  const TColor colours[] = {0x00A000, 0xFF0000, 0x00FFFF};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(drawn->At(x, y), colours[(3 * (x + 4) + (y + 3) + 2) % 3]) << x << "," << y;
  EXPECT_EQ(drawn->At(8, 0), kBack);

  THTMLPicture plain;
  ReadStored(plain, Fixture("PLAINGIF"));
  // Without control extensions the count is 0, and SetFrame(2) leaves the whole first image, 20
  // wide.
  EXPECT_EQ(plain.CountGifFrames(), 0) << "no control extensions";
  plain.SetFrame(2);
  EXPECT_EQ(plain.Width(), 20) << "decoded whole: its first image";
  EXPECT_EQ(plain.DisplayWidth(), 20);
  EXPECT_EQ(Drawn(plain)->At(3, 2), TColor(36 | 60 << 8 | 200 << 16));
}

namespace {

// Counts its decodes.
class TCountingPicture : public THTMLPicture {
 public:
  // Number of DecodeImage calls since construction or since a test resets it.
  int Decodes = 0;

 protected:
  void DecodeImage() override {
    ++Decodes;
    // Decoding itself is left unchanged; only the call is counted.
    THTMLPicture::DecodeImage();
  }
};

}  // namespace

// Bytes are decoded once when they come; setting the frame decodes them again only when that
// shows another picture: another frame of an animated GIF, or bytes that did not decode, which
// raise again. OnFrameChange is raised every time.
TEST(HtmlPicture, SettingTheFrameDecodesOnlyWhenThePictureChanges) {
  const struct {
    const char* Name;
    std::string Bytes;
    std::vector<int> Frames;
    // For three frames, {2, 2, 3, 1} gives 1, 2, 2, 3, 4: setting the frame already shown does not
    // decode, and each other frame does.
    std::vector<int> Decodes;  // after loading, then after each frame set
  } cases[] = {
      {"an icon", Fixture("ICON"), {1, 3}, {1, 1, 1}},
      {"a GIF without control extensions", Fixture("PLAINGIF"), {2, 1}, {1, 1, 1}},
      {"a GIF of three frames", Fixture("THREEGIF"), {2, 2, 3, 1}, {1, 2, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TCountingPicture p;
    int frameChanges = 0;
    p.OnFrameChange = [&](TObject*) { ++frameChanges; };
    ReadStored(p, c.Bytes);
    std::vector<int> decodes{p.Decodes};
    for (const int frame : c.Frames) {
      p.SetFrame(frame);
      decodes.push_back(p.Decodes);
    }
    EXPECT_EQ(decodes, c.Decodes);
    EXPECT_EQ(frameChanges, int(c.Frames.size()));
    EXPECT_GT(p.Width(), 0);
  }
  // A refused PNG decodes once on load and again on SetFrame, and both raise, which makes two
  // decodes.
  TCountingPicture refused;
  EXPECT_THROW(ReadStored(refused, Fixture("QUAD")), Exception);
  EXPECT_THROW(refused.SetFrame(1), Exception);
  EXPECT_EQ(refused.Decodes, 2);
}

// Every load brings other bytes, so their frames are counted afresh: setting the frame then
// behaves as for a picture loaded first, whether it came from a stream or from a file.
TEST(HtmlPicture, EveryLoadCountsTheFramesOfItsOwnBytes) {
  TempDir dir;
  const struct {
    const char* Name;
    const char* First;
    const char* Second;
    int Frames;       // the second picture's
    int Width, Left;  // after frame 2 is set
    int Decodes;      // of the second picture: its load and, for another frame, the frame set
  } cases[] = {
      {"three frames, then a GIF without control extensions", "THREEGIF", "PLAINGIF", 0, 20, 0, 1},
      {"three frames, then an icon", "THREEGIF", "ICON", -1, 32, 0, 1},
      {"a GIF without control extensions, then three frames", "PLAINGIF", "THREEGIF", 3, 8, 4, 2},
  };
  for (const auto& c : cases) {
    for (const bool fromFile : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (fromFile ? " from files" : " from streams"));
      TCountingPicture p;
      // Streams go through ReadStored. Files are written under the fixture's name and loaded by
      // path, so the second load reads a different file.
      const auto load = [&](const char* name) {
        if (!fromFile) return ReadStored(p, Fixture(name));
        const std::string path = dir.File(name);
        std::ofstream(path, std::ios::binary) << Fixture(name);
        p.LoadFromFile(path);
      };
      load(c.First);
      // Both first pictures are GIFs, so their count is never -1.
      EXPECT_GE(p.CountGifFrames(), 0);
      p.Decodes = 0;
      load(c.Second);
      EXPECT_EQ(p.CountGifFrames(), c.Frames);
      p.SetFrame(2);
      EXPECT_EQ(p.Decodes, c.Decodes);
      EXPECT_EQ(p.Width(), c.Width);
      EXPECT_EQ(p.FrameLeft(), c.Left);
    }
  }
}

TEST(HtmlPicture, OnlyFiveBytesOrMoreMakeAGif) {
  // The explicit length keeps the trailing NUL, making five bytes.
  for (const std::string& bytes : {std::string("GIF8"), std::string("GIF8\0", 5), std::string("GIF7a")}) {
    THTMLPicture p;
    TStringStream s(bytes);
    EXPECT_THROW(p.LoadFromStream(s), Exception);
    // A GIF signature needs at least five bytes starting "GIF8": "GIF8" is too short and "GIF7a"
    // differs. Every one of these loads raises.
    EXPECT_EQ(p.HasGifSignature(), bytes.size() >= 5 && bytes.starts_with("GIF8")) << bytes.size();
    // Signed bytes with no frames count 0, and anything else counts -1.
    EXPECT_EQ(p.CountGifFrames(), p.HasGifSignature() ? 0 : -1);
  }
}

TEST(HtmlPicture, AFrameAtTheVeryEndHasNoOffsets) {
  // A control extension directly followed by an image descriptor whose left word is whole but whose top is cut off.
  std::string bytes = Fixture("KEYEDGIF").substr(0, 13 + 768);
  // The length is given because the bytes contain NULs.
  bytes += std::string("\x21\xF9\x04\x00\x00\x00\x00\x00\x2C\x05\x00", 11);
  THTMLPicture p;
  TStringStream s(bytes);
  // Loading raises, but the control extension is still counted, and the cut descriptor leaves both
  // offsets at 0 rather than taking its whole left word.
  EXPECT_THROW(p.LoadFromStream(s), Exception);
  EXPECT_EQ(p.CountGifFrames(), 1);
  EXPECT_EQ(p.FrameLeft(), 0);
  EXPECT_EQ(p.FrameTop(), 0);
}

TEST(HtmlPicture, BytesTheLoaderRefusesRaiseFromStreamsAndNotFromFiles) {
  const std::string png = Fixture("QUAD");
  THTMLPicture fromStream;
  try {
    // Stream loads raise on refused bytes, yet keep them: the picture is not Empty, has width 0,
    // draws nothing, and stores the same bytes.
    ReadStored(fromStream, png);
    FAIL() << "PNG is refused";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Could not load image. Invalid format");
  }
  EXPECT_FALSE(fromStream.Empty()) << "the bytes are kept";
  EXPECT_EQ(fromStream.Width(), 0);
  EXPECT_EQ(Drawn(fromStream)->At(0, 0), kBack);
  EXPECT_EQ(Stored(fromStream), png);

  TempDir dir;
  std::ofstream(dir.File("quad.png"), std::ios::binary) << png;
  THTMLPicture fromFile;
  int changes = 0;
  fromFile.OnChange = [&](TObject*) { ++changes; };
  // File loads swallow the refusal and a missing file, leaving the picture empty and raising no
  // OnChange. Only the good GIF below raises it, once.
  EXPECT_NO_THROW(fromFile.LoadFromFile(dir.File("quad.png")));
  EXPECT_TRUE(fromFile.Empty());
  EXPECT_NO_THROW(fromFile.LoadFromFile(dir.File("missing.gif")));
  EXPECT_TRUE(fromFile.Empty());
  // Writes the file and passes its path through a lambda called on the spot.
  fromFile.LoadFromFile([&] {
    std::ofstream(dir.File("keyed.gif"), std::ios::binary) << Fixture("KEYEDGIF");
    return dir.File("keyed.gif");
  }());
  EXPECT_FALSE(fromFile.Empty());
  EXPECT_EQ(changes, 1);
}

TEST(HtmlPicture, AssignCopiesPicturesAndEmptiesForOthers) {
  THTMLPicture source;
  ReadStored(source, Fixture("THREEGIF"));
  source.SetFrame(2);
  source.SetStretch(true);
  // The resource load comes after SetFrame(2), and the copy still reports frame 2, so the frame
  // survives loading by location.
  source.LoadFromLocation("RES://THREEGIF");
  THTMLPicture copy;
  int changes = 0;
  copy.OnChange = [&](TObject*) { ++changes; };
  // One Assign raises OnChange once and copies stretch, frame and source ID. The copy is decoded
  // at frame 2 (width 8, left 4).
  copy.Assign(&source);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(copy.GetStretch());
  EXPECT_EQ(copy.Frame(), 2);
  EXPECT_EQ(copy.SourceID(), "RES://THREEGIF");
  EXPECT_EQ(copy.Width(), 8) << "decoded at its frame";
  EXPECT_EQ(copy.FrameLeft(), 4);

  TBitmap bitmap(2, 2, pf24bit);
  // A non-picture source empties the copy and resets it to frame 1.
  copy.Assign(&bitmap);
  EXPECT_TRUE(copy.Empty());
  EXPECT_EQ(copy.Frame(), 1);
  EXPECT_EQ(Drawn(copy)->At(0, 0), kBack);
  copy.Assign(nullptr);
  EXPECT_EQ(Stored(copy), "") << "nullptr drops the bytes";
}

TEST(HtmlPicture, StretchedDrawsFillTheRectangle) {
  THTMLPicture p;
  ReadStored(p, Fixture("KEYEDGIF"));
  p.SetStretch(true);
  TDrawTarget t(20, 10, kBack);
  // The 8-pixel picture is stretched across a 16 by 8 rectangle, so columns 8 to 15 are painted
  // and column 16 keeps the background. Pixel (7, 7) also stays background.
  p.Draw(t.Canvas, {0, 0, 16, 8});
  EXPECT_EQ(t.At(7, 7), kBack);
  EXPECT_EQ(t.At(8, 0), 0x0000FF);
  EXPECT_EQ(t.At(15, 7), 0x0000FF);
  EXPECT_EQ(t.At(16, 0), kBack);
}

TEST(HtmlPicture, IconsDrawWithTheirAlpha) {
  THTMLPicture p;
  ReadStored(p, Fixture("ICON"));
  EXPECT_EQ(p.Width(), 32);
  const auto t = Drawn(p, 32, 32);
  // The icon's corner keeps the background, so its alpha is applied and the icon is not drawn as a
  // solid square.
  EXPECT_EQ(t->At(0, 0), kBack);
  EXPECT_EQ(t->At(10, 12), TColor(80 | 96 << 8 | 128 << 16));
}
