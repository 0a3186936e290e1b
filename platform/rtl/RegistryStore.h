// The persistent store behind TRegistry: the keys and typed values of one
// root, their text form, and the file that holds them with its lock.
//
// Text form (one root per file; ';' starts a comment line):
//   [Software\Marlox\Pixolen]        a key: its path from the root, '\' between
//                                    names; '%', ']' and control bytes as %HH
//   "Left"=dword:00000064            a 32-bit value, eight hex digits
//   @="text"                         the default value (empty name), a string
//   "Cmd"=expand:"%1"                a string with environment references
//   "Data"=hex:01,ff,00              bytes
// Names and strings are quoted with \\, \" and \xHH (control bytes) escaped.
// Lines that do not parse are dropped; keys appear in case-insensitive order.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegStoreValue {
  std::string Name;  // "" for the default value
  TRegDataType Type = rdString;
  std::string Data;  // text, 4 little-endian bytes, or raw bytes
  bool operator==(const TRegStoreValue&) const = default;
};

struct TRegStoreKey {
  std::string Path;  // from the root, in the case first written; "" for the root
  std::vector<TRegStoreValue> Values;  // in the order first written

  const TRegStoreValue* FindValue(std::string_view name) const;
  void SetValue(std::string_view name, TRegDataType type, std::string data);
  bool DeleteValue(std::string_view name);
  bool operator==(const TRegStoreKey&) const = default;
};

class TRegStore {
 public:
  TRegStore();

  // Names separated by single backslashes, without leading or trailing ones.
  static std::string NormalizePath(std::string_view path);

  // Lookups take normalised paths and ignore ASCII case; the root ("") always exists.
  const TRegStoreKey* FindKey(std::string_view path) const;
  TRegStoreKey* FindKey(std::string_view path);
  // Creates the key and any missing parents; existing names keep their case.
  TRegStoreKey& CreateKey(std::string_view path);
  // Deletes the key with everything below it; false for the root or an absent key.
  bool DeleteKey(std::string_view path);
  // Names of the key's direct subkeys, in case-insensitive order.
  std::vector<std::string> SubKeyNames(std::string_view path) const;
  bool HasSubKeys(std::string_view path) const;

  void Parse(std::string_view text);  // replaces the contents
  std::string Serialize() const;
  bool operator==(const TRegStore&) const = default;

 private:
  std::map<std::string, TRegStoreKey> keys_;  // by upper-case path
};

// The file of one root. Writers take an exclusive lock on a lock file beside
// it, re-read the file, apply their change and replace the file atomically, so
// two programs never lose each other's changes; readers take a shared lock
// and re-read only when the file has changed.
class TRegStoreFile {
 public:
  explicit TRegStoreFile(std::string fileName);
  const std::string& FileName() const { return fileName_; }

  // Brings Store() up to date with the file.
  void Refresh();
  const TRegStore& Store() const { return store_; }
  // Applies change to the file's current contents and writes the result.
  // False when change refuses (returns false) or the file cannot be read or written;
  // the file then stays as it was.
  bool Update(const std::function<bool(TRegStore&)>& change);

 private:
  struct Stamp {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    long long Seconds = 0;
    long Nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const std::string& fileName);
  // Re-reads the file (when its stamp changed, unless always); false when it
  // exists but cannot be read.
  bool Reload(bool always);

  std::string fileName_;
  std::string lockName_;
  TRegStore store_;
  Stamp stamp_;
  bool loaded_ = false;
};
