/*
 * Adapts engine TStreams to libopenjp2's stream callbacks and sends a codec's error messages to a
 * TOpjMessages flag. Reading keeps its own offset At from Start in the TStreamPlace, so each read
 * sets the TStream's position, under the Shared mutex when one is given, and overlays the Patch
 * bytes on whatever it returns. Seeking and skipping while reading only move At. Writing uses the
 * TStream's own position, offset by Start.
 */
#include "engine/formats/jpeg2000/Jpeg2000Codec.h"

#include <algorithm>
#include <vector>

namespace {

// libopenjp2 calls these from its C frames, through which nothing may unwind: every exception,
// whatever its type, becomes the failure the library understands.

constexpr OPJ_SIZE_T StreamChunk = OPJ_SIZE_T(1) << 20;
// The all-ones size is what the library takes for a failed read or write, or the end of the data.
constexpr OPJ_SIZE_T Failed = OPJ_SIZE_T(-1);

void OnError(const char*, void* Data) noexcept { static_cast<TOpjMessages*>(Data)->Failed = true; }

void Ignore(const char*, void*) noexcept {}

OPJ_SIZE_T ReadData(void* Buffer, OPJ_SIZE_T Count, void* Data) noexcept {
  auto* place = static_cast<TOpjStreamPlace*>(Data);
  try {
    const Int64 want = std::min<Int64>(Int64(Count), place->Length - place->At);
    // With no bytes left before Length, the end is reported rather than a zero-length read.
    if (want <= 0) return Failed;
    Int64 got = 0;
    {
      // Setting the position and reading happen under one lock, so another decoder cannot move the
      // shared TStream between them.
      std::unique_lock<std::mutex> hold;
      if (place->Shared) hold = std::unique_lock<std::mutex>(*place->Shared);
      place->Stream->SetPosition(place->Start + place->At);
      got = place->Stream->Read(Buffer, want);
    }
    if (got <= 0) return Failed;
    auto* bytes = static_cast<Byte*>(Buffer);
    // Patch bytes are overlaid wherever a read covers them. With PatchAt 10, At 8 and got 4, bytes
    // 10 and 11 land at Buffer[2] and Buffer[3]; bytes 12 and 13 are patched by the read that
    // reaches them.
    for (Int64 i = 0; i < 4; ++i)
      if (place->PatchAt >= 0 && place->PatchAt + i >= place->At && place->PatchAt + i < place->At + got)
        bytes[place->PatchAt + i - place->At] = place->Patch[i];
    place->At += got;
    return OPJ_SIZE_T(got);
  } catch (...) {
    return Failed;
  }
}

OPJ_SIZE_T WriteData(void* Buffer, OPJ_SIZE_T Count, void* Data) noexcept {
  auto* place = static_cast<TOpjStreamPlace*>(Data);
  try {
    return place->Stream->Write(Buffer, Int64(Count)) == Int64(Count) ? Count : Failed;
  } catch (...) {
    return Failed;
  }
}

OPJ_BOOL SeekReading(OPJ_OFF_T Offset, void* Data) noexcept {
  auto* place = static_cast<TOpjStreamPlace*>(Data);
  if (Offset < 0 || Offset > place->Length) return OPJ_FALSE;
  place->At = Offset;
  return OPJ_TRUE;
}

// The skip is clamped to the data, and the distance actually moved is returned. At 90, Length 100,
// Count 20 gives At 100 and returns 10.
OPJ_OFF_T SkipReading(OPJ_OFF_T Count, void* Data) noexcept {
  auto* place = static_cast<TOpjStreamPlace*>(Data);
  const Int64 was = place->At;
  place->At = std::clamp<Int64>(was + Count, 0, place->Length);
  return place->At - was;
}

OPJ_BOOL SeekWriting(OPJ_OFF_T Offset, void* Data) noexcept {
  auto* place = static_cast<TOpjStreamPlace*>(Data);
  try {
    if (Offset < 0) return OPJ_FALSE;
    place->Stream->SetPosition(place->Start + Offset);
    // Succeeds only if the stream really reached the asked-for position.
    return place->Stream->Position() == place->Start + Offset;
  } catch (...) {
    return OPJ_FALSE;
  }
}

// Writing skips over bytes still to come: past the end they are written as zeros.
OPJ_OFF_T SkipWriting(OPJ_OFF_T Count, void* Data) noexcept {
  auto* place = static_cast<TOpjStreamPlace*>(Data);
  try {
    TStream& stream = *place->Stream;
    const Int64 at = stream.Position(), to = at + Count;
    if (Count < 0 || to < place->Start) return -1;
    const Int64 size = stream.Size();
    if (to <= size) {
      stream.SetPosition(to);
    } else {
      // Size 100, position 95 and Count 10 give to 105: the position goes to 100, and 5 zero bytes
      // follow.
      stream.SetPosition(std::max(at, size));
      const std::vector<Byte> zeros(std::size_t(to - stream.Position()));
      stream.WriteBuffer(zeros.data(), Int64(zeros.size()));
    }
    return Count;
  } catch (...) {
    return -1;
  }
}

}  // namespace

void ListenToCodec(opj_codec_t* Codec, TOpjMessages& Messages) {
  opj_set_error_handler(Codec, OnError, &Messages);
  opj_set_warning_handler(Codec, Ignore, nullptr);
  opj_set_info_handler(Codec, Ignore, nullptr);
}

TOpjStream OpenOpjReadStream(TOpjStreamPlace& Place) {
  // OPJ_TRUE makes this an input stream, buffered in 1 MiB chunks.
  TOpjStream stream(opj_stream_create(StreamChunk, OPJ_TRUE));
  if (!stream) return stream;
  opj_stream_set_user_data(stream.get(), &Place, nullptr);
  opj_stream_set_user_data_length(stream.get(), OPJ_UINT64(Place.Length));
  opj_stream_set_read_function(stream.get(), ReadData);
  opj_stream_set_skip_function(stream.get(), SkipReading);
  opj_stream_set_seek_function(stream.get(), SeekReading);
  return stream;
}

TOpjStream OpenOpjWriteStream(TOpjStreamPlace& Place) {
  TOpjStream stream(opj_stream_create(StreamChunk, OPJ_FALSE));
  if (!stream) return stream;
  opj_stream_set_user_data(stream.get(), &Place, nullptr);
  opj_stream_set_write_function(stream.get(), WriteData);
  opj_stream_set_skip_function(stream.get(), SkipWriting);
  opj_stream_set_seek_function(stream.get(), SeekWriting);
  return stream;
}
