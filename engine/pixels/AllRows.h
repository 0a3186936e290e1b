// Every row of an engine bitmap at once, for routines that walk columns or several rows.
#pragma once

#include <vector>

#include "engine/bitmap/Bitmap.h"

// In memory the rows themselves; elsewhere (file, platform bitmap) a copy in memory, which
// Commit writes back row by row.
class TAllRows {
 public:
  // Read false leaves the copy of a bitmap outside memory uninitialised (for a full rewrite).
  TAllRows(TMXORVBitmap& Bitmap, bool Read);
  Byte* operator[](Integer Row) const { return rows_[std::size_t(Row)]; }
  void Commit();

 private:
  TMXORVBitmap& bitmap_;
  std::vector<Byte*> rows_;
  std::vector<Byte> copy_;
};
