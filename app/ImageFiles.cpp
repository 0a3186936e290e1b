/*
 * Checks a chosen file against what the viewer can show, raising one Exception that names the file
 * and the reason, and selects a file's entry in the folder list by its exact name.
 */
#include "app/ImageFiles.h"

#include <sys/stat.h>

#include <cstring>

#include "engine/bitmap/PixelFormat.h"
#include "engine/formats/psd/PsdChannel.h"
#include "engine/io/FileFormats.h"
#include "engine/io/FormatDetection.h"
#include "platform/controls/FileListBox.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Types.h"

namespace {

// The bits per channel of a PSD document (signature "8BPS", version 1) whose depth is one the
// format has but no colour mode of the reader decodes; 0 for any other file.
int UnshownPsdDepth(TStream& stream) {
  // A short read means no PSD; bytes 4 and 5 hold the version and bytes 22 and 23 the depth, each
  // read big-endian.
  Byte header[26];
  if (stream.Read(header, sizeof header) != Int64(sizeof header) || std::memcmp(header, "8BPS", 4) != 0 ||
      (header[4] << 8 | header[5]) != 1)
    return 0;
  const int depth = header[22] << 8 | header[23];
  if (depth != 1 && depth != 8 && depth != 16 && depth != 32) return 0;
  // A depth counts only when no colour mode from psdBitmap to psdLab yields a pixel format for it:
  // any mode that does yield one returns 0.
  for (Integer mode = psdBitmap; mode <= psdLab; ++mode)
    if (PsdPixelFormat(depth, mode) != ieNoFormat) return 0;
  return depth;
}

}  // namespace

void CheckImageFile(const std::string& path) {
  const std::string name = ExtractFileName(path);
  const std::string ext = LowerCase(ExtractFileExt(name));
  struct stat st;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  // A path that does not exist passes this test and fails only when the stream below opens it.
  if ((exists && !S_ISREG(st.st_mode)) || (ext != ".png" && ext != ".psd"))
    throw Exception(Format("Cannot show \"%s\": it is not a PNG or PSD file.", path));
  // Only a leading dot counts as hidden.
  if (name[0] == '.') throw Exception(Format("Cannot show \"%s\": it is a hidden file.", path));
  TFileStream stream(path, fmOpenRead | fmShareDenyNone);
  // The sniffed format must match the extension, so a PSD named ".png" is refused too.
  if (FindStreamFormat(stream) == (ext == ".png" ? ioPNG : ioPSD)) return;
  // Only a mismatched ".psd" file gets the depth message; every other mismatch ends in the general
  // message below.
  if (const int depth = ext == ".psd" ? UnshownPsdDepth(stream) : 0)
    throw Exception(
        Format("Cannot show \"%s\": the viewer does not show PSD pictures of %d bits per channel.", path, depth));
  throw Exception(Format("Cannot show \"%s\": its content is not a PNG or PSD picture.", path));
}

void SelectFileEntry(TFileListBox& list, const std::string& name) {
  int found = -1;
  // The loop stops at the first exact match, so of two equal entries the first is chosen; -1
  // leaves no entry selected.
  for (int i = 0; i < list.Items()->Count() && found < 0; ++i)
    if (list.Items()->Strings(i) == name) found = i;
  list.SetItemIndex(found);
}
