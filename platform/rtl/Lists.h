// Index-checked lists: TList of untyped pointers and TStringList of strings
// with associated objects. Bad indexes raise EListError with the platform's
// texts, so callers that select entries by index fail as the platform does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Classes.h"

class TStream;

// The largest count and capacity a list accepts.
constexpr int MaxListSize = 0x7FFFFFFF / 16;

// <0, 0, >0 as item1 sorts before, with or after item2.
using TListSortCompare = int (*)(void* item1, void* item2);

class TList : public TObject {
 public:
  int Add(void* item);
  void Insert(int index, void* item);
  void Delete(int index);
  // Deletes the first occurrence; returns its former index or -1.
  int Remove(void* item);
  // Removes the first occurrence and returns it; nullptr when absent.
  void* Extract(void* item);
  int IndexOf(void* item) const;
  void* Get(int index) const;
  void Put(int index, void* item);
  void* Items(int index) const { return Get(index); }
  void SetItems(int index, void* item) { Put(index, item); }
  int Count() const { return int(items_.size()); }
  // Growing fills with nullptr.
  void SetCount(int count);
  int Capacity() const { return capacity_; }
  void SetCapacity(int capacity);
  void Clear();
  void Exchange(int index1, int index2);
  void Move(int curIndex, int newIndex);
  void* First() const { return Get(0); }
  void* Last() const { return Get(Count() - 1); }
  // Stable: equal items keep their order.
  void Sort(TListSortCompare compare);
  // Removes every nullptr item.
  void Pack();

 private:
  [[noreturn]] static void IndexError(int index);
  void Grow();

  std::vector<void*> items_;
  int capacity_ = 0;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
using TStringListSortCompare = int (*)(TStringList* list, int index1, int index2);

class TStringList : public TPersistent {
 public:
  int Count() const { return int(items_.size()); }
  const std::string& Strings(int index) const;
  // Not allowed on a sorted list.
  void SetStrings(int index, const std::string& s);
  TObject* Objects(int index) const;
  void SetObjects(int index, TObject* object);

  // On a sorted list the string goes to its sorted place and Duplicates applies:
  // dupIgnore gives the existing index, dupError raises EStringListError.
  int Add(const std::string& s) { return AddObject(s, nullptr); }
  int AddObject(const std::string& s, TObject* object);
  void Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }
  void InsertObject(int index, const std::string& s, TObject* object);
  void Delete(int index);
  void Clear();
  // From another string list: its strings and objects replace these (a sorted
  // list sorts them); anything else goes to TPersistent.
  void Assign(const TPersistent* source) override;
  void Exchange(int index1, int index2);
  void Move(int curIndex, int newIndex);
  int IndexOf(std::string_view s) const;
  int IndexOfName(std::string_view name) const;
  // Binary search of a sorted list: true when found (index of the first match);
  // otherwise index is where s would go.
  bool Find(std::string_view s, int& index) const;

  bool Sorted() const { return sorted_; }
  void SetSorted(bool value);
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool value);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates value) { duplicates_ = value; }
  void Sort();
  // Sorts an unsorted list by compare; a sorted list keeps its order.
  void CustomSort(TStringListSortCompare compare);

  // "name=value" lines. Names(i) is "" for a line without '='.
  std::string Names(int index) const;
  std::string ValueFromIndex(int index) const;
  std::string Values(std::string_view name) const;
  // An empty value deletes the line, as the platform does.
  void SetValues(std::string_view name, const std::string& value);

  // Every line followed by a line break; setting splits on CR, LF or CRLF.
  std::string Text() const;
  void SetText(std::string_view text);
  // Items joined by Delimiter; items with blanks, control characters, the
  // delimiter or the quote character are quoted with quotes doubled. Reading
  // splits on blanks and delimiters outside quotes.
  std::string DelimitedText() const;
  void SetDelimitedText(std::string_view text);
  // DelimitedText with ',' and '"'.
  std::string CommaText() const;
  void SetCommaText(std::string_view text);
  char Delimiter() const { return delimiter_; }
  void SetDelimiter(char c) { delimiter_ = c; }
  char QuoteChar() const { return quoteChar_; }
  void SetQuoteChar(char c) { quoteChar_ = c; }

  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;
  // Reads from the stream's position to its end.
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;

  // Between the outermost BeginUpdate and EndUpdate, OnChanging fires once at
  // the start and OnChange once at the end instead of at every change.
  void BeginUpdate();
  void EndUpdate();
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

  int CompareStrings(std::string_view a, std::string_view b) const;

 protected:
  virtual void DoChange();
  virtual void DoChanging();

 private:
  struct Item {
    std::string String;
    TObject* Object = nullptr;
  };

  void CheckIndex(int index) const;
  void InsertItem(int index, std::string s, TObject* object);
  void SortItems(TStringListSortCompare compare);
  std::string JoinDelimited(char delimiter, char quote) const;
  void SplitDelimited(std::string_view text, char delimiter, char quote);

  std::vector<Item> items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
  TDuplicates duplicates_ = dupIgnore;
  char delimiter_ = ',';
  char quoteChar_ = '"';
  int updateCount_ = 0;
};

// Holds a list between BeginUpdate and EndUpdate for the life of a scope, so a
// step that raises still ends the update.
class TStringListUpdate {
 public:
  explicit TStringListUpdate(TStringList& list) : list_(list) { list_.BeginUpdate(); }
  ~TStringListUpdate() { list_.EndUpdate(); }
  TStringListUpdate(const TStringListUpdate&) = delete;
  TStringListUpdate& operator=(const TStringListUpdate&) = delete;

 private:
  TStringList& list_;
};
