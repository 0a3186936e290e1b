// The processing component: works in place on one engine bitmap (an attached view's current
// image, a caller's bitmap or an empty one of its own), saves captioned undo entries before an
// operation, refreshes the view after it and reports the end of the work.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/MessageTable.h"
#include "engine/base/NumericHelpers.h"
#include "engine/base/ProgressEvent.h"
#include "engine/bitmap/PixelFormat.h"
#include "engine/bitmap/ResampleFilter.h"
#include "engine/processing/UndoSource.h"
#include "engine/viewbase/ViewBitmapClient.h"
#include "platform/controls/Components.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

class TBitmap;
class TFont;
class TMXORVBitmap;
class TMXORVLayer;
class TMXORVMask;

// The area an operation works on: the working bitmap itself, or a copy of the selection's
// bounding box that EndOperation copies back through the selection mask.
struct TMXORVProcessArea {
  Integer X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // X2 and Y2 exclusive
  TMXORVBitmap* Work = nullptr;
  std::unique_ptr<TMXORVBitmap> Copy;
  TMXORVMask* Mask = nullptr;
};

// Options of a processing preview dialog, which this system does not have: stored only.
enum TPRMxOrvkpralihatParam : Byte { prppDefaultLockPreview };
using TPRMxOrvkpralihatParams = TSet<TPRMxOrvkpralihatParam, 8>;

class TMxOrvkCoreprosedur : public TViewBitmapClient {
 public:
  explicit TMxOrvkCoreprosedur(TComponent* Owner);
  ~TMxOrvkCoreprosedur() override;

  // ---- properties ----
  bool AutoUndo() const { return autoUndo_; }
  void SetAutoUndo(bool Value) { autoUndo_ = Value; }
  bool AutoConvertFormat() const { return autoConvertFormat_; }
  void SetAutoConvertFormat(bool Value) { autoConvertFormat_ = Value; }
  Integer UndoLimit() const { return undoLimit_; }
  // Only stores; the next push trims the stacks.
  void SetUndoLimit(Integer Value) { undoLimit_ = Value; }
  // The attached view's colour when one is attached, else the component's own.
  TColor GetBackground();
  void SetBackground(TColor Color);
  TMsgLanguage MsgLanguage() const { return msgLanguage_; }
  void SetMsgLanguage(TMsgLanguage Value) { msgLanguage_ = Value; }
  // The preview dialog's settings and font, stored for callers (there is no such dialog here).
  TPRMxOrvkpralihatParams MxOrvkpralihatParams() const { return previewParams_; }
  void SetMxOrvkpralihatParams(TPRMxOrvkpralihatParams Value) { previewParams_ = Value; }
  // Owned; the setter copies the given font.
  TFont* PreviewFont() const { return previewFont_.get(); }
  void SetPreviewFont(const TFont* Font);

  // ---- events ----
  TMXORVProgressEvent OnProgress;
  TNotifyEvent OnFinishWork;
  TMXORVSaveUndoEvent OnSaveUndo;
  // OnProgress(100), then OnFinishWork.
  virtual void DoFinishWork();

  // ---- undo and redo ----
  virtual void SaveUndo(TMXORVUndoSource Source);
  virtual void SaveRedo(TMXORVUndoSource Source);
  void SaveUndoCaptioned(const std::string& Caption, TMXORVUndoSource Source);
  // Restores the entry Depth steps back from the newest; the entry stays on its stack.
  virtual void Undo() { UndoAt(0); }
  virtual void UndoAt(Integer Depth);
  virtual void Redo() { RedoAt(0); }
  virtual void RedoAt(Integer Depth);
  void DropLastUndo();
  virtual void DropLastRedo();
  void ClearUndo();
  void ClearRedo();
  Integer UndoCount() const { return Integer(undo_.size()); }
  Integer RedoCount() const { return Integer(redo_.size()); }
  // Caption and source of the entry Depth steps back from the newest ("" and ieuUnknown outside).
  std::string UndoCaption(Integer Depth) const;
  std::string RedoCaption(Integer Depth) const;
  TMXORVUndoSource UndoSource(Integer Depth) const;
  TMXORVUndoSource RedoSource(Integer Depth) const;

  // ---- the operation frame ----
  // True when an operation may run: a working bitmap exists and its format is allowed (the
  // empty set allows any) or could be converted to an allowed one.
  bool PrepareBitmap(TMXORVPixelFormats Allowed);
  bool CheckPixelFormat(TMXORVPixelFormats Allowed);
  // Saves the undo entry (AutoUndo), prepares the bitmap and sets up the area: the selection's
  // bounding box copied out when the view has a selection, else the whole bitmap.
  bool BeginOperation(TMXORVPixelFormats Allowed, const std::string& Caption, TMXORVProcessArea& Area);
  void EndOperation(TMXORVProcessArea& Area);
  // The whole bitmap, or the view's selection box (true when a selection was reported).
  virtual bool GetProcessArea(Integer& X1, Integer& Y1, Integer& X2, Integer& Y2, TMXORVMask*& Mask);
  // Shows the result: the attached view updates and reports an image change.
  void RefreshTarget();

  // ---- operations ----
  void Clear();
  // Alignments 0 left or top, 1 centre, 2 right or bottom; new pixels are Background, opaque.
  void ImageResize(Integer NewWidth, Integer NewHeight, Integer HorizontalAlign = 0, Integer VerticalAlign = 0);
  void Fill(TRGB Color);
  void ConvertToGray();
  // Background -1 is the component's Background; methods: 0 shears, 1 bilinear, 2 bicubic.
  void Rotate(double Angle, bool Antialias = true, Byte AntialiasMethod = 0, TColor Background = TColor(-1));
  // Resizes the working bitmap (its alpha channel with it) in place, or into Target leaving the
  // working bitmap as it is (but for fully transparent pixels made grey, see ResampleBitmap).
  // A side of -1 keeps the aspect ratio from the other, 0 keeps the side; nothing happens, not
  // even the finish report, without a picture or when both sides are negative. Filters other
  // than rfNone resample ie1g, ie24RGB and ie8g; other formats go by nearest neighbour.
  void Resample(Integer NewWidth, Integer NewHeight, TResampleFilter Filter);
  void ResampleTo(TMXORVBitmap& Target, Integer NewWidth, Integer NewHeight, TResampleFilter Filter);
  // Below 3 colours black and white (threshold at the average colour, or ordered dither), 3 to
  // 1024 colours by the quantizer, more leave the pixels alone.
  void ConvertTo(Integer ColorCount, bool UseThreshold);
  // As ConvertTo, filling the caller's palette of PaletteLength entries; 0 colours does nothing.
  void ConvertToPalette(Integer ColorCount, TRGB* Palette, Integer PaletteLength, bool UseThreshold);

 private:
  struct TEntry {
    TMXORVUndoSource Source = ieuUnknown;
    std::string Caption;
    std::unique_ptr<TMXORVBitmap> Image;
    std::unique_ptr<TMemoryStream> Stream;
    const TMXORVLayer* Layer = nullptr;  // the view layer the image came from, compared only
  };
  using TStack = std::vector<TEntry>;

  // Adds an entry for Source to Stack; false when none was made.
  bool Push(TStack& Stack, TMXORVUndoSource Source);
  // SaveUndo, telling whether an entry was made.
  bool SaveUndoEntry(TMXORVUndoSource Source);
  void Restore(TStack& Stack, Integer Depth);
  static const TEntry* EntryAt(const TStack& Stack, Integer Depth);
  // Row progress of the area operations, after each row.
  void RowProgress(Integer Row, Integer Y1, Integer Last);
  void ConvertFrame(Integer ColorCount, TRGB* Palette, Integer PaletteLength, bool UseThreshold,
                    const std::string& Caption);

  TColor background_ = 0;
  bool autoUndo_ = true;
  bool autoConvertFormat_ = true;
  Integer undoLimit_ = 1;
  TMsgLanguage msgLanguage_ = msSystem;
  TPRMxOrvkpralihatParams previewParams_;
  std::unique_ptr<TFont> previewFont_;
  TStack undo_;
  TStack redo_;
};
