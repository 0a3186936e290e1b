// Selection snapshots: the current point list and the mask written to a stream and read back,
// and the view's stack of them. A snapshot is outside data: it is read whole and checked
// before anything of the current selection changes.
#include <algorithm>
#include <cstring>

#include "engine/bitmap/Bitmap.h"
#include "engine/view/View.h"
#include "platform/rtl/Exceptions.h"

namespace {
struct TSnapshot {
  Integer Width = 0, Height = 0;
  std::vector<TPoint> Points;
  bool Exists = false;
  Integer LayerX = 0, LayerY = 0;
  Integer Bits = 1;
  TRect MaskBox;
  bool Full = false;
  std::vector<Byte> Rows;
};

class TSnapshotReader {
 public:
  explicit TSnapshotReader(TStream& Stream) : stream_(Stream), left_(Stream.Size() - Stream.Position()) {}
  Integer Int() {
    std::int32_t v;
    Take(&v, 4);
    return v;
  }
  bool Flag() {
    Byte b;
    Take(&b, 1);
    return b != 0;
  }
  TRect Box() {
    TRect r;
    r.Left = Int();
    r.Top = Int();
    r.Right = Int();
    r.Bottom = Int();
    return r;
  }
  // Counts and sizes are trusted only as far as the stream holds their bytes.
  void Expect(Int64 Bytes) const {
    if (Bytes < 0 || Bytes > left_) throw EReadError("Stream read error");
  }
  void Take(void* Buffer, Int64 Bytes) {
    Expect(Bytes);
    stream_.ReadBuffer(Buffer, Bytes);
    left_ -= Bytes;
  }

 private:
  TStream& stream_;
  Int64 left_;
};

Int64 MaskRowLen(Int64 Width, Int64 Bits) { return (Width * Bits + 31) / 32 * 4; }

bool BoxFits(const TRect& B, Integer Width, Integer Height) {
  if (B.Left == MaxInt) return true;
  return B.Left >= 0 && B.Top >= 0 && B.Left <= B.Right && B.Top <= B.Bottom && B.Right < Width && B.Bottom < Height;
}

TSnapshot ReadSnapshot(TStream& Stream) {
  TSnapshotReader r(Stream);
  TSnapshot s;
  s.Width = r.Int();
  s.Height = r.Int();
  const Integer count = r.Int();
  if (count < 0) throw EReadError("Stream read error");
  r.Expect(Int64(count) * 8);
  s.Points.resize(std::size_t(count));
  for (TPoint& p : s.Points) {
    p.X = r.Int();
    p.Y = r.Int();
  }
  // The list's box is the box of its points; it is taken from them, not from the stream.
  r.Box();
  s.Exists = r.Flag();
  s.LayerX = r.Int();
  s.LayerY = r.Int();
  s.Bits = r.Int();
  s.MaskBox = r.Box();
  s.Full = r.Flag();
  if (s.Width < 0 || s.Height < 0 || (s.Bits != 1 && s.Bits != 8)) throw EReadError("Stream read error");
  if (!BoxFits(s.MaskBox, s.Width, s.Height)) throw EReadError("Stream read error");
  for (const TPoint& p : s.Points)
    if (!IsSeparatorPoint(p) && (p.X < 0 || p.Y < 0 || p.X > s.Width || p.Y > s.Height))
      throw EReadError("Stream read error");
  const Int64 bytes = Int64(s.Height) * MaskRowLen(s.Width, s.Bits);
  r.Expect(bytes);
  s.Rows.resize(std::size_t(bytes));
  r.Take(s.Rows.data(), bytes);
  return s;
}

}  // namespace

void TMxOrvkCoretampilvcl::SaveSelectionToStream(TStream& Stream) {
  auto put = [&](std::int32_t v) { Stream.WriteBuffer(&v, 4); };
  auto flag = [&](bool v) {
    const Byte b = v ? 1 : 0;
    Stream.WriteBuffer(&b, 1);
  };
  put(mask_->Width());
  put(mask_->Height());
  put(selection_.Count());
  for (Integer i = 0; i < selection_.Count(); ++i) {
    put(selection_[i].X);
    put(selection_[i].Y);
  }
  for (Integer v : {selection_.X1, selection_.Y1, selection_.X2, selection_.Y2}) put(v);
  flag(selectionExists_);
  put(CurrentLayer()->PosX);
  put(CurrentLayer()->PosY);
  put(mask_->BitsPerPixel());
  for (Integer v : {mask_->X1(), mask_->Y1(), mask_->X2(), mask_->Y2()}) put(v);
  flag(mask_->Full());
  for (Integer y = mask_->Height() - 1; y >= 0; --y) Stream.WriteBuffer(mask_->GetScanline(y), mask_->RowLen());
}

bool TMxOrvkCoretampilvcl::LoadSelectionFromStream(TStream& Stream, Integer Mode) {
  TSnapshot s = ReadSnapshot(Stream);
  auto read = std::make_unique<TMXORVMask>();
  read->Allocate(s.Width, s.Height, s.Bits);
  // Rows are stored bottom-up, as the mask keeps them.
  if (!s.Rows.empty()) std::memcpy(read->GetScanline(s.Height - 1), s.Rows.data(), s.Rows.size());
  read->SetBoundingBox(s.MaskBox.Left, s.MaskBox.Top, s.MaskBox.Right, s.MaskBox.Bottom);
  read->SetFull(s.Full);

  selection_.Assign(s.Points);
  selectionExists_ = s.Exists;
  const Integer w = GetEngineBitmap()->Width(), h = GetEngineBitmap()->Height();
  SuspendUpdate();
  if (Mode == 2) {
    selection_.Clear();
    auto moved = std::make_unique<TMXORVMask>();
    moved->Allocate(w, h, s.Bits);
    // What the shift by the saved layer's position pushes off the top or left is lost, as is
    // what falls outside the image after the shift back by the current layer's position.
    if (!read->IsEmpty()) {
      const Int64 dx = Int64(s.LayerX) - CurrentLayer()->PosX, dy = Int64(s.LayerY) - CurrentLayer()->PosY;
      TMXORVMask& src = *read;
      for (Integer y = src.Y1(); y <= src.Y2(); ++y) {
        if (Int64(y) + s.LayerY < 0) continue;
        for (Integer x = src.X1(); x <= src.X2(); ++x) {
          if (Int64(x) + s.LayerX < 0) continue;
          const Int64 tx = x + dx, ty = y + dy;
          if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
          if (Integer v = src.GetPixel(x, y)) moved->SetPixel(Integer(tx), Integer(ty), v);
        }
      }
    }
    mask_ = std::move(moved);
    mask_->SyncBoundingBox();
    mask_->UpdateFullFlag();
  } else {
    mask_ = std::move(read);
    if ((w != s.Width || h != s.Height) && !mask_->IsEmpty()) {
      if (Mode == 1) {
        if (w < mask_->X2()) MoveSelection(-(mask_->X2() + 1 - w), 0);
        if (h < mask_->Y2()) MoveSelection(0, -(mask_->Y2() + 1 - h));
      }
      mask_->Resize(w, h);
      mask_->SyncBoundingBox();
      mask_->UpdateFullFlag();
    }
    // The mask always has the image's size, also when an empty one was read.
    if (mask_->Width() != w || mask_->Height() != h) mask_->Resize(w, h);
  }
  if (mask_->IsEmpty())
    ClearSelection();
  else
    selectionExists_ = true;
  ShowSelectionOutline();
  ResumeUpdate();
  Update();
  return true;
}

void TMxOrvkCoretampilvcl::PushSelectionSnapshot() {
  auto stream = std::make_unique<TMemoryStream>();
  SaveSelectionToStream(*stream);
  snapshots_.push_back(std::move(stream));
}

bool TMxOrvkCoretampilvcl::PopSelectionSnapshot(bool Drop, Integer Mode) {
  if (snapshots_.empty()) return false;
  TMemoryStream& stream = *snapshots_.back();
  stream.SetPosition(0);
  bool result = false;
  try {
    result = LoadSelectionFromStream(stream, Mode);
  } catch (...) {
    if (Drop) snapshots_.pop_back();
    throw;
  }
  if (Drop) snapshots_.pop_back();
  return result;
}
