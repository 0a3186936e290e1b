/*
 * Builds the module's tables once at start-up and keeps the number the clipboard format
 * registration returned for later lookups.
 */
#include "engine/processing/ProcessingInit.h"

#include "engine/pixels/Filters.h"
#include "engine/pixels/TBitmapCopies.h"
#include "platform/controls/Shell.h"

namespace {
Cardinal rawClipboardFormat = 0;
}

void InitializeProcessing() {
  BuildBitExpansionTable();
  BuildFilterPresets();
  rawClipboardFormat = RegisterClipboardFormat("MxOrvkCore RAW FORMAT");
}

Cardinal RawClipboardFormat() { return rawClipboardFormat; }
