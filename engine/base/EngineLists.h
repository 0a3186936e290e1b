// The engine's flat item lists, the set of integer keys, the growable byte array and the
// index-based quick sort that the IO component, the quantizer and the selection tools share.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

// Items of ItemSize bytes in one block. Bit 0 of Flags is set by every change and the whole
// byte is cleared by Clear.
class TMXORVList : public TObject {
 public:
  TMXORVList() = default;
  TMXORVList(const TMXORVList&) = delete;
  TMXORVList& operator=(const TMXORVList&) = delete;

  // Keeps the first min(old, new) items; new items are not initialised. A negative count or a
  // block too large to address raises.
  virtual void SetCount(Integer Count);
  // An index outside the list does nothing.
  virtual void Delete(Integer Index);
  virtual void Clear();
  // Copies count, item size, flags and items; nothing for null.
  virtual void Assign(const TMXORVList* Source);

  // Appends a copy of the ItemSize bytes at Item; returns its index.
  Integer Add(const void* Item);
  // No range check: callers pass valid indexes.
  Byte* ItemAddress(Integer Index) { return data_.get() + Int64(Index) * itemSize_; }

  Integer Count() const { return count_; }
  Integer ItemSize() const { return itemSize_; }
  Byte* Data() { return data_.get(); }
  Byte Flags() const { return flags_; }

 protected:
  Integer count_ = 0;
  Integer itemSize_ = 0;
  std::unique_ptr<Byte[]> data_;
  Byte flags_ = 0;
};

// 8-byte reals with four extra values.
class TMXORVDoubleList : public TMXORVList {
 public:
  TMXORVDoubleList() { Clear(); }
  void Clear() override;
  // The source must be a TMXORVDoubleList.
  void Assign(const TMXORVList* Source) override;
  double& Item(Integer Index) { return *reinterpret_cast<double*>(ItemAddress(Index)); }
  double Extra[4] = {0, 0, 0, 0};
};

// 32-bit integers with four extra values.
class TMXORVIntegerList : public TMXORVList {
 public:
  TMXORVIntegerList() { Clear(); }
  void Clear() override;
  // The source must be a TMXORVIntegerList.
  void Assign(const TMXORVList* Source) override;
  Integer& Item(Integer Index) { return *reinterpret_cast<Integer*>(ItemAddress(Index)); }
  Integer Extra[4] = {0, 0, 0, 0};
};

// Records of a size fixed at construction.
class TMXORVRecordList : public TMXORVList {
 public:
  explicit TMXORVRecordList(Integer ItemSize) { itemSize_ = ItemSize; }
  Byte* GetItemAddress(Integer Index) { return ItemAddress(Index); }
};

// One key of a bucket that holds several.
class THash1Item : public TObject {
 public:
  Cardinal Key = 0;
  THash1Item* Next = nullptr;
  Integer Value = 0;
};

// A set of 32-bit keys in 2^Bits buckets; the bucket of a key is its low Bits bits.
class THash1 : public TObject {
 public:
  // Bits from 0 to 30.
  explicit THash1(Integer Bits);
  ~THash1() override;
  THash1(const THash1&) = delete;
  THash1& operator=(const THash1&) = delete;

  Cardinal BucketOf(Cardinal Key) const { return Key & (bucketCount_ - 1); }
  // 1 when Key was added (NewItem is the item made for it, null when the bucket held nothing),
  // 0 when it was there already.
  Integer Insert(Cardinal Key, Cardinal& Bucket, THash1Item*& NewItem);
  // True when the key was new.
  bool AddKey(Cardinal Key);

  Integer Bits() const { return bits_; }
  Cardinal BucketCount() const { return bucketCount_; }
  Integer KeyCount() const { return keyCount_; }
  // 0 empty, 1 one key in the bucket, 2 a chain of items.
  Byte BucketState(Cardinal Bucket) const { return states_[Bucket]; }
  THash1Item* Chain(Cardinal Bucket) const { return chains_[Bucket]; }

 private:
  Integer bits_;
  Cardinal bucketCount_;
  Integer keyCount_ = 0;
  std::vector<Byte> states_;
  std::vector<Cardinal> keys_;
  std::vector<THash1Item*> chains_;
  std::vector<Integer> values_;
};

// A byte block that grows by Growth bytes beyond what is asked, so appends reallocate rarely.
class TMXORVByteArray : public TObject {
 public:
  TMXORVByteArray();
  void SetSize(Integer N);
  void AddByte(Byte B);
  // Appends up to Count bytes read from Stream; returns the bytes read.
  Integer AppendFromStream(TStream& Stream, Integer Count);

  Integer Size() const { return size_; }
  Integer Capacity() const { return capacity_; }
  Integer Growth() const { return growth_; }
  Byte* Data() { return data_.get(); }

 private:
  Integer growth_ = 8192;
  Integer size_ = 0;
  Integer capacity_ = 0;
  std::unique_ptr<Byte[]> data_;
};

// Sorts Count elements known only by index: Compare(I, J) is negative, zero or positive,
// Exchange(I, J) swaps two. Not stable; Count <= 0 does nothing.
void QuickSortIndexed(Integer Count, const std::function<void(Integer, Integer)>& Exchange,
                      const std::function<Integer(Integer, Integer)>& Compare);
