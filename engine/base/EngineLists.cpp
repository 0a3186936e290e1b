/*
 * Implements the engine's lists. TMXORVList keeps its items in one exact-size block, which
 * SetCount, Delete and Assign replace with a freshly allocated copy. THash1 keeps one key inline
 * per bucket until a second key turns the bucket into a linked chain. TMXORVByteArray keeps spare
 * capacity, so small changes in size reuse its block. The quick sort works only through the
 * caller's compare and exchange callbacks.
 */
#include "engine/base/EngineLists.h"

#include <cstring>
#include <limits>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::unique_ptr<Byte[]> NewBlock(Integer Count, Integer ItemSize) {
  if (Count < 0 || ItemSize < 0) throw EListError(Format("List count out of bounds (%d)", Count));
  const Int64 bytes = Int64(Count) * ItemSize;
  // An empty list holds no block: data_ is null whenever the count or the item size is 0.
  if (bytes == 0) return nullptr;
  if (bytes > std::numeric_limits<std::ptrdiff_t>::max() / 2) OutOfMemoryError();
  return std::unique_ptr<Byte[]>(new Byte[std::size_t(bytes)]);
}

}  // namespace

// ---- TMXORVList ----

void TMXORVList::SetCount(Integer Count) {
  // The block is reallocated even when the count stays the same, and items past the old count are
  // left uninitialised.
  std::unique_ptr<Byte[]> block = NewBlock(Count, itemSize_);
  const Int64 keep = Int64(std::min(count_, Count)) * itemSize_;
  if (keep > 0) std::memcpy(block.get(), data_.get(), std::size_t(keep));
  data_ = std::move(block);
  count_ = Count;
  flags_ |= 1;
}

void TMXORVList::Delete(Integer Index) {
  if (Index < 0 || Index >= count_) return;
  std::unique_ptr<Byte[]> block = NewBlock(count_ - 1, itemSize_);
  const std::size_t before = std::size_t(Index) * std::size_t(itemSize_);
  const std::size_t after = std::size_t(count_ - 1 - Index) * std::size_t(itemSize_);
  if (before) std::memcpy(block.get(), data_.get(), before);
  if (after) std::memcpy(block.get() + before, data_.get() + before + std::size_t(itemSize_), after);
  data_ = std::move(block);
  --count_;
  flags_ |= 1;
}

void TMXORVList::Clear() {
  count_ = 0;
  data_.reset();
  flags_ = 0;
}

void TMXORVList::Assign(const TMXORVList* Source) {
  if (!Source) return;
  std::unique_ptr<Byte[]> block = NewBlock(Source->count_, Source->itemSize_);
  if (block) std::memcpy(block.get(), Source->data_.get(), std::size_t(Int64(Source->count_) * Source->itemSize_));
  count_ = Source->count_;
  itemSize_ = Source->itemSize_;
  flags_ = Source->flags_;
  data_ = std::move(block);
}

Integer TMXORVList::Add(const void* Item) {
  const Integer index = count_;
  SetCount(count_ + 1);
  if (itemSize_ > 0) std::memcpy(ItemAddress(index), Item, std::size_t(itemSize_));
  flags_ |= 1;
  return index;
}

void TMXORVDoubleList::Clear() {
  TMXORVList::Clear();
  // The constructor relies on this Clear to set the 8-byte item size.
  itemSize_ = 8;
  std::fill(std::begin(Extra), std::end(Extra), 0.0);
}

void TMXORVDoubleList::Assign(const TMXORVList* Source) {
  TMXORVList::Assign(Source);
  // Extra is copied only when the source is a TMXORVDoubleList; from any other list only the
  // items, item size and flags come over.
  if (auto* s = dynamic_cast<const TMXORVDoubleList*>(Source)) std::copy(std::begin(s->Extra), std::end(s->Extra), Extra);
}

void TMXORVIntegerList::Clear() {
  TMXORVList::Clear();
  itemSize_ = 4;
  std::fill(std::begin(Extra), std::end(Extra), 0);
}

void TMXORVIntegerList::Assign(const TMXORVList* Source) {
  TMXORVList::Assign(Source);
  if (auto* s = dynamic_cast<const TMXORVIntegerList*>(Source)) std::copy(std::begin(s->Extra), std::end(s->Extra), Extra);
}

// ---- THash1 ----

THash1::THash1(Integer Bits) : bits_(Bits) {
  if (Bits < 0 || Bits > 30) throw EListError(Format("Hash size out of bounds (%d)", Bits));
  bucketCount_ = Cardinal(1) << Bits;
  // Each bucket has four parallel entries: its state, an inline key, a chain head and an inline
  // value.
  states_.assign(bucketCount_, 0);
  keys_.assign(bucketCount_, 0);
  chains_.assign(bucketCount_, nullptr);
  values_.assign(bucketCount_, 0);
}

THash1::~THash1() {
  for (THash1Item* item : chains_) {
    while (item) delete std::exchange(item, item->Next);
  }
}

Integer THash1::Insert(Cardinal Key, Cardinal& Bucket, THash1Item*& NewItem) {
  Bucket = BucketOf(Key);
  NewItem = nullptr;
  switch (states_[Bucket]) {
    case 0:
      states_[Bucket] = 1;
      keys_[Bucket] = Key;
      break;
    case 1: {
      // A second distinct key in a one-key bucket moves the inline key and value into the chain's
      // first item and puts the new key second. With Bits 4, keys 0x25 and 0x35 both fall into
      // bucket 5 and end up as a two-item chain.
      if (keys_[Bucket] == Key) return 0;
      auto first = std::make_unique<THash1Item>();
      auto second = std::make_unique<THash1Item>();
      first->Key = keys_[Bucket];
      first->Value = values_[Bucket];
      second->Key = Key;
      NewItem = second.get();
      first->Next = second.release();
      chains_[Bucket] = first.release();
      states_[Bucket] = 2;
      break;
    }
    default: {
      THash1Item* item = chains_[Bucket];
      while (true) {
        // The walk goes to the tail, so a duplicate anywhere in the chain is found before anything
        // is appended.
        if (item->Key == Key) return 0;
        if (!item->Next) break;
        item = item->Next;
      }
      item->Next = new THash1Item;
      item->Next->Key = Key;
      NewItem = item->Next;
      break;
    }
  }
  ++keyCount_;
  return 1;
}

bool THash1::AddKey(Cardinal Key) {
  Cardinal bucket;
  THash1Item* item;
  return Insert(Key, bucket, item) == 1;
}

// ---- TMXORVByteArray ----

TMXORVByteArray::TMXORVByteArray() : capacity_(growth_), data_(new Byte[std::size_t(growth_)]) {}

void TMXORVByteArray::SetSize(Integer N) {
  if (N < 0) throw EListError(Format("List count out of bounds (%d)", N));
  // The block is kept for growth that fits the capacity, or for shrinking that leaves less than
  // growth_ spare. For example, capacity 8192 and N 8193 reallocate to 16385; shrinking that to
  // 8000 leaves more than 8192 spare, so it reallocates to 16192.
  const bool growsWithin = N >= size_ && N <= capacity_;
  const bool shrinksLittle = N < size_ && N >= capacity_ - growth_;
  if (growsWithin || shrinksLittle) {
    size_ = N;
    return;
  }
  if (N > MaxInt - growth_) OutOfMemoryError();
  const Integer capacity = N + growth_;
  std::unique_ptr<Byte[]> block(new Byte[std::size_t(capacity)]);
  // A shrinking array keeps only what still fits.
  std::memcpy(block.get(), data_.get(), std::size_t(std::min(size_, N)));
  data_ = std::move(block);
  capacity_ = capacity;
  size_ = N;
}

void TMXORVByteArray::AddByte(Byte B) {
  SetSize(size_ + 1);
  data_[std::size_t(size_ - 1)] = B;
}

Integer TMXORVByteArray::AppendFromStream(TStream& Stream, Integer Count) {
  if (Count <= 0) return 0;
  const Integer old = size_;
  SetSize(old + Count);
  const Integer got = Integer(Stream.Read(data_.get() + old, Count));
  // A short read trims the size back to the bytes actually appended.
  if (got < Count) SetSize(old + got);
  return got;
}

// ---- sorting ----

namespace {

void SortRange(Integer L, Integer R, const std::function<void(Integer, Integer)>& Exchange,
               const std::function<Integer(Integer, Integer)>& Compare) {
  Integer I;
  do {
    I = L;
    Integer J = R;
    // The pivot is known only by its index, so when an exchange moves the element at P, P follows
    // it to its new slot and the comparisons keep using the same pivot value.
    Integer P = Integer(Cardinal(L + R) >> 1);
    do {
      while (Compare(I, P) < 0) ++I;
      while (Compare(J, P) > 0) --J;
      if (I <= J) {
        if (I == P)
          P = J;
        else if (J == P)
          P = I;
        Exchange(I, J);
        ++I;
        --J;
      }
    } while (I <= J);
    // The sort recurses on the left part and loops on the right, so only the left partitions add
    // recursion depth.
    if (L < J) SortRange(L, J, Exchange, Compare);
    L = I;
  } while (I < R);
}

}  // namespace

void QuickSortIndexed(Integer Count, const std::function<void(Integer, Integer)>& Exchange,
                      const std::function<Integer(Integer, Integer)>& Compare) {
  if (Count <= 0) return;
  SortRange(0, Count - 1, Exchange, Compare);
}
