// libopenjp2 over the engine's streams. Each codec gets handlers of its own for the library's
// messages (never the process's), and the streams read and write a TStream from a start
// position, turning its exceptions into the short reads and writes the library understands.
// Library streams of several decoders may read one TStream at once, each in turn.
#pragma once

#include <openjpeg.h>

#include <memory>
#include <mutex>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

// Whether a codec reported an error.
struct TOpjMessages {
  bool Failed = false;
};

struct TOpjCodecDeleter {
  void operator()(opj_codec_t* Codec) const { opj_destroy_codec(Codec); }
};
struct TOpjStreamDeleter {
  void operator()(opj_stream_t* Stream) const { opj_stream_destroy(Stream); }
};
struct TOpjImageDeleter {
  void operator()(opj_image_t* Image) const { opj_image_destroy(Image); }
};
using TOpjCodec = std::unique_ptr<opj_codec_t, TOpjCodecDeleter>;
using TOpjStream = std::unique_ptr<opj_stream_t, TOpjStreamDeleter>;
using TOpjImage = std::unique_ptr<opj_image_t, TOpjImageDeleter>;

// Sends the codec's errors to Messages, which must outlive it; its warnings and notes go nowhere.
void ListenToCodec(opj_codec_t* Codec, TOpjMessages& Messages);

// Where a library stream reads or writes: Stream from Start on; Length bytes for reading.
struct TOpjStreamPlace {
  TStream* Stream = nullptr;
  Int64 Start = 0;
  Int64 Length = 0;
  // Reading: where the library stream is, from Start, so that the TStream's own position may
  // serve others between reads; Shared, when given, is held while the TStream is read.
  Int64 At = 0;
  std::mutex* Shared = nullptr;
  // Reading: the 4 bytes from PatchAt (from Start) read as Patch instead; none when -1.
  Int64 PatchAt = -1;
  Byte Patch[4] = {};
};

// Place must outlive the library stream.
TOpjStream OpenOpjReadStream(TOpjStreamPlace& Place);
TOpjStream OpenOpjWriteStream(TOpjStreamPlace& Place);
