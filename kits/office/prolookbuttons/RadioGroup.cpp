/*
 * A radio group that builds one TAdvGroupButton per line of Items and lays them out in columns.
 * Each button registers itself in buttons_ when made and removes itself when destroyed. Each
 * button's OnClick is routed to ButtonClick, which takes the clicked button's index as ItemIndex,
 * then raises Changed and Click. UpdateButtons rebuilds the buttons after an items change or
 * Loaded, holding updating_ so that re-checking the current item raises nothing. ArrangeButtons,
 * run on size, font, window creation and look changes, copies the group's look to every button and
 * places them.
 */
#include "kits/office/prolookbuttons/RadioGroup.h"

#include <algorithm>

#include "platform/controls/Application.h"
#include "platform/controls/WinApi.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/ScopedFlag.h"

// --- Item button --------------------------------------------------------------

TAdvGroupButton::TAdvGroupButton(TCustomMxVorProlookRadioGroup* group)
    : TMxVorProlookRadioButton(group), group_(group) {
  SetCaption("TAdvGroupButton");
  // The button enters the list before SetParent, so the group already counts it when it is
  // parented.
  group_->buttons_.push_back(this);
  // Hidden until ArrangeButtons places it and shows it.
  SetVisible(false);
  SetEnabled(group_->Enabled());
  SetParentShowHint(false);
  // The lambda holds the group pointer, so every check of this button lands in ButtonClick.
  OnClick = [group](TObject* sender) { group->ButtonClick(sender); };
  SetParent(group_);
}

TAdvGroupButton::~TAdvGroupButton() {
  auto& list = group_->buttons_;
  // Removing itself here is what lets SetButtonCount's shrinking loop end.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// The window system's button notifications never arrive here; a click that
// came as one would go on only while the group may be modified.
void TAdvGroupButton::Dispatch(TMessage& message) {
  if (message.Msg != CN_COMMAND) {
    TMxVorProlookRadioButton::Dispatch(message);
    return;
  }
  // A nested CN_COMMAND arriving while one is being handled is dropped.
  if (inCommand_) return;
  TScopedFlag busy(inCommand_);
  const auto code = HIWORD(message.WParam);
  if ((code == BN_CLICKED || code == BN_DOUBLECLICKED) && group_->CanModify()) {
    try {
      DefaultHandler(message);
    } catch (const Exception& e) {
      // An exception from the default handling is reported to the application instead of leaving
      // Dispatch.
      Application->HandleException(this, e);
    }
  }
}

void TAdvGroupButton::KeyPress(char& key) {
  TMxVorProlookRadioButton::KeyPress(key);
  group_->KeyPress(key);
  // Backspace (8) and Space are cleared after the group has seen them, so the button takes no
  // further action on them.
  if ((key == 8 || key == ' ') && !group_->CanModify()) key = 0;
}

void TAdvGroupButton::KeyDown(std::uint16_t& key, TShiftState shift) {
  TMxVorProlookRadioButton::KeyDown(key, shift);
  group_->KeyDown(key, shift);
}

// --- Group --------------------------------------------------------------------

TCustomMxVorProlookRadioGroup::TCustomMxVorProlookRadioGroup(TComponent* owner)
    : TMxVorGroupBox(owner), items_(std::make_unique<TStringList>()) {
  // The group's own key handling receives what the item buttons pass on to it.
  SetControlStyle({csSetCaption, csDoubleClicks});
  items_->OnChange = [this](TObject*) { ItemsChange(); };
}

TCustomMxVorProlookRadioGroup::~TCustomMxVorProlookRadioGroup() {
  // The buttons go first, while items_ and buttons_ still exist. The change handler is then
  // cleared, so no later change to the list reaches ItemsChange.
  SetButtonCount(0);
  items_->OnChange = nullptr;
}

// Growing makes buttons that add themselves to buttons_. Shrinking frees the last button, whose
// destructor erases it, so each pass shortens the list.
void TCustomMxVorProlookRadioGroup::SetButtonCount(int count) {
  while (ButtonCount() < count) new TAdvGroupButton(this);
  while (ButtonCount() > count) buttons_.back()->Free();
}

void TCustomMxVorProlookRadioGroup::SetItemIndex(int value) {
  // While reading, the raw index is stored unchecked, because the buttons do not exist yet.
  // UpdateButtons bounds it later.
  if (Reading()) {
    itemIndex_ = value;
    return;
  }
  // Example: with no items, clamp(5, -1, -1) gives -1.
  value = std::clamp(value, -1, ButtonCount() - 1);
  if (value == itemIndex_) return;
  // The old item is unchecked explicitly, because setting -1 checks nothing that would uncheck it.
  if (itemIndex_ >= 0 && itemIndex_ < ButtonCount()) buttons_[std::size_t(itemIndex_)]->SetChecked(false);
  itemIndex_ = value;
  // itemIndex_ is already the new value, so the OnClick that the check raises gives ButtonClick
  // the same index.
  if (value >= 0) buttons_[std::size_t(value)]->SetChecked(true);
}

void TCustomMxVorProlookRadioGroup::SetColumns(int value) {
  // Example: 0 becomes 1 and 20 becomes 16.
  value = std::clamp(value, 1, 16);
  if (columns_ == value) return;
  columns_ = value;
  ArrangeButtons();
  Invalidate();
}

template <class T>
void TCustomMxVorProlookRadioGroup::StoreAndArrange(T& field, T value) {
  // Unlike the button's setters, this one stores and lays out even when the value has not changed.
  field = value;
  ArrangeButtons();
}

void TCustomMxVorProlookRadioGroup::SetAlignment(TAlignment value) { StoreAndArrange(alignment_, value); }
void TCustomMxVorProlookRadioGroup::SetButtonVertAlign(TTextLayout value) {
  StoreAndArrange(buttonVertAlign_, value);
}
void TCustomMxVorProlookRadioGroup::SetEllipsis(bool value) { StoreAndArrange(ellipsis_, value); }
void TCustomMxVorProlookRadioGroup::SetShadowColor(TColor value) { StoreAndArrange(shadowColor_, value); }
void TCustomMxVorProlookRadioGroup::SetShadowOffset(int value) { StoreAndArrange(shadowOffset_, value); }

void TCustomMxVorProlookRadioGroup::SetImages(TCustomImageList* value) {
  TMxVorGroupBox::SetImages(value);
  ArrangeButtons();
}

void TCustomMxVorProlookRadioGroup::SetMxVorPictureContainer(TMxVorPictureContainer* value) {
  if (pictureContainer_) pictureContainer_->RemoveFreeNotification(this);
  pictureContainer_ = value;
  if (pictureContainer_) pictureContainer_->FreeNotification(this);
  ArrangeButtons();
}

void TCustomMxVorProlookRadioGroup::Notification(TComponent* component, TOperation operation) {
  TMxVorGroupBox::Notification(component, operation);
  if (operation == opRemove && component == pictureContainer_) {
    pictureContainer_ = nullptr;
    for (TAdvGroupButton* b : buttons_) b->SetMxVorPictureContainer(nullptr);
  }
}

void TCustomMxVorProlookRadioGroup::ButtonClick(TObject* sender) {
  // This covers the silent re-check in UpdateButtons.
  if (updating_) return;
  const auto it = std::find(buttons_.begin(), buttons_.end(), sender);
  // A sender that is not among the buttons gives -1.
  itemIndex_ = it == buttons_.end() ? -1 : int(it - buttons_.begin());
  Changed();
  Click();
}

void TCustomMxVorProlookRadioGroup::ItemsChange() {
  if (Reading()) return;
  // Example: ItemIndex 2 with the list cleared becomes -1; with 2 items left it becomes 1.
  if (itemIndex_ >= items_->Count()) itemIndex_ = items_->Count() - 1;
  UpdateButtons();
}

void TCustomMxVorProlookRadioGroup::UpdateButtons() {
  SetButtonCount(items_->Count());
  for (int i = 0; i < ButtonCount(); ++i) buttons_[std::size_t(i)]->SetCaption(items_->Strings(i));
  // An index stored while reading may lie past the items.
  itemIndex_ = std::min(itemIndex_, ButtonCount() - 1);
  if (itemIndex_ >= 0) {
    TScopedFlag updating(updating_);
    buttons_[std::size_t(itemIndex_)]->SetChecked(true);
  }
  ArrangeButtons();
  Invalidate();
}

void TCustomMxVorProlookRadioGroup::ArrangeButtons() {
  // Nothing is placed before there is a window, while loading or reading, or when there are no
  // buttons; CreateWnd and Loaded run the layout later.
  if (ComponentState().Contains(csLoading) || !HandleAllocated() || buttons_.empty() || Reading()) return;
  TCanvas screen;
  const HFONT previous = SelectObject(&screen, Font()->Handle());
  TEXTMETRIC tm;
  GetTextMetrics(&screen, tm);
  SelectObject(&screen, previous);

  const int count = ButtonCount();
  // Example: 5 items in 2 columns give 3 rows, so items 0 to 2 fill the first column.
  const int rows = (count + columns_ - 1) / columns_;
  // Example: Width 210 with 2 columns gives 100.
  const int buttonWidth = std::max(0, (Width() - 10) / columns_);
  const int spare = Height() - tm.tmHeight - 5;
  const int buttonHeight = std::max(0, spare / rows);
  // Example: Height 100 and a text height of 13 give spare 82, rows 27 high, and top margin 0 + 14
  // = 14. An empty caption lowers the margin to 14 - 6 = 8.
  int topMargin = (spare % rows) / 2 + tm.tmHeight + 1;
  if (Caption().empty()) topMargin -= tm.tmHeight / 2;

  HDWP moves = BeginDeferWindowPos(count);
  struct TEnd {
    HDWP Moves;
    // The deferred moves are applied when the scope ends, even if a handler throws during the
    // loop.
    ~TEnd() { EndDeferWindowPos(Moves); }
  } end{moves};
  for (int i = 0; i < count; ++i) {
    TAdvGroupButton* b = buttons_[std::size_t(i)];
    b->SetBiDiMode(BiDiMode());
    b->SetAlignment(alignment_);
    b->SetButtonVertAlign(buttonVertAlign_);
    b->SetImages(Images());
    b->SetMxVorPictureContainer(pictureContainer_);
    b->SetEllipsis(ellipsis_);
    b->SetShadowOffset(shadowOffset_);
    b->SetShadowColor(shadowColor_);
    b->SetPaintParentBackgroundFlag(false);
    // The button's current Enabled is part of the AND, so a disabled button stays disabled until
    // CM_ENABLEDCHANGED resets every button.
    bool enabled = Enabled() && b->Enabled() && !readOnly_;
    if (OnIsEnabled) OnIsEnabled(this, i, enabled);
    b->SetEnabled(enabled);
    // Example: with 3 rows, item 3 is in column 1, row 0, at left 108 for a 100-pixel button
    // width.
    const int column = i / rows, row = i % rows;
    int left = column * buttonWidth + 8;
    if (b->UseRightToLeftAlignment()) left = ClientWidth() - left - buttonWidth;
    DeferWindowPos(moves, b->Handle(), 0, left, row * buttonHeight + topMargin, buttonWidth, buttonHeight,
                   SWP_NOACTIVATE | SWP_NOZORDER);
    b->SetVisible(true);
  }
}

void TCustomMxVorProlookRadioGroup::Loaded() {
  TMxVorGroupBox::Loaded();
  // The items read with the form take their buttons now.
  UpdateButtons();
}

// The window system sends a new window its size; here the layout runs when
// the window is made.
void TCustomMxVorProlookRadioGroup::CreateWnd() {
  TMxVorGroupBox::CreateWnd();
  ArrangeButtons();
}

void TCustomMxVorProlookRadioGroup::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_ENABLEDCHANGED:
      TMxVorGroupBox::Dispatch(message);
      // Every button takes the group's state directly, which undoes any disabling from earlier
      // layouts.
      for (TAdvGroupButton* b : buttons_) b->SetEnabled(Enabled());
      return;
    case CM_FONTCHANGED:
    case WM_SIZE:
      TMxVorGroupBox::Dispatch(message);
      // The text height and the size both feed the layout, so it runs after the base handler has
      // applied them.
      ArrangeButtons();
      return;
    default: TMxVorGroupBox::Dispatch(message);
  }
}
