// A codestream's picture decoded by libopenjp2 from the bytes our header walk checked, never
// with the library's own worker threads: on damaged data of any kind (cut or not) they use
// memory another job has freed and give another picture on every run. A whole codestream of
// several tiles is decoded in areas of whole tiles, and one of fewer tiles than cores but a
// large picture in bands of rows of its tiles, each area by a decoder and stream of its own on
// a thread of its own; other data on the calling thread.
#pragma once

#include "engine/formats/jpeg2000/Jpeg2000Codec.h"
#include "engine/formats/jpeg2000/Jpeg2000Header.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

// What the library may spend on setting up the tile grid (Jpeg2000Reader.h).
Int64 Jpeg2000TileSpend(const TJpeg2000Header& Header);
Int64 Jpeg2000TileBudget(const TJpeg2000Header& Header);

// The picture of the data from Start, or of the tile-parts before the last where that is
// safer; Lost tells whether tiles were left out (the data cut short or damaged, an area the
// library failed on). Data ending right before the last tile-part's coded data make the library
// read past its buffer, and a cut inside the coded data of a tile of several tile-parts, or of
// SOP and EPH markers, makes it fail: the tile-parts before the last still give their tiles,
// or, where the library fails on a tile that lacks tile-parts, those before the last tile's.
// Null when nothing could be decoded.
TOpjImage DecodeJpeg2000(TStream& Stream, Int64 Start, const TJpeg2000Header& Header, bool& Lost);
