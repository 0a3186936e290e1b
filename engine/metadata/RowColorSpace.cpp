/*
 * Converts rows of Count pixels, first through a transform between the source and output ICC
 * profiles, and otherwise by fixed formulas that only go into or out of 24-bit blue-green-red. The
 * profile path needs the global switch, a profile record, a valid source profile without a
 * replaced transform and a valid output profile. Any miss returns false and falls through to the
 * formulas.
 */
#include "engine/metadata/RowColorSpace.h"

#include <cstring>

#include "engine/base/MathUtils.h"
#include "engine/pixels/PixelRows.h"

bool ColorManagementEnabled = false;
TRowColorConverter RowColorConverter = ConvertRowColorSpace;

namespace {

TMXORVICC* SourceProfile(const TRowColorProfiles* p) {
  if (!p) return nullptr;
  // The input profile wins unless a default exists and the input is missing or invalid; with no
  // default, the input is returned even when null.
  if (!p->DefaultICC || (p->InputICC && p->InputICC->IsValid())) return p->InputICC;
  return p->DefaultICC;
}

bool ConvertThroughProfiles(void* Source, Integer SourceCode, void* Dest, Integer DestCode, Integer Count,
                            const TRowColorProfiles* Profiles) {
  if (!ColorManagementEnabled || !Profiles) return false;
  TMXORVICC* source = SourceProfile(Profiles);
  if (!source || !source->IsValid() || source->ReplacedTransform() || !Profiles->OutputICC) return false;
  TMXORVICC* output = Profiles->OutputICC();
  if (!output || !output->IsValid()) return false;
  return source->Transform(*output, SourceCode, Count, Dest, Source, 0, 0, DestCode);
}

void ConvertToBGR(Byte* s, Integer SourceCode, Byte* d, Integer Count) {
  switch (SourceCode) {
    case rcRGB: CopyRowSwapRB(d, s, Count); break;
    case rcBGR: std::memmove(d, s, std::size_t(Count) * 3); break;
    case rcCMYK: CMYKRowToRGB(s, d, Count); break;
    case rcCMYK6:
      for (Integer i = 0; i < Count; ++i, s += 6, d += 3) {
        // Inverts the caller's source bytes in place, then converts a single pixel so that the two
        // unused bytes can be stepped over.
        InvertBytes(s, 4);
        CMYKRowToRGB(s, d, 1);
      }
      break;
    case rcCIELab: CIELabRowToRGB(s, d, Count); break;
    case rcRGB48LE:
      // Only the high byte of each little-endian 16-bit channel is kept, and the channels are
      // written in blue, green, red order.
      for (Integer i = 0; i < Count; ++i, s += 6, d += 3) d[0] = s[5], d[1] = s[3], d[2] = s[1];
      break;
    case rcRGB48BE:
      for (Integer i = 0; i < Count; ++i, s += 6, d += 3) d[0] = s[4], d[1] = s[2], d[2] = s[0];
      break;
    case rcYCbCr:
      for (Integer i = 0; i < Count; ++i, s += 3, d += 3) YCbCrToRGB(*reinterpret_cast<TRGB*>(d), s[0], s[1], s[2]);
      break;
    default: break;
  }
}

}  // namespace

void ConvertRowColorSpace(void* Source, Integer SourceCode, void* Dest, Integer DestCode, Integer Count,
                          const TRowColorProfiles* Profiles) {
  if (Count <= 0) return;
  if (ConvertThroughProfiles(Source, SourceCode, Dest, DestCode, Count, Profiles)) return;
  auto* s = static_cast<Byte*>(Source);
  auto* d = static_cast<Byte*>(Dest);
  if (DestCode == rcBGR) {
    ConvertToBGR(s, SourceCode, d, Count);
    return;
  }
  // Apart from the BGR target above, only a BGR source has formulas; every other pair leaves Dest
  // unwritten.
  if (SourceCode != rcBGR) return;
  switch (DestCode) {
    case rcCMYK: RGBRowToCMYK(s, d, Count); break;
    case rcCIELab: RGBRowToCIELab(s, d, Count); break;
    case rcGray: RGBRowToGray(s, d, Count); break;
    default: break;
  }
}
