// The image view control: shows the bitmap of its current layer, with the layers above it,
// over a styled background, zoomed and scrolled, through a back buffer that is rendered only
// when something changed and copied to the window at every paint.
//
// Coordinates: bitmap pixels (columns and rows of the image), displayed pixels (the image at
// the current zoom; column c covers displayed x from c x zoom / 100) and client pixels
// (client x = displayed x - origin x + centring offset x).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/ProgressEvent.h"
#include "engine/bitmap/Layer.h"
#include "engine/bitmap/Mask.h"
#include "engine/bitmap/ResampleFilter.h"
#include "engine/processing/UndoSource.h"
#include "engine/transitions/TransitionEffects.h"
#include "engine/view/SelectionList.h"
#include "engine/view/ViewSupport.h"
#include "engine/view/ViewTypes.h"
#include "engine/viewbase/BaseView.h"
#include "engine/viewbase/LayerLink.h"
#include "engine/viewbase/ViewLink.h"
#include "platform/rtl/Streams.h"

class TMXORVBitmap;
class TMxOrvkCoreMK;
class TMxOrvkCoreprosedur;
class TPicture;
class TTimer;
struct TZoomTables;
struct TLayersFileContents;

class TMxOrvkCoretampilvcl : public TMxOrvkviewvcl, public IMxOrvkLayerLink {
 public:
  explicit TMxOrvkCoretampilvcl(TComponent* Owner);
  ~TMxOrvkCoretampilvcl() override;

  // ---- image and refresh ----
  TMXORVBitmap* GetEngineBitmap() override;
  // The platform bitmap holding the image while LegacyBitmap is on, else null.
  TBitmap* GetTBitmap() override;
  TMXORVBitmap* GetAlphaBitmap() override;
  bool HasAlpha() override;
  void DiscardAlpha(bool Merge) override;
  void LockRefresh() override { ++lockCount_; }
  Integer UnlockRefresh() override;
  Integer UnlockRefreshQuiet() override;
  Integer RefreshLockCount() const { return lockCount_; }
  void SuspendUpdate() { ++suspendCount_; }
  void ResumeUpdate();
  void SetBackground(TColor Color) override;
  void DoImageChange() override;
  // Fills the current image with Background, drops its alpha channel, Update.
  void FillWithBackground();
  // A 1 x 1 image in the background colour.
  void ClearImage();
  // At most 1 x 1.
  virtual bool IsEmpty();
  virtual bool HasParentWindow();
  // The client size when the view has a parent, else 50.
  virtual Integer ViewWidth();
  virtual Integer ViewHeight();
  Integer ImageWidth() const { return imageWidth_; }
  Integer ImageHeight() const { return imageHeight_; }
  TMXORVMask& SelectionMask() override { return *mask_; }
  bool SelectionExists() const override { return selectionExists_; }
  // Replaces the layers with those of a layers file read from the stream's position (see
  // engine/io/LayersFile.h). False, with nothing changed, for another signature; false for a
  // version of 0 or less, after the IO component's size and the layout were refreshed. A
  // damaged file raises EReadError before any layer changes. Images in other formats load
  // through the IO component; one that fails sets its Aborting and leaves that layer as it
  // was added.
  bool LoadLayersStream(TStream& Stream) override;
  // The file opened for reading with writes by others denied.
  bool LoadLayersFile(const std::string& FileName);
  void Assign(const TPersistent* Source) override;

  // ---- layout and painting ----
  // Lays the view out anew (automatic zoom, mask and alpha sizes, origin, scroll bars) and
  // asks for a repaint; nothing while suspended, loading or destroying.
  void Update() override;
  void Paint() override;
  // Renders the back buffer when dirty and copies the rectangle of it to the window.
  void PresentBackBuffer(const TRect& R);
  // Stops a running transition, then Update.
  void CancelTransitionAndUpdate();
  // Marks the back buffer dirty and invalidates the client rectangle.
  void InvalidateClientRect(const TRect& R);
  TBitmap* BackBufferTBitmap();
  void DrawVersionText();
  // The present path for the screen: 0 BitBlt, 1 halftone StretchBlt, 2 DrawDib.
  static Integer ChoosePresentPath(Integer ScreenBitsPerPixel, bool RemoteSession);

  // ---- zoom, fit and scrolling ----
  double Zoom() const { return zoomX_; }
  double ZoomX() const { return zoomX_; }
  double ZoomY() const { return zoomY_; }
  void SetZoomPercent(double Zoom);
  void SetZoomPercentX(double Zoom);
  void SetZoomPercentY(double Zoom);
  virtual void ApplyZoomKeepCentre(double Zoom);
  virtual void ApplyZoomXKeepCentre(double Zoom);
  virtual void ApplyZoomYKeepCentre(double Zoom);
  void ZoomAtPoint(Integer X, Integer Y, bool CentrePixel, double Zoom);
  void FitToClient();
  void GetFitMargins(bool UseBorderX, bool UseBorderY, Integer& MarginX, Integer& MarginY);
  void GetFitZooms(double& FitX, double& FitY);
  double GetFitZoom();
  double ComputeAutoZoom(Integer A, Integer B, Integer C, Integer D, bool Shrink, bool Stretch);
  Integer ViewX() const { return viewX_; }
  Integer ViewY() const { return viewY_; }
  void SetViewOrigin(Integer X, Integer Y);
  void SetViewOriginX(Integer X);
  void SetViewOriginY(Integer Y);
  void GetMaxViewOrigin(Integer& MaxX, Integer& MaxY);
  bool CanScroll();
  // Code 0 to Position, 1 to the end, 3 line forward, 4 line back, 5 page forward, 6 page
  // back, any other to 0.
  void ScrollVertically(Integer Code, Integer Position);
  void ScrollHorizontally(Integer Code, Integer Position);
  // Delta above 0 is the wheel turned away from the user.
  void HandleWheel(Integer Delta, Integer X, Integer Y, bool Ctrl);
  void HideHorzScrollBar();
  void HideVertScrollBar();
  bool HorzScrollBarShown() const { return hShown_; }
  bool VertScrollBarShown() const { return vShown_; }
  TMXORVScrollBarParams& VScrollParams() { return *vParams_; }
  TMXORVScrollBarParams& HScrollParams() { return *hParams_; }
  TMXORVMouseWheelParams& MouseWheelParams() { return *wheelParams_; }
  virtual void DoViewChange(Integer Change);

  // ---- coordinate maps and display geometry ----
  Integer ClientToBitmapX(Integer X);
  Integer ClientToBitmapY(Integer Y);
  Integer BitmapToClientX(Integer Column);
  Integer BitmapToClientY(Integer Row);
  virtual void ComputeDisplayExtent();
  virtual void ComputeViewRanges();
  virtual void BuildZoomLookupTables();
  Integer MapColumnThroughZoom(Integer Column);
  Integer MapRowThroughZoom(Integer Row);
  Integer OffsetX() const { return offX_; }
  Integer OffsetY() const { return offY_; }
  Integer DisplayedWidth() const { return dispW_; }
  Integer DisplayedHeight() const { return dispH_; }
  Integer ExtentWidth() const { return extentW_; }
  Integer ExtentHeight() const { return extentH_; }
  Integer FirstVisibleColumn() const { return firstCol_; }
  Integer FirstVisibleRow() const { return firstRow_; }
  Integer VisibleColumns() const { return colCount_; }
  Integer VisibleRows() const { return rowCount_; }
  // Shows the rectangle of the image fitted to the view's aspect.
  void ShowBitmapRect(TRect R);
  TRect FitBitmapRectToView(TRect R);

  // ---- transitions ----
  // Renders the view as it looks now into the player's start picture (sized to the view).
  void CaptureTransitionStart();
  // Renders the new look into the end picture and plays Effect for DurationMs (at least 1).
  void PlayTransition(TransitionEffectCode Effect, Integer DurationMs);
  // The player; callers set the pan-and-zoom rectangles on it before playing code 164.
  TMXORVTransitionEffects& TransitionPlayer() { return *transition_; }
  TRect GetPanZoomEndRect();
  TNotifyEvent GetOnTransitionStop() const;
  void SetOnTransitionStop(TNotifyEvent Handler);
  TMXORVTransitionStepEvent GetOnTransitionStep() const;
  void SetOnTransitionStep(TMXORVTransitionStepEvent Handler);

  // ---- layers ----
  Integer LayerCount() const override { return Integer(layers_.size()); }
  // Raises EListError for an index out of range.
  TMXORVLayer* GetLayer(Integer Index) const override;
  TMXORVLayer* CurrentLayer() const override { return layers_[std::size_t(currentLayer_)].get(); }
  Integer CurrentLayerIndex() const override { return currentLayer_; }
  virtual void SelectLayer(Integer Index);
  Integer AddLayer() override;
  void RemoveLayer(Integer Index);
  void ClearLayers() override;
  void SyncLayerSizes();
  Integer LayerAt(Integer X, Integer Y);
  void GetLayerGripRects(Integer Index, TRect (&Grips)[8]);
  Integer LayerGripAt(Integer X, Integer Y);
  // The current layer shows a caller's bitmap, which the caller keeps owning; null gives the
  // layer a new empty bitmap of its own.
  void SetExternalBitmap(TMXORVBitmap* Bitmap);
  virtual void DoLayerNotify(Integer Layer, TMXORVLayerEvent Event);

  // ---- compositor ----
  // Draws background, visible layers and overlays into an ie24RGB Target (rows of TargetRows
  // when given; ClipRect inclusive, or the whole target).
  virtual void RenderLayers(TMXORVBitmap& Target, TRenderRowTable* TargetRows, const TRect* ClipRect,
                            bool PaintBackground, bool DrawOverlays);
  // Sizes Target to the union of the layers and renders them all at 100 % over the background;
  // the zoom and scroll position are put back and the view repainted. For the view's own
  // thread: it changes the view's state while it runs.
  void FlattenLayersTo(TMXORVBitmap& Target);
  void PaintBackgroundTo(TCanvas* Canvas) override;
  void DrawLayerBox(TBitmap& Bitmap, Integer Layer);
  void DrawLayerGrips(TBitmap& Bitmap, Integer Layer);
  void DrawLayerMarkOuter(TBitmap& Bitmap, Integer Layer);

  // ---- mouse interaction ----
  // Keeps one selection mode: the first new item decides what stays with it.
  void SetMouseInteract(TMXORVMouseInteract Value);
  bool SquareLock() const { return squareLock_; }
  void SetSquareLock(bool Value) { squareLock_ = Value; }
  // Scrolls while the cursor lies outside the displayed image; true when it scrolled.
  bool AutoScrollAtEdges();
  void OffsetSelectionAnchors(Integer Dx, Integer Dy);

  // ---- selection ----
  // Corners in SelectionBase coordinates; X1 = X2 or Y1 = Y2 selects nothing.
  void SetSelectionRect(Integer X1, Integer Y1, Integer X2, Integer Y2, bool Add);
  void AddSelectionPoint(Integer X, Integer Y);
  void EndPolygonSelection(bool Add);
  void ClearSelection();
  // While a gesture runs, the point list's box (right and bottom exclusive); else the mask's box.
  Integer SelectionLeft();
  Integer SelectionTop();
  Integer SelectionRight();
  Integer SelectionBottom();
  const TPoint* SelectionPoints() const { return selection_.Points(); }
  Integer SelectionPointCount() const { return selection_.Count(); }
  const TMXORVPointList& SelectionList() const { return selection_; }
  void MagicWandSelect(Integer X, Integer Y, bool Add);
  void MoveSelection(Integer Dx, Integer Dy);
  void ZoomToSelection(bool OneZoom);
  virtual void RebuildSelectionMask();
  double SelectionAspectRatio() const { return aspectRatio_; }
  void SetSelectionAspectRatio(double Ratio);
  void SetSelectionFixedSize(Integer Width, Integer Height);
  void SetSelectionColor1(TColor Color);
  void SetSelectionColor2(TColor Color);
  bool AddWithShift() const { return addWithShift_; }
  void SetAddWithShift(bool Value) { addWithShift_ = Value; }
  bool MidpointGrips() const { return midGrips_; }
  void SetMidpointGrips(bool Value) { midGrips_ = Value; }
  // 0 outline, 1 flood fill, 2 colour range.
  void SetMagicWandMode(Integer Mode) { wandMode_ = Mode; }
  void SetMagicWandTolerance(Integer Tolerance) { wandTolerance_ = Tolerance; }
  Integer MarchingAntsCounter() const { return antsCounter_; }
  // The grip of the rectangle selection under client (X, Y): 1 to 4 corners, 5 to 8 edges, -1 none.
  Integer SelectionGripAt(Integer X, Integer Y);
  TTimer* SelectionTimer() const { return selectionTimer_.get(); }

  // ---- selection snapshots ----
  void SaveSelectionToStream(TStream& Stream);
  // Mode 0 keeps the mask's place, 1 pulls it back inside a smaller image, 2 moves it from the
  // layer it was saved on to the current one. A bad stream raises and changes nothing.
  bool LoadSelectionFromStream(TStream& Stream, Integer Mode);
  void PushSelectionSnapshot();
  bool PopSelectionSnapshot(bool Drop, Integer Mode);
  Integer SelectionSnapshotCount() const { return Integer(snapshots_.size()); }

  // ---- properties ----
  bool LegacyBitmap() const { return legacyBitmap_; }
  virtual void SetLegacyBitmap(bool Value);
  bool DoubleBuffer() const { return doubleBuffer_; }
  void SetDoubleBuffer(bool Value) { doubleBuffer_ = Value; }
  TResampleFilter ZoomFilter() const { return zoomFilter_; }
  void SetZoomFilter(TResampleFilter Filter);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  virtual void SetScrollBars(TScrollStyle Style);
  TMXORVSelectionOptions SelectionOptions() const { return selectionOptions_; }
  void SetSelectionOptions(TMXORVSelectionOptions Options);
  bool Center() const { return center_; }
  void SetCenter(bool Value);
  TMXORVMouseInteract MouseInteract() const { return mouseInteract_; }
  bool AutoFit() const { return autoFit_; }
  void SetAutoFit(bool Value) { autoFit_ = Value; }
  bool AutoShrink() const { return autoShrink_; }
  void SetAutoShrink(bool Value) { autoShrink_ = Value; }
  bool AutoStretch() const { return autoStretch_; }
  void SetAutoStretch(bool Value) { autoStretch_ = Value; }
  TMXORVSelectionBase SelectionBase() const { return selectionBase_; }
  void SetSelectionBase(TMXORVSelectionBase Value) { selectionBase_ = Value; }
  TMXORVBackgroundStyle BackgroundStyle() const { return backgroundStyle_; }
  void SetBackgroundStyle(TMXORVBackgroundStyle Style);
  bool DelayZoomFilter() const { return delayZoomFilter_; }
  void SetDelayZoomFilter(bool Value) { delayZoomFilter_ = Value; }
  Integer ZoomFilterCountdown() const { return zoomFilterCountdown_; }
  bool EnableAlphaChannel() const { return enableAlpha_; }
  void SetEnableAlphaChannel(bool Value);
  bool DrawVersion() const { return drawVersion_; }
  void SetDrawVersion(bool Value);
  TPicture* WallPaper() const { return wallPaper_.get(); }
  void SetWallPaper(const TPicture* Picture);
  TMXORVWallPaperStyle WallPaperStyle() const { return wallPaperStyle_; }
  void SetWallPaperStyle(TMXORVWallPaperStyle Style);
  bool FlatScrollBars() const { return flatScrollBars_; }
  void SetFlatScrollBars(bool Value);
  std::string GetOrvantaVersion() const { return "Orvanta Enterprise"; }
  void SetOrvantaVersion(const std::string&) {}
  void SetChessboardStyle(Integer CellSize, TBrushStyle BrushStyle);
  TColor GradientEndColor() const { return gradientEnd_; }
  void SetGradientEndColor(TColor Color) { gradientEnd_ = Color; }
  // The remembered view cursor is shown now; ApplyCursor shows one without remembering it.
  void SetCursor(TCursor Id);
  void ApplyCursor(TCursor Id);
  void RestoreCursor();
  TCursor ViewCursor() const { return viewCursor_; }
  TCursor ShownCursor() const { return shownCursor_; }
  virtual void SetOnProgress(TMXORVProgressEvent Handler);
  virtual void SetOnFinishWork(TNotifyEvent Handler);
  virtual TMXORVProgressEvent GetOnProgress() { return onProgress_; }
  virtual TNotifyEvent GetOnFinishWork() { return onFinishWork_; }
  // Reaches the processing component only.
  void SetOnSaveUndo(TMXORVSaveUndoEvent Handler);
  TMXORVSaveUndoEvent GetOnSaveUndo() { return onSaveUndo_; }

  // ---- component links ----
  // Created on first use, owned by the view, attached to it and given its progress, finish
  // (and, for the processing component, undo) handlers.
  TMxOrvkCoreMK* IOComponent();
  TMxOrvkCoreprosedur* ProcComponent();
  // Navigator shows this view's image whole (without owning it) with a rectangle over the part
  // this view shows, which follows this view's scrolling and zooming; moving the rectangle
  // scrolls this view. Null unlinks; a destroyed navigator is forgotten.
  void LinkNavigatorView(TMxOrvkCoretampilvcl* Navigator);
  TMxOrvkCoretampilvcl* NavigatorView() const { return navigator_; }
  // Moves the navigator's rectangle over the part this view shows.
  void SyncNavigator();

  // ---- events ----
  TMXORVViewChangeEvent OnViewChange;
  TNotifyEvent OnImageChange;
  TNotifyEvent OnPaint;
  TNotifyEvent OnDrawBackBuffer;
  TMXORVZoomEvent OnZoomIn;
  TMXORVZoomEvent OnZoomOut;
  TMXORVLayerNotifyEvent OnLayerNotify;
  TMXORVDrawBackgroundEvent OnDrawBackground;
  TMXORVDrawCanvasEvent OnDrawCanvas;
  TMXORVDrawLayerBoxEvent OnDrawLayerBox;
  TMXORVDrawLayerGripEvent OnDrawLayerGrip;
  TNotifyEvent OnSelectionChange;
  TNotifyEvent OnSelectionChanging;
  TNotifyEvent OnBeforeSelectionChange;
  TMXORVGripEvent OnMouseInResizingGrip;
  TNotifyEvent OnMouseInSel;
  TMXORVDrawPolygonEvent OnDrawPolygon;
  TMXORVSpecialKeyEvent OnSpecialKey;
  void DoSelectionChange();
  void DoSelectionChanging();
  void DoBeforeSelectionChange();
  void DoMouseInResizingGrip(TMXORVGrip Grip);
  void DoMouseInSel();
  void DoZoomIn(double& NewZoom);
  void DoZoomOut(double& NewZoom);

  void Dispatch(TMessage& Message) override;
  // While reading form data the image takes the control's size, in the background colour.
  void SetBounds(int Left, int Top, int Width, int Height) override;

 protected:
  void Notification(TComponent* Component, TOperation Operation) override;
  void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
  void KeyUp(std::uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The outlines of the visible point lists, the marching ants' step when the selection timer
  // is the sender, and the delayed redraws the timer counts down.
  void DrawSelection(TObject* Sender, bool Redraw);

 private:
  friend class TMXORVLayer;

  void DelayRule(bool ZoomXChanged, bool ZoomYChanged);
  void SetZoomFactors(double X, double Y);
  void ApplyAutoZoom();
  void SyncMaskAndAlpha();
  void ClampOriginDown();
  void LayOutScrollBars();
  void LayOutScrollBar(int Bar, Integer MaxOrigin, Integer ViewSize, Integer Origin, double& Scale, bool& Shown);
  void WMScroll(TMessage& Message, bool Vertical);
  void SwapSelectionBase();
  // Selection pieces (ViewSelection*.cpp, ViewMouse*.cpp).
  void ClientToSelection(Integer& X, Integer& Y);
  void BuildSelectionRect(Integer X1, Integer Y1, Integer X2, Integer Y2, bool Add, bool Square, bool Clip);
  void BuildSelectionEllipse(Integer CentreX, Integer CentreY, Integer Dx, Integer Dy, bool Add, bool Square);
  void MoveSelectionBy(Integer Dx, Integer Dy, bool Cut);
  void ResizeSelectionByGrip(Integer X, Integer Y, bool KeepRatio);
  void ResizeLayerByGrip(Integer X, Integer Y, bool KeepAspect);
  void ShowSelectionOutline();
  bool SelectionGestureRuns() const;
  void ClearGestureFlags();
  // ClearSelection without its Update.
  void DropSelection();
  void DrawPolygonRubberBand(Integer X, Integer Y);
  // One pmNot line from the last point of the polygon being drawn to End; false without one.
  bool StrokeRubberBand(TPoint End);
  void DrawListOutline(TMXORVPointList& List, bool First);
  void DrawSelectionGrips(TMXORVPointList& List);
  void DrawMaskOutline();
  void PressSelection(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void DragSelection(TShiftState Shift, Integer X, Integer Y);
  void ReleaseSelection(TShiftState Shift, Integer X, Integer Y);
  void HoverCursor(Integer X, Integer Y);
  void WantSpecialKey(TMessage& Message);
  void SyncCurrentImage();
  // The checked file's records into the layers, each image into its layer.
  void ReadLayersFileInto(TStream& Stream, const TLayersFileContents& File);
  bool IsPaintable();
  void ReallocBackBuffer(Integer Width, Integer Height);
  // The compositor's pieces.
  void PaintBackgroundBeforeLayer(TMXORVBitmap& Target, const TRect* ClipRect, const TMXORVLayer* First);
  void ApplyMaskLayer(TMXORVLayer& Layer, TMXORVLayer& Mask, std::unique_ptr<TMXORVBitmap>& SavedAlpha);
  void RefreshMagnifier(TMXORVLayer& Layer, TMXORVBitmap& Target, TResampleFilter Filter);
  TResampleFilter LayerFilter(const TMXORVLayer& Layer) const;
  // The navigator's own layout, then its rectangle.
  void UpdateNavigator();
  void NavigatorSelectionChanging();
  bool NavigatorUsable() const;

  // Layers; the current image is always the current layer's bitmap.
  std::vector<std::unique_ptr<TMXORVLayer>> layers_;
  Integer currentLayer_ = 0;
  Integer imageWidth_ = 0;
  Integer imageHeight_ = 0;
  Integer cachedWidth_ = 0;
  Integer cachedHeight_ = 0;
  bool legacyBitmap_ = true;

  // Zoom, origin and display geometry.
  double zoomX_ = 100, zoomY_ = 100;
  double zxf_ = 1, zyf_ = 1, izx_ = 1, izy_ = 1;
  Integer viewX_ = 0, viewY_ = 0;
  Integer offX_ = 0, offY_ = 0;
  Integer dispW_ = 0, dispH_ = 0;
  Integer extentW_ = 0, extentH_ = 0;
  Integer firstCol_ = 0, firstRow_ = 0, colCount_ = 0, rowCount_ = 0, drawnW_ = 0, drawnH_ = 0;
  std::unique_ptr<TZoomTables> tables_;

  // Scroll bars and the wheel.
  TScrollStyle scrollBars_ = ssBoth;
  bool hShown_ = false, vShown_ = false;
  double hScale_ = 1, vScale_ = 1;
  bool flatScrollBars_ = false;
  std::unique_ptr<TMXORVScrollBarParams> vParams_;
  std::unique_ptr<TMXORVScrollBarParams> hParams_;
  std::unique_ptr<TMXORVMouseWheelParams> wheelParams_;

  // Refresh.
  Integer lockCount_ = 0;
  Integer suspendCount_ = 0;
  bool dirty_ = true;
  bool fullRepaint_ = true;
  bool updating_ = false;
  bool reentry_ = false;
  std::unique_ptr<TMXORVBitmap> backBuffer_;
  std::vector<Byte*> backRows_;
  TRenderRowTable backRowTable_;
  HDRAWDIB drawDib_ = 0;
  struct {
    BITMAPINFOHEADER Header;
    RGBQUAD Colors[2];
  } dibHeader_{};
  HWND lastHandle_ = 0;
  // An MXM_UPDATE for a changed image waits for the worker that still writes it.
  bool imageChangePending_ = false;

  // Delays, driven by the selection timer.
  Integer zoomFilterDelay_ = 4, outlineDelay_ = 2;
  Integer zoomFilterCountdown_ = 0, outlineCountdown_ = 0;
  std::unique_ptr<TTimer> selectionTimer_;
  std::unique_ptr<TMXORVTransitionEffects> transition_;

  // Selection state, kept in step with the image.
  std::unique_ptr<TMXORVMask> mask_;
  bool selectionExists_ = false;
  TMXORVPointList selection_;
  std::vector<std::unique_ptr<TMemoryStream>> snapshots_;
  bool drawingPolygon_ = false;
  bool lasso_ = false;
  bool rectGesture_ = false, circleGesture_ = false, zoomGesture_ = false, movingSelection_ = false;
  bool pendingRebuild_ = false;
  bool autoScrolling_ = false;
  bool rubberBandShown_ = false;
  TPoint rubberBandEnd_;
  Integer gripDragged_ = -1;
  Integer gripUnder_ = -1;
  double aspectRatio_ = -1;
  Integer fixedWidth_ = 100, fixedHeight_ = 100;
  bool squareLock_ = false;
  bool addWithShift_ = true;
  bool midGrips_ = true;
  Integer gripSize_ = 5;
  TColor gripPen_ = clBlack, gripBrush_ = clWhite;
  TBrushStyle gripBrushStyle_ = bsSolid;
  TColor selColor1_ = clBlack, selColor2_ = clWhite;
  Integer wandMode_ = 0, wandTolerance_ = 15, wandOption_ = 0;
  Integer antsCounter_ = 0;
  Integer intervalControl_ = -20;
  bool delayedOutline_ = false;

  // Mouse gesture state: the press point clamped into the displayed image and into the current
  // layer, raw, the origin at the press, the last points, and the layer gestures.
  TPoint pressImage_, pressLayer_, pressRaw_, originAtPress_;
  TPoint last_, lastLayer_, lastRaw_;
  Integer pointCountAtPress_ = 0;
  Integer movingLayer_ = -1;
  Integer layerGrip_ = 0;
  TPoint layerCornerAtPress_;
  bool layerResized_ = false;
  bool selectionGestureEnded_ = false;
  TResampleFilter savedZoomFilter_ = rfNone;
  TMXORVSelectionOptions selectionOptions_{iesoAnimated, iesoSizeable, iesoMoveable, iesoCanScroll};
  TMXORVSelectionBase selectionBase_ = iesbClientArea;
  TMXORVSelectionBase savedSelectionBase_ = iesbClientArea;
  TMXORVMouseInteract mouseInteract_;

  // Settings.
  bool doubleBuffer_ = true;
  TResampleFilter zoomFilter_ = rfNone;
  TResampleFilter rememberedZoomFilter_ = rfNone;
  bool center_ = true;
  bool autoFit_ = false, autoShrink_ = false, autoStretch_ = false;
  TMXORVBackgroundStyle backgroundStyle_ = iebsSolid;
  bool delayZoomFilter_ = false;
  bool enableAlpha_ = false;
  bool drawVersion_ = false;
  Integer chessSize_ = 16;
  TBrushStyle chessBrush_ = bsSolid;
  TColor gradientEnd_ = clBlue;
  std::unique_ptr<TPicture> wallPaper_;
  TMXORVWallPaperStyle wallPaperStyle_ = iewoNormal;
  TCursor viewCursor_ = 1785;
  TCursor shownCursor_ = 1785;
  bool hasOwner_ = false;
  TMXORVProgressEvent onProgress_;
  TNotifyEvent onFinishWork_;
  TMXORVSaveUndoEvent onSaveUndo_;
  // Owned through the component tree; forgotten when they go.
  TMxOrvkCoreMK* ioComponent_ = nullptr;
  TMxOrvkCoreprosedur* procComponent_ = nullptr;
  TMxOrvkCoretampilvcl* navigator_ = nullptr;
  bool navigatorSyncing_ = false;
};

// The view placed on forms: it has its IO and processing components from the start.
class TMxOrvkCore : public TMxOrvkCoretampilvcl {
 public:
  explicit TMxOrvkCore(TComponent* Owner);
};
