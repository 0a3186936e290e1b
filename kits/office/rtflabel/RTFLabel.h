// The RTF label (unit MxVorRTFLabel): a graphic label showing formatted text
// given as an RTF document. At every paint the document is loaded afresh into
// a rich text renderer (platform/richtext), which stands in for a hidden rich
// edit control, and drawn into the label's client area one pixel in from its
// top-left corner; nothing of it is kept between paints.
//
// Setting RichText does not repaint: the next paint shows it. Nothing is drawn
// while the label's parent has no window. The renderer's word wrap follows
// WordWrap only when it is set after loading: Loaded switches it off.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/controls/StdCtrls.h"
#include "platform/richtext/RichTextRenderer.h"

// The rectangle, in twips, that a client rectangle r hands the renderer at
// dpiX x dpiY (0 read as 96): one pixel in from its left and top,
// Round((r.Left + 1) / dpiX x 1440) and so on, halves to even.
TRect RTFLabelTargetTwips(const TRect& r, int dpiX, int dpiY);

class TMxVorRTFLabel : public TCustomLabel {
 public:
  // Not sized to its text; the renderer wraps words until Loaded.
  explicit TMxVorRTFLabel(TComponent* owner);
  ~TMxVorRTFLabel() override;

  const std::string& RichText() const { return richText_; }
  void SetRichText(const std::string& value) { richText_ = value; }
  // Hands the value to the renderer once the label has a parent and is loaded.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);

  virtual std::uint32_t PackedVersion() const { return 0x01030000; }
  std::string Version() const;
  void SetVersion(const std::string&) {}

  // The renderer in place of the hidden editor: it keeps the last document
  // loaded and the background colour it was handed.
  TRichTextRenderer* Renderer() const { return renderer_.get(); }
  // Loads RichText into the renderer and draws it into r of the canvas.
  void LoadRichText(TCanvas* canvas, const TRect& r);
  void Loaded() override;

 protected:
  void Paint() override;

 private:
  std::unique_ptr<TRichTextRenderer> renderer_;
  std::string richText_;
  bool wordWrap_ = false;
  bool painting_ = false;
};
