/*
 * Keeps one root's registry tree in memory, converts it to and from its text form, and syncs it
 * with its file. Keys sit in a map indexed by upper-case path; each key holds its path in stored
 * case and its values in order. Sorted map order lets DeleteKey, SubKeyNames and HasSubKeys find a
 * key's descendants as one contiguous range of entries sharing the "PATH\" prefix. TRegStoreFile
 * keeps the parsed store plus the file's stat stamp: Refresh re-reads only when the stamp changes,
 * while Update always re-reads under the lock file, edits a copy and adopts it only after the
 * atomic write succeeds.
 */
#include "platform/rtl/RegistryStore.h"

#include <sys/stat.h>

#include "platform/rtl/FileLock.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

// ---- keys and values ----

const TRegStoreValue* TRegStoreKey::FindValue(std::string_view name) const {
  // SetValue never adds a second value whose name matches an existing one, so the first match is
  // the only one.
  for (const TRegStoreValue& v : Values)
    if (SameText(v.Name, name)) return &v;
  return nullptr;
}

// A replaced value keeps its place in the list and its first-written name case; only new names are
// appended.
void TRegStoreKey::SetValue(std::string_view name, TRegDataType type, std::string data) {
  for (TRegStoreValue& v : Values) {
    if (SameText(v.Name, name)) {
      v.Type = type;
      v.Data = std::move(data);
      return;
    }
  }
  Values.push_back({std::string(name), type, std::move(data)});
}

bool TRegStoreKey::DeleteValue(std::string_view name) {
  for (auto it = Values.begin(); it != Values.end(); ++it) {
    if (SameText(it->Name, name)) {
      Values.erase(it);
      return true;
    }
  }
  return false;
}

// CreateKey looks up the root's "" entry without checking for it, so every store must start with
// this entry.
TRegStore::TRegStore() { keys_.emplace(std::string(), TRegStoreKey{}); }

std::string TRegStore::NormalizePath(std::string_view path) {
  std::string out;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find('\\', i);
    if (j == std::string_view::npos) j = path.size();
    if (j > i) {
      if (!out.empty()) out += '\\';
      out.append(path.substr(i, j - i));
    }
    i = j + 1;
  }
  return out;
}

const TRegStoreKey* TRegStore::FindKey(std::string_view path) const {
  // Only case is folded here, so callers must pass a normalised path: "A\\\\B" finds nothing even
  // if "A\\B" exists.
  auto it = keys_.find(UpperCase(path));
  return it == keys_.end() ? nullptr : &it->second;
}

TRegStoreKey* TRegStore::FindKey(std::string_view path) {
  auto it = keys_.find(UpperCase(path));
  return it == keys_.end() ? nullptr : &it->second;
}

// Walks down from the root, creating any missing level; an empty path returns the root itself.
TRegStoreKey& TRegStore::CreateKey(std::string_view path) {
  TRegStoreKey* key = &keys_.find(std::string())->second;
  std::string upper;
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t j = path.find('\\', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view name = path.substr(i, j - i);
    i = j + 1;
    if (name.empty()) continue;
    if (!upper.empty()) upper += '\\';
    upper += UpperCase(name);
    auto it = keys_.find(upper);
    if (it == keys_.end()) {
      // The new key's path is its parent's stored path plus the name as written, so existing
      // ancestors keep their case: with "Software" present, CreateKey("SOFTWARE\\Foo") stores
      // "Software\\Foo".
      std::string stored = key->Path.empty() ? std::string(name) : key->Path + "\\" + std::string(name);
      it = keys_.emplace(upper, TRegStoreKey{std::move(stored), {}}).first;
    }
    key = &it->second;
  }
  return *key;
}

bool TRegStore::DeleteKey(std::string_view path) {
  std::string upper = UpperCase(path);
  // An empty path is the root, which is never deleted.
  if (upper.empty()) return false;
  auto it = keys_.find(upper);
  if (it == keys_.end()) return false;
  std::string prefix = upper + "\\";
  auto last = keys_.lower_bound(prefix);
  while (last != keys_.end() && last->first.compare(0, prefix.size(), prefix) == 0) ++last;
  // Descendants are erased before the key itself; erasing them leaves the iterator it still valid.
  keys_.erase(keys_.lower_bound(prefix), last);
  keys_.erase(it);
  return true;
}

std::vector<std::string> TRegStore::SubKeyNames(std::string_view path) const {
  std::vector<std::string> out;
  std::string prefix = UpperCase(path);
  // The root gets no separator, so every key falls in its range.
  if (!prefix.empty()) prefix += '\\';
  for (auto it = keys_.lower_bound(prefix); it != keys_.end(); ++it) {
    const std::string& upper = it->first;
    if (upper.compare(0, prefix.size(), prefix) != 0) break;
    // This skips the root itself (whose index is the empty string) and anything deeper than a
    // direct child.
    if (upper.size() == prefix.size() || upper.find('\\', prefix.size()) != std::string::npos) continue;
    // The name is cut from the end of the stored path with the same length as in the upper-case
    // index, so this relies on UpperCase keeping lengths: index "SOFTWARE\\FOO" with stored path
    // "Software\\Foo" gives "Foo".
    out.push_back(it->second.Path.substr(it->second.Path.size() - (upper.size() - prefix.size())));
  }
  return out;
}

bool TRegStore::HasSubKeys(std::string_view path) const {
  std::string prefix = UpperCase(path);
  if (!prefix.empty()) prefix += '\\';
  // The first key after the prefix (the root itself has the empty one).
  auto it = keys_.upper_bound(prefix);
  return it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

// ---- text form ----

namespace {

// Writers use lowercase digits; HexDigit also accepts uppercase when reading.
const char kHex[] = "0123456789abcdef";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

std::string EscapeKeyPath(const std::string& path) {
  std::string out;
  for (char ch : path) {
    auto c = static_cast<unsigned char>(ch);
    // '%' is escaped so the escapes can be undone, ']' so the header's closing bracket is never
    // ambiguous, and control bytes so the path stays on one line: "A]B" becomes "A%5dB".
    if (c == '%' || c == ']' || IsControl(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

bool UnescapeKeyPath(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Two characters must follow '%'; a short escape fails, and Parse then ignores the whole
    // section.
    if (i + 2 >= text.size()) return false;
    int hi = HexDigit(text[i + 1]);
    int lo = HexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += char(hi * 16 + lo);
    i += 2;
  }
  return true;
}

std::string QuoteText(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (ch == '\\' || ch == '"') {
      out += '\\';
      out += ch;
    } else if (IsControl(c)) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// Takes a quoted text off the front of s.
bool TakeQuoted(std::string_view& s, std::string& out) {
  out.clear();
  // s is advanced only on success; on failure out may hold part of the text.
  if (s.empty() || s[0] != '"') return false;
  std::size_t i = 1;
  while (i < s.size()) {
    char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return true;
    }
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 >= s.size()) return false;
    char e = s[i + 1];
    if (e == '\\' || e == '"') {
      out += e;
      i += 2;
    } else if (e == 'x' && i + 3 < s.size() && HexDigit(s[i + 2]) >= 0 && HexDigit(s[i + 3]) >= 0) {
      out += char(HexDigit(s[i + 2]) * 16 + HexDigit(s[i + 3]));
      i += 4;
    } else {
      return false;
    }
  }
  return false;
}

bool TakePrefix(std::string_view& s, std::string_view prefix) {
  if (s.substr(0, prefix.size()) != prefix) return false;
  s.remove_prefix(prefix.size());
  return true;
}

bool ParseData(std::string_view s, TRegStoreValue& v) {
  if (TakePrefix(s, "dword:")) {
    // Exactly eight digits, stored little-endian: "dword:00000064" gives x = 100 and Data bytes 64
    // 00 00 00.
    if (s.size() != 8) return false;
    std::uint32_t x = 0;
    for (char c : s) {
      int d = HexDigit(c);
      if (d < 0) return false;
      x = x * 16 + std::uint32_t(d);
    }
    v.Type = rdInteger;
    v.Data.clear();
    for (int i = 0; i < 4; ++i) v.Data += char((x >> (8 * i)) & 0xFF);
    return true;
  }
  if (TakePrefix(s, "hex:")) {
    v.Type = rdBinary;
    v.Data.clear();
    // Each byte is two digits followed by a comma, except the last. "01,ff" passes; a trailing
    // comma fails because i + 3 == size. "hex:" alone gives empty data.
    for (std::size_t i = 0; i < s.size(); i += 3) {
      if (i + 2 > s.size()) return false;
      int hi = HexDigit(s[i]);
      int lo = HexDigit(s[i + 1]);
      if (hi < 0 || lo < 0 || (i + 2 < s.size() && s[i + 2] != ',') || i + 3 == s.size()) return false;
      v.Data += char(hi * 16 + lo);
    }
    return true;
  }
  // Anything else must be one quoted string with nothing after it.
  v.Type = TakePrefix(s, "expand:") ? rdExpandString : rdString;
  return TakeQuoted(s, v.Data) && s.empty();
}

bool ParseValueLine(std::string_view s, TRegStoreValue& v) {
  // A quoted "" name also gives the empty name, so it is the same default value as @.
  if (TakePrefix(s, "@")) {
    v.Name.clear();
  } else if (!TakeQuoted(s, v.Name)) {
    return false;
  }
  return TakePrefix(s, "=") && ParseData(s, v);
}

std::string FormatData(const TRegStoreValue& v) {
  switch (v.Type) {
    case rdInteger: {
      std::uint32_t x = 0;
      // Data shorter than four bytes reads as zero-padded.
      for (std::size_t i = 0; i < 4 && i < v.Data.size(); ++i)
        x |= std::uint32_t(static_cast<unsigned char>(v.Data[i])) << (8 * i);
      std::string out = "dword:";
      for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(x >> shift) & 15];
      return out;
    }
    case rdBinary: {
      std::string out = "hex:";
      for (std::size_t i = 0; i < v.Data.size(); ++i) {
        auto c = static_cast<unsigned char>(v.Data[i]);
        if (i > 0) out += ',';
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
      return out;
    }
    case rdExpandString:
      return "expand:" + QuoteText(v.Data);
    // rdString, and any type without its own case, is written as a plain quoted string.
    default:
      return QuoteText(v.Data);
  }
}

}  // namespace

void TRegStore::Parse(std::string_view text) {
  *this = TRegStore();
  TRegStoreKey* key = nullptr;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Strips the CR of CRLF line ends so they parse like LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      std::string path;
      bool ok = line.size() >= 2 && line.back() == ']' && UnescapeKeyPath(line.substr(1, line.size() - 2), path);
      // Header paths are normalised, so "[\\A\\]" and "[a]" name the same key; if a path repeats,
      // later value lines override earlier ones through SetValue.
      key = ok ? &CreateKey(NormalizePath(path)) : nullptr;
      continue;
    }
    TRegStoreValue v;
    if (key && ParseValueLine(line, v)) key->SetValue(v.Name, v.Type, std::move(v.Data));
  }
}

std::string TRegStore::Serialize() const {
  std::string out = "; Pixolen registry store\n";
  for (const auto& [upper, key] : keys_) {
    // Only the root is skipped when it has no values; other empty keys are still written, so they
    // survive a reload.
    if (upper.empty() && key.Values.empty()) continue;
    out += "\n[" + EscapeKeyPath(key.Path) + "]\n";
    for (const TRegStoreValue& v : key.Values)
      out += (v.Name.empty() ? std::string("@") : QuoteText(v.Name)) + "=" + FormatData(v) + "\n";
  }
  return out;
}

// ---- the file ----

TRegStoreFile::TRegStoreFile(std::string fileName)
    : fileName_(std::move(fileName)), lockName_(ChangeFileExt(fileName_, ".lock")) {}

TRegStoreFile::Stamp TRegStoreFile::StampOf(const std::string& fileName) {
  Stamp s;
  struct stat st;
  // A missing file gives a stamp with Exists false, which differs from the stamp of any existing
  // file.
  if (::stat(fileName.c_str(), &st) != 0) return s;
  s.Exists = true;
  s.Device = st.st_dev;
  s.Inode = st.st_ino;
  s.Size = st.st_size;
  s.Seconds = st.st_mtim.tv_sec;
  s.Nanoseconds = st.st_mtim.tv_nsec;
  return s;
}

bool TRegStoreFile::Reload(bool always) {
  Stamp now = StampOf(fileName_);
  if (!always && loaded_ && now == stamp_) return true;
  std::string data;
  // A missing file parses as empty text, giving a loaded empty store. A read failure clears
  // loaded_, so the next call reads the file again.
  if (now.Exists && !ReadWholeFile(fileName_, data)) {
    store_ = TRegStore();
    loaded_ = false;
    return false;
  }
  store_.Parse(data);
  stamp_ = now;
  loaded_ = true;
  return true;
}

void TRegStoreFile::Refresh() {
  // Without a lock file nobody has written yet, or the folder is not ours to
  // write; replaced files are whole either way, so reading unlocked is safe.
  TFileLock lock(lockName_, false);
  // The result of taking the lock and of the read is ignored; on failure Store() keeps its last
  // state.
  Reload(false);
}

bool TRegStoreFile::Update(const std::function<bool(TRegStore&)>& change) {
  if (!ForceDirectories(ExtractFileDir(fileName_))) return false;
  TFileLock lock(lockName_, true);
  // Writers always re-read: a file replaced twice within the clock's
  // granularity may reuse the old inode, size and time, and a stale copy
  // written back would lose the changes between.
  if (!lock.Locked() || !Reload(true)) return false;
  // The change is applied to a copy, so a refusal or a failed write leaves store_ as it was last
  // read.
  TRegStore changed = store_;
  if (!change(changed)) return false;
  if (!WriteFileAtomically(fileName_, changed.Serialize())) return false;
  store_ = std::move(changed);
  // The stamp is taken after our own write, so the next Refresh does not read the file again.
  stamp_ = StampOf(fileName_);
  return true;
}
