// The program's artwork (app/res/*.png), embedded at build time and found by
// the file's name without its extension ("PNGFILE").
#pragma once

#include <string_view>

// The file's bytes; empty when there is no such picture.
std::string_view AppResource(std::string_view name);
