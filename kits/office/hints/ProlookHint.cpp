/*
 * Hooks the application's hint display. The constructor installs TMxVorProlookHintWindow as the
 * hint window class and routes OnShowHint to ShowHintHandler. For each hint, the handler records
 * the control under the pointer and either copies that control's published hint info into
 * hintInfo_ or puts the plain hint text into its notes, setting useRich_ and found_. The hint
 * window later reads these through HintInfo, HintControl and RichLayout. ApplyStylePreset sets the
 * three colours from a table.
 */
#include "kits/office/hints/ProlookHint.h"

#include "kits/office/base/SystemFont.h"
#include "kits/office/base/VersionText.h"
#include "kits/office/hints/ProlookHintWindow.h"
#include "platform/controls/Form.h"

namespace {
struct TPreset {
  TColor Color, ColorTo, HelpLineColor;
};
// Presets 0 to 9; 8 changes nothing.
constexpr TPreset kPresets[] = {
    {0xFCE1CB, 0xE0A57D, 0x962D00}, {0xECE2E1, 0xB39698, 0x947C7C}, {0xCFF0EA, 0x8CC0B1, 0x588060},
    {0xFFFFFF, 0xC9D1D5, 0x8C8D8E}, {0xFFFFFF, 0xEFD9CA, 0xFFC69A}, {0xF2F1F0, 0xC9C2BD, 0xC9C2BD},
    {0xFFFFFF, clBtnFace, 0x808080}, {0xF5F9FA, 0xA8C0C0, 0x7E9898}, {0, 0, 0},
    {0xF2F1F0, 0xC9C2BD, 0xC9C2BD},
};
constexpr int kUnchangedPreset = 8;

// A title or non-empty notes count as text; a picture alone does not.
bool HasText(const TVorHintInfo& info) { return !info.Title().empty() || !info.Notes()->Text().empty(); }
}  // namespace

std::string NotesText(const TVorHintInfo& info) {
  std::string text = info.Notes()->Text();
  // Only one trailing CRLF or bare LF is removed, so "a\r\n\r\n" keeps "a\r\n".
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  else if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

TMxVorProlookHint::TMxVorProlookHint(TComponent* owner)
    : TComponent(owner),
      hintInfo_(std::make_unique<TVorHintInfo>()),
      font_(std::make_unique<TFont>()),
      hintHelpPicture_(std::make_unique<TGDIPPicture>()) {
  if (!dynamic_cast<TCustomForm*>(owner)) throw Exception("Control parent must be a form!");
  int count = 0;
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (dynamic_cast<TMxVorProlookHint*>(owner->Components(i))) ++count;
  if (count > 1) throw Exception("Only one instance of TMxVorProlookHint allowed on form");
  if (Application) {
    Application->SetHintWindowClass(HintWindowClassOf<TMxVorProlookHintWindow>());
    // Owned by this component, so it goes in DestroyComponents. Its handler calls back into this
    // object through the captured this.
    auto* events = new TApplicationEvents(this);
    events->OnShowHint = [this](std::string& hintStr, bool& canShow, THintInfo& info) {
      ShowHintHandler(hintStr, canShow, info);
    };
    // Switched off and on again, the application makes its hint window anew from the new class.
    const bool shown = Application->ShowHint();
    Application->SetShowHint(!shown);
    Application->SetShowHint(shown);
  }
  font_->SetName(SystemFontFace());
}

TMxVorProlookHint::~TMxVorProlookHint() {
  // The application's events go with the owned components while this is whole.
  DestroyComponents();
}

std::string TMxVorProlookHint::Version() const { return VersionText(0x07000005); }

void TMxVorProlookHint::SetSystemFont(bool value) {
  if (systemFont_ == value) return;
  systemFont_ = value;
  // Turning SystemFont off keeps the system face already in font_; only turning it on rewrites the
  // name.
  if (value) font_->SetName(SystemFontFace());
}

void TMxVorProlookHint::ApplyFont(TCanvas* canvas) const {
  canvas->Font()->Assign(font_.get());
  // With SystemFont on, the face is forced again here, so a face set later through SetFont does
  // not show in hints.
  if (systemFont_) canvas->Font()->SetName(SystemFontFace());
}

void TMxVorProlookHint::ApplyStylePreset(std::uint8_t styleIndex) {
  // Masking with 0x7F drops the top bit, so 137 becomes 9 and applies preset 9.
  const int index = styleIndex & 0x7F;
  if (index >= int(std::size(kPresets)) || index == kUnchangedPreset) return;
  hintColor_ = kPresets[index].Color;
  hintColorTo_ = kPresets[index].ColorTo;
  hintHelpLineColor_ = kPresets[index].HelpLineColor;
}

bool TMxVorProlookHint::RichLayout() const {
  if (useRich_) return true;
  auto* owner = dynamic_cast<IProlooksHintOwner*>(hintControl_);
  // Unless the handler chose it, the rich layout needs the control still to publish a hint info
  // and the last handler run to have found one with text.
  return owner && owner->ProlooksHint() && found_;
}

void TMxVorProlookHint::SetHintControl(TControl* control) {
  if (hintControl_ == control) return;
  if (hintControl_) hintControl_->RemoveFreeNotification(this);
  hintControl_ = control;
  // FreeNotification makes the control report its removal here, so Notification can clear the
  // pointer before the hint window reads it.
  if (control) control->FreeNotification(this);
}

void TMxVorProlookHint::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == hintControl_) hintControl_ = nullptr;
}

void TMxVorProlookHint::ShowHintHandler(std::string& hintStr, bool& canShow, THintInfo& info) {
  // The control is recorded first, so HintControl follows every hint, including hints without a
  // hint info.
  SetHintControl(info.HintControl);
  // found_ starts false for every hint and is set only when the control's hint info carries text.
  found_ = false;
  if (!hintControl_) return;
  if (auto* owner = dynamic_cast<IProlooksHintOwner*>(hintControl_)) {
    if (TVorHintInfo* published = owner->ProlooksHint()) {
      useRich_ = true;
      found_ = true;
      hintInfo_->Assign(published);
      // The hint shows if either the info or the plain hint has text. With neither, canShow
      // becomes false.
      canShow = HasText(*hintInfo_) || !hintStr.empty();
      if (!HasText(*hintInfo_)) {
        // Lacking text, the info falls back to the plain hint: the plain text becomes the notes
        // and the plain layout is chosen.
        hintInfo_->Notes()->SetText(hintStr);
        hintInfo_->SetTitle("");
        hintInfo_->Picture()->Assign(nullptr);
        found_ = false;
        useRich_ = false;
      }
      // GCC 12 at -O2 reports this assignment of a literal as a memcpy that may overlap
      // (-Wrestrict); a literal never overlaps the string's own buffer: a false alarm of the
      // compiler's, silenced here alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
      if (canShow && found_) hintStr = "*";
#pragma GCC diagnostic pop
    }
  } else {
    // A control without a hint info gets the plain layout, with the hint text as its notes and no
    // title, picture or help line.
    hintInfo_->SetTitle("");
    hintInfo_->Notes()->SetText(hintStr);
    hintInfo_->SetShowHelp(false);
    hintInfo_->Picture()->Assign(nullptr);
    useRich_ = false;
  }
  // The handler sees the final info and may switch useRich_ on, which RichLayout honours whatever
  // found_ holds.
  if (OnBeforeShowHint) OnBeforeShowHint(this, hintControl_, hintInfo_.get(), useRich_);
}
