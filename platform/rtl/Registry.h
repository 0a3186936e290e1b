// The registry: keys and typed values under two roots, kept in one store file
// per root under "$XDG_CONFIG_HOME/pixolen/registry/" (see RegistryStore.h).
// Key paths use backslashes; a leading backslash starts from the root,
// otherwise a path is relative to the open key. Key and value names ignore
// ASCII case and keep the case first written; the default value has the
// empty name. Every call sees what other objects and programs have written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/Classes.h"
#include "platform/rtl/RegistryStore.h"

class TStringList;

using HKEY = std::uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;

// Access rights; writing values and creating subkeys each need their bit.
constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
constexpr std::uint32_t KEY_READ = 0x20019;
constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;

class TRegistry : public TObject {
 public:
  TRegistry() : TRegistry(KEY_ALL_ACCESS) {}
  explicit TRegistry(std::uint32_t access);
  ~TRegistry() override;

  HKEY RootKey() const { return rootKey_; }
  // Closes the open key when the root changes.
  void SetRootKey(HKEY value);
  // The rights the next opened key gets.
  std::uint32_t Access() const { return access_; }
  void SetAccess(std::uint32_t value) { access_ = value; }

  // Makes key the open key; with canCreate a missing key is created (with its
  // parents). False when it is missing or cannot be created.
  bool OpenKey(const std::string& key, bool canCreate);
  // Opens an existing key with KEY_READ; writes to it fail.
  bool OpenKeyReadOnly(const std::string& key);
  // Creates key without opening it; ERegistryException "Failed to create key %s" on failure.
  bool CreateKey(const std::string& key);
  void CloseKey();
  // The open key's path from the root without a leading backslash; "" when none is open.
  const std::string& CurrentPath() const { return currentPath_; }
  bool KeyExists(const std::string& key);
  // Deletes key with all its subkeys; false when it is absent or cannot be deleted.
  bool DeleteKey(const std::string& key);

  // The value functions work on the open key; with none open every value is absent.
  bool ValueExists(const std::string& name);
  bool DeleteValue(const std::string& name);
  bool HasSubKeys();
  void GetKeyNames(TStringList& strings);   // clears strings first
  void GetValueNames(TStringList& strings); // clears strings first
  TRegDataType GetDataType(const std::string& name);  // rdUnknown when absent
  // Bytes of data (strings with their terminating NUL); -1 when absent.
  int GetDataSize(const std::string& name);

  // Reads raise ERegistryException "Invalid data type for '%s'" for a value of
  // another type, and (except ReadString, which gives "") "Failed to get data
  // for '%s'" for an absent one. Writes raise "Failed to set data for '%s'"
  // without an open key, with read-only access, or when the store cannot be written.
  std::string ReadString(const std::string& name);
  void WriteString(const std::string& name, const std::string& value);
  std::int32_t ReadInteger(const std::string& name);
  void WriteInteger(const std::string& name, std::int32_t value);
  bool ReadBool(const std::string& name);
  void WriteBool(const std::string& name, bool value);
  // Copies the bytes into buffer and returns their count; a buffer smaller than
  // the data raises "Invalid data type for '%s'", as the platform does.
  int ReadBinaryData(const std::string& name, void* buffer, int bufSize);
  void WriteBinaryData(const std::string& name, const void* buffer, int bufSize);

 private:
  // The store file of the root, up to date; nullptr for an unknown root or
  // when the settings folder cannot be found.
  TRegStoreFile* Store();
  std::string TargetPath(const std::string& key) const;
  bool MayCreate(const std::string& key) const;
  const TRegStoreValue* FindValue(const std::string& name);
  const TRegStoreValue& GetValue(const std::string& name, TRegDataType type);
  void PutValue(const std::string& name, TRegDataType type, std::string data);

  HKEY rootKey_ = HKEY_CURRENT_USER;
  std::uint32_t access_;
  bool keyOpen_ = false;
  std::uint32_t keyAccess_ = 0;
  std::string currentPath_;
  std::unique_ptr<TRegStoreFile> store_;
};
