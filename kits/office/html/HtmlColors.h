// Colour values of the mini-HTML markup: "#RRGGBB" in hexadecimal, or a
// colour name of the platform ("clRed", "clBtnFace", ...; case ignored).
#pragma once

#include <string>

#include "platform/graphics/Colors.h"

// "#" and three pairs of hexadecimal digits: red, green, blue. A pair that is
// short or holds a character that is no hexadecimal digit counts 0.
TColor HtmlHexColor(const std::string& text);
// A value starting with "#" through HtmlHexColor; otherwise the colour of that
// name, case ignored. A name the table lacks (also a plain "red") is black.
TColor HtmlColorFromName(const std::string& name);
