// The reflection image (unit MxVorReflImage): a graphic control showing a
// picture kept as an image file's bytes at its natural size in its top-left
// corner, with the picture's mirror image fading out under it. It publishes
// a hint info as ProlooksHint for the rich hint.
//
// The reflection is built when the picture or Reflection changes and in
// Loaded, never while loading; ReflectionAxis only moves it. Without a
// picture the control shows a dotted blue frame. It is not opaque: what lies
// behind it shows through.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kits/office/hintinfo/HintInfo.h"
#include "kits/office/pictures/GDIPPicture.h"
#include "platform/controls/CustomControl.h"
#include "platform/gdiplus/GPImage.h"

class TMxVorReflImage : public TGraphicControl, public IProlooksHintOwner {
 public:
  // 32 x 32, Reflection 160, ReflectionAxis 1, hints off.
  explicit TMxVorReflImage(TComponent* owner);
  ~TMxVorReflImage() override;

  // Owned; setting copies the picture.
  TGDIPPicture* Picture() const { return picture_.get(); }
  void SetPicture(const TGDIPPicture* value);
  TVorHintInfo* ProlooksHint() const override { return prolooksHint_.get(); }
  void SetProlooksHint(const TVorHintInfo* value) { prolooksHint_->Assign(value); }
  // How much of the reflection's opacity is taken away (see ReflectionRowOpacity).
  int Reflection() const { return reflection_; }
  void SetReflection(int value);
  // Where the reflection starts: this many pixels below the picture's bottom.
  int ReflectionAxis() const { return reflectionAxis_; }
  void SetReflectionAxis(int value);

  virtual std::uint32_t PackedVersion() const { return 0x01000001; }
  std::string Version() const;
  void SetVersion(const std::string&) {}

  // The reflection as last built; nullptr before the first build.
  const TGPBitmap* ReflectionBitmap() const { return reflectionBitmap_.get(); }

  // The reflection at the axis, then the picture over it at (0, 0).
  virtual void DrawImageWithReflection(TCanvas* canvas);
  void Loaded() override;

 protected:
  void Paint() override;

 private:
  void PictureChanged();
  // Raises Exception "Could not allocate memory for reflection image" and
  // keeps the reflection it had when memory cannot be had.
  void BuildReflectionBitmap();

  std::unique_ptr<TGDIPPicture> picture_;
  std::unique_ptr<TVorHintInfo> prolooksHint_;
  int reflection_ = 160;
  int reflectionAxis_ = 1;
  std::unique_ptr<TGPBitmap> reflectionBitmap_;
};
