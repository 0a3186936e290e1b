#include "engine/MxOrvkCoreprosedur/ProcessingInit.h"

#include "engine/MxOrvkCoreprosedur/Filters.h"
#include "engine/MxOrvkCoreprosedur/TBitmapCopies.h"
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
