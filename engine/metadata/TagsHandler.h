// The tag directory kept raw for the EXIF maker note: a 16-bit entry count, 12-byte entries
// (tag, type, count, value or offset; little-endian) and the values they point to.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

struct TMXORVTagEntry {
  Word Tag = 0;
  Word Type = 0;
  Cardinal Count = 0;
  Cardinal Value = 0;
};

class TMXORVTagsHandler : public TObject {
 public:
  TMXORVTagsHandler() : Stream(std::make_unique<TMemoryStream>()) {}
  // Reads the directory at the start of a non-empty Stream into Entries; an empty stream leaves
  // them as they are. Entries that the stream does not hold in full are not read.
  void ReadDirectory();
  // Empties the stream and the entries.
  void Reset();

  std::unique_ptr<TMemoryStream> Stream;
  std::vector<TMXORVTagEntry> Entries;
  Integer EntryCount() const { return Integer(Entries.size()); }
};
