// What a component attached to a view needs of it. The engine's base view implements this; the
// IO component (and the processing component) reach a view through it alone: they register a
// bitmap observer, ask for the view's bitmaps, pass on resolutions and ask for refreshes.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/graphics/Colors.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

class TBitmap;
class TComponent;
class TMXORVBitmap;

// Messages posted to a view's window by the IO component's worker threads. MXM_UPDATE's wParam
// is 0 when the image changed, 1 when only a skipped refresh is to be made up.
constexpr Cardinal MXM_UPDATE = 8024;
constexpr Cardinal MXM_DSHOWNEWFRAME = 8025;
constexpr Cardinal MXM_DSHOWEVENT = 8026;
constexpr Cardinal MXM_PROGRESS = 8027;  // wParam = percent
constexpr Cardinal MXM_FINISHWORK = 8028;

class IMxOrvkViewLink {
 public:
  class TObserverRegistration;
  // Called with Destroying false when the bitmap object behind the view is replaced, and once
  // with Destroying true while the view is destroyed: the observer then forgets the view and
  // must not unregister (the view drops the registration itself).
  using TBitmapObserver = std::function<void(IMxOrvkViewLink* Sender, bool Destroying)>;

  virtual ~IMxOrvkViewLink() = default;

  // The view as a component, for free notification.
  virtual TComponent* ViewComponent() = 0;
  // The handle identifies the registration; removing an unknown or null handle does nothing.
  virtual TObserverRegistration* AddBitmapObserver(TBitmapObserver Observer) = 0;
  virtual void RemoveBitmapObserver(TObserverRegistration* Handle) = 0;

  // The platform bitmap and the engine bitmap that hold the image; either may be null.
  virtual TBitmap* GetTBitmap() = 0;
  virtual TMXORVBitmap* GetEngineBitmap() = 0;
  virtual TColor Background() = 0;
  virtual void SetBackground(TColor Color) = 0;
  // The resolution the view reports for its image; setting 0 leaves it as it is.
  virtual Integer GetDpiX() = 0;
  virtual Integer GetDpiY() = 0;
  virtual void SetDpiX(Integer Value) = 0;
  virtual void SetDpiY(Integer Value) = 0;
  virtual void SetDpi(Integer X, Integer Y) = 0;
  // Repaints the view now, and tells its listeners that the image changed.
  virtual void Update() = 0;
  virtual void DoImageChange() = 0;
  // Reads a layers file into the view's layers; a view that keeps no layers reads nothing and
  // answers false.
  virtual bool LoadLayersStream(TStream& Stream) = 0;
  // Posts a message to the view's window for the user-interface thread, from any thread; false,
  // with nothing posted, when the view has no window.
  virtual bool PostToWindow(Cardinal Msg, std::uintptr_t WParam, std::intptr_t LParam) = 0;
  // A worker thread writes the view's image between these two calls. Begin waits for a
  // rendering under way to end; until End the view leaves the image alone and shows what it
  // rendered last, and a refresh it had to skip meanwhile follows as MXM_UPDATE.
  virtual void BeginImageWrite() = 0;
  virtual void EndImageWrite() = 0;
};
