/*
 * Runs the preset styler's choice of style. The constructor starts on osProlooks03Biru and parents
 * a zero-size notifier window to the nearest windowed owner. The theme handler detects the style
 * again when AutoThemeAdapt is on, and preset indexes map to styles.
 */
#include "kits/office/menus/ProlooksStyler.h"

TNotifierWindow::TNotifierWindow(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 0, 0); }

void TNotifierWindow::WndProc(TMessage& message) {
  if (message.Msg == WM_THEMECHANGED && OnThemeChange) OnThemeChange(this);
  TWinControl::WndProc(message);
}

TProlooksStyle DetectThemeStyle() { return osProlooksXP; }

TVorMenuProlooksStyler::TVorMenuProlooksStyler(TComponent* owner)
    : TCustomVorMenuStyler(owner), notifier_(new TNotifierWindow(this)) {
  SetStyle(osProlooks03Biru);
  // Walks up the owner chain to the first windowed control; without one, the notifier stays
  // unparented.
  for (TComponent* c = owner; c; c = c->Owner()) {
    if (auto* window = dynamic_cast<TWinControl*>(c)) {
      notifier_->SetParent(window);
      break;
    }
  }
  notifier_->OnThemeChange = [this](TObject* sender) { ThemeChanged(sender); };
}

void TVorMenuProlooksStyler::Loaded() {
  TCustomVorMenuStyler::Loaded();
  ThemeChanged(this);
}

void TVorMenuProlooksStyler::ThemeChanged(TObject*) {
  if (autoThemeAdapt_) SetStyle(DetectThemeStyle());
}

void TVorMenuProlooksStyler::ApplyStylePreset(std::uint8_t styleIndex) {
  // The mask drops the top bit: index 0x83 selects 3, osProlooksXP.
  switch (styleIndex & 0x7F) {
    case 0: SetStyle(osProlooks03Biru); break;
    case 1: SetStyle(osProlooks03Perak); break;
    case 2: SetStyle(osProlooks03Ijoan); break;
    case 3:
    case 6: SetStyle(osProlooksXP); break;
    case 4: SetStyle(osProlooks07Biru); break;
    case 5: SetStyle(osProlooks07Hitam); break;
    case 7: SetStyle(osWhidbey); break;
    case 9: SetStyle(osProlooks07Perak); break;
    default: break;
  }
}
