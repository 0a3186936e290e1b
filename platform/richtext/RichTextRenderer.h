// TRichTextRenderer: a rich text document loaded from a stream and drawn into
// a rectangle of a device context given in twips, as a hidden rich edit
// control renders its text into another device context.
#pragma once

#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/richtext/RichText.h"

class TStream;

class TRichTextRenderer {
 public:
  // The stream from its position to its end: RTF when it starts with
  // "{\rtf", plain text otherwise (platform/richtext/RtfReader.h).
  void LoadFromStream(TStream& stream);
  const TRichTextDocument& Document() const { return document_; }

  // On by default.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value) { wordWrap_ = value; }
  // The page colour behind the text. It is kept for whoever shows the page;
  // drawing fills nothing with it.
  TColor BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(TColor value) { backgroundColor_ = value; }
  // Face, height, style and (automatic) colour of text the document leaves unformatted.
  TFont* Font() { return &font_; }

  // Draws the document into target, in twips of dc (at the resolution dc
  // reports, 96 dots per inch when it reports none). Returns the lines drawn.
  int FormatRange(TCanvas* dc, const TRect& target);

 private:
  TRichTextDocument document_;
  bool wordWrap_ = true;
  TColor backgroundColor_ = clWindow;
  TFont font_;
};
