/*
 * Implements the RTF label and the pixel-to-twip conversion it draws with. Each Paint, guarded
 * against reentry, writes RichText into a memory stream and loads it into the owned renderer. It
 * then sets the renderer's background and default font and formats the document into a twip
 * rectangle derived from the client area and the canvas resolution.
 */
#include "kits/office/rtflabel/RTFLabel.h"

#include "kits/office/base/VersionText.h"
#include "platform/controls/WinControl.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/Streams.h"

namespace {
constexpr long double kTwipsPerInch = 1440;

// A resolution of 0 would divide by zero in Twips, so it is read as 96.
int Resolution(int dpi) { return dpi == 0 ? 96 : dpi; }

int Twips(int pixels, int dpi) { return int(RoundExtended(pixels / static_cast<long double>(dpi) * kTwipsPerInch)); }
}  // namespace

TRect RTFLabelTargetTwips(const TRect& r, int dpiX, int dpiY) {
  dpiX = Resolution(dpiX);
  dpiY = Resolution(dpiY);
  // Example at 96 dpi for a 100 x 20 client rectangle at the origin: left and top = Round(1 / 96 x
  // 1440) = 15, width Round(99 / 96 x 1440) = 1485, height Round(19 / 96 x 1440) = 285. The result
  // is (15, 15, 1500, 300).
  const int left = Twips(r.Left + 1, dpiX), top = Twips(r.Top + 1, dpiY);
  return Rect(left, top, left + Twips(r.Right - r.Left - 1, dpiX), top + Twips(r.Bottom - r.Top - 1, dpiY));
}

TMxVorRTFLabel::TMxVorRTFLabel(TComponent* owner)
    : TCustomLabel(owner), renderer_(std::make_unique<TRichTextRenderer>()) {
  SetControlStyle(ControlStyle() - TControlStyle{csSetCaption});
  SetAutoSize(false);
}

TMxVorRTFLabel::~TMxVorRTFLabel() = default;

std::string TMxVorRTFLabel::Version() const { return VersionText(PackedVersion()); }

void TMxVorRTFLabel::SetWordWrap(bool value) {
  wordWrap_ = value;
  // Before the label has a parent, or while it is loading, only the field is stored.
  if (Parent() && renderer_ && !ComponentState().Contains(csLoading)) renderer_->SetWordWrap(value);
}

void TMxVorRTFLabel::Loaded() {
  TCustomLabel::Loaded();
  renderer_->SetWordWrap(false);
  SetCaption("");
}

void TMxVorRTFLabel::Paint() {
  // The caption is emptied before the base paint so it never draws text under the rendered
  // document.
  SetCaption("");
  TCustomLabel::Paint();
  // painting_ stops a paint started from inside rendering from loading the document again; the
  // guard clears it even if rendering throws.
  if (!renderer_ || painting_) return;
  if (!Parent() || !Parent()->HandleAllocated()) return;
  painting_ = true;
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } guard{painting_};
  TCanvas* canvas = Canvas();
  SetBkMode(canvas, TRANSPARENT);
  LoadRichText(canvas, Rect(0, 0, Width(), Height()));
}

void TMxVorRTFLabel::LoadRichText(TCanvas* canvas, const TRect& r) {
  TMemoryStream bytes;
  bytes.WriteBuffer(richText_.data(), std::int64_t(richText_.size()));
  // Rewound so the renderer reads the document from its first byte.
  bytes.SetPosition(0);
  renderer_->LoadFromStream(bytes);
  const int dpiX = GetDeviceCaps(canvas, LOGPIXELSX), dpiY = GetDeviceCaps(canvas, LOGPIXELSY);
  // A transparent label with a parent takes the parent's colour as background, so the rendered
  // text blends with what shows through.
  renderer_->SetBackgroundColor(ColorToRGB(Transparent() && Parent() ? Parent()->Color() : Color()));
  // Text the document leaves unformatted takes the label's font, as the editor took its parent's.
  renderer_->Font()->Assign(Font());
  renderer_->FormatRange(canvas, RTFLabelTargetTwips(r, dpiX, dpiY));
}
