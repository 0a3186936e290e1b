#include "app/ImageFiles.h"

#include <sys/stat.h>

#include "engine/io/FileFormats.h"
#include "engine/io/FormatDetection.h"
#include "platform/controls/FileListBox.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

void CheckImageFile(const std::string& path) {
  const std::string name = ExtractFileName(path);
  const std::string ext = LowerCase(ExtractFileExt(name));
  struct stat st;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if ((exists && !S_ISREG(st.st_mode)) || (ext != ".png" && ext != ".psd"))
    throw Exception(Format("Cannot show \"%s\": it is not a PNG or PSD file.", path));
  if (name[0] == '.') throw Exception(Format("Cannot show \"%s\": it is a hidden file.", path));
  TFileStream stream(path, fmOpenRead | fmShareDenyNone);
  if (FindStreamFormat(stream) != (ext == ".png" ? ioPNG : ioPSD))
    throw Exception(Format("Cannot show \"%s\": its content is not a PNG or PSD picture.", path));
}

void SelectFileEntry(TFileListBox& list, const std::string& name) {
  for (int i = 0; i < list.Items()->Count(); ++i) {
    if (list.Items()->Strings(i) == name) {
      list.SetItemIndex(i);
      return;
    }
  }
  list.SetFileName(name);
}
