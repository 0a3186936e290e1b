// A codestream's picture decoded by libopenjp2 from the bytes our header walk checked, never
// with the library's own worker threads: on damaged data of any kind (cut or not) they use
// memory another job has freed and give another picture on every run. A whole codestream is
// decoded in the pieces CutJpeg2000 gives, each by a decoder and library stream of its own
// (reading the one TStream in turn), by as many threads at once as Jpeg2000Decoders allows, the
// loading thread among them; other data by one decoder on the loading thread.
#pragma once

#include <functional>
#include <vector>

#include "engine/formats/jpeg2000/Jpeg2000Codec.h"
#include "engine/formats/jpeg2000/Jpeg2000Header.h"
#include "engine/formats/jpeg2000/Jpeg2000Pieces.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

// Item(I, Thread) for every I below Count, each once, taken in turn by the calling thread (Thread
// 0) and up to Threads - 1 threads more (1 and on); a thread that cannot be started leaves its
// items to the others. The first exception an item raises stops the items not yet begun and is
// raised here once every thread has ended.
void ShareOnThreads(Integer Threads, std::size_t Count, const std::function<void(std::size_t, Integer)>& Item);

// Takes the decoded pieces of a picture, which never overlap.
class TJpeg2000Pieces {
 public:
  virtual ~TJpeg2000Pieces() = default;
  // What the picture will hold, at most, once taken.
  virtual Int64 Bytes() const = 0;
  // Piece, the samples of Area, into the picture; called on the thread that decoded it, on
  // several threads at once. False when it does not fit the picture taken so far: its area is
  // then lost.
  virtual bool Take(const opj_image_t& Piece, const TJpeg2000Area& Area) = 0;
};

// The picture of the data from Start into Into; Lost tells whether tiles were left out (the data
// cut short or damaged, a piece the library failed on). Gives the areas of the pieces lost,
// which Into never took. Data ending right before the last tile-part's coded data make the
// library read past its buffer, and a cut inside the coded data of a tile of several tile-parts,
// or of SOP and EPH markers, makes it fail: the tile-parts before the last still give their
// tiles, or, where the library fails on a tile that lacks tile-parts, those before the last
// tile's. Nothing is taken when nothing could be decoded. A piece that raises (a library that
// cannot be loaded) stops the others, and the first exception is raised here once every thread
// has ended; a thread that cannot be started leaves its pieces to the others.
std::vector<TJpeg2000Area> DecodeJpeg2000(TStream& Stream, Int64 Start, const TJpeg2000Header& Header,
                                          TJpeg2000Pieces& Into, bool& Lost);
// The same with a whole codestream cut into the pieces of Cut (CutJpeg2000 of Header).
std::vector<TJpeg2000Area> DecodeJpeg2000(TStream& Stream, Int64 Start, const TJpeg2000Header& Header,
                                          const TJpeg2000Cut& Cut, TJpeg2000Pieces& Into, bool& Lost);
