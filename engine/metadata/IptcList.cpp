/*
 * Holds IPTC records as a record number, a dataset number and raw bytes, and converts them to and
 * from the IPTC byte stream, optionally wrapped in a Photoshop resource header. Every edit sets
 * Changed, and a load clears it at the end, so a freshly loaded list reads as unchanged.
 */
#include "engine/metadata/IptcList.h"

#include <cstring>
#include <string_view>

#include "platform/rtl/Exceptions.h"

namespace {

constexpr Byte Tag = 0x1C;
constexpr char PhotoshopSignature[] = "Photoshop 3.0";
constexpr Byte IptcResource[6] = {'8', 'B', 'I', 'M', 0x04, 0x04};

void PutBE32(Byte* p, Cardinal v) {
  p[0] = Byte(v >> 24);
  p[1] = Byte(v >> 16);
  p[2] = Byte(v >> 8);
  p[3] = Byte(v);
}

Cardinal GetBE32(const Byte* p) { return Cardinal(p[0]) << 24 | Cardinal(p[1]) << 16 | Cardinal(p[2]) << 8 | p[3]; }

}  // namespace

Integer TMXORVIPTCInfoList::AddRecord(Integer Record, Integer DataSet, Integer Length, const void* Data) {
  if (Length < 0) throw EListError("IPTC record of negative length");
  const Byte* bytes = static_cast<const Byte*>(Data);
  items_.push_back({Record, DataSet, std::vector<Byte>(bytes, bytes + Length)});
  Changed = 1;
  return Count() - 1;
}

void TMXORVIPTCInfoList::Clear() {
  items_.clear();
  Changed = 1;
}

void TMXORVIPTCInfoList::Assign(const TMXORVIPTCInfoList* Source) {
  if (!Source) return;
  if (Source != this) {
    Clear();
    for (const TItem& item : Source->items_)
      AddRecord(item.Record, item.DataSet, Integer(item.Data.size()), item.Data.data());
  }
  Changed = 1;
}

void TMXORVIPTCInfoList::SaveToBuffer(std::vector<Byte>& Buffer, bool PhotoshopHeader) const {
  Buffer.clear();
  if (items_.empty()) return;
  if (PhotoshopHeader) {
    Buffer.assign(std::begin(PhotoshopSignature), std::end(PhotoshopSignature));  // with its zero byte
    Buffer.insert(Buffer.end(), std::begin(IptcResource), std::end(IptcResource));
    // The signature with its zero byte (14 bytes) plus the 6 resource bytes puts the 2-byte name
    // at offset 20 and the size at offset 22.
    Buffer.insert(Buffer.end(), {0, 0, 0, 0, 0, 0});  // empty name, then the size filled in below
  } else {
    Buffer = {Tag, 2, 0, 0, 2, 0, 2};  // record 2, dataset 0: the record version 2
  }
  const std::size_t start = Buffer.size();
  for (const TItem& item : items_) {
    const std::size_t length = item.Data.size();
    // Empty records are dropped, and so is record 2 dataset 0, because the version record is
    // already written at the start.
    if (length == 0 || (item.Record == 2 && item.DataSet == 0)) continue;
    Buffer.insert(Buffer.end(), {Tag, Byte(item.Record), Byte(item.DataSet)});
    if (length < 32768) {
      Buffer.insert(Buffer.end(), {Byte(length >> 8), Byte(length)});
    } else {
      // Longer data uses the extended form; 40000 bytes gives the length bytes 80 04 00 00 9C 40.
      Buffer.insert(Buffer.end(), {0x80, 0x04, 0, 0, 0, 0});
      PutBE32(&Buffer[Buffer.size() - 4], Cardinal(length));
    }
    Buffer.insert(Buffer.end(), item.Data.begin(), item.Data.end());
  }
  const Cardinal written = Cardinal(Buffer.size() - start);
  // The padding byte is added after written is taken, so it is not counted.
  if (Buffer.size() % 2) Buffer.push_back(0);
  if (PhotoshopHeader) PutBE32(&Buffer[22], written);
}

void TMXORVIPTCInfoList::LoadFromBuffer(const Byte* Buffer, Integer Size) {
  Clear();
  if (Size <= 0 || !Buffer) {
    Changed = 0;
    return;
  }
  const std::size_t size = std::size_t(Size);
  std::size_t pos = 0;
  const std::size_t sigLen = std::strlen(PhotoshopSignature);
  if (size >= sigLen && std::memcmp(Buffer, PhotoshopSignature, sigLen) == 0) {
    std::string_view all(reinterpret_cast<const char*>(Buffer), size);
    std::size_t at = all.find(std::string_view(reinterpret_cast<const char*>(IptcResource), sizeof IptcResource));
    // Without the resource marker, pos becomes size and nothing is read.
    pos = at == std::string_view::npos ? size : at + sizeof IptcResource;
  }
  while (pos < size && Buffer[pos] != Tag) ++pos;
  while (pos + 1 < size && Buffer[pos + 1] == Tag) ++pos;
  // Reading starts at the last 0x1C of any run before the first record. Each record then needs at
  // least 6 bytes left.
  while (pos < size && Buffer[pos] == Tag && size - pos >= 6) {
    const Integer record = Buffer[pos + 1];
    const Integer dataSet = Buffer[pos + 2];
    Int64 length;
    std::size_t data;
    if (Buffer[pos + 3] & 0x80) {
      if (size - pos < 9) break;
      // The extended length is taken from the 4 bytes after the length word, whatever count that
      // word gives, and needs 9 bytes left.
      length = Integer(GetBE32(Buffer + pos + 5));
      data = pos + 9;
    } else {
      length = Integer(Buffer[pos + 3]) << 8 | Buffer[pos + 4];
      data = pos + 5;
    }
    if (length < 0) length = -length;
    // A record longer than the remaining bytes ends the read; the records before it stay.
    if (Cardinal(length) > size - data) break;
    AddRecord(record, dataSet, Integer(length), Buffer + data);
    pos = data + std::size_t(length);
  }
  // Cleared last because each AddRecord call sets it.
  Changed = 0;
}
