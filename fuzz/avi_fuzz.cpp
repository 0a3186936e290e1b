// Feeds arbitrary bytes to the AVI reader and reads a few frames, forwards and back, as a
// player would: a bad file opens or not and its frames decode or fail, never a crash, a hang
// or an allocation without bound.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/avi/AviFile.h"
#include "platform/rtl/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto stream = std::make_unique<TMemoryStream>();
  if (size) stream->WriteBuffer(data, std::int64_t(size));
  stream->SetPosition(0);
  std::unique_ptr<TAviFile> avi = TAviFile::Open(std::move(stream));
  if (!avi) return 0;
  std::vector<Byte> dib;
  const std::uint32_t last = avi->IndexedFrames() ? avi->IndexedFrames() - 1 : 0;
  for (std::uint32_t index : {0u, 1u, last, 0u, avi->FrameCount()}) avi->GetFrame(index, dib);
  return 0;
}
