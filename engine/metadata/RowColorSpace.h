// Conversion of pixel rows between the layouts the readers and writers meet and the engine's
// 24-bit blue-green-red rows, through the colour profiles when colour management is on and by
// plain formulas otherwise.
#pragma once

#include <functional>

#include "engine/metadata/ICC.h"
#include "platform/rtl/Types.h"

// Row codes: the layout of one pixel.
enum : Integer {
  rcRGB = 0,       // 3 bytes red, green, blue
  rcBGR = 1,       // 3 bytes blue, green, red (ie24RGB)
  rcCMYK = 2,      // the engine's inverted CMYK (ieCMYK)
  rcCMYK6 = 3,     // C, M, Y, K not inverted, then 2 bytes not used
  rcCIELab = 4,    // ieCIELab
  rcGray = 5,      // 1 byte
  rcRGB48LE = 6,   // 3 x 16-bit little-endian red, green, blue
  rcRGB48BE = 7,   // 3 x 16-bit big-endian red, green, blue
  rcYCbCr = 8      // 3 bytes Y, Cb, Cr
};

// Nothing in the program switches it on.
extern bool ColorManagementEnabled;

// The profiles of a parameter record that a row conversion may use. InputICC and DefaultICC
// are the record's objects or null where it has none; OutputICC is the record's GetOutputICC.
struct TRowColorProfiles {
  TMXORVICC* InputICC = nullptr;
  TMXORVICC* DefaultICC = nullptr;
  std::function<TMXORVICC*()> OutputICC;
};

// Converts Count pixels. Profiles may be null (no record). A source of code 3 is left inverted
// in the caller's buffer. Combinations without a formula write nothing.
void ConvertRowColorSpace(void* Source, Integer SourceCode, void* Dest, Integer DestCode, Integer Count,
                          const TRowColorProfiles* Profiles);

using TRowColorConverter = void (*)(void* Source, Integer SourceCode, void* Dest, Integer DestCode, Integer Count,
                                    const TRowColorProfiles* Profiles);
// What the readers and writers call; ConvertRowColorSpace from the start.
extern TRowColorConverter RowColorConverter;
