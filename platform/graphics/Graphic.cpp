/*
 * Implements TGraphic's shared behaviour, which covers change tracking, file input and output
 * through streams, and equality by saved bytes. Also implements TPicture, which owns one graphic
 * and picks its class from a process-wide format registry. The registry is a mutex-guarded list
 * created on first use and seeded with the bitmap format. New registrations go to the front, so
 * both extension lookup and content probing see the newest first. Every path that replaces a
 * picture's graphic goes through Adopt, which forwards the graphic's OnChange to the picture's
 * own.
 */
#include "platform/graphics/Graphic.h"

#include <algorithm>
#include <mutex>

#include "platform/graphics/Bitmap.h"
#include "platform/rtl/ReplacingFileStream.h"
#include "platform/rtl/SysUtils.h"

void TGraphic::SetSize(int width, int height) {
  SetWidth(width);
  SetHeight(height);
}

void TGraphic::SetTransparent(bool value) {
  // Setting the current value again sends no change notification.
  if (value == transparent_) return;
  transparent_ = value;
  Changed();
}

void TGraphic::SetModified(bool value) {
  // True goes through Changed, so OnChange fires. False only clears the flag and notifies no one.
  if (value) {
    Changed();
  } else {
    modified_ = false;
  }
}

void TGraphic::LoadFromFile(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& fileName) const {
  // Commit is reached only after SaveToStream returns, so a throwing save never commits.
  TReplacingFileStream stream(fileName);
  SaveToStream(stream);
  stream.Commit();
}

bool TGraphic::Equals(const TGraphic* other) const {
  // A null other counts as equal only to an empty graphic.
  if (!other) return Empty();
  // typeid compares the exact dynamic class, so a subclass never equals its base.
  if (typeid(*other) != typeid(*this)) return false;
  // Two empty graphics are equal without saving anything; one empty and one not are unequal.
  if (Empty() || other->Empty()) return Empty() && other->Empty();
  TMemoryStream a, b;
  SaveToStream(a);
  other->SaveToStream(b);
  // Sizes are compared first, so std::equal never reads past the end of b.
  return a.Size() == b.Size() && std::equal(a.Memory(), a.Memory() + a.Size(), b.Memory());
}

void TGraphic::Changed() {
  modified_ = true;
  DoChange();
}

void TGraphic::DoChange() {
  if (OnChange) OnChange(this);
}

namespace {

struct TRegistry {
  std::mutex lock;
  std::vector<TPicture::TFileFormat> formats;
};

TRegistry& Registry() {
  // Created on first use and never freed, so the registry stays valid for the rest of the process.
  static TRegistry* registry = [] {
    auto* r = new TRegistry;
    r->formats.push_back({"bmp", "Bitmaps", GraphicClassOf<TBitmap>(), &TBitmap::IsBmpStream});
    return r;
  }();
  return *registry;
}

std::string ExtensionOf(const std::string& fileName) {
  std::size_t slash = fileName.find_last_of('/');
  std::size_t dot = fileName.find_last_of('.');
  // A dot before the last slash belongs to a directory, so "dir.v2/file" has no extension. Only
  // '/' counts as a separator.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return fileName.substr(dot + 1);
}

}  // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Adopt(std::unique_ptr<TGraphic> graphic) {
  graphic_ = std::move(graphic);
  // The graphic's changes are re-raised as the picture's own OnChange.
  if (graphic_) graphic_->OnChange = [this](TObject*) { DoChange(); };
  // Notifies even when the graphic is cleared to null.
  DoChange();
}

void TPicture::SetGraphic(const TGraphic* graphic) {
  if (!graphic) {
    Adopt(nullptr);
    return;
  }
  // Finds the class by making one instance of each registered class and comparing typeids. An
  // unregistered graphic class ends in the exception below. The loop runs over a copy of the
  // registry, so the lock is not held during Assign.
  for (const TFileFormat& f : FileFormats()) {
    std::unique_ptr<TGraphic> made = f.Class();
    const TGraphic& candidate = *made;
    if (typeid(candidate) == typeid(*graphic)) {
      made->Assign(graphic);
      Adopt(std::move(made));
      return;
    }
  }
  throw EInvalidGraphic(Format("Cannot assign a %s to a %s", graphic->ClassName(), ClassName()));
}

TBitmap* TPicture::Bitmap() {
  // An existing bitmap is returned as is; any other graphic is discarded and replaced by an empty
  // bitmap.
  if (auto* b = dynamic_cast<TBitmap*>(graphic_.get())) return b;
  Adopt(std::make_unique<TBitmap>());
  return static_cast<TBitmap*>(graphic_.get());
}

int TPicture::Width() const { return graphic_ ? graphic_->Width() : 0; }
int TPicture::Height() const { return graphic_ ? graphic_->Height() : 0; }

void TPicture::LoadFromFile(const std::string& fileName) {
  std::string ext = ExtensionOf(fileName);
  // The lookup ignores case; a name with no extension is looked up as an empty extension.
  TGraphicClass cls = FileFormatClass(ext);
  if (!cls) throw EInvalidGraphic(Format("Unknown picture file extension (.%s)", ext));
  std::unique_ptr<TGraphic> graphic = cls();
  // The file is read before adoption, so a failing load leaves the current graphic in place.
  graphic->LoadFromFile(fileName);
  Adopt(std::move(graphic));
}

void TPicture::SaveToFile(const std::string& fileName) const {
  if (graphic_) graphic_->SaveToFile(fileName);
}

void TPicture::LoadFromStream(TStream& stream) {
  for (const TFileFormat& f : FileFormats()) {
    // Formats registered without a probe can only be chosen by extension, never by content.
    if (!f.Probe) continue;
    std::int64_t start = stream.Position();
    bool ok = f.Probe(stream);
    // The position is restored after every probe, so neither the next probe nor the reader sees
    // bytes already consumed.
    stream.SetPosition(start);
    if (!ok) continue;
    std::unique_ptr<TGraphic> graphic = f.Class();
    graphic->LoadFromStream(stream);
    Adopt(std::move(graphic));
    return;
  }
  throw EInvalidGraphic("Unknown picture format");
}

void TPicture::SaveToStream(TStream& stream) const {
  if (graphic_) graphic_->SaveToStream(stream);
}

void TPicture::Assign(const TPersistent* source) {
  if (!source) {
    Adopt(nullptr);
  } else if (auto* p = dynamic_cast<const TPicture*>(source)) {
    // Copies the other picture's graphic; an empty picture passes nullptr, which clears this one.
    SetGraphic(p->Graphic());
  } else if (auto* g = dynamic_cast<const TGraphic*>(source)) {
    SetGraphic(g);
  } else {
    TPersistent::Assign(source);
  }
}

void TPicture::AssignTo(TPersistent* dest) const {
  // Only graphic targets are handled here, and only while this picture holds a graphic; everything
  // else goes to the base class.
  if (graphic_ && dynamic_cast<TGraphic*>(dest)) {
    dest->Assign(graphic_.get());
    return;
  }
  TPersistent::AssignTo(dest);
}

void TPicture::DoChange() {
  if (OnChange) OnChange(this);
}

void TPicture::RegisterFileFormat(const std::string& extension, const std::string& description, TGraphicClass cls,
                                  TProbe probe) {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.lock);
  // Front insertion makes a later registration of an extension win in FileFormatClass.
  r.formats.insert(r.formats.begin(), {LowerCase(extension), description, cls, probe});
}

void TPicture::UnregisterGraphicClass(TGraphicClass cls) {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.lock);
  // Removes every entry for the class, under all of its extensions.
  std::erase_if(r.formats, [cls](const TFileFormat& f) { return f.Class == cls; });
}

TGraphicClass TPicture::FileFormatClass(const std::string& extension) {
  std::string ext = LowerCase(extension);
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.lock);
  for (const TFileFormat& f : r.formats) {
    if (f.Extension == ext) return f.Class;
  }
  return nullptr;
}

std::vector<TPicture::TFileFormat> TPicture::FileFormats() {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.lock);
  // Returns a copy, so callers can iterate and create graphics without holding the lock.
  return r.formats;
}
