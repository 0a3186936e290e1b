// The view's 33 pointer shapes, ids 1778 to 1810, drawn by the engine itself.
#pragma once

#include <string>

#include "platform/controls/Screen.h"

constexpr TCursor kFirstViewCursor = 1778;
constexpr TCursor kLastViewCursor = 1810;
constexpr TCursor crViewZoomOut = 1778;
constexpr TCursor crViewZoomIn = 1779;
constexpr TCursor crViewHand = 1782;
constexpr TCursor crViewCross = 1785;
constexpr TCursor crViewMove = 1790;
constexpr TCursor crViewCrossAdd = 1791;
constexpr TCursor crViewCross2 = 1793;
constexpr TCursor crViewCross2Add = 1794;

// The resource name behind a cursor id ("" outside 1778 .. 1810).
std::string ViewCursorName(TCursor Id);
// The shape of a resource name, made once per process.
HCURSOR ViewCursorHandle(const std::string& Name);
// Registers the 33 cursors with the screen (again when the screen is new).
void RegisterViewCursors();
