// What an undo entry holds, and the event raised when one is saved.
#pragma once

#include <functional>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Types.h"

enum TMXORVUndoSource : Byte { ieuUnknown = 0, ieuImage = 1, ieuSelection = 2, ieuObject = 3 };

using TMXORVSaveUndoEvent = std::function<void(TObject* Sender, TMXORVUndoSource Source)>;
