/*
 * A window-system backend for tests that keeps everything in memory. Windows live in a map
 * alongside their creation order, with active and capture ids where 0 means none. Presented pixels
 * are copied into each window so SavePng can write them out with the window shape as alpha.
 * Dialogs are recorded and answered by queued responders or by defaults. WaitForEvents runs queued
 * idle actions, advances a fake clock or waits for Wake, and throws EHeadlessStall when nothing
 * could ever end the wait. Host callbacks fire only when host_ is set.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include <png.h>

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopedFlag.h"

namespace {
// A wait that only another thread could end gives up after this long.
constexpr auto kStallLimit = std::chrono::seconds(20);
// Simulated waiting without any test action ends the test after this much fake time.
constexpr std::uint64_t kSimulatedStallMs = 24ull * 3600 * 1000;
}  // namespace

THeadlessBackend::THeadlessBackend() {
  TMonitorInfo m;
  // One primary monitor whose work area leaves the bottom 40 rows free.
  m.Bounds = Rect(0, 0, 1920, 1080);
  m.WorkArea = Rect(0, 0, 1920, 1040);
  m.Primary = true;
  monitors_.push_back(m);
}

THeadlessBackend::~THeadlessBackend() = default;

// Throws for an unknown id; Window returns null for one instead.
THeadlessBackend::TWindow& THeadlessBackend::Get(TWindowId window) {
  auto it = windows_.find(window);
  if (it == windows_.end()) throw std::logic_error("headless backend: unknown window");
  return it->second;
}

const THeadlessBackend::TWindow* THeadlessBackend::Window(TWindowId window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

// Returns a copy in creation order, with destroyed ids removed.
std::vector<TWindowId> THeadlessBackend::WindowIds() const { return order_; }

void THeadlessBackend::CreateWindow(TWindowId window, const TWindowTraits& traits) {
  TWindow w;
  w.Traits = traits;
  w.Title = traits.Title;
  w.Icon = traits.Icon;
  w.Client = traits.Bounds;
  // NormalClient keeps the restore bounds while the window is not Normal.
  w.NormalClient = traits.Bounds;
  windows_[window] = std::move(w);
  order_.push_back(window);
}

// Clearing active_ here sends no ActiveChanged notification.
void THeadlessBackend::DestroyWindow(TWindowId window) {
  windows_.erase(window);
  order_.erase(std::remove(order_.begin(), order_.end(), window), order_.end());
  if (active_ == window) active_ = 0;
  if (capture_ == window) capture_ = 0;
}

void THeadlessBackend::SetTitle(TWindowId window, const std::string& title) { Get(window).Title = title; }

void THeadlessBackend::SetIcon(TWindowId window, const std::vector<TIconImage>& icon) { Get(window).Icon = icon; }

void THeadlessBackend::SetBounds(TWindowId window, const TRect& client) {
  TWindow& w = Get(window);
  w.NormalClient = client;
  // While maximized or minimized only the restore bounds change; Client takes them on return to
  // Normal.
  if (w.State == TWindowMode::Normal) w.Client = client;
}

// For example, a client of (0,0,800,600) has its centre (400,300) on the default monitor, giving
// (0,0,1920,1040). Without a match the primary monitor is used, then the first monitor, and with
// no monitors the current client.
TRect THeadlessBackend::MaximizedClient(const TWindow& w) const {
  // The monitor holding the window's centre, else the primary one.
  TPoint c{(w.NormalClient.Left + w.NormalClient.Right) / 2, (w.NormalClient.Top + w.NormalClient.Bottom) / 2};
  for (const TMonitorInfo& m : monitors_)
    if (PtInRect(m.Bounds, c)) return m.WorkArea;
  for (const TMonitorInfo& m : monitors_)
    if (m.Primary) return m.WorkArea;
  return monitors_.empty() ? w.Client : monitors_.front().WorkArea;
}

void THeadlessBackend::SetState(TWindowId window, TWindowMode state) {
  TWindow& w = Get(window);
  if (w.State == state) return;
  // The Normal bounds are saved before leaving Normal so that restoring brings them back.
  // Minimized keeps the current Client.
  if (w.State == TWindowMode::Normal) w.NormalClient = w.Client;
  w.State = state;
  if (state == TWindowMode::Maximized) w.Client = MaximizedClient(w);
  if (state == TWindowMode::Normal) w.Client = w.NormalClient;
  // Minimizing the active window clears active_ without an ActiveChanged call.
  if (state == TWindowMode::Minimized && active_ == window) active_ = 0;
  // The host hears each actual change once, since an unchanged state returned early.
  if (host_) host_->Configured(window, w.Client, w.State);
}

void THeadlessBackend::SetVisible(TWindowId window, bool visible, bool activate) {
  TWindow& w = Get(window);
  w.Visible = visible;
  if (!visible) {
    if (active_ == window) active_ = 0;
    if (capture_ == window) capture_ = 0;
  } else if (activate && w.Traits.Kind == TWindowKind::Normal) {
    Activate(window);
  }
}

void THeadlessBackend::SetEnabled(TWindowId window, bool enabled) { Get(window).Enabled = enabled; }

void THeadlessBackend::SetModal(TWindowId window, bool modal) { Get(window).Modal = modal; }

void THeadlessBackend::Activate(TWindowId window) {
  TWindow& w = Get(window);
  // Non-Normal kinds, hidden windows and the already active window are ignored.
  if (w.Traits.Kind != TWindowKind::Normal || !w.Visible || active_ == window) return;
  TWindowId old = active_;
  active_ = window;
  if (host_) {
    // The old window hears that it lost activation before the new one hears that it gained it.
    if (old) host_->ActiveChanged(old, false);
    host_->ActiveChanged(window, true);
  }
}

void THeadlessBackend::ActivateOtherProgram() {
  const TWindowId old = active_;
  active_ = 0;
  if (old && host_) host_->ActiveChanged(old, false);
}

std::vector<TKeyInput> THeadlessBackend::HeldKeys() {
  std::vector<TKeyInput> held;
  // One entry per held virtual key, carrying the keypad flag of its latest HoldKey.
  for (const auto& [vk, keypad] : heldKeys_) {
    TKeyInput key;
    key.VirtualKey = vk;
    key.Keypad = keypad;
    held.push_back(key);
  }
  return held;
}

void THeadlessBackend::HoldKey(std::uint16_t vk, bool keypad, bool held) {
  if (held) {
    // Holding an already held key only overwrites its keypad flag; releasing an unheld key does
    // nothing.
    heldKeys_[vk] = keypad;
  } else {
    heldKeys_.erase(vk);
  }
}

void THeadlessBackend::SetShape(TWindowId window, const std::vector<TRect>& shape) { Get(window).Shape = shape; }

void THeadlessBackend::Present(TWindowId window, const TPixels& surface, const TRect& area) {
  TWindow& w = Get(window);
  // A surface of a new size resets the stored pixels to 0 before any copy.
  if (w.Width != surface.Width || w.Height != surface.Height) {
    w.Width = surface.Width;
    w.Height = surface.Height;
    w.Pixels.assign(std::size_t(w.Width) * std::size_t(w.Height), 0);
  }
  TRect r;
  // The area is clipped to the surface; an empty intersection returns without counting a present.
  if (!IntersectRect(r, area, Rect(0, 0, w.Width, w.Height))) return;
  const std::size_t rowBytes = std::size_t(r.Width()) * 4;
  // Rows in the order they lie in memory (bottom-up surfaces backwards): the
  // copy then streams like one block copy.
  const bool up = surface.Stride < 0;
  for (int i = 0; i < r.Height(); ++i) {
    // With a negative stride and r spanning rows 10 to 12, the rows go 12, 11, 10, at rising
    // addresses.
    const int y = up ? r.Bottom - 1 - i : r.Top + i;
    const std::uint8_t* src = surface.Bits + std::ptrdiff_t(y) * surface.Stride + std::ptrdiff_t(r.Left) * 4;
    std::memcpy(&w.Pixels[std::size_t(y) * std::size_t(w.Width) + std::size_t(r.Left)], src, rowBytes);
  }
  ++presents_;
  // A 100x50 area adds 5000 pixels.
  presentedPixels_ += std::uint64_t(r.Width()) * std::uint64_t(r.Height());
}

void THeadlessBackend::SetCursor(TWindowId window, const TCursorImage& cursor) { Get(window).Cursor = cursor; }

void THeadlessBackend::AcceptFiles(TWindowId window, bool accept) { Get(window).AcceptsFiles = accept; }

bool THeadlessBackend::RunFileDialog(const TFileDialogRequest& request, TFileDialogResult& result) {
  // Each request is recorded even when no responder answers it, and the call then returns false.
  fileDialogs_.push_back(request);
  if (fileResponders_.empty()) return false;
  TFileResponder responder = std::move(fileResponders_.front());
  fileResponders_.pop_front();
  // FilterIndex starts as the request's, so a responder that leaves it alone keeps it.
  result.FilterIndex = request.FilterIndex;
  TScopedFlag shown(nativeDialogShown_);
  return responder(request, result);
}

TMessageAnswer THeadlessBackend::RunMessageBox(const TMessageBoxRequest& request) {
  messageBoxes_.push_back(request);
  // Responders are used first in, first out, each for a single box.
  if (!boxResponders_.empty()) {
    TBoxResponder responder = std::move(boxResponders_.front());
    boxResponders_.pop_front();
    TScopedFlag shown(nativeDialogShown_);
    return responder(request);
  }
  // Indexed by the numeric value of request.Buttons, so the row order follows that enumeration.
  static const std::vector<TMessageAnswer> kButtons[] = {
      {TMessageAnswer::Ok},
      {TMessageAnswer::Ok, TMessageAnswer::Cancel},
      {TMessageAnswer::Abort, TMessageAnswer::Retry, TMessageAnswer::Ignore},
      {TMessageAnswer::Yes, TMessageAnswer::No, TMessageAnswer::Cancel},
      {TMessageAnswer::Yes, TMessageAnswer::No},
      {TMessageAnswer::Retry, TMessageAnswer::Cancel},
  };
  const auto& buttons = kButtons[int(request.Buttons)];
  // For Yes/No/Cancel, a DefaultButton of 5 clamps to index 2 (Cancel), and a negative one to
  // index 0.
  std::size_t i = std::size_t(std::clamp(request.DefaultButton, 0, int(buttons.size()) - 1));
  return buttons[i];
}

void THeadlessBackend::WaitForEvents(int timeoutMs) {
  // Idle actions come first, run without the lock held, and reset the simulated idle time.
  if (!idle_.empty()) {
    std::function<void()> action = std::move(idle_.front());
    idle_.pop_front();
    simulatedIdleMs_ = 0;
    action();
    return;
  }
  std::unique_lock<std::mutex> lock(wakeMutex_);
  if (woken_) {
    woken_ = false;
    return;
  }
  // A negative timeout with a fake clock skips this branch and falls through to the stall wait.
  if (FakeClockInstalled() && timeoutMs >= 0) {
    // Fake time passes at once; a program that only ever waits stalls the test.
    simulatedIdleMs_ += std::uint64_t(timeoutMs);
    // Only uninterrupted fake waiting counts: over 24 hours of it throws.
    if (simulatedIdleMs_ > kSimulatedStallMs)
      throw EHeadlessStall("the program waits for input that the test never gives (fake time)");
    // The lock is released before advancing the clock, so Wake from another thread is not blocked
    // meanwhile.
    lock.unlock();
    AdvanceFakeClock(std::uint64_t(timeoutMs));
    return;
  }
  if (timeoutMs >= 0 && !FakeClockInstalled()) {
    // Returns on Wake or on timeout, and clears the flag either way.
    wakeCond_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return woken_; });
    woken_ = false;
    return;
  }
  // A wait with no timeout gives up after kStallLimit of real time.
  if (!wakeCond_.wait_for(lock, kStallLimit, [&] { return woken_; }))
    throw EHeadlessStall("the program waits for input that the test never gives");
  woken_ = false;
}

void THeadlessBackend::Wake() {
  {
    std::lock_guard<std::mutex> lock(wakeMutex_);
    // The flag is set under the lock, so a waiter cannot miss it. A Wake with no waiter is kept
    // for the next WaitForEvents.
    woken_ = true;
  }
  wakeCond_.notify_one();
}

namespace {
// Closes the file on scope exit, including early returns.
struct TPngFile {
  std::FILE* f = nullptr;
  ~TPngFile() {
    if (f) std::fclose(f);
  }
};

// Jumps back to the setjmp in WriteRgbaPng through the error pointer; warnings are ignored.
void PngError(png_structp png, png_const_charp) { std::longjmp(*static_cast<std::jmp_buf*>(png_get_error_ptr(png)), 1); }
void PngWarning(png_structp, png_const_charp) {}

// Kept apart from C++ objects with destructors: libpng leaves through longjmp.
bool WriteRgbaPng(std::FILE* f, int width, int height, std::vector<png_bytep>& rows) {
  std::jmp_buf jump;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &jump, PngError, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp returns nonzero when PngError jumps, and the structures are then freed.
  if (!info || setjmp(jump)) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}
}  // namespace

bool THeadlessBackend::SavePng(TWindowId window, const std::string& fileName) const {
  const TWindow* w = Window(window);
  // Fails for an unknown window or one with nothing presented yet.
  if (!w || w->Width <= 0 || w->Height <= 0) return false;
  std::vector<std::uint8_t> rgba(std::size_t(w->Width) * std::size_t(w->Height) * 4);
  for (int y = 0; y < w->Height; ++y) {
    for (int x = 0; x < w->Width; ++x) {
      std::uint32_t p = w->Pixels[std::size_t(y) * std::size_t(w->Width) + std::size_t(x)];
      // Pixels outside every Shape rectangle get alpha 0; an empty shape leaves the whole window
      // opaque.
      bool inside = w->Shape.empty() ||
                    std::any_of(w->Shape.begin(), w->Shape.end(), [&](const TRect& r) { return PtInRect(r, Point(x, y)); });
      std::uint8_t* d = &rgba[(std::size_t(y) * std::size_t(w->Width) + std::size_t(x)) * 4];
      d[0] = std::uint8_t(p >> 16);
      d[1] = std::uint8_t(p >> 8);
      d[2] = std::uint8_t(p);
      d[3] = inside ? 255 : 0;
    }
  }
  std::vector<png_bytep> rows(std::size_t(w->Height));
  // Each row pointer points into rgba, Width*4 bytes after the previous one.
  for (int y = 0; y < w->Height; ++y) rows[std::size_t(y)] = &rgba[std::size_t(y) * std::size_t(w->Width) * 4];
  TPngFile file;
  file.f = std::fopen(fileName.c_str(), "wb");
  if (!file.f) return false;
  // TPngFile closes the file after writing, whether the write succeeds or fails.
  return WriteRgbaPng(file.f, w->Width, w->Height, rows);
}
