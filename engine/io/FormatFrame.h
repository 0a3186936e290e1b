// What the IO component's frame of per-format methods (CoreFrame.cpp) knows of one format:
// its file type, its reader and writer over the component's target and record, and which of
// the frame's steps apply to it. Each format keeps one of these, as a constant of its CoreXXX.cpp.
#pragma once

#include <memory>

#include "engine/bitmap/Mask.h"
#include "engine/io/StreamHeader.h"
#include "engine/metadata/IOParams.h"
#include "platform/rtl/Streams.h"

class TMxOrvkCoreMK;

// Which loads hand the resolution to the attached view.
enum class TDpiToView : Byte { Never, FileLoads, Always };

struct TFormatFrame {
  TMXORVFileType FileType = 0;
  // Reads into the component's target and record from the stream's position; transparency it
  // finds comes back as an 8-bit Mask, which becomes the target's alpha channel. Formats that
  // count pages or frames answer the count, the others 0. Null for formats without a reader.
  Integer (*Read)(TMxOrvkCoreMK& Component, TStream& Stream, TMXORVProgressRec& Progress,
                  std::unique_ptr<TMXORVMask>& Mask) = nullptr;
  // Writes the component's target with the record's options. Null for formats without a writer.
  void (*Write)(TMxOrvkCoreMK& Component, TStream& Stream, TMXORVProgressRec& Progress) = nullptr;
  bool DefaultDpi = true;  // a resolution below 2 becomes the engine default after reading
  bool AdjustDpi = true;   // AdjustDPI after reading, when AutoAdjustDPI is on
  TDpiToView DpiToView = TDpiToView::Always;
  bool Write24 = false;    // saves make the target ie24RGB first unless it is ie24RGB or ie1g
  // A read that gives the target no storage (a file refused from its header on) leaves the
  // target, its alpha channel and the view as they were: nothing is updated.
  bool KeepTargetUntilRead = false;
  // Headed stream loads (PCX, TIFF with StreamHeaders): finds the picture behind the 12-byte
  // stream header at the stream's position, right after the record's reset. False ends the load
  // at once with Aborting 1 and the finish event: nothing read, nothing changed. The reader then
  // sees the stream end where the data end.
  bool (*LocateData)(TStream& Stream, TStreamData& Data) = nullptr;
};
