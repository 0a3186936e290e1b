// HtmlRenderText (the kit's mini-HTML renderer): draws a short text written
// in a small HTML-like markup onto a canvas inside a rectangle, measures it
// and finds the anchor under a point. It keeps nothing between calls.
//
// Markup: tags are known by their first letter or two, case ignored (every
// tag starting F is FONT): <B> <I> <U> <S> bold, italic, underline, strike-out;
// <A href="target"> anchors; <FONT face= size= color= bgcolor=>; <P align=
// indent= bgcolor= bgcolorto=>; <BODY background= bgtopleft= bgtopright=
// bgcolor= bgcolorto= dir=>; <IMG src= alt= width= height= align= wrap>;
// <BR> <HR>; <UL> <LI> lists; <IND x=> and <OF x=> offsets; <R a=> turned
// text; <SUB> <SUP> <SHAD> <BLINK> <HI> <E> (error zigzag) <Z> (hidden); the
// entities &amp; &quot; &sect; &permil; &reg; &copy; &para; &trade; &euro;
// &nbsp; &lt; &gt;; a carriage return breaks the line. Colours are "#RRGGBB"
// or platform names ("clRed"). Pictures come from an image list ("IDX:n"),
// a picture container (a name without ":") or the control's picture cache (an
// address with "://", of which "RES://" and "FILE://" load); "SSYS:" and
// "LSYS:" shell icons measure 0 x 0 here.
//
// Runs of text are drawn and measured with DrawText in the format
// DT_BOTTOM | DT_SINGLELINE | DT_EXPANDTABS, plus DT_NOPREFIX when the text
// holds " & " (otherwise "&&" shows one "&" and a single "&" underlines the
// next letter), plus DT_END_ELLIPSIS without word wrap. Every line is laid
// out twice: measured, then placed by its alignment and drawn. Malformed
// markup never fails: a "<" without ">" drops the rest, unknown tags are
// consumed, missing attributes change nothing, and every line consumes
// markup. The canvas comes back with its font, brush and clip; the pen colour
// may be changed by HR, E and background tags.
#pragma once

#include <string>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"

class TCustomImageList;
class THTMLPictureCache;
class TMxVorPictureContainer;

// What a call asks for; the fields carry the names of the renderer's arguments.
struct THtmlRenderOptions {
  TCustomImageList* Images = nullptr;  // for "IDX:" pictures
  int PointX = 0;                      // the point tested for an anchor
  int PointY = 0;
  int FocusLink = -1;   // anchor with a focus frame, from 0 in text order; -1 none
  int HoverLink = -1;   // hovered anchor, from 1 in text order; -1 none
  int ShadowOffset = 0;  // how far SHAD shadows move right and down
  bool HitTestOnly = false;  // lay out and test the point, draw nothing
  bool MeasureOnly = false;  // one measuring pass per line: no placing, no drawing, result false
  bool PrintMode = false;    // image-list pictures stretched by Scale
  bool KeepColors = false;   // tags change no text or background colours (HI, BLINK and P backgrounds still do)
  bool BlinkOn = false;      // BLINK text shows; otherwise it takes the background colour
  bool HoverOnly = false;    // anchors underlined and in hover colours only while hovered
  bool WordWrap = true;      // break at blanks; otherwise each line is cut with an ellipsis
  double Scale = 1.0;
  TColor LinkColor = clBlue;
  TColor HoverColor = clNone;      // background of a hovered anchor
  TColor HoverTextColor = clNone;  // text colour of a hovered anchor
  TColor ShadowColor = clGray;
  THTMLPictureCache* PictureCache = nullptr;           // pictures named by address
  TMxVorPictureContainer* PictureContainer = nullptr;  // pictures named by name
  int LineSpacing = 0;  // extra pixels under every line
};

// What a call finds.
struct THtmlRenderResult {
  std::string Anchor;       // target of the anchor under the point (set only when one is found)
  std::string PlainText;    // the runs without tags (hidden ones too), entities replaced, "\r" for BR
  std::string FocusAnchor;  // target of anchor FocusLink
  int Width = 0;            // 2 past the last line that was wider than Width so far
  int Height = 0;           // all lines; TextHeight("gh") for an empty text
  int LinkCount = 0;        // anchors met
  int MouseLink = -1;       // number (from 1) of the anchor under the point
  TRect HoverRect;          // that anchor's rectangle (set only when one is found)
};

// Lays the markup out in bounds with the canvas's font as the starting font
// and its brush colour as the background colour. True when (PointX, PointY)
// lies on an anchor: the horizontal test is made by measuring passes, so a
// text anchor is found with HitTestOnly; a picture inside an anchor is found
// by any call.
bool HtmlRenderText(TCanvas* canvas, const std::string& text, const TRect& bounds, const THtmlRenderOptions& options,
                    THtmlRenderResult& result);
