/*
 * TRegistry keeps keys and values in one file per root under the application data folder, reached
 * through a TRegStoreFile. Every operation calls Store(), which refreshes that file object, so
 * each call sees the file as it is now. Changes go through Update with a function that edits the
 * TRegStore and returns whether it succeeded. The open key is held in keyOpen_, currentPath_ and
 * keyAccess_: relative key names resolve against currentPath_, and writes need KEY_SET_VALUE in
 * the access the key was opened with.
 */
#include "platform/rtl/Registry.h"

#include <cstring>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/SpecialFolders.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Only these two roots have a file; any other root gives nullptr, so Store() returns nullptr and
// every operation fails.
const char* RootFileName(HKEY root) {
  switch (root) {
    case HKEY_CURRENT_USER:
      return "HKEY_CURRENT_USER.reg";
    case HKEY_CLASSES_ROOT:
      return "HKEY_CLASSES_ROOT.reg";
    default:
      return nullptr;
  }
}

[[noreturn]] void SetDataError(const std::string& name) {
  throw ERegistryException(Format("Failed to set data for '%s'", name));
}

}  // namespace

TRegistry::TRegistry(std::uint32_t access) : access_(access) {}

TRegistry::~TRegistry() = default;

// Changing the root closes the open key, since its path belongs to the old root's file; setting
// the same root keeps it open.
void TRegistry::SetRootKey(HKEY value) {
  if (value == rootKey_) return;
  rootKey_ = value;
  CloseKey();
}

// Gives nullptr when the root has no file or the folder cannot be found. The held TRegStoreFile is
// replaced only when the file name differs; Refresh runs on every call.
TRegStoreFile* TRegistry::Store() {
  const char* name = RootFileName(rootKey_);
  std::string folder;
  if (!name || !GetSpecialFolder(CSIDL_APPDATA, folder)) return nullptr;
  // The folder follows XDG_CONFIG_HOME as it is at each call.
  std::string fileName = folder + "/pixolen/registry/" + name;
  if (!store_ || store_->FileName() != fileName) store_ = std::make_unique<TRegStoreFile>(fileName);
  store_->Refresh();
  return store_.get();
}

// A key starting with '\\' is absolute; any other key, "" included, follows the open key's path
// and a backslash. For example, with "Software" open, "App" gives "Software\\App" before
// normalizing. With no key open, a relative key is taken as it is.
std::string TRegistry::TargetPath(const std::string& key) const {
  bool relative = key.empty() || key[0] != '\\';
  return TRegStore::NormalizePath((relative && keyOpen_ ? currentPath_ + "\\" : std::string()) + key);
}

// Absolute keys, and any key while nothing is open, may always be created.
bool TRegistry::MayCreate(const std::string& key) const {
  // Creating below the open key needs that key's right to do so.
  bool relative = key.empty() || key[0] != '\\';
  return !relative || !keyOpen_ || (keyAccess_ & KEY_CREATE_SUB_KEY) != 0;
}

// Creates the key only when canCreate is set and MayCreate allows it. The lookup after creating
// supplies the stored path for currentPath_, and the key takes access_ as it is at this moment.
bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  TRegStoreFile* store = Store();
  if (!store) return false;
  std::string path = TargetPath(key);
  if (!store->Store().FindKey(path)) {
    if (!canCreate || !MayCreate(key)) return false;
    auto create = [&](TRegStore& s) {
      s.CreateKey(path);
      return true;
    };
    if (!store->Update(create)) return false;
  }
  const TRegStoreKey* opened = store->Store().FindKey(path);
  if (!opened) return false;
  keyOpen_ = true;
  keyAccess_ = access_;
  currentPath_ = opened->Path;
  return true;
}

// Sets access_ to KEY_READ for this one call, so the opened key refuses writes, and never creates
// the key.
bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  std::uint32_t saved = access_;
  access_ = KEY_READ;
  bool ok = OpenKey(key, false);
  access_ = saved;
  return ok;
}

// An existing key returns true without writing. A failure raises instead of returning false. The
// key is not opened.
bool TRegistry::CreateKey(const std::string& key) {
  TRegStoreFile* store = Store();
  std::string path = TargetPath(key);
  if (store && store->Store().FindKey(path)) return true;
  auto create = [&](TRegStore& s) {
    s.CreateKey(path);
    return true;
  };
  if (!store || !MayCreate(key) || !store->Update(create))
    throw ERegistryException(Format("Failed to create key %s", key));
  return true;
}

void TRegistry::CloseKey() {
  keyOpen_ = false;
  keyAccess_ = 0;
  currentPath_.clear();
}

bool TRegistry::KeyExists(const std::string& key) {
  TRegStoreFile* store = Store();
  return store && store->Store().FindKey(TargetPath(key));
}

// An empty path, the root itself, is never deleted.
bool TRegistry::DeleteKey(const std::string& key) {
  TRegStoreFile* store = Store();
  std::string path = TargetPath(key);
  if (!store || path.empty() || !store->Store().FindKey(path)) return false;
  return store->Update([&](TRegStore& s) { return s.DeleteKey(path); });
}

// Looks the open key up afresh each time, so a key deleted from the file meanwhile gives nullptr.
const TRegStoreValue* TRegistry::FindValue(const std::string& name) {
  if (!keyOpen_) return nullptr;
  TRegStoreFile* store = Store();
  const TRegStoreKey* key = store ? store->Store().FindKey(currentPath_) : nullptr;
  return key ? key->FindValue(name) : nullptr;
}

bool TRegistry::ValueExists(const std::string& name) { return FindValue(name) != nullptr; }

// Uses store_ directly because a value was just found through Store(), which set it.
bool TRegistry::DeleteValue(const std::string& name) {
  if (!keyOpen_ || !(keyAccess_ & KEY_SET_VALUE) || !FindValue(name)) return false;
  return store_->Update([&](TRegStore& s) {
    TRegStoreKey* key = s.FindKey(currentPath_);
    return key && key->DeleteValue(name);
  });
}

bool TRegistry::HasSubKeys() {
  TRegStoreFile* store = keyOpen_ ? Store() : nullptr;
  return store && store->Store().HasSubKeys(currentPath_);
}

// The update guard makes the list's change events fire once. The list is cleared even when no key
// is open.
void TRegistry::GetKeyNames(TStringList& strings) {
  TStringListUpdate update(strings);
  strings.Clear();
  TRegStoreFile* store = keyOpen_ ? Store() : nullptr;
  if (!store) return;
  for (const std::string& name : store->Store().SubKeyNames(currentPath_)) strings.Add(name);
}

void TRegistry::GetValueNames(TStringList& strings) {
  TStringListUpdate update(strings);
  strings.Clear();
  TRegStoreFile* store = keyOpen_ ? Store() : nullptr;
  const TRegStoreKey* key = store ? store->Store().FindKey(currentPath_) : nullptr;
  if (!key) return;
  for (const TRegStoreValue& v : key->Values) strings.Add(v.Name);
}

TRegDataType TRegistry::GetDataType(const std::string& name) {
  const TRegStoreValue* v = FindValue(name);
  return v ? v->Type : rdUnknown;
}

// String types count one byte more, so "abc" gives 4; a missing value gives -1.
int TRegistry::GetDataSize(const std::string& name) {
  const TRegStoreValue* v = FindValue(name);
  if (!v) return -1;
  bool text = v->Type == rdString || v->Type == rdExpandString;
  return int(v->Data.size()) + (text ? 1 : 0);
}

const TRegStoreValue& TRegistry::GetValue(const std::string& name, TRegDataType type) {
  const TRegStoreValue* v = FindValue(name);
  if (!v) throw ERegistryException(Format("Failed to get data for '%s'", name));
  if (v->Type != type) throw ERegistryException(Format("Invalid data type for '%s'", name));
  return *v;
}

// Raises when no key is open, the key lacks KEY_SET_VALUE, there is no store, or the key is gone
// from the file.
void TRegistry::PutValue(const std::string& name, TRegDataType type, std::string data) {
  if (!keyOpen_ || !(keyAccess_ & KEY_SET_VALUE)) SetDataError(name);
  TRegStoreFile* store = Store();
  bool written = store && store->Update([&](TRegStore& s) {
    TRegStoreKey* key = s.FindKey(currentPath_);
    if (!key) return false;  // deleted meanwhile, as a deleted key's handle refuses writes
    key->SetValue(name, type, std::move(data));
    return true;
  });
  if (!written) SetDataError(name);
}

// A missing value reads as "" rather than raising; a value of another type raises.
std::string TRegistry::ReadString(const std::string& name) {
  const TRegStoreValue* v = FindValue(name);
  if (!v) return std::string();
  if (v->Type != rdString && v->Type != rdExpandString)
    throw ERegistryException(Format("Invalid data type for '%s'", name));
  return v->Data;
}

void TRegistry::WriteString(const std::string& name, const std::string& value) { PutValue(name, rdString, value); }

// Reads the first four bytes lowest first; shorter data leaves the high bytes zero, so bytes 01 02
// give 513.
std::int32_t TRegistry::ReadInteger(const std::string& name) {
  const std::string& data = GetValue(name, rdInteger).Data;
  std::uint32_t x = 0;
  for (std::size_t i = 0; i < 4 && i < data.size(); ++i)
    x |= std::uint32_t(static_cast<unsigned char>(data[i])) << (8 * i);
  return std::int32_t(x);
}

// Stores four bytes lowest first, so 513 becomes 01 02 00 00.
void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
  std::string data(4, '\0');
  auto x = std::uint32_t(value);
  for (int i = 0; i < 4; ++i) data[std::size_t(i)] = char((x >> (8 * i)) & 0xFF);
  PutValue(name, rdInteger, std::move(data));
}

bool TRegistry::ReadBool(const std::string& name) { return ReadInteger(name) != 0; }

void TRegistry::WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

// Data larger than bufSize raises; the result is the number of bytes copied.
int TRegistry::ReadBinaryData(const std::string& name, void* buffer, int bufSize) {
  const std::string& data = GetValue(name, rdBinary).Data;
  if (bufSize < 0 || data.size() > std::size_t(bufSize))
    throw ERegistryException(Format("Invalid data type for '%s'", name));
  if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
  return int(data.size());
}

// A null buffer is accepted only with bufSize 0, which writes empty data.
void TRegistry::WriteBinaryData(const std::string& name, const void* buffer, int bufSize) {
  if (bufSize < 0 || (bufSize > 0 && !buffer)) SetDataError(name);
  PutValue(name, rdBinary, std::string(static_cast<const char*>(buffer), std::size_t(bufSize)));
}
