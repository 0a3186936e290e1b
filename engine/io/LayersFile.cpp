#include "engine/io/LayersFile.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/base/EngineStreams.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/bitmap/RawChunkReader.h"
#include "engine/io/FileFormats.h"
#include "platform/graphics/ReaderLimits.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/ZLibStreams.h"

namespace {

constexpr char Signature[] = "MxOrvkCoreLAYERS";
constexpr Byte LastOperation = 37;
constexpr Byte LastMagnifierShape = 1;
constexpr Byte LastMagnifierSource = 1;
// The record fields of every version, and what versions 3, 4 and 6 add.
constexpr Int64 RecordBytesAnyVersion = 43;
constexpr Int64 RecordBytesVersion3 = 12;
constexpr Int64 RecordBytesVersion4 = 1;
constexpr Int64 RecordBytesVersion6 = 1;
// The longest raw record a picture within the readers' limits makes: its rows at the widest
// pixel format (6 bytes), its alpha rows, a byte a pixel for row padding and the fields.
constexpr Int64 MaxRawRecordBytes = MaxReaderPixels * 8 + 1024;

Int64 MinimumRecordBytes(Integer Version) {
  Int64 n = RecordBytesAnyVersion;
  if (Version >= 3) n += RecordBytesVersion3;
  if (Version >= 4) n += RecordBytesVersion4;
  if (Version >= 6) n += RecordBytesVersion6;
  return n;
}

// A size the readers would decode; 0 stands for "the bitmap's own" or an empty picture.
bool SizeWithinLimits(Int64 Width, Int64 Height) {
  return Width >= 0 && Height >= 0 && Width <= MaxReaderSide && Height <= MaxReaderSide &&
         Width * Height <= MaxReaderPixels;
}

[[noreturn]] void Refuse(Integer Layer, const std::string& What) {
  throw EReadError(Format("Invalid layers file: layer %d: %s", Layer, What.c_str()));
}

template <class T>
T ReadValue(TStream& Stream) {
  T v;
  Stream.ReadBuffer(&v, sizeof v);  // the file is little-endian, as this machine
  return v;
}

bool ReadFlag(TStream& Stream) { return ReadValue<Byte>(Stream) != 0; }

// A length of the record followed by that many bytes, which must lie in the stream.
std::vector<Byte> ReadCounted(TStream& Stream, Int64 Size, Integer Layer, const char* What) {
  const Integer n = ReadValue<Integer>(Stream);
  if (n < 0 || n > Size - Stream.Position()) Refuse(Layer, Format("%s length %d does not fit the file", What, n));
  std::vector<Byte> bytes(static_cast<std::size_t>(n));
  Stream.ReadBuffer(bytes.data(), n);
  return bytes;
}

TLayersFileRecord ReadRecord(TStream& Stream, Integer Version, Int64 Size, Integer Layer) {
  TLayersFileRecord r;
  r.Visible = ReadFlag(Stream);
  r.ShowBox = ReadFlag(Stream);
  r.Transparency = ReadValue<Integer>(Stream);
  r.PosX = ReadValue<Integer>(Stream);
  r.PosY = ReadValue<Integer>(Stream);
  r.Cropped = ReadFlag(Stream);
  r.Locked = ReadFlag(Stream);
  r.Magnifier = ReadFlag(Stream);
  r.MagnifierRate = ReadValue<double>(Stream);
  r.MagnifierShape = ReadValue<Byte>(Stream);
  if (Version >= 3) r.MagnifierSource = ReadValue<Byte>(Stream);
  r.Operation = ReadValue<Byte>(Stream);
  r.Width = ReadValue<Integer>(Stream);
  r.Height = ReadValue<Integer>(Stream);
  Byte filter = rfNone;
  if (Version >= 3) {
    filter = ReadValue<Byte>(Stream);
    r.UseOwnFilter = ReadFlag(Stream);
    const std::vector<Byte> name = ReadCounted(Stream, Size, Layer, "name");
    r.Name.assign(name.begin(), name.end());
    r.UserData = ReadCounted(Stream, Size, Layer, "user data");
    r.IsMask = ReadFlag(Stream);
  }
  if (Version >= 4) r.Selectable = ReadFlag(Stream);
  if (Version >= 6) r.MarkOuter = ReadFlag(Stream);
  r.ImagePosition = ReadValue<Int64>(Stream);
  // These index the renderer's and the magnifier's tables.
  if (r.Operation > LastOperation) Refuse(Layer, Format("operation %d is unknown", Integer(r.Operation)));
  if (filter > rfProjectWB) Refuse(Layer, Format("filter %d is unknown", Integer(filter)));
  if (r.MagnifierShape > LastMagnifierShape) Refuse(Layer, Format("magnifier shape %d is unknown", Integer(r.MagnifierShape)));
  if (r.MagnifierSource > LastMagnifierSource)
    Refuse(Layer, Format("magnifier source %d is unknown", Integer(r.MagnifierSource)));
  r.Filter = TResampleFilter(filter);
  // The compositor resamples the layer's picture to this size, and adds it to the position: a
  // layer further away than the largest picture could never show over one.
  if (!SizeWithinLimits(r.Width, r.Height)) Refuse(Layer, Format("size %d x %d is too large", r.Width, r.Height));
  if (std::abs(Int64(r.PosX)) > MaxReaderSide || std::abs(Int64(r.PosY)) > MaxReaderSide)
    Refuse(Layer, Format("position (%d, %d) lies too far out", r.PosX, r.PosY));
  return r;
}

// The zlib data of a raw layer image at its position, after its byte count.
std::vector<Byte> ReadPackedImage(TStream& Stream, Int64 Position) {
  Stream.SetPosition(Position);
  const Integer count = ReadValue<Integer>(Stream);
  std::vector<Byte> packed(std::size_t(count > 0 ? count : 0));
  Stream.ReadBuffer(packed.data(), Int64(packed.size()));
  return packed;
}

// Inflates a raw layer image as far as the raw record reader reads it, keeping nothing, and
// notes whether that reader takes it.
void CheckRawImage(TStream& Stream, TLayersFileRecord& Record, Int64 Size, Integer Layer) {
  const Int64 Position = Record.ImagePosition;
  if (Position < 0 || Position > Size - 4) Refuse(Layer, Format("image position %d lies outside the file", Position));
  Stream.SetPosition(Position);
  const Integer count = ReadValue<Integer>(Stream);
  if (count < 0 || count > Size - Position - 4)
    Refuse(Layer, Format("compressed image length %d does not fit the file", count));
  const std::vector<Byte> packed = ReadPackedImage(Stream, Position);
  TMXORVMemStream source(packed.data(), Int64(packed.size()));
  try {
    TDecompressionStream inflated(source, MaxRawRecordBytes);
    TRawChunkReader reader(inflated, MaxRawRecordBytes);
    Integer width = 0, height = 0;
    Record.RawLoads = TMXORVBitmap::SkimRawRecord(reader, width, height, Record.RawFormat);
    if (!Record.RawLoads) return;  // refused alike when loading, with nothing read past this
    if (!SizeWithinLimits(width, height)) Refuse(Layer, Format("image of %d x %d is too large", width, height));
    Byte more;
    if (inflated.Read(&more, 1) > 0) Refuse(Layer, "the compressed image inflates past its record");
  } catch (const EDecompressionError& e) {
    Refuse(Layer, e.Message());
  }
}

}  // namespace

bool ParseLayersFileProbe(const Byte* Bytes, TLayersFileHeader& Header) {
  if (Bytes[0] != 16 || std::memcmp(Bytes + 1, Signature, 16) != 0) return false;
  std::memcpy(&Header.Version, Bytes + 17, 4);
  std::memcpy(&Header.ImageFormat, Bytes + 21, 4);
  return true;
}

void TLayersFileRecord::ApplyTo(TMXORVLayer& Layer, Integer Version) const {
  Layer.Visible = Visible;
  Layer.ShowBox = ShowBox;
  Layer.Transparency = Transparency;
  Layer.PosX = PosX;
  Layer.PosY = PosY;
  Layer.Cropped = Cropped;
  Layer.Locked = Locked;
  Layer.Magnifier = Magnifier;
  Layer.MagnifierRate = MagnifierRate;
  Layer.MagnifierShape = MagnifierShape;
  Layer.Operation = Operation;
  Layer.Width = Width;
  Layer.Height = Height;
  if (Version >= 3) {
    Layer.MagnifierSource = MagnifierSource;
    Layer.Filter = Filter;
    Layer.UseOwnFilter = UseOwnFilter;
    Layer.Name = Name;
    Layer.UserData = UserData;
    Layer.IsMask = IsMask;
  }
  if (Version >= 4) Layer.Selectable = Selectable;
  if (Version >= 6) Layer.MarkOuter = MarkOuter;
}

bool ReadLayersFile(TStream& Stream, TLayersFileContents& Contents) {
  Byte head[LayersFileProbeSize];
  Stream.ReadBuffer(head, LayersFileProbeSize);
  TLayersFileHeader& header = Contents.Header;
  if (!ParseLayersFileProbe(head, header)) return false;
  Contents.Records.clear();
  if (header.Version <= 0) return true;
  header.LayerCount = ReadValue<Integer>(Stream);
  if (header.ImageFormat == ioLYR) Refuse(0, "a layers file cannot hold its images as layers files");
  const Int64 size = Stream.Size();
  const Int64 count = header.LayerCount > 0 ? header.LayerCount : 0;
  if (count > (size - Stream.Position()) / MinimumRecordBytes(header.Version))
    Refuse(0, Format("%d layer records do not fit the file", header.LayerCount));
  Contents.Records.reserve(std::size_t(count));
  for (Integer i = 0; i < count; ++i) {
    TLayersFileRecord& record = Contents.Records.emplace_back(ReadRecord(Stream, header.Version, size, i));
    const Int64 next = Stream.Position();
    const Int64 at = record.ImagePosition;
    if (header.ImageFormat == LayersFileRawImages)
      CheckRawImage(Stream, record, size, i);
    else if (at < 0 || at >= size)
      Refuse(i, Format("image position %d lies outside the file", at));
    Stream.SetPosition(next);
  }
  return true;
}

bool LoadRawLayerImage(TStream& Stream, const TLayersFileRecord& Record, TMXORVBitmap& Bitmap) {
  const std::vector<Byte> packed = ReadPackedImage(Stream, Record.ImagePosition);
  TMXORVMemStream source(packed.data(), Int64(packed.size()));
  TDecompressionStream inflated(source, MaxRawRecordBytes);
  TRawChunkReader reader(inflated, MaxRawRecordBytes);
  return Bitmap.LoadRawFromStream(reader);
}
