// Damage of every kind on a few documents: cuts, changed row counts, channel lengths,
// compression codes, layer counts, layer rectangles and header channel counts. Each damaged file
// sets Aborting and gives one of three pictures: the whole file's, the rows whole in every
// channel (PsdMergedModel, worked out plainly from the bytes) with 0 after them, or none.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineStartup.h"
#include "tests/engine/formats/PsdMergedModel.h"
#include "tests/engine/formats/PsdTestSupport.h"
#include "tests/engine/support/PictureSupport.h"

namespace {

constexpr Integer W = 21, H = 13;

Cardinal Get(const std::vector<Byte>& B, std::size_t At, int Size) {
  Cardinal v = 0;
  for (int i = 0; i < Size; ++i) v = v << 8 | B[At + std::size_t(i)];
  return v;
}

void Put(std::vector<Byte>& B, std::size_t At, int Size, Cardinal V) {
  for (int i = Size - 1; i >= 0; --i, V >>= 8) B[At + std::size_t(i)] = Byte(V);
}

struct TDoc {
  std::string Name;
  TPsdTestDoc Doc;
};

// RGB without layers; RGB with one layer inside it; 16-bit grey with two layers, one with a mask.
std::vector<TDoc> Documents() {
  std::uint32_t noise = 5;
  const auto sample = [&noise](Integer x, Integer y, Integer c, Integer Depth) {
    noise = noise * 1103515245u + 12345u;
    const unsigned v = (x + y + c) % 4 ? noise >> 24 : unsigned(40 * c + 50);
    return Depth == 16 ? v * 257u : v;
  };
  std::vector<TDoc> docs;
  TPsdTestDoc rgb;
  rgb.Width = W;
  rgb.Height = H;
  for (Integer c = 0; c < 3; ++c) rgb.Planes.push_back(PsdPlane(W, H, 8, [&](Integer x, Integer y) { return sample(x, y, c, 8); }));
  docs.push_back({"RGB", rgb});
  TPsdTestDoc layered = rgb;
  TPsdTestLayer l;
  l.Left = 3;
  l.Top = 2;
  l.Right = 17;
  l.Bottom = 11;
  for (SmallInt c : {-1, 0, 1, 2})
    l.Channels.push_back(PsdChannel(c, 14, 8, PsdPlane(14, 9, 8, [&](Integer x, Integer y) { return sample(x, y, c, 8); })));
  layered.Layers = {l};
  docs.push_back({"RGB with one layer", layered});
  TPsdTestDoc grey;
  grey.Mode = 1;
  grey.Channels = 1;
  grey.Depth = 16;
  grey.Width = W;
  grey.Height = H;
  grey.Planes.push_back(PsdPlane(W, H, 16, [&](Integer x, Integer y) { return sample(x, y, 0, 16); }));
  TPsdTestLayer a = l, b = l;
  a.Channels.clear();
  for (SmallInt c : {-1, 0}) a.Channels.push_back(PsdChannel(c, 14, 16, PsdPlane(14, 9, 16, [&](Integer x, Integer y) { return sample(x, y, c, 16); })));
  b = a;
  b.Left = 0;
  b.Right = 14;
  b.MaskData = PsdMaskData(1, 1, 5, 7);
  b.Channels.push_back(PsdChannel(-2, 6, 16, PsdPlane(6, 4, 16, [&](Integer x, Integer y) { return sample(x, y, 3, 16); })));
  grey.Layers = {a, b};
  docs.push_back({"16-bit grey with two layers", grey});
  return docs;
}

// Where a damage lies: in the merged image (or the header), which a load with layers does not
// read when the document has any; in the layer records, which every load reads; in a layer's
// channels, which a load reads with the layers, or without them for a document of one layer.
enum class TWhere { Merged, Records, Channels };

struct TVariant {
  std::string Name;
  TWhere Where;
  std::vector<Byte> Bytes;
};

// Every kind of damage on the document's bytes.
std::vector<TVariant> Variants(const TPsdBuilt& Built) {
  const std::vector<Byte>& file = Built.Bytes;
  std::vector<TVariant> out;
  const auto changed = [&](const std::string& Name, TWhere Where, const std::function<void(std::vector<Byte>&)>& Change) {
    std::vector<Byte> b = file;
    Change(b);
    out.push_back({Name, Where, std::move(b)});
  };
  std::size_t section = 0, table = 0;
  for (const TPsdLengthField& f : Built.Lengths) {
    if (f.What == "layer section length") section = f.Offset;
    if (f.What == "merged first row count") table = f.Offset;
  }
  // Cuts at every byte from the layer section on: inside it, its length runs past the data.
  const std::size_t sectionEnd = section + 4 + Get(file, section, 4);
  for (std::size_t n = section; n < file.size(); ++n)
    out.push_back({"cut at " + std::to_string(n), n < sectionEnd ? TWhere::Records : TWhere::Merged,
                   std::vector<Byte>(file.begin(), file.begin() + std::ptrdiff_t(n))});
  // Row counts of the merged image: one a byte short or long, all halved.
  const std::size_t counts = std::size_t(Get(file, 12, 2)) * std::size_t(H);
  for (std::size_t i = 0; i < counts; i += 4)
    for (const int by : {-1, 1})
      changed("merged row count " + std::to_string(i) + (by < 0 ? " a byte short" : " a byte long"), TWhere::Merged,
              [&](std::vector<Byte>& b) { Put(b, table + 2 * i, 2, Get(b, table + 2 * i, 2) + Cardinal(by)); });
  changed("every merged row count halved", TWhere::Merged, [&](std::vector<Byte>& b) {
    for (std::size_t i = 0; i < counts; ++i) Put(b, table + 2 * i, 2, Get(b, table + 2 * i, 2) / 2);
  });
  // Compression codes that are none of the format's: the merged image's, each layer channel's.
  for (const Cardinal code : {Cardinal(0x0100), Cardinal(7)}) {
    changed("merged compression " + std::to_string(code), TWhere::Merged, [&](std::vector<Byte>& b) { Put(b, table - 2, 2, code); });
    for (const TPsdLengthField& f : Built.Lengths)
      if (f.What.rfind("layer ", 0) == 0 && f.What.size() > 16 && f.What.ends_with(" first row count"))
        changed(f.What.substr(0, f.What.size() - 16) + " compression " + std::to_string(code), TWhere::Channels,
                [&](std::vector<Byte>& b) { Put(b, f.Offset - 2, 2, code); });
  }
  // Each layer channel's length: 0, one byte short, past the data.
  for (const TPsdLengthField& f : Built.Lengths)
    if (f.What.rfind("layer ", 0) == 0 && f.What.find(" channel ") != std::string::npos && f.What.ends_with(" length"))
      for (const Cardinal v : {Cardinal(0), Get(file, f.Offset, 4) - 1, Cardinal(0x7FFFFFF0)})
        changed(f.What + " = " + std::to_string(v), v == 0x7FFFFFF0 ? TWhere::Records : TWhere::Channels,
                [&](std::vector<Byte>& b) { Put(b, f.Offset, 4, v); });
  // The layer count one past the records, and each layer's rectangle turned inside out.
  if (Get(file, section, 4) > 0) {
    const std::size_t count = section + 8;
    changed("a layer count one past the records", TWhere::Records,
            [&](std::vector<Byte>& b) { Put(b, count, 2, Get(b, count, 2) + 1); });
    std::size_t record = count + 2;
    for (std::size_t l = 0; l < Get(file, count, 2); ++l) {
      changed("layer " + std::to_string(l) + "'s bottom above its top", TWhere::Records,
              [&](std::vector<Byte>& b) { Put(b, record + 8, 4, Get(b, record, 4) - 1); });
      changed("layer " + std::to_string(l) + "'s right left of its left", TWhere::Records,
              [&](std::vector<Byte>& b) { Put(b, record + 12, 4, Get(b, record + 4, 4) - 5); });
      const std::size_t extra = record + 18 + 6 * std::size_t(Get(file, record + 16, 2)) + 12;
      record = extra + 4 + Get(file, extra, 4);
    }
  }
  // The header's channel count one below the colours, and one more than the data hold.
  changed("a channel fewer than the colours", TWhere::Merged, [&](std::vector<Byte>& b) { Put(b, 12, 2, Get(b, 12, 2) - 1); });
  changed("a channel more than the data hold", TWhere::Merged, [&](std::vector<Byte>& b) { Put(b, 12, 2, Get(b, 12, 2) + 1); });
  return out;
}

class PsdDamageTable : public ::testing::Test {
 protected:
  void SetUp() override { InitializeEngine(); }
};

// Loaded as the viewer loads them (the layers not asked for) and with the layers: every damage
// the load reads sets Aborting, and the merged image, where read, is the model's.
TEST_F(PsdDamageTable, EveryDamageReadIsReportedAndShowsTheWholePictureItsWholeRowsOrNothing) {
  for (const TDoc& doc : Documents()) {
    SCOPED_TRACE(doc.Name);
    const std::size_t layerCount = doc.Doc.Layers.size();
    const TPsdBuilt built = BuildPsd(doc.Doc);
    TPsdLoad whole;
    whole.Run(built.Bytes);
    ASSERT_EQ(whole.Aborting, 0);
    ASSERT_EQ(PsdModelMerged(built.Bytes).Rows, H);
    ASSERT_EQ(PsdModelMerged(built.Bytes).PixelBytes(), PixelBytes(whole.Bitmap));
    for (const TVariant& v : Variants(built)) {
      SCOPED_TRACE(v.Name);
      const TPsdMergedModel model = PsdModelMerged(v.Bytes);
      for (const bool layers : {false, true}) {
        SCOPED_TRACE(layers ? "with the layers" : "as the viewer loads it");
        TPsdLoad load;
        load.Run(v.Bytes, layers);
        const bool read = v.Where == TWhere::Records ||
                          (v.Where == TWhere::Merged ? !layers || layerCount == 0 : layers || layerCount == 1);
        if (read) {
          ASSERT_EQ(load.Aborting, 1);
        }
        if (layers && !load.Layers.empty()) continue;  // the layers stand for the merged image
        if (model.Rows == 0) {
          ASSERT_TRUE(load.Bitmap.IsEmpty()) << "a picture where no row is whole";
          continue;
        }
        ASSERT_EQ(load.Bitmap.Height(), H);
        ASSERT_EQ(PixelBytes(load.Bitmap), model.PixelBytes()) << model.Rows << " rows whole";
      }
    }
  }
}

// A header that names fewer channels than its colour mode has: CMYK with three, 16-bit RGB with
// two. Such a document gives no picture (and leaves a picture held as it was), with Aborting.
TEST_F(PsdDamageTable, FewerChannelsThanTheColourModeHasGiveNoPicture) {
  struct TCase {
    const char* Name;
    Word Mode, Depth, Channels;
  };
  for (const TCase& c : {TCase{"CMYK with three channels", 4, 8, 3}, TCase{"16-bit RGB with two", 3, 16, 2}}) {
    SCOPED_TRACE(c.Name);
    TPsdTestDoc d;
    d.Mode = c.Mode;
    d.Depth = c.Depth;
    d.Channels = c.Channels;
    d.Width = 5;
    d.Height = 4;
    for (Word i = 0; i < c.Channels; ++i)
      d.Planes.push_back(PsdPlane(5, 4, c.Depth, [i](Integer x, Integer y) { return unsigned(x * 40 + y + i); }));
    for (const bool held : {false, true})
      for (const bool layers : {false, true}) EXPECT_TRUE(LeftAsItWas(BuildPsd(d).Bytes, held, layers));
  }
}

}  // namespace
