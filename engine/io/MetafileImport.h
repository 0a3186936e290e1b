// The size a metafile is imported at, apart from the import so that its rules can be checked
// without drawing pictures of their size.
#pragma once

#include "platform/rtl/Types.h"

// The largest side of an imported metafile.
constexpr Integer MaxMetafileImportSide = 16000;

// Width x Height asked for a metafile of OwnWidth x OwnHeight: a negative side follows the
// other by the metafile's aspect (integer division), both negative give its own size; a side
// above MaxMetafileImportSide scales both down to it, and neither then falls below 1. False
// when the size comes out 0 (a negative side against a metafile with a zero side included).
bool MetafileImportSize(Integer OwnWidth, Integer OwnHeight, Integer Width, Integer Height, Integer& OutWidth,
                        Integer& OutHeight);
