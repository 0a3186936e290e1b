// EMF files written by libEMF, an EMF writer of its own with the window system's drawing calls,
// one per kind of drawing it records (it leaves bitmap calls out of its files; those come from
// MetafileBuilder). This header names none of its types: they clash with the platform's.
#pragma once

#include <string>
#include <vector>

// The kinds of LibEmfFile, each drawn with a red pen 3 wide (1 for lines and paths) and a blue brush as
// MetafileTest.cpp's direct drawing of the same kind describes.
enum class TLibEmfKind { Rectangle, Ellipse, Arc, Polygon, PolyPolygon, Polyline, Lines, Pixel, Text, Bezier, PathFill, PathStroke, PathStrokeAndFill };

// A picture of Width x Height pixels (multiples of 4) of the reference device, whose frame
// played into Width x Height pixels maps its pixels one to one.
std::vector<unsigned char> LibEmfFile(TLibEmfKind Kind, int Width, int Height);
