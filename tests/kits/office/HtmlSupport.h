// What the mini-HTML tests share: a white canvas with the captions' font
// (Tahoma -11, black), widths of plain text measured on it, and a container
// holding the GIF fixtures by name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kits/office/html/HtmlRender.h"
#include "kits/office/htmlpictures/PictureContainer.h"
#include "tests/kits/office/PictureSupport.h"

struct THtmlCanvas : TDrawTarget {
  explicit THtmlCanvas(int width = 300, int height = 120);
  // The widths the window system's text functions give, summed over runs.
  int Width(const std::vector<std::string>& runs, TFontStyles style = {}, int height = -11);
  int LineHeight(int height = -11);
  THtmlRenderResult Render(const std::string& markup, const TRect& bounds, const THtmlRenderOptions& options = {},
                           bool* result = nullptr);

 private:
  TBitmap scratch_{1, 1, pf32bit};
};

// A container whose item "pic" holds three.gif (shown frame 1: 16 x 12) and
// "keyed" keyed.gif (8 x 4, its left half transparent).
std::unique_ptr<TMxVorPictureContainer> FixtureContainer();
