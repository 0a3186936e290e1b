/*
 * Implements TList, a bounds-checked vector of untyped pointers that counts its own capacity, and
 * TStringList, a vector of string and object pairs. TStringList adds optional sorting, duplicate
 * rules, name=value access, line and delimited text conversion, and file loading and saving. Both
 * sort with a bottom-up merge sort that keeps equal items in order. Every TStringList change is
 * bracketed by DoChanging and DoChange, whose handlers fire only outside BeginUpdate and
 * EndUpdate; TStringListUpdate scopes make compound operations report one change. Sorted lists
 * stay ordered by CompareStrings so Find can binary-search them.
 */
#include "platform/rtl/Lists.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ReplacingFileStream.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char kSortedListError[] = "Operation not allowed on sorted list";

// Bottom-up merge sort. It stays within bounds whatever the compare function
// answers, which a quicksort trusting a consistent order does not.
template <class T, class Less>
void StableSort(std::vector<T>& v, Less less) {
  const std::size_t n = v.size();
  if (n < 2) return;
  std::vector<T> buf(n);
  // Each pass merges neighbouring runs of width elements into buf and swaps it in, doubling width:
  // for five items the runs are 1, 2 and then 4 wide. Every index comes from lo, mid and hi, so a
  // compare function that contradicts itself can only misorder items.
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      std::size_t mid = std::min(lo + width, n);
      std::size_t hi = std::min(lo + 2 * width, n);
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) buf[k++] = less(v[j], v[i]) ? v[j++] : v[i++];
      while (i < mid) buf[k++] = v[i++];
      while (j < hi) buf[k++] = v[j++];
    }
    v.swap(buf);
  }
}

bool IsBlankChar(char c) {
  auto u = static_cast<unsigned char>(c);
  return u >= 1 && u <= ' ';
}

}  // namespace

// ---- TList ----

void TList::IndexError(int index) { throw EListError(Format("List index out of bounds (%d)", index)); }

void TList::Grow() {
  // Growth steps are 4 while capacity is at most 8, 16 up to 64, and a quarter above that. From
  // empty the capacities run 4, 8, 12, 28, 44, 60, 76, 95.
  int delta = capacity_ > 64 ? capacity_ / 4 : capacity_ > 8 ? 16 : 4;
  SetCapacity(capacity_ + delta);
}

int TList::Add(void* item) {
  int index = Count();
  if (index == capacity_) Grow();
  items_.push_back(item);
  return index;
}

void TList::Insert(int index, void* item) {
  if (index < 0 || index > Count()) IndexError(index);
  if (Count() == capacity_) Grow();
  items_.insert(items_.begin() + index, item);
}

void TList::Delete(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  items_.erase(items_.begin() + index);
}

int TList::Remove(void* item) {
  int index = IndexOf(item);
  if (index >= 0) Delete(index);
  return index;
}

void* TList::Extract(void* item) {
  int index = IndexOf(item);
  if (index < 0) return nullptr;
  Delete(index);
  return item;
}

int TList::IndexOf(void* item) const {
  auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : int(it - items_.begin());
}

void* TList::Get(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[std::size_t(index)];
}

void TList::Put(int index, void* item) {
  if (index < 0 || index >= Count()) IndexError(index);
  items_[std::size_t(index)] = item;
}

void TList::SetCount(int count) {
  if (count < 0 || count > MaxListSize) throw EListError(Format("List count out of bounds (%d)", count));
  if (count > capacity_) SetCapacity(count);
  items_.resize(std::size_t(count), nullptr);
}

void TList::SetCapacity(int capacity) {
  if (capacity < Count() || capacity > MaxListSize)
    throw EListError(Format("List capacity out of bounds (%d)", capacity));
  try {
    items_.reserve(std::size_t(capacity));
  } catch (const std::bad_alloc&) {
    OutOfMemoryError();
  }
  capacity_ = capacity;
}

void TList::Clear() {
  items_.clear();
  items_.shrink_to_fit();
  capacity_ = 0;
}

void TList::Exchange(int index1, int index2) {
  if (index1 < 0 || index1 >= Count()) IndexError(index1);
  if (index2 < 0 || index2 >= Count()) IndexError(index2);
  std::swap(items_[std::size_t(index1)], items_[std::size_t(index2)]);
}

void TList::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  // newIndex is checked here and curIndex by Get, both before anything is removed, so a refused
  // move loses no item. A newIndex below Count is still a valid place after the erase.
  if (newIndex < 0 || newIndex >= Count()) IndexError(newIndex);
  void* item = Get(curIndex);
  items_.erase(items_.begin() + curIndex);
  items_.insert(items_.begin() + newIndex, item);
}

void TList::Sort(TListSortCompare compare) {
  // Only a negative answer orders a before b, so items the function calls equal keep their order.
  StableSort(items_, [compare](void* a, void* b) { return compare(a, b) < 0; });
}

void TList::Pack() { items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end()); }

// ---- TStringList ----

namespace {

int DefaultCompare(TStringList* list, int index1, int index2) {
  return list->CompareStrings(list->Strings(index1), list->Strings(index2));
}

}  // namespace

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) throw EStringListError(Format("List index out of bounds (%d)", index));
}

const std::string& TStringList::Strings(int index) const {
  CheckIndex(index);
  return items_[std::size_t(index)].String;
}

void TStringList::SetStrings(int index, const std::string& s) {
  // Changing a line in a sorted list could break its order, so it is refused. SetObjects allows
  // its change because objects take no part in the order.
  if (sorted_) throw EStringListError(kSortedListError);
  CheckIndex(index);
  DoChanging();
  items_[std::size_t(index)].String = s;
  DoChange();
}

TObject* TStringList::Objects(int index) const {
  CheckIndex(index);
  return items_[std::size_t(index)].Object;
}

void TStringList::SetObjects(int index, TObject* object) {
  CheckIndex(index);
  DoChanging();
  items_[std::size_t(index)].Object = object;
  DoChange();
}

int TStringList::AddObject(const std::string& s, TObject* object) {
  int index = Count();
  // On a sorted list Find gives the insert position, or the place of the first equal item, so with
  // dupAccept a duplicate goes before its equals. An unsorted list appends.
  if (sorted_ && Find(s, index)) {
    if (duplicates_ == dupIgnore) return index;
    if (duplicates_ == dupError) throw EStringListError("String list does not allow duplicates");
  }
  InsertItem(index, s, object);
  return index;
}

void TStringList::InsertObject(int index, const std::string& s, TObject* object) {
  if (sorted_) throw EStringListError(kSortedListError);
  if (index < 0 || index > Count()) throw EStringListError(Format("List index out of bounds (%d)", index));
  InsertItem(index, s, object);
}

void TStringList::InsertItem(int index, std::string s, TObject* object) {
  DoChanging();
  items_.insert(items_.begin() + index, Item{std::move(s), object});
  DoChange();
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  DoChanging();
  items_.erase(items_.begin() + index);
  DoChange();
}

void TStringList::Clear() {
  if (items_.empty()) return;
  DoChanging();
  items_.clear();
  DoChange();
}

void TStringList::Assign(const TPersistent* source) {
  const auto* other = dynamic_cast<const TStringList*>(source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  if (other == this) return;
  // Items are re-added through AddObject, so this list's sorting and duplicate rules apply and the
  // result may be reordered or shorter than source. The update scope makes the whole copy one
  // change.
  std::vector<Item> copy = other->items_;
  TStringListUpdate update(*this);
  Clear();
  for (Item& item : copy) AddObject(std::move(item.String), item.Object);
}

void TStringList::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  DoChanging();
  std::swap(items_[std::size_t(index1)], items_[std::size_t(index2)]);
  DoChange();
}

void TStringList::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  // Checked before anything moves, so a refused move loses no line.
  if (sorted_) throw EStringListError(kSortedListError);
  CheckIndex(curIndex);
  CheckIndex(newIndex);
  DoChanging();
  Item item = std::move(items_[std::size_t(curIndex)]);
  items_.erase(items_.begin() + curIndex);
  items_.insert(items_.begin() + newIndex, std::move(item));
  DoChange();
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
  return caseSensitive_ ? CompareStr(a, b) : CompareText(a, b);
}

int TStringList::IndexOf(std::string_view s) const {
  if (sorted_) {
    int index;
    return Find(s, index) ? index : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(items_[std::size_t(i)].String, s) == 0) return i;
  return -1;
}

int TStringList::IndexOfName(std::string_view name) const {
  // This is a linear scan even on a sorted list. Lines without '=' never match, and only the part
  // before the first '=' is compared.
  for (int i = 0; i < Count(); ++i) {
    std::string_view s = items_[std::size_t(i)].String;
    std::size_t p = s.find('=');
    if (p != std::string_view::npos && CompareStrings(s.substr(0, p), name) == 0) return i;
  }
  return -1;
}

bool TStringList::Find(std::string_view s, int& index) const {
  bool found = false;
  int lo = 0;
  int hi = Count() - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int c = CompareStrings(items_[std::size_t(mid)].String, s);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      // lo ends at the first position whose string is not less than s, the insert position when
      // nothing matches. Without dupAccept, lo = mid on a match passes hi and ends the loop, so
      // index is the equal item hit first. With dupAccept the search continues to the left.
      if (c == 0) {
        found = true;
        // With duplicates accepted keep searching left for the first match.
        if (duplicates_ != dupAccept) lo = mid;
      }
    }
  }
  index = lo;
  return found;
}

void TStringList::SetSorted(bool value) {
  if (value == sorted_) return;
  // Sorted before sorted_ is set, with DefaultCompare, which goes through CompareStrings.
  if (value) SortItems(DefaultCompare);
  sorted_ = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (value == caseSensitive_) return;
  caseSensitive_ = value;
  // The order depends on the case rule; Find needs it to hold.
  if (sorted_) SortItems(DefaultCompare);
}

void TStringList::Sort() { SortItems(DefaultCompare); }

void TStringList::CustomSort(TStringListSortCompare compare) {
  // A sorted list keeps its own order, which Find relies on, so a custom sort is silently skipped.
  if (!sorted_) SortItems(compare);
}

void TStringList::SortItems(TStringListSortCompare compare) {
  if (Count() < 2) return;
  DoChanging();
  // The items stay in place while an order of their indexes is sorted, so the
  // compare function can look them up by index.
  std::vector<int> order(items_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  StableSort(order, [this, compare](int a, int b) { return compare(this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (int i : order) sorted.push_back(std::move(items_[std::size_t(i)]));
  items_.swap(sorted);
  DoChange();
}

std::string TStringList::Names(int index) const {
  const std::string& s = Strings(index);
  std::size_t p = s.find('=');
  return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStringList::ValueFromIndex(int index) const {
  // A negative index, as IndexOfName gives for a missing name, yields an empty value instead of an
  // index error.
  if (index < 0) return std::string();
  const std::string& s = Strings(index);
  std::size_t p = s.find('=');
  return p == std::string::npos ? std::string() : s.substr(p + 1);
}

std::string TStringList::Values(std::string_view name) const { return ValueFromIndex(IndexOfName(name)); }

void TStringList::SetValues(std::string_view name, const std::string& value) {
  int index = IndexOfName(name);
  // An empty value deletes the line, if any, rather than storing "name=".
  if (value.empty()) {
    if (index >= 0) Delete(index);
    return;
  }
  std::string line = std::string(name) + "=" + value;
  if (index < 0) {
    Add(line);
  } else if (!sorted_) {
    SetStrings(index, line);
  } else {
    // A sorted list cannot change a line in place: the new line takes its sorted place.
    TStringListUpdate update(*this);
    // The line's object is kept, and the update scope folds the delete and re-add into one change.
    TObject* object = items_[std::size_t(index)].Object;
    Delete(index);
    AddObject(line, object);
  }
}

std::string TStringList::Text() const {
  std::string out;
  for (const Item& item : items_) {
    out += item.String;
    out += '\n';
  }
  return out;
}

void TStringList::SetText(std::string_view text) {
  TStringListUpdate update(*this);
  Clear();
  std::size_t i = 0;
  const std::size_t n = text.size();
  // Lines end at "\r\n", "\r" or "\n", and a break at the very end adds no empty line. Example:
  // "a\r\nb\n\nc" gives "a", "b", "" and "c".
  while (i < n) {
    std::size_t start = i;
    while (i < n && text[i] != '\r' && text[i] != '\n') ++i;
    Add(std::string(text.substr(start, i - start)));
    if (i < n && text[i] == '\r') ++i;
    if (i < n && text[i] == '\n') ++i;
  }
}

std::string TStringList::JoinDelimited(char delimiter, char quote) const {
  // A single empty item is written as two quote characters, so it differs from the empty string an
  // empty list gives.
  if (Count() == 1 && items_[0].String.empty()) return std::string(2, quote);
  std::string out;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const std::string& s = items_[i].String;
    bool quoted = std::any_of(s.begin(), s.end(), [&](char c) {
      // Items holding a blank, a control character, the quote or the delimiter are quoted, since
      // SplitDelimited would otherwise split them.
      return static_cast<unsigned char>(c) <= ' ' || c == quote || c == delimiter;
    });
    if (i > 0) out += delimiter;
    out += quoted ? AnsiQuotedStr(s, quote) : s;
  }
  return out;
}

void TStringList::SplitDelimited(std::string_view text, char delimiter, char quote) {
  TStringListUpdate update(*this);
  Clear();
  // The text ends at a NUL character, as the platform's character pointers do.
  text = text.substr(0, text.find('\0'));
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && IsBlankChar(text[i])) ++i;
  while (i < n) {
    if (text[i] == quote) {
      std::string_view rest = text.substr(i);
      Add(AnsiExtractQuotedStr(rest, quote));
      // The new position is whatever of rest remains after AnsiExtractQuotedStr, counted back from
      // the end of text.
      i = n - rest.size();
    } else {
      std::size_t start = i;
      while (i < n && static_cast<unsigned char>(text[i]) > ' ' && text[i] != delimiter) ++i;
      Add(std::string(text.substr(start, i - start)));
    }
    while (i < n && IsBlankChar(text[i])) ++i;
    if (i < n && text[i] == delimiter) {
      // A delimiter at the very end stands for a last, empty item.
      if (i + 1 == n) Add(std::string());
      do {
        ++i;
      } while (i < n && IsBlankChar(text[i]));
    }
  }
}

std::string TStringList::DelimitedText() const { return JoinDelimited(delimiter_, quoteChar_); }

void TStringList::SetDelimitedText(std::string_view text) { SplitDelimited(text, delimiter_, quoteChar_); }

std::string TStringList::CommaText() const { return JoinDelimited(',', '"'); }

void TStringList::SetCommaText(std::string_view text) { SplitDelimited(text, ',', '"'); }

void TStringList::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TStringList::SaveToFile(const std::string& fileName) const {
  TReplacingFileStream stream(fileName);
  SaveToStream(stream);
  stream.Commit();
}

void TStringList::LoadFromStream(TStream& stream) {
  // Reads from the current position to the end. The buffer is sized first, so a failed allocation
  // becomes OutOfMemoryError before anything is read.
  std::int64_t size = stream.Size() - stream.Position();
  std::string text;
  if (size > 0) {
    try {
      text.resize(std::size_t(size));
    } catch (const std::bad_alloc&) {
      OutOfMemoryError();
    }
    stream.ReadBuffer(text.data(), size);
  }
  SetText(text);
}

void TStringList::SaveToStream(TStream& stream) const {
  std::string text = Text();
  stream.WriteBuffer(text.data(), std::int64_t(text.size()));
}

void TStringList::BeginUpdate() {
  // Only the outermost BeginUpdate notifies OnChanging, called while the count is still zero so
  // DoChanging fires. The matching EndUpdate fires OnChange once the count is back at zero, and an
  // unmatched EndUpdate is ignored.
  if (updateCount_ == 0) DoChanging();
  ++updateCount_;
}

void TStringList::EndUpdate() {
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0) DoChange();
}

void TStringList::DoChange() {
  if (updateCount_ == 0 && OnChange) OnChange(this);
}

void TStringList::DoChanging() {
  if (updateCount_ == 0 && OnChanging) OnChanging(this);
}
