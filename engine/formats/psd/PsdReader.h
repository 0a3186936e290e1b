// The PSD reader: a Photoshop document (version 1) into the engine bitmap, its metadata into
// the parameter record and, when asked, its layers into a list of view layers.
#pragma once

#include <memory>
#include <vector>

#include "engine/formats/psd/PsdChannel.h"
#include "engine/formats/psd/PsdInput.h"
#include "engine/metadata/IOParams.h"

class TMXORVBitmap;
class TMXORVLayer;

// Layers as read, each with its user mask (IsMask) right behind it; the caller owns them.
using TPsdLayerList = std::vector<std::unique_ptr<TMXORVLayer>>;

struct TPsdHeader {
  Word Channels = 0;
  Integer Height = 0;
  Integer Width = 0;
  Word Depth = 0;
  Word Mode = 0;
};

// The working record of one read.
struct TPsdReadState {
  TPsdReadState(TPsdInput& Input, TIOParamsVals& Values) : In(Input), Params(Values) {}
  TPsdInput& In;
  TIOParamsVals& Params;
  TPsdHeader Header;
  std::vector<Byte> ColorTable;  // 768 bytes when the document has one
  Integer TransparentIndex = -1;
  TPsdLayerList* Layers = nullptr;
  bool LoadLayers = false;
  TMXORVProgressRec Progress;
  TMXORVBitmap* Target = nullptr;
  bool ThumbnailLoaded = false;
  bool Bad = false;  // the file did not hold what its lengths promised

  TPsdChannelFormat ChannelFormat() const {
    return {Header.Depth, Header.Mode, ColorTable.size() == 768 ? &ColorTable : nullptr, TransparentIndex};
  }
};

// Reads the document at the stream's position. Bitmap may be null (metadata and layers only),
// Layers may be null (the layer section is skipped). A header that fails the probe's test,
// sizes past the format's limits, lengths that do not fit the file, a truncated file or an
// indexed document without its colour table set the aborting byte; what was read is kept.
// Exceptions from the stream and from allocating pass on.
void LoadPsd(TStream& Stream, TMXORVBitmap* Bitmap, TIOParamsVals& Params, TPsdLayerList* Layers, bool LoadLayers,
             TMXORVProgressRec& Progress);

// The layer and mask section: reads the layers into the state's list (or skips them) and
// leaves the stream at the section's end.
void PsdReadLayers(TPsdReadState& State);
