// The processing component: attachment, the pixel-format check and the undo and redo stacks.
#include "engine/processing/Processing.h"

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/viewbase/LayerLink.h"
#include "platform/graphics/GraphicsObjects.h"

namespace {

// Formats tried, in order, when the current one is not allowed (0 ends a row).
constexpr Byte FallbackFormats[10][7] = {
    {0, 0, 0, 0, 0, 0, 0},
    {ie8g, ie16g, ie32f, ie24RGB, 0, 0, 0},
    {ie24RGB, ieCMYK, ieRGB48, ieCIELab, 0, 0, 0},
    {ie16g, ie32f, ie24RGB, ieCMYK, ieRGB48, 0, 0},
    {ie32f, ie8g, ieRGB48, ie24RGB, ieCMYK, 0, 0},
    {ieCMYK, ieCIELab, ieRGB48, ie8p, ie16g, ie8g, 0},
    {ie16g, ie8g, ie24RGB, ieRGB48, ieCIELab, 0, 0},
    {ie24RGB, ieRGB48, ieCIELab, ie8g, 0, 0, 0},
    {ie24RGB, ieCMYK, ieCIELab, ie16g, 0, 0, 0},
    {ie24RGB, ieCMYK, ieRGB48, ie8g, 0, 0, 0},
};

}  // namespace

// The preview font is owned here; SetPreviewFont copies into it.
TMxOrvkCoreprosedur::TMxOrvkCoreprosedur(TComponent* Owner)
    : TViewBitmapClient(Owner), previewFont_(std::make_unique<TFont>()) {}

// Detaches from any view first, then frees every undo and redo snapshot.
TMxOrvkCoreprosedur::~TMxOrvkCoreprosedur() {
  DetachFromView();
  ClearUndo();
  ClearRedo();
}

void TMxOrvkCoreprosedur::SetPreviewFont(const TFont* Font) { previewFont_->Assign(Font); }

TColor TMxOrvkCoreprosedur::GetBackground() { return view_ ? view_->Background() : background_; }

void TMxOrvkCoreprosedur::SetBackground(TColor Color) {
  if (view_)
    view_->SetBackground(Color);
  else
    background_ = Color;
}

// ---- the pixel-format check ----

bool TMxOrvkCoreprosedur::CheckPixelFormat(TMXORVPixelFormats Allowed) {
  // Conversion goes in two stages. First the FallbackFormats row indexed by the current format is
  // tried left to right, and the first allowed entry wins. Then every format number from ieCIELab
  // down to 0 is tried. Conversion is in place, so on true the bitmap already has the new format.
  const TMXORVPixelFormat current = bitmap_->PixelFormat();
  // An empty set accepts anything, which is why PrepareBitmap({}) never converts.
  if (Allowed.Empty() || Allowed.Contains(current)) return true;
  if (!autoConvertFormat_) return false;
  // Zero entries are padding and are skipped, so format number 0 can be reached only by the
  // descending scan.
  if (current <= ieCIELab)
    for (Byte f : FallbackFormats[current])
      if (f != 0 && Allowed.Contains(TMXORVPixelFormat(f))) {
        bitmap_->SetPixelFormat(TMXORVPixelFormat(f));
        return true;
      }
  for (Integer f = ieCIELab; f >= 0; --f)
    if (Allowed.Contains(TMXORVPixelFormat(f))) {
      bitmap_->SetPixelFormat(TMXORVPixelFormat(f));
      return true;
    }
  return false;
}

bool TMxOrvkCoreprosedur::PrepareBitmap(TMXORVPixelFormats Allowed) {
  if (!bitmap_) return false;
  // The owner of a wrapped platform bitmap may have changed its size or format.
  if (wrappedGraphic_) bitmap_->EncapsulateTBitmap(wrappedGraphic_, false);
  return CheckPixelFormat(Allowed);
}

// ---- undo and redo ----

bool TMxOrvkCoreprosedur::Push(TStack& Stack, TMXORVUndoSource Source) {
  // Only image snapshots are stored, and none of a picture under 2 pixels on either side. The
  // layer index becomes the undo tag (-1 without a layer link), and the layer pointer lets Restore
  // find where to write back.
  TEntry entry;
  entry.Source = Source;
  auto* view = dynamic_cast<IMxOrvkLayerLink*>(view_);
  if (Source == ieuImage) {
    if (bitmap_->Width() < 2 || bitmap_->Height() < 2) return false;
    entry.Image = std::make_unique<TMXORVBitmap>();
    // Undo copies live in a temporary file, not in memory.
    entry.Image->SetMemoryThreshold(0);
    entry.Image->Assign(bitmap_);
    entry.Image->SetUndoTag(view ? view->CurrentLayerIndex() : -1);
    if (view) entry.Layer = view->CurrentLayer();
  } else {
    // Selection snapshots and vector objects are not kept by any view of this engine.
    return false;
  }
  while (!Stack.empty() && Integer(Stack.size()) >= undoLimit_) Stack.erase(Stack.begin());
  // The trim leaves one slot under undoLimit_: with limit 3 and 3 entries the oldest goes and the
  // stack ends at 3 again. A negative limit empties it and keeps just the new entry.
  Stack.push_back(std::move(entry));
  return true;
}

bool TMxOrvkCoreprosedur::SaveUndoEntry(TMXORVUndoSource Source) {
  // A limit of 0 turns undo off: no entry and no OnSaveUndo.
  if (undoLimit_ == 0) return false;
  if (Source == ieuImage && !PrepareBitmap({})) return false;
  const bool added = Push(undo_, Source);
  // The event fires even when Push made no entry, as for selection and object sources; only the
  // return value tells the two apart.
  if (OnSaveUndo) OnSaveUndo(this, Source);
  return added;
}

void TMxOrvkCoreprosedur::SaveUndo(TMXORVUndoSource Source) { SaveUndoEntry(Source); }

void TMxOrvkCoreprosedur::SaveRedo(TMXORVUndoSource Source) {
  // Same limit and trimming as undo, but no event.
  if (undoLimit_ == 0) return;
  if (Source == ieuImage && !PrepareBitmap({})) return;
  Push(redo_, Source);
}

void TMxOrvkCoreprosedur::SaveUndoCaptioned(const std::string& Caption, TMXORVUndoSource Source) {
  if (!PrepareBitmap({}) || bitmap_->Width() < 2 || bitmap_->Height() < 2) return;
  // The caption is attached only when this call pushed, so an older entry is never relabelled.
  if (SaveUndoEntry(Source)) undo_.back().Caption = Caption;
}

const TMxOrvkCoreprosedur::TEntry* TMxOrvkCoreprosedur::EntryAt(const TStack& Stack, Integer Depth) {
  // Depth counts back from the newest: with three entries Depth 0 is index 2 and Depth 2 is index
  // 0.
  if (Depth < 0 || Depth >= Integer(Stack.size())) return nullptr;
  return &Stack[Stack.size() - 1 - std::size_t(Depth)];
}

void TMxOrvkCoreprosedur::Restore(TStack& Stack, Integer Depth) {
  // The entry is copied back and stays on its stack; nothing moves between undo and redo here, and
  // a redo entry exists only when SaveRedo made one.
  if (!PrepareBitmap({})) return;
  const TEntry* entry = EntryAt(Stack, Depth);
  if (!entry || entry->Source != ieuImage) return;
  TMXORVBitmap* target = bitmap_;
  auto* view = dynamic_cast<IMxOrvkLayerLink*>(view_);
  // With a layer link the image goes back into its own layer, found by pointer among the view's
  // layers, which need not be the current one.
  if (view && entry->Layer) {
    target = nullptr;
    for (Integer i = 0; i < view->LayerCount(); ++i)
      if (view->GetLayer(i) == entry->Layer) target = view->GetLayer(i)->Bitmap();
    if (!target) {
      // The layer the entry came from is gone: the entry belongs to nothing any more.
      Stack.erase(Stack.end() - 1 - Depth);
      return;
    }
  }
  target->Assign(entry->Image.get());
  RefreshTarget();
}

void TMxOrvkCoreprosedur::UndoAt(Integer Depth) { Restore(undo_, Depth); }
void TMxOrvkCoreprosedur::RedoAt(Integer Depth) { Restore(redo_, Depth); }

void TMxOrvkCoreprosedur::DropLastUndo() {
  if (!undo_.empty()) undo_.pop_back();
}
void TMxOrvkCoreprosedur::DropLastRedo() {
  if (!redo_.empty()) redo_.pop_back();
}
void TMxOrvkCoreprosedur::ClearUndo() {
  while (!undo_.empty()) undo_.erase(undo_.begin());
}
void TMxOrvkCoreprosedur::ClearRedo() {
  while (!redo_.empty()) redo_.erase(redo_.begin());
}

std::string TMxOrvkCoreprosedur::UndoCaption(Integer Depth) const {
  const TEntry* e = EntryAt(undo_, Depth);
  return e ? e->Caption : std::string();
}
std::string TMxOrvkCoreprosedur::RedoCaption(Integer Depth) const {
  const TEntry* e = EntryAt(redo_, Depth);
  return e ? e->Caption : std::string();
}
TMXORVUndoSource TMxOrvkCoreprosedur::UndoSource(Integer Depth) const {
  const TEntry* e = EntryAt(undo_, Depth);
  return e ? e->Source : ieuUnknown;
}
TMXORVUndoSource TMxOrvkCoreprosedur::RedoSource(Integer Depth) const {
  const TEntry* e = EntryAt(redo_, Depth);
  return e ? e->Source : ieuUnknown;
}
