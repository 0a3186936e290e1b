/*
 * Loads a WMF or EMF stream whole, works out the picture's pixel size at 96 an inch from its
 * header, and plays it onto a canvas. LoadFromStream reads every remaining byte and tries the EMF
 * header first, then the WMF one. Data, info and size are stored together only after one of the
 * checks accepts the bytes, and then Changed is raised. Play turns the target rectangle into
 * device coordinates. For EMF it gives the player a base transform, for WMF a fixed viewport and
 * window, and then hands the records to PlayEmfRecords or PlayWmfRecords.
 */
#include "platform/graphics/Metafile.h"

#include <algorithm>
#include <cstdlib>

#include "platform/graphics/Canvas.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Larger streams are not taken for metafiles.
constexpr std::int64_t kMaxMetafileBytes = std::int64_t(256) << 20;
constexpr int kScreenDpi = 96;
constexpr int kHundredthMmPerInch = 2540;

// a x b / c rounded to the nearest, for sizes (none negative).
int MulDivInt(std::int64_t a, std::int64_t b, std::int64_t c) {
  // Adding c / 2 before dividing rounds to the nearest: 1000 hundredths of a millimetre at 96 an
  // inch give (96000 + 1270) / 2540 = 38. The result is clamped to 0..2^30 so that a huge frame
  // cannot overflow int. A zero or negative divisor yields 0.
  if (c <= 0) return 0;
  return int(std::clamp<std::int64_t>((a * b + c / 2) / c, 0, 1 << 30));
}

}  // namespace

void TMetafile::LoadFromStream(TStream& stream) {
  const std::int64_t available = stream.Size() - stream.Position();
  // An empty stream, or one longer than 256 MiB, is refused before any buffer is allocated.
  if (available <= 0 || available > kMaxMetafileBytes) throw EInvalidGraphic("Invalid metafile");
  std::vector<Byte> data(static_cast<std::size_t>(available));
  stream.ReadBuffer(data.data(), available);
  TMetafileInfo info;
  int width = 0, height = 0;
  // ReadEmfInfo starts by resetting info, so a failed EMF check leaves nothing stale behind for
  // the WMF check.
  if (ReadEmfInfo(data.data(), data.size(), info)) {
    const TRect& f = info.Frame;
    if (f.Right > f.Left && f.Bottom > f.Top) {
      // A frame 21000 hundredths of a millimetre wide gives (2016000 + 1270) / 2540 = 794 pixels.
      width = MulDivInt(std::int64_t(f.Right) - f.Left, kScreenDpi, kHundredthMmPerInch);
      height = MulDivInt(std::int64_t(f.Bottom) - f.Top, kScreenDpi, kHundredthMmPerInch);
    } else {
      // An empty or inverted frame falls back to the inclusive device bounds, hence the + 1.
      // MulDivInt with 1 and 1 only clamps the size into 0..2^30.
      width = MulDivInt(std::int64_t(info.Bounds.Right) - info.Bounds.Left + 1, 1, 1);
      height = MulDivInt(std::int64_t(info.Bounds.Bottom) - info.Bounds.Top + 1, 1, 1);
    }
  } else if (ReadWmfInfo(data.data(), data.size(), info)) {
    // Window extents may be negative, so only their magnitude gives the size.
    const std::int64_t w = std::abs(info.Window.Width()), h = std::abs(info.Window.Height());
    if (info.Units) {
      // Through hundredths of a millimetre, as the size is kept.
      width = MulDivInt(MulDivInt(w, kHundredthMmPerInch, info.Units), kScreenDpi, kHundredthMmPerInch);
      height = MulDivInt(MulDivInt(h, kHundredthMmPerInch, info.Units), kScreenDpi, kHundredthMmPerInch);
    } else {
      // Without a units count, the window's extents are taken as pixels.
      width = int(w);
      height = int(h);
    }
  } else {
    throw EInvalidGraphic("Invalid metafile");
  }
  // The members change only after every check has passed, so each throw above leaves the previous
  // picture as it was.
  data_ = std::move(data);
  info_ = info;
  width_ = width;
  height_ = height;
  Changed();
}

void TMetafile::SaveToStream(TStream& stream) const {
  // An empty picture writes nothing.
  if (!data_.empty()) stream.WriteBuffer(data_.data(), std::int64_t(data_.size()));
}

void TMetafile::SetWidth(int width) {
  // Setting the same value raises no Changed.
  if (width == width_) return;
  width_ = width;
  Changed();
}

void TMetafile::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Changed();
}

void TMetafile::Draw(TCanvas* canvas, const TRect& rect) {
  // A null canvas draws nothing, and the play result is dropped.
  if (canvas) Play(*canvas, rect);
}

TMetafilePlayResult TMetafile::Play(TCanvas& canvas, const TRect& rect) const {
  // Nothing is played for an empty picture or a canvas without a bitmap; the default result is
  // returned.
  if (data_.empty() || !canvas.Bitmap()) return {};
  // Both corners go through ToDevice, so the target handed to the player is in device coordinates.
  const TPoint a = canvas.ToDevice(rect.TopLeft()), b = canvas.ToDevice(rect.BottomRight());
  const TRect target = Rect(a.X, a.Y, b.X, b.Y);
  TMetafilePlayer::TSetup setup;
  setup.ObjectSlots = info_.Objects;
  if (info_.Enhanced) {
    // Reference-device pixels to hundredths of a millimetre, the frame onto the target.
    setup.DevicePixels = info_.DevicePixels;
    setup.DeviceMillimeters = info_.DeviceMillimeters;
    const TRect& f = info_.Frame;
    TAffine& base = setup.Base;
    if (f.Right > f.Left && f.Bottom > f.Top) {
      // toMm turns reference-device pixels into hundredths of a millimetre: the default 960 pixels
      // over 254 mm give 100 x 254 / 960 = 26.46. Multiplying by sx, the frame-to-target scale,
      // maps record coordinates straight onto the target. Dx and Dy move the frame's left and top
      // onto the target's. ReadEmfInfo keeps both device sizes positive.
      const double toMmX = 100.0 * info_.DeviceMillimeters.cx / info_.DevicePixels.cx;
      const double toMmY = 100.0 * info_.DeviceMillimeters.cy / info_.DevicePixels.cy;
      const double sx = double(target.Width()) / (double(f.Right) - f.Left);
      const double sy = double(target.Height()) / (double(f.Bottom) - f.Top);
      base.M11 = toMmX * sx;
      base.M22 = toMmY * sy;
      base.Dx = target.Left - f.Left * sx;
      base.Dy = target.Top - f.Top * sy;
    } else {
      const TRect& d = info_.Bounds;
      // Without a usable frame, the inclusive device bounds are stretched onto the target: bounds
      // 0..99 across a target 200 wide give M11 = 2.
      base.M11 = double(target.Width()) / (double(d.Right) - d.Left + 1);
      base.M22 = double(target.Height()) / (double(d.Bottom) - d.Top + 1);
      base.Dx = target.Left - d.Left * base.M11;
      base.Dy = target.Top - d.Top * base.M22;
    }
    TMetafilePlayer player(canvas, setup);
    PlayEmfRecords(data_.data(), data_.size(), info_, player);
    return player.Result();
  }
  // No base transform is built for a WMF; the player gets the target as a fixed viewport together
  // with the header's window.
  setup.FixedViewport = true;
  setup.Viewport = target;
  setup.Window = info_.Window;
  TMetafilePlayer player(canvas, setup);
  PlayWmfRecords(data_.data(), data_.size(), info_, player);
  return player.Result();
}
