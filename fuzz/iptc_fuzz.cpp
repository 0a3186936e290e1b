// Feeds arbitrary bytes to the IPTC block reader, bare and inside a Photoshop resource.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/metadata/IptcList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMXORVIPTCInfoList list;
  list.LoadFromBuffer(data, Integer(size));
  std::vector<Byte> block;
  list.SaveToBuffer(block, true);
  TMXORVIPTCInfoList back;
  back.LoadFromBuffer(block.data(), Integer(block.size()));
  return 0;
}
