// A rich text document as the RTF reader gives it and the layout draws it:
// paragraphs with indents (in twips, 1440 to the inch), each a list of runs
// of one character format.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/Colors.h"

struct TRichTextFormat {
  std::string Face;    // empty: the default face
  int HalfPoints = 0;  // size in half points; 0: the default size
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  TColor Color = clNone;  // clNone: the automatic (default) text colour
  bool operator==(const TRichTextFormat&) const = default;
};

struct TRichTextRun {
  TRichTextFormat Format;
  std::string Text;  // UTF-8; '\t' a tab, '\n' a line break inside the paragraph
};

enum TRichTextAlign { rtaLeft, rtaCenter, rtaRight };

struct TRichTextParagraph {
  int LeftIndent = 0;   // twips from the left edge
  int FirstIndent = 0;  // the first line's start from LeftIndent (below 0: a hanging indent)
  int RightIndent = 0;  // twips from the right edge
  TRichTextAlign Align = rtaLeft;
  // Drawn where the first line starts and followed by a tab; empty for none.
  std::vector<TRichTextRun> Bullet;
  std::vector<TRichTextRun> Runs;
  // The format of the paragraph's end, which sets the height of an empty one.
  TRichTextFormat Mark;
};

struct TRichTextDocument {
  std::vector<TRichTextParagraph> Paragraphs;
};
