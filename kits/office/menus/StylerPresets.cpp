/*
 * Applies colour presets to TVorMenuProlooksStyler from one table, where each row pairs a setter
 * with nine values, one per style. SetStyle records the style and maps it to a column. It then
 * runs every row's setter with that column's value, in table order, and skips cells marked kKeep.
 * A style without a column only records the style and changes no colour. Switching from one preset
 * to another overwrites only the cells the new one sets, so kKeep cells keep colours left by the
 * earlier preset.
 */
#include "kits/office/menus/ProlooksStyler.h"

namespace {
using S = TVorMenuProlooksStyler;

// A cell the style leaves as it is.
constexpr TColor kKeep = TColor(0x7FFFFFFF);
// Gradient directions are held as TColor so they fit the same rows; the root item's gradient row
// casts them back to TGradientDirection before setting.
constexpr TColor kHorizontal = TColor(VorMenus::gdHorizontal);
constexpr TColor kVertical = TColor(VorMenus::gdVertical);

// One property of the presets: how it is written, and its value per style in
// the order 03Biru, 03Perak, 03Ijoan, XP, 07Biru, 07Hitam, 07Perak, Vista, Whidbey.
struct TPresetRow {
  // Each setter is a capture-free lambda, which is what lets it convert to this plain function
  // pointer.
  void (*Write)(S& s, TColor c);
  // Nine cells per row; the index is the column that ColumnOf gives a style.
  TColor Values[9];
};

// Rows run top to bottom on each SetStyle, so the write order is fixed: the root item's selected
// colours 0 and 1 are set, then its selected border, then colours 2 and 3. A clNone cell is
// written like any colour, so an all-clNone row such as CheckColorTo clears that property for
// every style. A kKeep cell leaves what the styler held before the call: XP keeps its radio and
// root gradient settings, and Whidbey keeps all button appearance colours. No preset can write the
// kKeep value itself.
const TPresetRow kPresets[] = {
    {[](S& s, TColor c) { s.SetMenuBorderColor(c); },
     {0x962D00, 0x5E8D75, 0x5E8D75, clGray, clSilver, clSilver, 0x868686, 0x979797, 0x7A868A}},
    {[](S& s, TColor c) { s.Background()->SetColor(c); },
     {0xF6F6F6, 0xF6F6F6, 0xF6F6F6, clWindow, 0xF6F6F6, 0xF6F6F6, 0xFAFAFA, 0xEEEEEE, 0xF9FCFC}},
    {[](S& s, TColor c) { s.Background()->SetColorTo(c); },
     {0xF6F6F6, 0xF6F6F6, 0xF6F6F6, clWindow, 0xF6F6F6, 0xF6F6F6, 0xFAFAFA, clNone, 0xF9FCFC}},
    {[](S& s, TColor c) { s.IconBar()->SetColor(c); },
     {0xFFEFE3, 0xFFF9F9, 0xEDFFFF, clBtnFace, 0xEEEEE9, 0xEEEEE9, 0xEFEFEF, 0xEEEEEE, 0xFBFEFE}},
    {[](S& s, TColor c) { s.IconBar()->SetColorTo(c); },
     {0xE4AD87, 0xB99D9F, 0x92C7B8, clNone, 0xEEEEE9, 0xEEEEE9, 0xEFEFEF, clNone, 0xACC3C4}},
    {[](S& s, TColor c) { s.IconBar()->SetCheckColor(c); },
     {0x6FC0FF, 0x6FC0FF, 0x6FC0FF, clBtnFace, 0x6FC0FF, 0x6FC0FF, 0x6FC0FF, 0xF4EFE6, 0xE8E6E1}},
    {[](S& s, TColor c) { s.IconBar()->SetCheckColorTo(c); },
     {clNone, clNone, clNone, clNone, clNone, clNone, clNone, clNone, clNone}},
    {[](S& s, TColor c) { s.IconBar()->SetCheckBorder(c); },
     {clNavy, 0x6F4B4B, 0x385D3F, clBtnFace, clNavy, clNavy, clNavy, 0xE6D3CD, 0xC56A31}},
    {[](S& s, TColor c) { s.IconBar()->SetRadioColor(c); },
     {0x6FC0FF, 0x6FC0FF, 0x6FC0FF, kKeep, 0x6FC0FF, 0x6FC0FF, 0x6FC0FF, 0xF4EFE6, kKeep}},
    {[](S& s, TColor c) { s.IconBar()->SetRadioColorTo(c); },
     {clNone, clNone, clNone, kKeep, clNone, clNone, clNone, clNone, kKeep}},
    {[](S& s, TColor c) { s.IconBar()->SetRadioBorder(c); },
     {clNavy, 0x6F4B4B, 0x385D3F, kKeep, clNavy, clNavy, clNavy, 0xE6D3CD, kKeep}},
    {[](S& s, TColor c) { s.IconBar()->SetSeparatorColor(c); },
     {kKeep, kKeep, kKeep, kKeep, 0xC5C5C5, 0xC5C5C5, 0xC5C5C5, 0xC5C5C5, kKeep}},
    {[](S& s, TColor c) { s.SelectedItem()->SetColor(c); },
     {0xC2EEFF, 0xC2EEFF, 0xC2EEFF, 0xEFD3C6, 0xEBFDFF, 0xEBFDFF, 0xEBFDFF, 0xF4F1EB, 0xEED2C1}},
    {[](S& s, TColor c) { s.SelectedItem()->SetColorTo(c); },
     {clNone, clNone, clNone, clNone, 0xABEBFF, 0xABEBFF, 0xABEBFF, 0xF3EBDA, clNone}},
    {[](S& s, TColor c) { s.SelectedItem()->SetBorderColor(c); },
     {clNavy, 0x080000, 0x385D3F, 0xC66931, 0x99CEDB, 0x99CEDB, 0x99CEDB, 0xEBD8A8, 0xC56A31}},
    {[](S& s, TColor c) { s.SelectedItem()->SetCheckColor(c); },
     {0x3E80FE, 0x3E80FE, 0x3E80FE, 0xEFD3C6, 0x3E80FE, 0x3E80FE, 0x3E80FE, 0xF4EFE6, 0xC56A31}},
    {[](S& s, TColor c) { s.SelectedItem()->SetCheckColorTo(c); },
     {clNone, clNone, clNone, clNone, clNone, clNone, clNone, clNone, clNone}},
    {[](S& s, TColor c) { s.SelectedItem()->SetRadioColor(c); },
     {0x3E80FE, 0x3E80FE, 0x3E80FE, 0xEFD3C6, 0x3E80FE, 0x3E80FE, 0x3E80FE, 0xF4EFE6, 0xC56A31}},
    {[](S& s, TColor c) { s.SelectedItem()->SetRadioColorTo(c); },
     {clNone, clNone, clNone, clNone, clNone, clNone, clNone, clNone, clNone}},
    {[](S& s, TColor c) { s.SelectedItem()->SetCheckBorder(c); },
     {clNavy, 0x6F4B4B, 0x385D3F, 0xEFD3C6, clNavy, clNavy, clNavy, 0xE6D3CD, clBlack}},
    {[](S& s, TColor c) { s.SelectedItem()->SetRadioBorder(c); },
     {clNavy, 0x6F4B4B, 0x385D3F, 0xEFD3C6, clNavy, clNavy, clNavy, 0xE6D3CD, clBlack}},
    {[](S& s, TColor c) { s.SelectedItem()->SetColorMirror(c); },
     {clNone, clNone, clNone, clNone, 0x69D6FF, 0x69D6FF, 0x69D6FF, clNone, clNone}},
    {[](S& s, TColor c) { s.SelectedItem()->SetColorMirrorTo(c); },
     {clNone, clNone, clNone, clNone, 0x96E4FF, 0x96E4FF, 0x96E4FF, clNone, clNone}},
    {[](S& s, TColor c) { s.RootItem()->SetColor(c); },
     {0xF5BE9E, 0xE5D7D7, 0xA8D9D9, clBtnFace, 0xF2DAC2, 0xB8B8B6, 0xE5D7D7, clWhite, 0xD9E6E7}},
    {[](S& s, TColor c) { s.RootItem()->SetColorTo(c); },
     {0xF7CDB2, 0xF7F3F3, 0xE4F0F2, clBtnFace, 0xF0D9C1, 0xA0A09E, 0xF7F3F3, 0xEEDBD4, 0xD9E6E7}},
    {[](S& s, TColor c) { s.RootItem()->SetSelectedColor(0, c); },
     {0xFFEFE3, 0xF1E9E8, 0xD5F0EC, clBtnFace, 0x76AFF1, 0x76AFF1, 0x76AFF1, 0xBBB8B6, 0xF4F9F9}},
    {[](S& s, TColor c) { s.RootItem()->SetSelectedColor(1, c); },
     {0xE7B593, 0xCDB9BA, 0x9FCEC2, clNone, 0x4190F3, 0x4190F3, 0x4190F3, 0xE1D0C9, clNone}},
    {[](S& s, TColor c) { s.RootItem()->SetSelectedBorderColor(c); },
     {0x962D00, 0x947C7C, 0x5E8D75, 0x7A868A, 0x45667B, 0x45667B, 0x45667B, 0x534D4B, 0x7A868A}},
    {[](S& s, TColor c) { s.RootItem()->SetSelectedColor(2, c); },
     {clNone, clNone, clNone, clNone, 0x0E72F1, 0x0E72F1, 0x0E72F1, 0xE1D0C9, kKeep}},
    {[](S& s, TColor c) { s.RootItem()->SetSelectedColor(3, c); },
     {clNone, clNone, clNone, clNone, 0x4C9FFD, 0x4C9FFD, 0x4C9FFD, 0xE9DAD5, kKeep}},
    {[](S& s, TColor c) { s.RootItem()->SetHoverColor(0, c); },
     {0xCCF4FF, 0xCCF4FF, 0xCCF4FF, 0xEFD3C6, 0xEBFDFF, 0xEBFDFF, 0xEBFDFF, clWhite, 0xEFD3C6}},
    {[](S& s, TColor c) { s.RootItem()->SetHoverColor(1, c); },
     {0x9AD6FF, 0x9AD6FF, 0x9AD6FF, clNone, 0xABEBFF, 0xABEBFF, 0xABEBFF, 0xE7D9D3, clNone}},
    {[](S& s, TColor c) { s.RootItem()->SetHoverBorderColor(c); },
     {0x6F4B4B, 0x6F4B4B, 0x6F4B4B, 0xC66931, 0x99CEDB, 0x99CEDB, 0x99CEDB, 0xA79A95, 0xC66931}},
    {[](S& s, TColor c) { s.RootItem()->SetHoverTextColor(c); },
     {clWindowText, clWindowText, clWindowText, clWindowText, clWindowText, clWindowText, clWindowText,
      clWindowText, clWindowText}},
    {[](S& s, TColor c) { s.RootItem()->SetGradientDirection(VorMenus::TGradientDirection(c)); },
     {kHorizontal, kHorizontal, kHorizontal, kKeep, kVertical, kVertical, kHorizontal, kVertical, kKeep}},
    {[](S& s, TColor c) { s.RootItem()->SetHoverColor(2, c); },
     {clNone, clNone, clNone, clNone, 0x69D6FF, 0x69D6FF, 0x69D6FF, 0xE7D9D3, clNone}},
    {[](S& s, TColor c) { s.RootItem()->SetHoverColor(3, c); },
     {clNone, clNone, clNone, clNone, 0x96E4FF, 0x96E4FF, 0x96E4FF, 0xF9F1EF, clNone}},
    {[](S& s, TColor c) { s.RootItem()->SetSelectedTextColor(c); },
     {kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, clBlack}},
    {[](S& s, TColor c) { s.Separator()->SetColor(c); },
     {0xCB8C6A, 0x8F6D6E, 0x588060, 0x7A868A, 0xC5C5C5, 0xC5C5C5, 0xC5C5C5, 0xE0E0E0, 0xB8C2C5}},
    {[](S& s, TColor c) { s.Separator()->SetColorTo(c); },
     {clNone, clNone, clNone, clNone, clNone, clNone, clNone, clWhite, clNone}},
    {[](S& s, TColor c) { s.ButtonAppearance()->SetDownColor(c); },
     {0x4E91FE, 0x4E91FE, 0x4E91FE, 0xB59284, 0xCCCAC9, 0xCCCAC9, 0xCCCAC9, 0xCCCAC9, kKeep}},
    {[](S& s, TColor c) { s.ButtonAppearance()->SetDownColorTo(c); },
     {0x91D3FF, 0x91D3FF, 0x91D3FF, clNone, 0xEAE8E7, 0xEAE8E7, 0xEAE8E7, 0xEAE8E7, kKeep}},
    {[](S& s, TColor c) { s.ButtonAppearance()->SetHoverColor(c); },
     {0xCCF4FF, 0xCCF4FF, 0xCCF4FF, 0xEFD3C6, 0xE0DEDD, 0xE0DEDD, 0xE0DEDD, 0xE0DEDD, kKeep}},
    {[](S& s, TColor c) { s.ButtonAppearance()->SetHoverColorTo(c); },
     {0x91D0FF, 0x91D0FF, 0x91D0FF, clNone, 0xF4F2F1, 0xF4F2F1, 0xF4F2F1, 0xF4F2F1, kKeep}},
    {[](S& s, TColor c) { s.ButtonAppearance()->SetDownBorderColor(c); },
     {clNavy, clNavy, clNavy, 0xC66931, 0xB5AFA8, 0xB5AFA8, 0xB5AFA8, 0xB5AFA8, kKeep}},
    {[](S& s, TColor c) { s.ButtonAppearance()->SetHoverBorderColor(c); },
     {clNavy, clNavy, clNavy, 0xC66931, 0xB5AFA8, 0xB5AFA8, 0xB5AFA8, 0xB5AFA8, kKeep}},
};

// The column of a style in kPresets; -1 for osCustom.
int ColumnOf(TProlooksStyle style) {
  // Columns follow the order given in TPresetRow's comment; osCustom and any other style fall to
  // -1.
  switch (style) {
    case osProlooks03Biru: return 0;
    case osProlooks03Perak: return 1;
    case osProlooks03Ijoan: return 2;
    case osProlooksXP: return 3;
    case osProlooks07Biru: return 4;
    case osProlooks07Hitam: return 5;
    case osProlooks07Perak: return 6;
    case osVista: return 7;
    case osWhidbey: return 8;
    default: return -1;
  }
}
}  // namespace

void TVorMenuProlooksStyler::SetStyle(TProlooksStyle value) {
  // Stored before the column check, so osCustom is recorded even though no colour changes.
  style_ = value;
  const int column = ColumnOf(value);
  // Custom style keeps every colour the styler already has, whether it came from an earlier preset
  // or was set directly.
  if (column < 0) return;
  // There is no comparison with the previous style_, so calling SetStyle again with the same style
  // writes the same colours once more.
  for (const TPresetRow& row : kPresets) {
    const TColor c = row.Values[column];
    // Example: osProlooksXP gives column 3, so the menu border gets clGray, while the radio colour
    // row, which holds kKeep in that column, is skipped.
    if (c != kKeep) row.Write(*this, c);
  }
}
