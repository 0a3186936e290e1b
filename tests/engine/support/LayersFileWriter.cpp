/*
 * Builds the bytes of a layers file for tests. The layout is an optional block of images, a header
 * with signature, version, image format and layer count, one record per layer whose fields depend
 * on the version, and then the images. TOut appends each value's in-memory bytes in host order and
 * returns the offset where they start; BuildLayersFile keeps these offsets in Fields so that
 * Patch8, Patch32 and Patch64 can overwrite single fields later. Each record's 64-bit image
 * position is first written as zero and patched once every image has been placed. RawRecordBytes
 * and PackedRawImage make the bytes a raw-format layer stores, and ThreeLayerDemo combines them
 * into a fixed file.
 */
#include "tests/engine/support/LayersFileWriter.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

#include "engine/base/BitUtils.h"
#include "engine/base/NumericHelpers.h"

namespace {

class TOut {
 public:
  explicit TOut(std::vector<Byte>& Bytes) : bytes_(Bytes) {}
  // Returns the offset of the value's first byte, which is the vector's size before the insert: on
  // an empty vector Put(Integer) returns 0, and the next Put starts at sizeof(Integer).
  template <class T>
  std::size_t Put(T Value) {
    const std::size_t at = bytes_.size();
    const auto* p = reinterpret_cast<const Byte*>(&Value);
    bytes_.insert(bytes_.end(), p, p + sizeof Value);
    return at;
  }
  void PutBytes(const void* Data, std::size_t Count) {
    const auto* p = static_cast<const Byte*>(Data);
    bytes_.insert(bytes_.end(), p, p + Count);
  }

 private:
  std::vector<Byte>& bytes_;
};

// Overwrites sizeof Value bytes starting at At, so At plus that size must lie inside Bytes.
template <class T>
void PatchAt(std::vector<Byte>& Bytes, std::size_t At, T Value) {
  std::memcpy(Bytes.data() + At, &Value, sizeof Value);
}

}  // namespace

// Fields.at throws std::out_of_range for a name that was never recorded, for example "0.source" in
// a file of version 2.
void TLayersFileBytes::Patch32(const std::string& Field, Integer Value) { PatchAt(Bytes, Fields.at(Field), Value); }
void TLayersFileBytes::Patch64(const std::string& Field, Int64 Value) { PatchAt(Bytes, Fields.at(Field), Value); }
void TLayersFileBytes::Patch8(const std::string& Field, Byte Value) { PatchAt(Bytes, Fields.at(Field), Value); }

TLayersFileBytes BuildLayersFile(const TTestLayersFile& File) {
  TLayersFileBytes built;
  std::vector<Byte>& b = built.Bytes;
  TOut out(b);
  const std::size_t count = File.Layers.size();
  // Stays -1 for layers that store no image of their own.
  std::vector<Int64> imageAt(count, -1);
  auto putImages = [&](bool Reversed) {
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t i = Reversed ? count - 1 - k : k;
      if (File.Layers[i].SharesImageOf >= 0) continue;
      // Layers with SharesImageOf set were skipped above and write no bytes here.
      imageAt[i] = Int64(b.size());
      // Recorded only for raw images (format -1); it points at the 4-byte count that
      // PackedRawImage puts in front of the zlib data.
      if (File.ImageFormat == -1) built.Fields[std::to_string(i) + ".packed"] = b.size();
      out.PutBytes(File.Layers[i].Image.data(), File.Layers[i].Image.size());
    }
  };
  if (File.ImagesFirst) putImages(true);
  // Zero unless ImagesFirst placed the images in front of the header.
  built.HeaderAt = b.size();
  out.Put(Byte(16));
  out.PutBytes("MxOrvkCoreLAYERS", 16);
  out.Put(File.Version);
  built.Fields["format"] = out.Put(File.ImageFormat);
  // LayerCount lets a test declare more or fewer layers than the records actually written.
  built.Fields["count"] = out.Put(File.LayerCount.value_or(Integer(count)));
  std::vector<std::size_t> positionAt(count);
  for (std::size_t i = 0; i < count; ++i) {
    const TTestLayerRecord& r = File.Layers[i];
    const std::string n = std::to_string(i) + ".";
    const Integer v = File.Version;
    out.Put(Byte(r.Visible));
    out.Put(Byte(r.ShowBox));
    built.Fields[n + "transparency"] = out.Put(r.Transparency);
    built.Fields[n + "posx"] = out.Put(r.PosX);
    built.Fields[n + "posy"] = out.Put(r.PosY);
    out.Put(Byte(r.Cropped));
    out.Put(Byte(r.Locked));
    out.Put(Byte(r.Magnifier));
    out.Put(r.MagnifierRate);
    built.Fields[n + "shape"] = out.Put(r.MagnifierShape);
    // The magnifier source field, and the block from the filter to IsMask, appear only from
    // version 3; Selectable appears from version 4 and MarkOuter from version 6. Their Fields
    // entries exist only when the field is written.
    if (v >= 3) built.Fields[n + "source"] = out.Put(r.MagnifierSource);
    built.Fields[n + "operation"] = out.Put(r.Operation);
    built.Fields[n + "width"] = out.Put(r.Width);
    built.Fields[n + "height"] = out.Put(r.Height);
    if (v >= 3) {
      built.Fields[n + "filter"] = out.Put(Byte(r.Filter));
      out.Put(Byte(r.UseOwnFilter));
      built.Fields[n + "name"] = out.Put(Integer(r.Name.size()));
      out.PutBytes(r.Name.data(), r.Name.size());
      built.Fields[n + "userdata"] = out.Put(Integer(r.UserData.size()));
      out.PutBytes(r.UserData.data(), r.UserData.size());
      out.Put(Byte(r.IsMask));
    }
    if (v >= 4) out.Put(Byte(r.Selectable));
    if (v >= 6) out.Put(Byte(r.MarkOuter));
    // Zero is only a placeholder; the same offset goes into Fields and positionAt so the loop
    // below can patch it.
    positionAt[i] = built.Fields[n + "position"] = out.Put(Int64(0));
  }
  if (!File.ImagesFirst) putImages(false);
  for (std::size_t i = 0; i < count; ++i) {
    const Integer shared = File.Layers[i].SharesImageOf;
    // A sharing layer gets the offset of the layer it names; if that layer itself shares, the -1
    // kept for it is written.
    PatchAt(b, positionAt[i], shared >= 0 ? imageAt[std::size_t(shared)] : imageAt[i]);
  }
  return built;
}

std::vector<Byte> RawRecordBytes(TMXORVBitmap& Bitmap) {
  std::vector<Byte> b;
  TOut out(b);
  out.PutBytes("TMXORVBITMAPRAW", 15);
  out.Put(Integer(0));
  // Only ie8p bitmaps write palette entries, 3 bytes each; every other format writes a count of 0
  // and no palette bytes.
  const Integer colours = Bitmap.PixelFormat() == ie8p ? Bitmap.PaletteLength() : 0;
  out.Put(colours);
  out.PutBytes(Bitmap.Palette(), std::size_t(colours) * 3);
  const Integer width = Bitmap.Width(), height = Bitmap.Height();
  out.Put(width);
  out.Put(height);
  out.Put(Byte(Bitmap.PixelFormat()));
  out.Put(Byte(0));                 // alpha full
  out.Put(Integer(0));              // quantized colours
  out.Put(0.0), out.Put(0.0);       // display range
  for (int i = 0; i < 4; ++i) out.Put(Integer(0));  // channel offsets
  out.Put(Byte(0));
  out.Put(Integer(0));              // contrast
  out.Put(Integer(32));             // row alignment in bits
  auto putRows = [&](TMXORVBitmap& Source) {
    const std::size_t rowLen =
        std::size_t(RowLengthBytes64(width, PixelFormatBitCount(Source.PixelFormat()), 32));
    for (Integer y = 0; y < height; ++y) {
      std::vector<Byte> row(rowLen, 0);
      // Copies at most the bitmap's own row length, so any bytes of the 32-bit-aligned row beyond
      // it stay zero.
      std::memcpy(row.data(), Source.Scanline(y), std::min(rowLen, std::size_t(Source.RowLen())));
      out.PutBytes(row.data(), rowLen);
    }
  };
  putRows(Bitmap);
  TMXORVBitmap* alpha = Bitmap.AlphaChannel();
  // A flag byte tells whether alpha rows and the alpha channel's AlphaFull byte follow.
  out.Put(Byte(alpha != nullptr));
  if (alpha) {
    putRows(*alpha);
    out.Put(Byte(alpha->AlphaFull()));
  }
  return b;
}

std::vector<Byte> PackedRawImage(const std::vector<Byte>& Record) {
  // compressBound gives the largest possible output; compress2 at level 9 lowers size to the real
  // length, which the resize then keeps together with the 4-byte prefix.
  uLongf size = compressBound(uLong(Record.size()));
  std::vector<Byte> packed(4 + size);
  if (compress2(packed.data() + 4, &size, Record.data(), uLong(Record.size()), 9) != Z_OK)
    throw std::runtime_error("zlib refused the record");
  packed.resize(4 + size);
  // The prefix holds the compressed length, not the length of Record.
  PatchAt(packed, 0, Integer(size));
  return packed;
}

TDemoLayers ThreeLayerDemo() {
  TDemoLayers demo;
  auto ground = std::make_unique<TMXORVBitmap>(160, 120, ie24RGB);
  for (Integer y = 0; y < 120; ++y)
    for (Integer x = 0; x < 160; ++x)
      ground->SetPixelRGB(x, y, MakeRGB(Byte(x * 255 / 159), Byte(y * 2), Byte((x / 20 + y / 20) % 2 ? 200 : 60)));
  auto disc = std::make_unique<TMXORVBitmap>(80, 60, ie24RGB);
  TMXORVBitmap* alpha = disc->GetAlphaChannel();
  for (Integer y = 0; y < 60; ++y)
    for (Integer x = 0; x < 80; ++x) {
      disc->SetPixelRGB(x, y, MakeRGB(40, Byte(120 + y * 2), Byte(255 - x * 2)));
      const Integer dx = x - 40, dy = y - 30, d2 = dx * dx + dy * dy;
      // Opaque inside radius 20, clear beyond 28, and linear between them over the 384 steps of d2
      // from 400 to 784: d2 = 592 gives 255 - 192 * 255 / 384 = 128.
      alpha->SetPixelByte(x, y, Byte(d2 < 20 * 20 ? 255 : d2 > 28 * 28 ? 0 : 255 - (d2 - 400) * 255 / 384));
    }
  alpha->SetAlphaFull(false);
  auto square = std::make_unique<TMXORVBitmap>(50, 50, ie24RGB);
  square->Fill(double(0x0000FF));
  TTestLayerRecord base;
  base.Name = "ground";
  base.ShowBox = false;
  TTestLayerRecord middle;
  middle.Name = "disc";
  middle.PosX = 30;
  middle.PosY = 20;
  middle.Width = 120;
  middle.Height = 90;
  middle.Transparency = 160;
  middle.ShowBox = false;
  TTestLayerRecord top;
  top.Name = "hidden";
  top.Visible = false;
  top.PosX = 5;
  top.PosY = 5;
  demo.Pictures.push_back(std::move(ground));
  demo.Pictures.push_back(std::move(disc));
  demo.Pictures.push_back(std::move(square));
  demo.File.Layers = {base, middle, top};
  // Pictures and Layers share indices, and the file keeps the default format -1, so each layer
  // stores its picture as a packed raw record.
  for (std::size_t i = 0; i < 3; ++i) demo.File.Layers[i].Image = PackedRawImage(RawRecordBytes(*demo.Pictures[i]));
  return demo;
}
