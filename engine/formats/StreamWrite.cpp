/*
 * Writes a block and raises the caller's aborting flag on a short write.
 */
#include "engine/formats/StreamWrite.h"

void WriteToStreamChecked(TStream& Stream, TAbortingByte* Aborting, const void* Data, Int64 Length) {
  if (Stream.Write(Data, Length) < Length && Aborting) *Aborting = 1;
}
