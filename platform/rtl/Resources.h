// The program's resources: named blobs of bytes built into the executable
// (pictures as BITMAP, anything else as RCDATA), found by name and type as
// the window system finds the resources of a module. The px_resources CMake
// helper (cmake/Pixolen.cmake) turns files into a source of the executable
// that registers them before main runs. A BITMAP resource holds the whole
// .bmp file. Names are compared without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

PX_DECLARE_EXCEPTION(EResNotFound, Exception);

// The module whose resources are meant; there is one, the executable.
using HINSTANCE = std::intptr_t;
constexpr HINSTANCE HInstance = 0;

// Resource types, with the window system's numbers.
enum : int { RT_BITMAP = 2, RT_RCDATA = 10 };

struct TResourceEntry {
  std::string Name;
  int Type;
  const std::uint8_t* Data;
  std::size_t Size;
};
using HRSRC = const TResourceEntry*;

// Adds a resource; a later one of the same name and type replaces it. The
// bytes are not copied: they must live as long as the process.
void RegisterResource(const char* name, int type, const std::uint8_t* data, std::size_t size);

// The resource of that name and type, nullptr when there is none.
HRSRC FindResource(HINSTANCE instance, const std::string& name, int type);
std::size_t SizeofResource(HINSTANCE instance, HRSRC resource);

// Reads a resource's bytes in place. A missing resource raises EResNotFound
// "Resource NAME not found"; writing raises EStreamError.
class TResourceStream : public TStream {
 public:
  TResourceStream(HINSTANCE instance, const std::string& name, int type);
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Size() override { return std::int64_t(size_); }
  const std::uint8_t* Memory() const { return data_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::int64_t position_ = 0;
};
