// What the measuring and drawing of styled items share (internal to the engine).
#pragma once

#include <string>
#include <vector>

#include "platform/controls/ControlTypes.h"
#include "platform/graphics/Canvas.h"

class IStyledMenu;
class TCustomVorMenuStyler;
class TMenuItem;

namespace menu_engine {
// The caption split at every backslash-n; one part when there is none.
std::vector<std::string> SplitNotes(const std::string& caption);
// The parts of the caption as the menu shows them: note lines only while it shows notes.
std::vector<std::string> CaptionParts(IStyledMenu& menu, const std::string& caption);
// The item or a visible item before it in its level starts a new column.
bool InLaterColumn(const TMenuItem* item);
// The colour of a disabled item's text.
TColor DisabledTextColor(TOwnerDrawState state);
// Draws (or with DT_CALCRECT in format, measures into t) a caption or shortcut text.
void DrawItemCaption(IStyledMenu& menu, TCustomVorMenuStyler& styler, TMenuItem* item, TCanvas* canvas,
                     std::string text, unsigned format, TOwnerDrawState state, TRect& t);
// The item's side bar over s, the band left of a menu window's items.
void DrawSideBar(TCustomVorMenuStyler& styler, TCanvas* canvas, const TRect& s);
}  // namespace menu_engine
