// A small writer of layers files for the tests (the engine reads them but writes none): the
// header, the layer records of a chosen version, and the images, with the offset of every
// field worth breaking noted so that hostile tests can change each in turn.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/io/LayersFile.h"
#include "platform/rtl/Types.h"

// A record's settings as the engine names them, and the image the writer stores for it.
struct TTestLayerRecord : TLayersFileRecord {
  // The bytes stored at the image position: for raw images PackedRawImage's, otherwise a file
  // of the image format. Ignored when the layer shares another layer's image.
  std::vector<Byte> Image;
  Integer SharesImageOf = -1;
};

struct TTestLayersFile {
  Integer Version = 6;
  Integer ImageFormat = -1;
  std::optional<Integer> LayerCount;  // the number of records when not given
  std::vector<TTestLayerRecord> Layers;
  // Images before the header (their positions point backwards), from the last layer's on;
  // otherwise behind the records in layer order.
  bool ImagesFirst = false;
};

struct TLayersFileBytes {
  std::vector<Byte> Bytes;
  std::size_t HeaderAt = 0;
  // "format", "count", and per layer "N.name", "N.userdata", "N.position", "N.operation",
  // "N.filter", "N.shape", "N.source", "N.width", "N.height", "N.posx", "N.posy",
  // "N.transparency" and, for a raw image, "N.packed" (its byte count): offsets of the fields
  // in Bytes.
  std::map<std::string, std::size_t> Fields;

  void Patch32(const std::string& Field, Integer Value);
  void Patch64(const std::string& Field, Int64 Value);
  void Patch8(const std::string& Field, Byte Value);
};

TLayersFileBytes BuildLayersFile(const TTestLayersFile& File);
// A raw bitmap record of the bitmap: its rows at 32-bit alignment, palette and alpha channel.
std::vector<Byte> RawRecordBytes(TMXORVBitmap& Bitmap);
// A raw image as a layers file stores it: a 32-bit byte count, then Record's zlib data.
std::vector<Byte> PackedRawImage(const std::vector<Byte>& Record);

// The three-layer file of the render test: a 160 x 120 ground, an
// 80 x 60 picture with a soft round alpha edge shown at 120 x 90 from (30, 20) at Transparency
// 160, and a hidden red square on top. Pictures holds each layer's bitmap.
struct TDemoLayers {
  TTestLayersFile File;
  std::vector<std::unique_ptr<TMXORVBitmap>> Pictures;
};
TDemoLayers ThreeLayerDemo();
