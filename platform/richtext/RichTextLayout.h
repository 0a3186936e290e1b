// Lays a rich text document out in a rectangle of a device context and
// draws it, as a rich edit control renders a range of its text.
//
// Lines run from the rectangle's top; a line is drawn only when it fits
// whole, and the first that does not ends the drawing. Paragraph indents are
// twips from the rectangle's edges; a hanging indent (a first-line indent
// below 0) is a tab stop of the first line, and the other stops fall every
// half inch from the left edge. A bullet stands where the first line starts,
// followed by a tab. With word wrap, lines break after blanks to fit the width
// less the right indent (a word wider than a line breaks between letters);
// without it they break only at paragraph and line ends, and text past the
// right edge is cut off. Nothing is drawn outside the rectangle and nothing
// fills it: text goes over what is there.
#pragma once

#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/richtext/RichText.h"

struct TRichTextDefaults {
  LOGFONT Font;            // face, height and style of text the document leaves unformatted
  TColor Color = clBlack;  // the automatic text colour
};

// Twips are turned into device pixels at dpiX and dpiY, and half points into
// font heights at dpiY. Returns the number of lines drawn.
int DrawRichText(TCanvas* dc, const TRichTextDocument& document, const TRect& rect, const TRichTextDefaults& defaults,
                 bool wordWrap, int dpiX, int dpiY);
