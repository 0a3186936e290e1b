/*
 * Loads a bitmap from the named RT_BITMAP resource as a BMP stream.
 */
#include "platform/graphics/Bitmap.h"

void TBitmap::LoadFromResourceName(HINSTANCE instance, const std::string& name) {
  TResourceStream stream(instance, name, RT_BITMAP);
  LoadFromStream(stream);
}
