/*
 * Parses the raw maker-note directory in Stream into Entries.
 */
#include "engine/metadata/TagsHandler.h"

void TMXORVTagsHandler::ReadDirectory() {
  const Int64 size = Stream->Size();
  if (size == 0) return;
  const Byte* p = Stream->Memory();
  Entries.clear();
  if (size < 2) return;
  const Integer count = p[0] | p[1] << 8;
  // Counts the whole entries after the count field: a 30-byte stream holds (30 - 2) / 12 = 2, so
  // no more than two are read even if the count says five.
  const Int64 complete = (size - 2) / 12;
  for (Int64 i = 0; i < count && i < complete; ++i) {
    const Byte* e = p + 2 + i * 12;
    Entries.push_back({Word(e[0] | e[1] << 8), Word(e[2] | e[3] << 8),
                       Cardinal(e[4]) | Cardinal(e[5]) << 8 | Cardinal(e[6]) << 16 | Cardinal(e[7]) << 24,
                       Cardinal(e[8]) | Cardinal(e[9]) << 8 | Cardinal(e[10]) << 16 | Cardinal(e[11]) << 24});
  }
  Stream->SetPosition(2 + Int64(Entries.size()) * 12);
}

void TMXORVTagsHandler::Reset() {
  Stream->Clear();
  Entries.clear();
}
