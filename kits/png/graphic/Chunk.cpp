/*
 * Holds the base chunk behaviour and the registry that maps names to classes. Reading checks the
 * CRC over the 4-byte name and the data; writing frames the data with its length, name and a
 * freshly computed CRC. NewChunkByName picks the class while parsing, so AddChunkClass or
 * AddStandardChunkClasses must run first, or every chunk comes back as a plain TChunk.
 */
#include "kits/png/graphic/Chunk.h"

#include "kits/png/graphic/PngGraphic.h"

TChunk::TChunk(TMXPNGObj* owner, const std::string& name) : owner_(owner) {
  // A name of any other length leaves name_ empty; NewChunkByName sets the real name afterwards.
  if (name.size() == 4) name_ = name;
}

std::unique_ptr<TChunk> TChunk::NewOfSameClass(TMXPNGObj* owner) const { return std::make_unique<TChunk>(owner); }

void TChunk::CopyFrom(const TChunk& source) {
  name_ = source.name_;
  data_ = source.data_;
}

bool TChunk::ReadChunk(TStream& stream, const std::string& name, std::uint32_t length) {
  name_ = name;
  data_.resize(length);
  // A zero length skips the data read; the CRC bytes are read only when all the data arrived,
  // otherwise they stay zero.
  std::int64_t got = length > 0 ? stream.Read(data_.data(), length) : 0;
  Byte crcBytes[4] = {0, 0, 0, 0};
  if (got == std::int64_t(length)) got = stream.Read(crcBytes, 4);
  // The standard PNG CRC: seeded with all ones, run over the name and then the data, complemented
  // at the end, the same as in WriteChunkFrame.
  std::uint32_t crc = UpdateCrc32(0xFFFFFFFFu, name_.data(), name_.size());
  crc = ~UpdateCrc32(crc, data_.data(), data_.size());
  // A short read shows as a CRC difference.
  if (crc != ReadBigEndian32(crcBytes)) TMXPNGObj::RaisePngError<EPngInvalidCRC>(EPngInvalidCRCText);
  return true;
}

bool TChunk::WriteChunk(TStream& stream) { return WriteRaw(stream); }

bool TChunk::WriteRaw(TStream& stream) {
  WriteChunkFrame(stream, name_, data_.data(), DataSize());
  return true;
}

TChunkIHDR* TChunk::HeaderChunk() const { return dynamic_cast<TChunkIHDR*>(owner_->Chunks().Item(0)); }

int TChunk::IndexInList() const {
  const TPNGList& list = owner_->Chunks();
  for (int i = 0; i < list.Count(); ++i) {
    if (list.Item(i) == this) return i;
  }
  return -1;
}

void WriteChunkFrame(TStream& stream, const std::string& name, const Byte* data, std::uint32_t length) {
  Byte head[8];
  WriteBigEndian32(head, length);
  // Names shorter than 4 are padded with zero bytes and longer ones cut to 4, so the head is 8
  // bytes in every case.
  for (int i = 0; i < 4; ++i) head[4 + i] = i < int(name.size()) ? Byte(name[std::size_t(i)]) : 0;
  std::uint32_t crc = UpdateCrc32(0xFFFFFFFFu, head + 4, 4);
  crc = ~UpdateCrc32(crc, data, length);
  Byte tail[4];
  WriteBigEndian32(tail, crc);
  stream.WriteBuffer(head, 8);
  if (length > 0) stream.WriteBuffer(data, length);
  stream.WriteBuffer(tail, 4);
}

namespace {

// Made by the first registration; nullptr before it and after ClearChunkClasses.
std::unique_ptr<std::vector<TChunkClass>>& Registry() {
  static std::unique_ptr<std::vector<TChunkClass>> registry;
  return registry;
}

}  // namespace

void AddChunkClass(const TChunkClass& cls) {
  // The vector is made on first use, so registering again after ClearChunkClasses works.
  if (!Registry()) Registry() = std::make_unique<std::vector<TChunkClass>>();
  Registry()->push_back(cls);
}

void AddStandardChunkClasses() {
  AddChunkClass(ChunkClassOf<TChunkIEND>());
  AddChunkClass(ChunkClassOf<TChunkIHDR>());
  AddChunkClass(ChunkClassOf<TChunkIDAT>());
  AddChunkClass(ChunkClassOf<TChunkPLTE>());
  AddChunkClass(ChunkClassOf<TChunkgAMA>());
  AddChunkClass(ChunkClassOf<TChunktRNS>());
  AddChunkClass(ChunkClassOf<TChunkpHYs>());
  AddChunkClass(ChunkClassOf<TChunktIME>());
  AddChunkClass(ChunkClassOf<TChunktEXt>());
  AddChunkClass(ChunkClassOf<TChunkzTXt>());
}

void ClearChunkClasses() { Registry().reset(); }

std::unique_ptr<TChunk> NewChunkByName(TMXPNGObj* image, const std::string& name) {
  std::unique_ptr<TChunk> chunk;
  if (Registry()) {
    for (const TChunkClass& cls : *Registry()) {
      if (cls.Name == name) {
        chunk = cls.Create(image);
        break;
      }
    }
  }
  // Unknown names, and every name while the registry is empty or cleared, fall back to a TChunk
  // that keeps its data raw.
  if (!chunk) chunk = std::make_unique<TChunk>(image);
  chunk->SetName(name);
  return chunk;
}
