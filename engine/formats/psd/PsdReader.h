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
  bool TargetRead = false;  // the target holds pixels of this read (the merged image or the thumbnail)
  bool Bad = false;  // the file did not hold what its lengths promised
  Integer SingleLayerRows = 0;  // of the single layer read for its transparency: its rows whole from the top
  // What says that the merged image's first channel after its colours is its transparency
  // (saved selections and spot colours are stored there too): a negative layer count, an
  // alpha identifier 0 for it (resource 1053), or a merged-transparency block.
  bool NegativeLayerCount = false;
  std::vector<Cardinal> AlphaIdentifiers;  // of the channels after the colours, the last ones
  bool MergedTransparencyBlock = false;

  bool MergedHasTransparency() const;

  TPsdChannelFormat ChannelFormat() const {
    return {Header.Depth, Header.Mode, ColorTable.size() == 768 ? &ColorTable : nullptr, TransparentIndex};
  }
};

// Reads the document at the stream's position; an indexed document's colour table becomes the
// record's palette, which is emptied for any other. Bitmap may be null (metadata and layers only),
// Layers may be null (the layer section is skipped). Without LoadLayers only a document of one
// layer fills the list, for the caller's single-layer rule: that layer's bitmap is its
// transparency alone (ie8g, 255 where the file gives none) times its opacity and fill opacity,
// and its mask follows as ever; where the layer's transparency or the merged image is not whole,
// the reader has already placed that transparency on the canvas (PsdPlaceSingleLayer).
// A header that fails the probe's test, sizes past the format's limits, lengths that do not fit
// the file, a truncated file, a row that is not whole (its counted bytes missing, or unpacking
// to less than its width), a compression code that is none of the format's, layer records that
// are not there as their count says, a negative layer rectangle, an indexed document without its
// colour table (no picture, no layer), fewer channels than the colour mode has, or a merged image
// in a mode and depth this reader does not decode set the aborting byte; what was read is kept,
// and a bitmap nothing was read into stays as it was. The merged image shows its rows from the
// top up to the first that some channel it decodes does not hold whole, and 0 from there on; one
// without such a row is not read at all, nor is one behind a layer section whose length runs
// past the data (the merged image is read only from that section's end, never from inside it).
// A merged image read with its transparency gets its colours un-blended from the white it was
// stored over, and replaces the alpha channel the bitmap had. Exceptions from the stream and
// from allocating pass on.
void LoadPsd(TStream& Stream, TMXORVBitmap* Bitmap, TIOParamsVals& Params, TPsdLayerList* Layers, bool LoadLayers,
             TMXORVProgressRec& Progress);

// The layer and mask section: reads the layers into the state's list (or skips them) and
// leaves the stream at the section's end; at the data's end when the section's length runs
// past them.
void PsdReadLayers(TPsdReadState& State);
