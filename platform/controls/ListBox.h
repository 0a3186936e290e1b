// A list of strings with one selected item: drawn by the layer or by its
// owner (OnDrawItem, OnMeasureItem), scrolled with its vertical scroll bar,
// worked with the arrows, Page Up and Down, Home and End and the pointer.
// Changing the selection by mouse or keyboard clicks it (OnClick).
#pragma once

#include <functional>
#include <memory>

#include "platform/controls/CustomControl.h"
#include "platform/rtl/Lists.h"

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

using TDrawItemEvent = std::function<void(TWinControl* control, int index, TRect rect, TOwnerDrawState state)>;
using TMeasureItemEvent = std::function<void(TWinControl* control, int index, int& height)>;

class TCustomListBox : public TCustomControl {
 public:
  explicit TCustomListBox(TComponent* owner);
  ~TCustomListBox() override;

  TStringList* Items() const { return items_.get(); }
  void SetItems(const TStringList* items);
  int Count() const { return items_->Count(); }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int value);
  int TopIndex() const { return topIndex_; }
  void SetTopIndex(int value);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int value);
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle value);
  bool Sorted() const { return items_->Sorted(); }
  void SetSorted(bool value) { items_->SetSorted(value); }
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle value);
  void Clear() { items_->Clear(); }
  // The item at a client point: -1 past the last item when existing, else the index it would have.
  int ItemAtPos(TPoint pos, bool existing) const;
  TRect ItemRect(int index) const;
  // Items that fit in the client area.
  int VisibleCount() const;

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  void Dispatch(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
  virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);
  void KeyDown(std::uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // The selection moved by the user (mouse or keys).
  virtual void SelectByUser(int index);
  void ItemsChanged();
  void UpdateScrollBar();
  void MakeVisible(int index);

 private:
  std::unique_ptr<TStringList> items_;
  int itemIndex_ = -1;
  int topIndex_ = 0;
  int itemHeight_ = 16;
  TListBoxStyle style_ = lbStandard;
  TBorderStyle borderStyle_ = bsSingle;
  bool tracking_ = false;
};

class TListBox : public TCustomListBox {
 public:
  using TCustomListBox::TCustomListBox;
};
