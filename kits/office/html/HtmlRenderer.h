// The state of one HtmlRenderText call and the routines that share it: the
// line loop (HtmlRender.cpp), the line routine HtmlRenderCore with its runs
// (HtmlLine.cpp), the tags (HtmlTags.cpp) and the pictures (HtmlPictures.cpp).
#pragma once

#include <string>

#include "kits/office/html/HtmlRender.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsObjects.h"

class THTMLPicture;

namespace html_detail {

class THtmlRenderer {
 public:
  THtmlRenderer(TCanvas* canvas, const TRect& bounds, const THtmlRenderOptions& options, THtmlRenderResult& result);
  THtmlRenderer(const THtmlRenderer&) = delete;
  THtmlRenderer& operator=(const THtmlRenderer&) = delete;

  // The whole call: prepares the text, lays out and draws every line, and
  // gives the canvas back as it came (also when a picture raises).
  bool Render(const std::string& text);

 private:
  // A picture reference resolved through the sources, in their order.
  struct TPictureSource {
    enum TKind { psNone, psImageList, psShellIcon, psPicture } Kind = psNone;
    int Index = 0;
    THTMLPicture* Picture = nullptr;
  };

  // HtmlRender.cpp
  void LineLoop(std::string markup);
  void RestoreCanvas();
  // HtmlLine.cpp: one line of markup, consumed from the front of `markup`;
  // returns the markup the line consumed (runs and tags, no hidden text).
  std::string HtmlRenderCore(std::string& markup, const TRect& rect, bool drawing, int lineIndent);
  void DrawRun(const std::string& run);
  void DrawErrorMark();
  void DrawFocusFrame();
  // HtmlTags.cpp
  void OpeningTag(const std::string& markup);
  void ClosingTag(const std::string& markup);
  void AnchorTag(const std::string& markup);
  void AnchorEnd();
  void FontTag(const std::string& markup);
  void ParagraphTag(const std::string& markup);
  void ListItemTag();
  // HtmlPictures.cpp
  TPictureSource Source(const std::string& value);
  TSize ImageListSize() const;
  void DrawListImage(int index, int x, int y);
  void DrawClipped(THTMLPicture* picture, int x, int y, bool tile);
  void ImageTag(const std::string& markup);
  void BodyTag(const std::string& markup);
  void BodyPicture(const std::string& value, bool tile, bool right);

  // The brush as a saved colour (clNone for a clear brush), and back.
  TColor SavedBrush() const;
  void SetBrush(TColor color);
  int TextHeight(const std::string& text) const { return canvas_->TextHeight(text); }

  TCanvas* canvas_;
  const TRect bounds_;
  const THtmlRenderOptions& o_;
  THtmlRenderResult& r_;
  unsigned format_ = 0;
  bool result_ = false;

  // What the canvas had on entry.
  TFont baseFont_;
  TColor entryBrushColor_ = clNone;
  TBrushStyle entryBrushStyle_ = bsClear;
  TColor background_ = clNone;
  // The canvas font each pass carries from line to line.
  TFont measureFont_;
  TFont placeFont_;
  HFONT rotatedReplaced_;

  TRect lineRect_;
  int lineIndent_ = 0;
  int nextLineIndent_ = 0;
  int alignment_ = 0;  // 0 left, 1 right, 2 centre
  int paragraphIndent_ = 0;

  bool inAnchor_ = false;
  bool hidden_ = false;
  bool shadow_ = false;
  bool subscript_ = false;
  bool superscript_ = false;
  bool errorMark_ = false;
  bool paragraphFill_ = false;
  bool anchorHitPending_ = false;
  std::string anchorTarget_;
  int listLevel_ = 0;
  int pictureCounter_ = 0;
  int hoveredPicture_ = -1;

  TColor anchorBrush_ = clNone;
  TColor anchorFontColor_ = clNone;
  TColor fontBrush_ = clNone;
  TColor highlightFontColor_ = clNone;
  TColor highlightBrush_ = clNone;
  TColor paragraphBrush_ = clNone;
  TRect focusRect_;
  int anchorStartAdvance_ = 0;
  int anchorStartTop_ = 0;

  // The line being laid out.
  int lineHeight_ = 0;
  int subExtra_ = 0;
  int supExtra_ = 0;
  int raise_ = 0;
  int advance_ = 0;
  // The pass and the line routine's working values.
  bool measurePass_ = false;
  bool drawing_ = false;
  TRect R_;
  TRect W_;
  bool lineDone_ = false;
  bool breakBefore_ = false;
  bool listItemSeen_ = false;
  bool textHit_ = false;
  bool pictureHit_ = false;
};

}  // namespace html_detail
