// The layers file: a view's whole layer stack, each layer's settings and where its image lies.
// Content detection and the view's reader share these definitions.
//
// All integers are little-endian. The header:
//
//   offset  size  field
//        0     1  16, the length of the signature
//        1    16  "MxOrvkCoreLAYERS"
//       17     4  version, signed; 0 or less is refused
//       21     4  image format, signed: -1 every layer image is a zlib-compressed raw bitmap
//                 record, anything else the file type in which every layer image is stored
//       25     4  layer count, signed
//
// The layer records follow one after another. The version decides which fields a record
// carries (in order; "3" means from version 3 on, the others are in every version):
//
//   visible 1, show box 1, transparency 4, position x 4, position y 4, cropped 1, locked 1,
//   magnifier 1, magnifier rate 8 (double), magnifier shape 1, magnifier source 1 (3),
//   operation 1, width 4, height 4, filter 1 (3), use own filter 1 (3), name: length 4 and
//   bytes (3), user data: length 4 and bytes (3), is mask 1 (3), selectable 1 (4),
//   mark outer 1 (6), image position 8 (an absolute position in the stream).
//
// At the image position of a raw layer image: a signed 32-bit byte count, then that many bytes
// of zlib data inflating to one raw bitmap record. Any other image is a file of that format.
#pragma once

#include <string>
#include <vector>

#include "engine/bitmap/PixelFormat.h"
#include "engine/bitmap/ResampleFilter.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

class TMXORVBitmap;
class TMXORVLayer;

// What content detection reads: the header without the layer count.
constexpr Integer LayersFileProbeSize = 25;
constexpr Integer LayersFileHeaderSize = 29;
// The image format of files whose layer images are raw bitmap records.
constexpr Integer LayersFileRawImages = -1;

struct TLayersFileHeader {
  Integer Version = 0;
  Integer ImageFormat = 0;
  Integer LayerCount = 0;
};

// True when Bytes (LayersFileProbeSize of them) start with the length byte and the signature;
// then Version and ImageFormat are the header's.
bool ParseLayersFileProbe(const Byte* Bytes, TLayersFileHeader& Header);

// One layer record as stored; fields the file's version lacks keep these defaults, but are
// not applied to a layer.
struct TLayersFileRecord {
  bool Visible = true;
  bool ShowBox = true;
  Integer Transparency = 255;
  Integer PosX = 0;
  Integer PosY = 0;
  bool Cropped = false;
  bool Locked = false;
  bool Magnifier = false;
  double MagnifierRate = 2.0;
  Byte MagnifierShape = 0;
  Byte MagnifierSource = 1;
  Byte Operation = 0;
  Integer Width = 0;
  Integer Height = 0;
  TResampleFilter Filter = rfNone;
  bool UseOwnFilter = false;
  std::string Name;
  std::vector<Byte> UserData;
  bool IsMask = false;
  bool Selectable = true;
  bool MarkOuter = false;
  Int64 ImagePosition = 0;
  // A raw image: whether the raw record reader takes it, and its pixel format.
  bool RawLoads = false;
  TMXORVPixelFormat RawFormat = ieNoFormat;

  // Sets the layer's fields that a file of Version carries; the others stay as they are.
  void ApplyTo(TMXORVLayer& Layer, Integer Version) const;
};

// A layers file read and checked whole.
struct TLayersFileContents {
  TLayersFileHeader Header;
  std::vector<TLayersFileRecord> Records;
};

// Reads a layers file from the stream's position: the header (a short one raises EReadError),
// false when its signature does not match. With a version of 0 or less the rest is left
// unread; otherwise every record follows and the whole file is checked before anything is
// answered: each count, length and size against the bytes left and the readers' limits, the
// enumerated fields against their ranges, the image format (a layers file cannot hold layers
// files), each image position inside the stream, and each raw image's zlib data inflated
// (without keeping it) as far as the raw record reader will read it, with nothing inflating
// past the record. Any fault raises EReadError naming it.
bool ReadLayersFile(TStream& Stream, TLayersFileContents& Contents);

// Reads the raw layer image at the record's image position into Bitmap; false, with Bitmap
// untouched, when the raw record reader refuses it. The stream's position is left behind the
// image's zlib data.
bool LoadRawLayerImage(TStream& Stream, const TLayersFileRecord& Record, TMXORVBitmap& Bitmap);
