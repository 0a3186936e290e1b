// The chunk base class and the registry that maps chunk names to classes.
// A chunk keeps its 4-byte name and its data; classes with fields of their
// own rebuild the data from them when they are written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

class TMXPNGObj;
class TChunkIHDR;

class TChunk : public TObject {
 public:
  // A chunk of a name without a class of its own; its data is kept raw.
  explicit TChunk(TMXPNGObj* owner) : TChunk(owner, ChunkName()) {}
  TChunk(const TChunk&) = delete;
  TChunk& operator=(const TChunk&) = delete;

  // The chunk type a class stands for; empty for the base class.
  static std::string ChunkName() { return {}; }
  // A new, empty chunk of this object's class owned by owner.
  virtual std::unique_ptr<TChunk> NewOfSameClass(TMXPNGObj* owner) const;

  virtual void CopyFrom(const TChunk& source);
  // Reads length bytes of data and the CRC after the loop has read the
  // length and the name; EPngInvalidCRC when the CRC differs.
  virtual bool ReadChunk(TStream& stream, const std::string& name, std::uint32_t length);
  virtual bool WriteChunk(TStream& stream);
  // Length, name, data and CRC.
  bool WriteRaw(TStream& stream);

  // The owner's first chunk as a header; nullptr when the list is empty or it is not one.
  TChunkIHDR* HeaderChunk() const;
  // Position in the owner's list, -1 when absent.
  int IndexInList() const;
  TMXPNGObj* Owner() const { return owner_; }

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  std::uint32_t DataSize() const { return std::uint32_t(data_.size()); }
  void SetDataSize(std::uint32_t size) { data_.resize(size); }
  Byte* Data() { return data_.data(); }
  const Byte* Data() const { return data_.data(); }

 protected:
  TChunk(TMXPNGObj* owner, const std::string& name);

  std::string name_;
  std::vector<Byte> data_;

 private:
  TMXPNGObj* owner_;
};

// Writes a framed chunk: length, name, data, CRC of name and data.
void WriteChunkFrame(TStream& stream, const std::string& name, const Byte* data, std::uint32_t length);

// A registered chunk class: its chunk type and how to make one.
struct TChunkClass {
  std::string Name;
  std::unique_ptr<TChunk> (*Create)(TMXPNGObj* owner);
};

template <class T>
TChunkClass ChunkClassOf() {
  return {T::ChunkName(), [](TMXPNGObj* owner) -> std::unique_ptr<TChunk> { return std::make_unique<T>(owner); }};
}

// The registry, shared by every image; filled at start-up and only read afterwards.
void AddChunkClass(const TChunkClass& cls);
// IEND, IHDR, IDAT, PLTE, gAMA, tRNS, pHYs, tIME, tEXt, zTXt, in this order.
void AddStandardChunkClasses();
void ClearChunkClasses();
// The chunk for a 4-byte name: the first registered class of exactly that
// name (case counts), else a plain TChunk; its name is set to name.
std::unique_ptr<TChunk> NewChunkByName(TMXPNGObj* image, const std::string& name);
