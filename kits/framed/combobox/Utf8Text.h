// Whole characters of UTF-8 text: the search string loses or gains a
// character at a time, never a part of one.
#pragma once

#include <string>

// The start of the character that ends before pos.
inline std::size_t PreviousCharStart(const std::string& s, std::size_t pos) {
  if (pos == 0) return 0;
  std::size_t i = pos - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

// The end of the character that starts at pos.
inline std::size_t NextCharEnd(const std::string& s, std::size_t pos) {
  if (pos >= s.size()) return s.size();
  std::size_t i = pos + 1;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}
