# cmake -DOUTPUT=file.cpp -DFILES="a.png|b.png" -P EmbedResources.cmake
# Writes the source of AppResource (app/AppResources.h) holding the files' bytes.
string(REPLACE "|" ";" FILES "${FILES}")
set(arrays "")
set(entries "")
set(index 0)
foreach(file IN LISTS FILES)
  get_filename_component(name ${file} NAME_WE)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char k${index}[] = {\n${bytes}};\n")
  string(APPEND entries "    {\"${name}\", k${index}, sizeof k${index}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.new "// Made by app/EmbedResources.cmake from app/res; not to be edited.
#include \"app/AppResources.h\"

#include <cstddef>

namespace {
${arrays}
struct TEntry {
  std::string_view Name;
  const unsigned char* Data;
  std::size_t Size;
};
const TEntry kEntries[] = {
${entries}};
}  // namespace

std::string_view AppResource(std::string_view name) {
  for (const TEntry& e : kEntries)
    if (e.Name == name) return std::string_view(reinterpret_cast<const char*>(e.Data), e.Size);
  return {};
}
")
# Unchanged output keeps its time stamp, so nothing rebuilds.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
