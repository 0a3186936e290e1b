// The program's artwork (app/res/NAME.png), built into every executable that
// runs the viewer as the RCDATA resource NAME (px_app_resources). A picture
// that is not built in raises EResNotFound "Resource NAME not found".
#pragma once

#include <string>
#include <vector>

#include "platform/backend/Backend.h"

class TBitmap;
class TGDIPPicture;
class TMXPNGObj;

// As stored with a form: the image buttons' pictures, and the file's bytes for the office kit's.
void LoadAppPicture(TMXPNGObj& picture, const std::string& name);
void LoadAppPicture(TGDIPPicture& picture, const std::string& name);
// A one-bit picture as the bitmap the menu glyphs are.
void LoadAppBitmap(TBitmap& bitmap, const std::string& name);
// A text built in with the artwork (the info box's hotkey lists), byte for byte.
std::string AppText(const std::string& name);
// The picture's pixels as one size of a window's icon.
TIconImage AppIconImage(const std::string& name);
