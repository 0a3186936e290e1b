/*
 * Reads the program's built-in RCDATA resources by name from HInstance, each through its own
 * TResourceStream, into the pictures, bitmaps, texts and icon images the forms use.
 */
#include "app/AppResources.h"

#include "kits/office/pictures/GDIPPicture.h"
#include "kits/png/graphic/PngGraphic.h"
#include "platform/gdiplus/GPImage.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Resources.h"

void LoadAppPicture(TMXPNGObj& picture, const std::string& name) {
  TResourceStream data(HInstance, name, RT_RCDATA);
  picture.LoadFromStream(data);
}

void LoadAppPicture(TGDIPPicture& picture, const std::string& name) {
  TResourceStream data(HInstance, name, RT_RCDATA);
  picture.ReadData(data);
}

// The resource is decoded as PNG into a local TMXPNGObj, which the bitmap then copies through
// Assign before the local object ends with the call.
void LoadAppBitmap(TBitmap& bitmap, const std::string& name) {
  TMXPNGObj picture;
  LoadAppPicture(picture, name);
  bitmap.Assign(&picture);
}

std::string AppText(const std::string& name) {
  TResourceStream data(HInstance, name, RT_RCDATA);
  // The length comes from the stream's Size, not from a terminator, so the text is copied whole,
  // embedded zero bytes included.
  return std::string(reinterpret_cast<const char*>(data.Memory()), std::size_t(data.Size()));
}

TIconImage AppIconImage(const std::string& name) {
  TResourceStream data(HInstance, name, RT_RCDATA);
  const TGPImage image(data);
  return {int(image.GetWidth()), int(image.GetHeight()), image.Pixels()};
}
