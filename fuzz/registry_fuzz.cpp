// Parses a fuzzed registry store file; what it keeps must survive writing and
// reading back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/rtl/RegistryStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TRegStore store;
  store.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  TRegStore back;
  back.Parse(store.Serialize());
  if (!(back == store)) std::abort();
  return 0;
}
