/*
 * Processing module start-up, which only builds the bit-expansion table.
 */
#include "engine/MxOrvkCoreprosedur/ProcessingInit.h"

#include "engine/MxOrvkCoreprosedur/TBitmapCopies.h"

void InitializeProcessing() { BuildBitExpansionTable(); }
