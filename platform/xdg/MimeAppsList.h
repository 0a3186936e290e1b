// The text of a mimeapps.list file and its [Default Applications] entries,
// changed in place: every other line (other types, other groups such as
// [Added Associations] and [Removed Associations], comments, blank lines)
// stays byte for byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TMimeAppsList {
 public:
  explicit TMimeAppsList(std::string text = {}) : text_(std::move(text)) {}
  const std::string& Text() const { return text_; }

  // The desktop file ids listed for the type by its first entry in a
  // [Default Applications] group, in their order; empty names dropped.
  std::vector<std::string> DefaultApplications(std::string_view mimeType) const;
  // Puts id first in the type's list (once); adds the entry, and the group,
  // when missing.
  void PutFirst(std::string_view mimeType, std::string_view id);
  // Takes id out of the type's entries (a group of the same name may repeat
  // one); an entry left empty goes.
  void Remove(std::string_view mimeType, std::string_view id);

 private:
  struct TRange {
    std::size_t Begin, End;  // an entry's line, without its line end
  };
  // The type's entries in [Default Applications] groups, in their order.
  std::vector<TRange> Entries(std::string_view mimeType) const;
  std::vector<std::string> IdsOf(TRange entry) const;
  // Writes the entry anew with these ids; without ids the line goes.
  void Rewrite(std::string_view mimeType, TRange entry, const std::vector<std::string>& ids);

  std::string text_;
};
