#include "engine/formats/jpeg2000/Jpeg2000Decode.h"

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/base/ByteOrder.h"
#include "engine/base/EngineStreams.h"
#include "platform/rtl/Processors.h"

namespace {

// Work on the calling thread and on Count - 1 threads more; a thread that cannot be started
// leaves the work to those that were. Work raises nothing.
void RunOnThreads(Integer Count, const std::function<void()>& Work) {
  std::vector<std::thread> threads;
  try {
    threads.reserve(std::size_t(Count - 1));
    for (Integer t = 1; t < Count; ++t) threads.emplace_back(Work);
  } catch (...) {
    // The threads started and this one share the work.
  }
  Work();
  for (std::thread& t : threads) t.join();
}

// One decoder of its own on the calling thread, reading Place: the whole picture, or with Area
// only the part of it inside.
TOpjImage Decode(TOpjStreamPlace Place, const TJpeg2000Header& H, const TJpeg2000Area* Area) {
  TOpjMessages messages;
  TOpjCodec codec(opj_create_decompress(H.Jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  if (!codec) return nullptr;
  ListenToCodec(codec.get(), messages);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(codec.get(), &parameters)) return nullptr;
  // A codestream cut short still gives what it holds.
  opj_decoder_set_strict_mode(codec.get(), OPJ_FALSE);
  // No worker threads, also where OPJ_NUM_THREADS asks for them.
  if (opj_has_thread_support()) opj_codec_set_threads(codec.get(), 0);
  TOpjStream stream = OpenOpjReadStream(Place);
  opj_image_t* raw = nullptr;
  const bool headerRead = stream && opj_read_header(stream.get(), codec.get(), &raw);
  TOpjImage image(raw);
  if (!headerRead ||
      (Area && !opj_set_decode_area(codec.get(), image.get(), OPJ_INT32(Area->X0), OPJ_INT32(Area->Y0),
                                    OPJ_INT32(Area->X1), OPJ_INT32(Area->Y1))) ||
      !opj_decode(codec.get(), stream.get(), image.get()) || messages.Failed)
    return nullptr;
  return image;
}

// The checked bytes of a whole codestream, read in turn with other decoders through Shared when
// given. A last tile-part of length 0 runs to the EOC marker, on which the library's decoding
// of areas fails: it reads the length the tile-part has.
TOpjStreamPlace WholePlace(TStream& Stream, Int64 Start, const TJpeg2000Header& H, std::mutex* Shared) {
  TOpjStreamPlace place{&Stream, Start, H.CheckedEnd};
  place.Shared = Shared;
  if (H.ToEocLength > 0 && H.ToEocLength <= 0xFFFFFFFF) {
    place.PatchAt = H.LastTilePart + 6;
    PutBE32(place.Patch, Cardinal(H.ToEocLength));
  }
  return place;
}

// The data up to End (where a tile-part starts), an EOC marker after them, and a JP2 file's
// codestream box ending there.
std::vector<Byte> DataBefore(TStream& Stream, Int64 Start, Int64 End, const TJpeg2000Header& H) {
  std::vector<Byte> data(std::size_t(End) + 2);
  Stream.SetPosition(Start);
  Stream.ReadBuffer(data.data(), End);
  PutBE16(&data[data.size() - 2], 0xFFD9);
  if (H.CodestreamBox >= 0) {
    // A length of 1 is followed by the 64-bit length; 0 runs to the end already.
    Byte* box = &data[std::size_t(H.CodestreamBox)];
    const Int64 length = Int64(data.size()) - H.CodestreamBox;
    const Cardinal stored = GetBE32(box);
    if (stored == 1)
      PutBE64(box + 8, UInt64(length));
    else if (stored != 0)
      PutBE32(box, Cardinal(length));
  }
  return data;
}

TOpjImage DecodeBefore(TStream& Stream, Int64 Start, Int64 End, const TJpeg2000Header& H) {
  const std::vector<Byte> data = DataBefore(Stream, Start, End, H);
  TMXORVMemStream copy(data.data(), Int64(data.size()));
  return Decode(TOpjStreamPlace{&copy, 0, Int64(data.size())}, H, nullptr);
}

std::vector<TJpeg2000Area> DecodePieces(TStream& Stream, Int64 Start, const TJpeg2000Header& H,
                                        const TJpeg2000Cut& Cut, TJpeg2000Pieces& Into, bool& Lost) {
  const std::size_t count = Cut.Pieces.size();
  std::vector<char> lost(count, 1);  // each written by the thread of its piece
  std::mutex reading;
  ShareOnThreads(Jpeg2000Decoders(H, Cut, UsableProcessorCount(), Into.Bytes()), count, [&](std::size_t I, Integer) {
    const TOpjImage piece = Decode(WholePlace(Stream, Start, H, &reading), H, &Cut.Pieces[I]);
    lost[I] = !(piece && Into.Take(*piece, Cut.Pieces[I]));
  });
  std::vector<TJpeg2000Area> areas;
  for (std::size_t i = 0; i < count; ++i)
    if (lost[i]) areas.push_back(Cut.Pieces[i]);
  Lost = !areas.empty();
  return areas;
}

}  // namespace

void ShareOnThreads(Integer Threads, std::size_t Count, const std::function<void(std::size_t, Integer)>& Item) {
  std::atomic<std::size_t> next{0};
  std::atomic<Integer> started{0};
  std::atomic<bool> stop{false};
  std::mutex failing;
  std::exception_ptr failure;
  RunOnThreads(Threads, [&] {
    const Integer thread = started++;
    for (std::size_t i; !stop && (i = next++) < Count;) {
      try {
        Item(i, thread);
      } catch (...) {
        std::lock_guard<std::mutex> hold(failing);
        if (!failure) failure = std::current_exception();
        stop = true;
      }
    }
  });
  if (failure) std::rethrow_exception(failure);
}

std::vector<TJpeg2000Area> DecodeJpeg2000(TStream& Stream, Int64 Start, const TJpeg2000Header& H,
                                          TJpeg2000Pieces& Into, bool& Lost) {
  return DecodeJpeg2000(Stream, Start, H, H.Whole ? CutJpeg2000(H) : TJpeg2000Cut{}, Into, Lost);
}

std::vector<TJpeg2000Area> DecodeJpeg2000(TStream& Stream, Int64 Start, const TJpeg2000Header& H,
                                          const TJpeg2000Cut& Cut, TJpeg2000Pieces& Into, bool& Lost) {
  Lost = false;
  const TJpeg2000Area whole{H.X0, H.Y0, H.X1, H.Y1};
  TOpjImage image;
  if (H.Whole) {
    if (Cut.Pieces.size() > 1) return DecodePieces(Stream, Start, H, Cut, Into, Lost);
    image = Decode(WholePlace(Stream, Start, H, nullptr), H, nullptr);
  } else {
    if (!H.LastTilePartWithoutData) image = Decode(TOpjStreamPlace{&Stream, Start, H.CheckedEnd}, H, nullptr);
    if (!image && H.LastTilePart > H.CodestreamStart) {
      image = DecodeBefore(Stream, Start, H.LastTilePart, H);
      if (!image && H.LastTile > H.CodestreamStart && H.LastTile < H.LastTilePart)
        image = DecodeBefore(Stream, Start, H.LastTile, H);
    }
  }
  Lost = !H.Whole;
  if (image && Into.Take(*image, whole)) return {};
  Lost = true;
  return {whole};
}
