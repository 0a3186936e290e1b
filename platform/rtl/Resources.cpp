/*
 * Keeps a process-wide table of registered resources behind one mutex. Registration and lookup
 * both search it linearly by exact type and case-insensitive name. TResourceStream reads an
 * entry's bytes where they lie, without copying them.
 */
#include "platform/rtl/Resources.h"

#include <algorithm>
#include <deque>
#include <mutex>

#include "platform/rtl/SysUtils.h"

namespace {
struct TTable {
  std::mutex Mutex;
  // A deque keeps the entries in place, so handles stay valid as resources are added.
  std::deque<TResourceEntry> Entries;
};

TTable& Table() {
  // Filled by static initializers of the executable, so made on first use.
  static TTable* table = new TTable;
  return *table;
}

TResourceEntry* Lookup(TTable& t, const std::string& name, int type) {
  for (TResourceEntry& e : t.Entries)
    if (e.Type == type && SameText(e.Name, name)) return &e;
  return nullptr;
}
}  // namespace

void RegisterResource(const char* name, int type, const std::uint8_t* data, std::size_t size) {
  TTable& t = Table();
  std::lock_guard<std::mutex> lock(t.Mutex);
  // Replacing in place keeps HRSRC handles already given out pointing at this entry, which then
  // report the new bytes.
  if (TResourceEntry* e = Lookup(t, name, type)) {
    e->Data = data;
    e->Size = size;
    return;
  }
  t.Entries.push_back(TResourceEntry{name, type, data, size});
}

// The instance is ignored. The lock covers only the search: the pointer returned stays usable
// because nothing here erases entries and the deque never moves them.
HRSRC FindResource(HINSTANCE, const std::string& name, int type) {
  TTable& t = Table();
  std::lock_guard<std::mutex> lock(t.Mutex);
  return Lookup(t, name, type);
}

std::size_t SizeofResource(HINSTANCE, HRSRC resource) { return resource ? resource->Size : 0; }

TResourceStream::TResourceStream(HINSTANCE instance, const std::string& name, int type) {
  HRSRC r = FindResource(instance, name, type);
  // Data and size are taken from the entry now, so a later re-registration does not change a
  // stream already made.
  if (!r) throw EResNotFound(Format("Resource %s not found", name));
  data_ = r->Data;
  size_ = r->Size;
}

std::int64_t TResourceStream::Read(void* buffer, std::int64_t count) {
  // A position before 0, or at or past the end, reads nothing, since Seek does not clamp.
  if (count <= 0 || position_ < 0 || position_ >= std::int64_t(size_)) return 0;
  const std::int64_t n = std::min(count, std::int64_t(size_) - position_);
  std::copy_n(data_ + position_, n, static_cast<std::uint8_t*>(buffer));
  position_ += n;
  return n;
}

std::int64_t TResourceStream::Write(const void*, std::int64_t) {
  throw EStreamError("Can't write to a read-only resource stream");
}

std::int64_t TResourceStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  switch (origin) {
    case soBeginning: position_ = offset; break;
    case soCurrent: position_ += offset; break;
    case soEnd: position_ = std::int64_t(size_) + offset; break;
  }
  return position_;
}
