// The preset menu styler: every setting of a styler, filled from one of ten
// named styles (Style), optionally following the desktop's visual-style
// colour scheme (AutoThemeAdapt), and reachable through IStylePreset. A new
// one has the osProlooks03Biru colours.
#pragma once

#include <cstdint>

#include "kits/office/base/KitTypes.h"
#include "kits/office/menus/MenuStyler.h"
#include "platform/controls/WinControl.h"

enum TProlooksStyle {
  osProlooks03Biru,
  osProlooks03Perak,
  osProlooks03Ijoan,
  osProlooksXP,
  osProlooks07Biru,
  osProlooks07Hitam,
  osCustom,
  osProlooks07Perak,
  osVista,
  osWhidbey
};

// A zero-size child window that hears the desktop's visual style change
// (WM_THEMECHANGED) for its styler.
class TNotifierWindow : public TWinControl {
 public:
  explicit TNotifierWindow(TComponent* owner);
  TNotifyEvent OnThemeChange;

 protected:
  void WndProc(TMessage& message) override;
};

// The style for the desktop's visual-style colour scheme: "NormalColor",
// "HomeStead" and "Metallic" have presets of their own, anything else
// osProlooksXP. This platform draws without visual styles (and nothing sends
// WM_THEMECHANGED), so the answer is always the one for no theme.
TProlooksStyle DetectThemeStyle();

class TVorMenuProlooksStyler : public TCustomVorMenuStyler, public IStylePreset {
 public:
  explicit TVorMenuProlooksStyler(TComponent* owner);

  bool AutoThemeAdapt() const { return autoThemeAdapt_; }
  void SetAutoThemeAdapt(bool value) { autoThemeAdapt_ = value; }
  TProlooksStyle Style() const { return style_; }
  // Stores the style and, for every style but osCustom, writes its colours
  // into the parts (fonts, glyphs, the side bar, sizes, positions, smoothing
  // and the directions the table leaves out stay).
  void SetStyle(TProlooksStyle value);
  // The low seven bits choose: 0 03Biru, 1 03Perak, 2 03Ijoan, 3 and 6 XP,
  // 4 07Biru, 5 07Hitam, 7 Whidbey, 9 07Perak; other indexes change nothing.
  void ApplyStylePreset(std::uint8_t styleIndex) override;
  // With AutoThemeAdapt, the style of the desktop's colour scheme.
  void ThemeChanged(TObject* sender);
  TNotifierWindow* Notifier() const { return notifier_; }

  void Loaded() override;

 private:
  bool autoThemeAdapt_ = false;
  TProlooksStyle style_ = osProlooks03Biru;
  TNotifierWindow* notifier_;
};
