// Pictures of any kind (TGraphic) and the picture holder (TPicture) that
// picks the graphic class for a file by its extension from a registry that
// format modules add to.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/GdiTypes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

class TCanvas;
class TBitmap;

class TGraphic : public TPersistent {
 public:
  TGraphic() = default;
  TGraphic(const TGraphic&) = delete;
  TGraphic& operator=(const TGraphic&) = delete;

  // Paints the picture into rect of the canvas; canvases reach it through Draw and StretchDraw.
  virtual void Draw(TCanvas* canvas, const TRect& rect) = 0;

  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetWidth(int width) = 0;
  virtual void SetHeight(int height) = 0;
  virtual void SetSize(int width, int height);
  virtual TPalette Palette() const { return {}; }
  virtual void SetPalette(const TPalette&) {}
  virtual bool Transparent() const { return transparent_; }
  virtual void SetTransparent(bool value);
  bool Modified() const { return modified_; }
  void SetModified(bool value);

  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) const = 0;
  virtual void LoadFromFile(const std::string& fileName);
  virtual void SaveToFile(const std::string& fileName) const;
  // The picture's bytes as stored with a form (the "Data" property): what
  // SaveToStream writes.
  virtual void ReadData(TStream& stream) { LoadFromStream(stream); }
  virtual void WriteData(TStream& stream) const { SaveToStream(stream); }
  // Same class and the same saved bytes.
  virtual bool Equals(const TGraphic* other) const;

  TNotifyEvent OnChange;

 protected:
  virtual void Changed();
  void DoChange();

 private:
  bool transparent_ = false;
  bool modified_ = false;
};

// A graphic class: makes a new empty picture of that class. Each class has
// one such function, which also identifies it.
using TGraphicClass = std::unique_ptr<TGraphic> (*)();

template <class T>
TGraphicClass GraphicClassOf() {
  return []() -> std::unique_ptr<TGraphic> { return std::make_unique<T>(); };
}

class TPicture : public TPersistent {
 public:
  TPicture();
  ~TPicture() override;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  TGraphic* Graphic() const { return graphic_.get(); }
  // Keeps a copy of graphic (nothing for nullptr).
  void SetGraphic(const TGraphic* graphic);
  // The picture as a bitmap: an empty bitmap replaces a graphic of another class.
  TBitmap* Bitmap();
  int Width() const;
  int Height() const;

  // The graphic class registered for the file's extension reads the file;
  // EInvalidGraphic "Unknown picture file extension (.ext)" when there is none.
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;
  // The first registered class whose probe accepts the stream's bytes reads
  // it; EInvalidGraphic "Unknown picture format" when none does.
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;

  void Assign(const TPersistent* source) override;

  // The registry of graphic classes by file extension (without the dot, case
  // ignored). A later registration of an extension wins. The probe, when
  // given, tells from a stream's first bytes whether the class reads it.
  using TProbe = bool (*)(TStream& stream);
  static void RegisterFileFormat(const std::string& extension, const std::string& description, TGraphicClass cls,
                                 TProbe probe = nullptr);
  static void UnregisterGraphicClass(TGraphicClass cls);
  static TGraphicClass FileFormatClass(const std::string& extension);
  struct TFileFormat {
    std::string Extension;
    std::string Description;
    TGraphicClass Class;
    TProbe Probe;
  };
  static std::vector<TFileFormat> FileFormats();

  TNotifyEvent OnChange;

 protected:
  void AssignTo(TPersistent* dest) const override;
  void DoChange();

 private:
  void Adopt(std::unique_ptr<TGraphic> graphic);

  std::unique_ptr<TGraphic> graphic_;
};
