/*
 * Edits a mimeapps list held as text in text_, touching only the lines of the [Default
 * Applications] entries it changes. Entries finds the line ranges of one type's entries, IdsOf
 * reads a range's desktop ids, and Rewrite replaces or deletes a range; DefaultApplications,
 * PutFirst and Remove combine them. Ranges are byte positions in text_, so any edit can shift
 * ranges found before it.
 */
#include "platform/xdg/MimeAppsList.h"

#include <algorithm>

namespace {

constexpr std::string_view kDefaultGroup = "[Default Applications]";

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Calls visit(begin, end, line) for each line of text (end excludes the '\n') until it returns true.
template <class F>
void ForEachLine(std::string_view text, F visit) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    // A last line without '\n' ends at the text's size, and text ending in '\n' yields no empty
    // final line.
    std::size_t end = std::min(text.find('\n', begin), text.size());
    if (visit(begin, end, text.substr(begin, end - begin))) return;
    begin = end + 1;
  }
}

// Every id gets a ';', the last included: ids a.desktop and b.desktop give
// "type=a.desktop;b.desktop;".
std::string EntryLine(std::string_view mimeType, const std::vector<std::string>& ids) {
  std::string entry(mimeType);
  entry += '=';
  for (const std::string& id : ids) entry += id + ";";
  return entry;
}

std::vector<std::string> SplitIds(std::string_view value) {
  std::vector<std::string> ids;
  while (!value.empty()) {
    std::size_t semi = value.find(';');
    std::string_view id = TrimBlanks(value.substr(0, semi));
    // Empty pieces, as from ";;" or the trailing ';', are dropped.
    if (!id.empty()) ids.emplace_back(id);
    value = semi == std::string_view::npos ? std::string_view() : value.substr(semi + 1);
  }
  return ids;
}

}  // namespace

std::vector<TMimeAppsList::TRange> TMimeAppsList::Entries(std::string_view mimeType) const {
  std::vector<TRange> entries;
  bool inDefaults = false;
  ForEachLine(text_, [&](std::size_t b, std::size_t e, std::string_view line) {
    std::string_view trimmed = TrimBlanks(line);
    if (!trimmed.empty() && trimmed[0] == '[') {
      // Every [Default Applications] group is searched, not only the first.
      inDefaults = trimmed == kDefaultGroup;
      return false;
    }
    std::size_t eq = trimmed.find('=');
    if (inDefaults && !trimmed.empty() && trimmed[0] != '#' && eq != std::string_view::npos &&
        TrimBlanks(trimmed.substr(0, eq)) == mimeType)
      entries.push_back({b, e});
    return false;
  });
  return entries;
}

std::vector<std::string> TMimeAppsList::IdsOf(TRange entry) const {
  std::string_view line = TrimBlanks(std::string_view(text_).substr(entry.Begin, entry.End - entry.Begin));
  // A range from Entries always holds '='.
  return SplitIds(line.substr(line.find('=') + 1));
}

void TMimeAppsList::Rewrite(std::string_view mimeType, TRange entry, const std::vector<std::string>& ids) {
  if (ids.empty()) {
    // Erases the line with its '\n'; the min covers a last line without one.
    text_.erase(entry.Begin, std::min(entry.End + 1, text_.size()) - entry.Begin);
    return;
  }
  // A line ending of "\r\n" keeps its '\r'.
  const bool cr = entry.End > entry.Begin && text_[entry.End - 1] == '\r';
  text_.replace(entry.Begin, entry.End - entry.Begin, EntryLine(mimeType, ids) + (cr ? "\r" : ""));
}

std::vector<std::string> TMimeAppsList::DefaultApplications(std::string_view mimeType) const {
  const std::vector<TRange> entries = Entries(mimeType);
  // Only the first entry counts, as later ones are read only when it is gone.
  return entries.empty() ? std::vector<std::string>() : IdsOf(entries.front());
}

void TMimeAppsList::PutFirst(std::string_view mimeType, std::string_view id) {
  const std::vector<TRange> entries = Entries(mimeType);
  std::vector<std::string> ids = entries.empty() ? std::vector<std::string>() : IdsOf(entries.front());
  // An id already listed moves to the front: [a,b,c] with b becomes [b,a,c].
  std::erase(ids, id);
  ids.insert(ids.begin(), std::string(id));
  if (!entries.empty()) {
    Rewrite(mimeType, entries.front(), ids);
    return;
  }
  // After the last entry of the first [Default Applications] group, else in a new group at the end.
  std::size_t insertAt = std::string::npos;
  bool inDefaults = false;
  bool seenGroup = false;
  ForEachLine(text_, [&](std::size_t, std::size_t e, std::string_view line) {
    std::string_view trimmed = TrimBlanks(line);
    if (!trimmed.empty() && trimmed[0] == '[') {
      // The search stops at the header after the first [Default Applications] group.
      if (seenGroup) return true;
      inDefaults = trimmed == kDefaultGroup;
      seenGroup = inDefaults;
      if (inDefaults) insertAt = e;
    } else if (inDefaults && !trimmed.empty() && trimmed[0] != '#') {
      // Any non-comment line counts, so the new entry goes after the group's last such line, ahead
      // of trailing comments and blanks.
      insertAt = e;
    }
    return false;
  });
  const std::string entry = EntryLine(mimeType, ids);
  if (insertAt == std::string::npos) {
    if (!text_.empty() && text_.back() != '\n') text_ += '\n';
    if (!text_.empty()) text_ += '\n';
    text_ += std::string(kDefaultGroup) + "\n" + entry + "\n";
  } else if (insertAt == text_.size()) {
    text_ += "\n" + entry + "\n";
  } else {
    // insertAt is the position of a '\n', so the entry starts the following line.
    text_.insert(insertAt + 1, entry + "\n");
  }
}

void TMimeAppsList::Remove(std::string_view mimeType, std::string_view id) {
  // Every entry of the type loses the id: with it gone from the first, a later one would be read.
  const std::vector<TRange> entries = Entries(mimeType);
  // In reverse so that rewriting one range leaves the positions of earlier ranges valid.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    std::vector<std::string> ids = IdsOf(*it);
    if (std::erase(ids, id) != 0) Rewrite(mimeType, *it, ids);
  }
}
