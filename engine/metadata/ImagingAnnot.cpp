/*
 * Reads and writes the block format of TIFF imaging annotations. LoadFromBuffer walks the buffer
 * block by block: an attribute block starts a new mark, the named blocks after it fill that mark's
 * point, bitmap or text data, and AddObject turns each finished mark into an object. SaveToBuffer
 * writes the reverse: each object's attributes, then the named blocks its mark type needs, with
 * scales taken from the screen DPI. All multi-byte numbers are 32-bit little-endian.
 */
#include "engine/metadata/ImagingAnnot.h"

#include <algorithm>
#include <cstring>

#include "engine/bitmap/Bitmap.h"
#include "engine/pixels/DibTransfer.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/SysUtils.h"

namespace {

// These are block type words. An attribute block opens a mark; only mark named blocks are kept,
// and default named blocks are skipped.
constexpr Cardinal DefaultNamedBlock = 2, MarkAttributes = 5, MarkNamedBlock = 6;
constexpr std::size_t AttributeSize = 164, AnoDatSize = 56;

Cardinal Get32(const Byte* p) { return Cardinal(p[0]) | Cardinal(p[1]) << 8 | Cardinal(p[2]) << 16 | Cardinal(p[3]) << 24; }

void Put32(std::vector<Byte>& Out, Cardinal V) {
  for (int i = 0; i < 4; ++i) Out.push_back(Byte(V >> (8 * i)));
}

void Patch32(std::vector<Byte>& Out, std::size_t At, Cardinal V) {
  for (int i = 0; i < 4; ++i) Out[At + std::size_t(i)] = Byte(V >> (8 * i));
}

// Stops at the first zero byte or after n bytes, so an 8-byte name without a terminator is still
// read whole.
std::string ZeroTerminated(const Byte* p, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), n));
}

// The mark being read: its attributes and the named blocks that came with it.
struct TMark {
  bool Present = false;
  std::array<Byte, AttributeSize> Attributes{};
  std::vector<Byte> AnoDat, Dib, AnText;
};

Integer MarkTypeOf(const std::array<Byte, AttributeSize>& Attributes) { return Integer(Get32(Attributes.data())); }

void AddObject(TMark& Mark, std::vector<std::unique_ptr<TMXORVImagingObject>>& Objects) {
  if (!Mark.Present) return;
  const Integer type = MarkTypeOf(Mark.Attributes);
  // Marks whose type is below 1 are dropped, but the mark is still cleared at the end.
  if (type >= 1) {
    auto object = std::make_unique<TMXORVImagingObject>();
    object->Attributes = Mark.Attributes;
    if (type == 1 && !Mark.Dib.empty()) {
      object->Bitmap = std::make_unique<TMXORVBitmap>();
      CopyDIBToBitmap(Mark.Dib.data(), Mark.Dib.size(), *object->Bitmap, nullptr, 0);
    } else if ((type == 3 || type == 4) && Mark.AnoDat.size() >= 8) {
      const std::size_t count = Get32(Mark.AnoDat.data() + 4);
      // Points stop at the stated count or at the end of the data. With 24 bytes and a count of 5,
      // only 2 points are read.
      for (std::size_t i = 0; i < count && 8 + (i + 1) * 8 <= Mark.AnoDat.size(); ++i) {
        const Byte* p = Mark.AnoDat.data() + 8 + i * 8;
        object->Points.push_back({Integer(Get32(p)), Integer(Get32(p + 4))});
      }
    } else if (type >= 7 && type <= 10 && Mark.AnText.size() >= 16) {
      object->Text = ZeroTerminated(Mark.AnText.data() + 16, Mark.AnText.size() - 16);
      // The font size was stored for a scale; a scale of 0 leaves it as stored.
      const Integer scale = Integer(Get32(Mark.AnText.data() + 8));
      const Integer dpiY = GetDeviceCaps(nullptr, LOGPIXELSY);
      if (scale != 0 && dpiY != 0) {
        const Integer old = Integer(Get32(object->Attributes.data() + 48));
        // Rescales the font size stored at attribute byte 48. With scale 1000, size 12 and 96 DPI,
        // it becomes 72000 / 1000 * 12 / 96 = 9. With the scale SaveToBuffer writes at the same
        // DPI (750 at 96 DPI), the size stays unchanged.
        const Cardinal size = Cardinal(Integer(Round(72000.0 / scale * old / dpiY)));
        for (int i = 0; i < 4; ++i) object->Attributes[48 + std::size_t(i)] = Byte(size >> (8 * i));
      }
    }
    Objects.push_back(std::move(object));
  }
  Mark = TMark{};
}

// Appends a named block: type, 12, the 8-byte name, the data size, the data.
void NamedBlock(std::vector<Byte>& Out, Cardinal Type, const char* Name, const std::vector<Byte>& Data) {
  Put32(Out, Type);
  Put32(Out, 12);
  Byte name[8] = {};
  // Names longer than 8 bytes are cut, and shorter ones are padded with zeros.
  std::memcpy(name, Name, std::min<std::size_t>(std::strlen(Name), sizeof name));
  Out.insert(Out.end(), name, name + 8);
  const std::size_t sizeAt = Out.size();
  Put32(Out, 0);
  Out.insert(Out.end(), Data.begin(), Data.end());
  // The size word is filled in after the data is appended, so it equals Data's size.
  Patch32(Out, sizeAt, Cardinal(Out.size() - sizeAt - 4));
}

std::vector<Byte> TextData(const std::string& Text) {
  std::vector<Byte> data(Text.begin(), Text.end());
  data.push_back(0);
  return data;
}

}  // namespace

TMXORVImagingObject::TMXORVImagingObject() = default;
TMXORVImagingObject::~TMXORVImagingObject() = default;

Integer TMXORVImagingObject::MarkType() const { return MarkTypeOf(Attributes); }

void TMXORVImagingAnnot::Assign(const TMXORVImagingAnnot* Source) {
  if (!Source || Source == this) return;
  Clear();
  for (const auto& s : Source->Objects) {
    auto object = std::make_unique<TMXORVImagingObject>();
    object->Attributes = s->Attributes;
    object->Points = s->Points;
    object->Text = s->Text;
    if (s->Bitmap) {
      object->Bitmap = std::make_unique<TMXORVBitmap>();
      object->Bitmap->Assign(s->Bitmap.get());
    }
    Objects.push_back(std::move(object));
  }
}

void TMXORVImagingAnnot::LoadFromBuffer(const Byte* Buffer, Integer Size) {
  // Objects read here are appended to those already held. A buffer shorter than the 8-byte header
  // adds nothing.
  if (!Buffer || Size < 8) return;
  const std::size_t size = std::size_t(Size);
  // A nonzero second header word gives named blocks a 12-byte header (name and size). Zero gives a
  // 16-byte header, with 4 more bytes after the size. SaveToBuffer writes 1.
  const bool sizeFlag = Get32(Buffer + 4) != 0;
  std::size_t pos = 8;
  TMark mark;
  while (pos + 8 <= size) {
    const Cardinal type = Get32(Buffer + pos);
    // Every block opens with two words: the type and one the reader does not use. A block of
    // unknown type skips just these 8 bytes.
    pos += 8;
    if (type == MarkAttributes) {
      if (pos + AttributeSize > size) break;
      // An attribute block ends the mark before it, so AddObject builds that mark first.
      AddObject(mark, Objects);
      mark.Present = true;
      std::memcpy(mark.Attributes.data(), Buffer + pos, AttributeSize);
      pos += AttributeSize;
    } else if (type == DefaultNamedBlock || type == MarkNamedBlock) {
      const std::size_t header = sizeFlag ? 12 : 16;
      if (pos + header > size) break;
      const std::string name = ZeroTerminated(Buffer + pos, 8);
      const std::size_t dataSize = Get32(Buffer + pos + 8);
      // Compared against the remaining byte count rather than computing pos + header + dataSize,
      // so a huge size word cannot overflow.
      if (dataSize > size - pos - header) break;
      const Byte* data = Buffer + pos + header;
      pos += header + dataSize;
      // Default named blocks are read past and discarded, such as the group and index blocks
      // SaveToBuffer writes. Mark blocks with other names are discarded too.
      if (type != MarkNamedBlock) continue;
      if (name == "OiAnoDat")
        mark.AnoDat.assign(data, data + dataSize);
      else if (name == "OiDIB")
        mark.Dib.assign(data, data + dataSize);
      else if (name == "OiAnText")
        mark.AnText.assign(data, data + dataSize);
    }
  }
  // The last mark has no following attribute block to close it, so it is flushed here.
  AddObject(mark, Objects);
  Modified = 0;
}

void TMXORVImagingAnnot::SaveToBuffer(std::vector<Byte>& Buffer) const {
  Buffer.clear();
  if (Objects.empty()) return;
  Put32(Buffer, 0);
  // A second word of 1 selects the 12-byte named-block header that NamedBlock writes.
  Put32(Buffer, 1);
  NamedBlock(Buffer, DefaultNamedBlock, "OiGroup", TextData("0"));
  NamedBlock(Buffer, DefaultNamedBlock, "OiIndex", TextData("1"));
  const Integer dpiX = GetDeviceCaps(nullptr, LOGPIXELSX), dpiY = GetDeviceCaps(nullptr, LOGPIXELSY);
  for (std::size_t i = 0; i < Objects.size(); ++i) {
    const TMXORVImagingObject& object = *Objects[i];
    Put32(Buffer, MarkAttributes);
    Put32(Buffer, Cardinal(AttributeSize));
    Buffer.insert(Buffer.end(), object.Attributes.begin(), object.Attributes.end());
    const Integer type = object.MarkType();
    if (type == 1) {
      std::vector<Byte> anoDat;
      // Eight words, padded with zeros to 56 bytes.
      for (Cardinal v : {1u, 1000u, Cardinal(dpiX), Cardinal(dpiY), Cardinal(dpiX), Cardinal(dpiY), 0u, 0u}) Put32(anoDat, v);
      anoDat.resize(AnoDatSize, 0);
      NamedBlock(Buffer, MarkNamedBlock, "OiAnoDat", anoDat);
      std::vector<Byte> dib;
      if (object.Bitmap) {
        dib = _CopyBitmaptoDIBEx(*object.Bitmap, 0, 0, 0, 0, dpiX, dpiY);
        if (dib.size() >= 4) dib.resize(dib.size() - 4);  // the block holds 4 bytes beyond the DIB
      }
      NamedBlock(Buffer, MarkNamedBlock, "OiDIB", dib);
    } else if (type == 3 || type == 4) {
      std::vector<Byte> anoDat;
      Put32(anoDat, Cardinal(object.PointCount()));
      // The count is written twice; the reader takes it from the second word.
      Put32(anoDat, Cardinal(object.PointCount()));
      for (const TPoint& p : object.Points) {
        Put32(anoDat, Cardinal(p.X));
        Put32(anoDat, Cardinal(p.Y));
      }
      NamedBlock(Buffer, MarkNamedBlock, "OiAnoDat", anoDat);
    } else if (type >= 7 && type <= 10) {
      std::vector<Byte> text;
      // The third word is the scale AddObject reads back; at 96 DPI it is 750.
      for (Cardinal v : {0u, 1000u, Cardinal(Trunc(72000.0 / dpiY)), Cardinal(object.Text.size())}) Put32(text, v);
      const std::vector<Byte> chars = TextData(object.Text);
      text.insert(text.end(), chars.begin(), chars.end());
      NamedBlock(Buffer, MarkNamedBlock, "OiAnText", text);
    }
    // Every mark, whatever its type, ends with a group block and an index block holding its
    // position in Objects.
    NamedBlock(Buffer, MarkNamedBlock, "OiGroup", TextData("0"));
    NamedBlock(Buffer, MarkNamedBlock, "OiIndex", TextData(IntToStr(Int64(i))));
  }
}
