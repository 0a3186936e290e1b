// The IO component's PSD loads. The PSD reader is not part of this engine yet: a PSD load
// reads nothing, sets the aborting flag and ends with the finish event.
#include "engine/MxOrvkCoreMK/CoreMK.h"

void TMxOrvkCoreMK::LoadFromFilePSD(const std::string& FileName) {
  if (StartAsync([this, FileName] { LoadFromFilePSD(FileName); })) return;
  aborting_ = 1;
  DoFinishWork();
}

void TMxOrvkCoreMK::LoadFromStreamPSD(TStream& Stream) {
  if (StartAsync([this, &Stream] { LoadFromStreamPSD(Stream); })) return;
  aborting_ = 1;
  DoFinishWork();
}
