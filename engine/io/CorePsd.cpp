// The IO component's PSD loads and saves. A load reads the document through the PSD reader,
// then its layers into the attached view, or the single layer's transparency as the image's
// alpha channel; a save writes an attached view's layers with their flattened picture.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/formats/psd/PsdReader.h"
#include "engine/formats/psd/PsdUnblend.h"
#include "engine/formats/psd/PsdWriter.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/render/LayerFlatten.h"
#include "engine/viewbase/LayerLink.h"

namespace {

// The layer's transparency (the reader gives it as the layer's bitmap) placed at its position
// on the image; outside it the image is transparent. A layer reaching past any edge of the
// canvas is cut there; one that covers the canvas exactly hands its bitmap over, full (all 255)
// when the layer has no transparency.
void AlphaFromSingleLayer(TMXORVBitmap& Image, TMXORVLayer& Layer) {
  if (Image.IsEmpty()) return;
  const Integer width = Image.Width(), height = Image.Height();
  TMXORVBitmap& source = *Layer.Bitmap();
  std::unique_ptr<TMXORVBitmap> alpha;
  if (Layer.PosX == 0 && Layer.PosY == 0 && source.Width() == width && source.Height() == height) {
    alpha = std::make_unique<TMXORVBitmap>();
    source.MoveStorageTo(*alpha);
    alpha->SetLocation(Image.Location() == ieTBitmap ? ieMemory : Image.Location());
  } else {
    alpha = TMXORVBitmap::CreateAlpha(width, Image.Location(), height);
    alpha->Fill(0);
    const Int64 x0 = std::max<Int64>(Layer.PosX, 0), x1 = std::min<Int64>(Int64(Layer.PosX) + source.Width(), width);
    const Int64 y0 = std::max<Int64>(Layer.PosY, 0), y1 = std::min<Int64>(Int64(Layer.PosY) + source.Height(), height);
    for (Int64 y = y0; y < y1 && x0 < x1; ++y)
      std::memcpy(alpha->Scanline(Integer(y)) + x0, source.Scanline(Integer(y - Layer.PosY)) + (x0 - Layer.PosX),
                  std::size_t(x1 - x0));
  }
  Image.ReplaceAlphaChannel(std::move(alpha));
}

// The layers into the view: the first into layer 0 (replacing) or a new layer, every further
// one into a new layer. The view's picture reaches as far as its first layer, so a first layer
// other than the document's rectangle (away from the origin, or smaller or larger than the
// document) gets a transparent, locked canvas of the document's size beneath it, in the format
// of the document's layers (a save takes the document's mode and depth from layer 0) where the
// view's picture holds it; a platform bitmap holds 8 bits a channel.
void CopyLayersToView(IMxOrvkLayerLink& View, TPsdLayerList& Layers, const TIOParamsVals& Params) {
  if (Layers.empty()) return;
  Integer target = Params.PsdReplaceLayers ? 0 : View.AddLayer();
  const TMXORVLayer& first = *Layers[0];
  if (first.PosX != 0 || first.PosY != 0 || first.GetWidth() != Params.Width || first.GetHeight() != Params.Height) {
    TMXORVLayer& canvas = *View.GetLayer(target);
    canvas.Reset();
    canvas.Locked = true;
    const TMXORVPixelFormat format = first.Bitmap()->PixelFormat();
    canvas.Bitmap()->Allocate(Params.Width, Params.Height,
                              TMXORVBitmap::LocationHolds(canvas.Bitmap()->Location(), format) ? format : ie24RGB);
    canvas.Bitmap()->Fill(0);
    TMXORVBitmap* alpha = canvas.Bitmap()->GetAlphaChannel();
    alpha->Fill(0);
    alpha->SetAlphaFull(false);
    target = View.AddLayer();
  }
  View.GetLayer(target)->Assign(*Layers[0]);
  for (std::size_t i = 1; i < Layers.size(); ++i) View.GetLayer(View.AddLayer())->Assign(*Layers[i]);
}

// A load with the layers into the view: the document is read aside, and the view changes only
// once the read gave something that the view's storage holds (a view keeping its layers in
// platform bitmaps holds no CMYK, Lab or 16-bit RGB picture, which a load in the file's own pixel
// format gives). So a file nothing could be read from, or whose picture the view cannot hold,
// leaves the view as it was, the latter with Aborting set. True when the view took the document.
bool ReadIntoView(TMxOrvkCoreMK& Io, IMxOrvkLayerLink& View, TStream& Stream, TMXORVProgressRec& Progress) {
  TIOParamsVals& params = Io.Params();
  TPsdLayerList layers;
  TMXORVBitmap merged;  // read only when the document has no layers
  LoadPsd(Stream, &merged, params, &layers, true, Progress);
  if (layers.empty() && merged.IsEmpty()) return false;
  // The first layer goes into layer 0, or into a new layer made like the current one.
  const TMXORVLocation location = (params.PsdReplaceLayers ? *View.GetLayer(0)->Bitmap() : *Io.Bitmap()).Location();
  const auto held = [location](const TMXORVBitmap& B) {
    return B.IsEmpty() || TMXORVBitmap::LocationHolds(location, B.PixelFormat());
  };
  if (!held(merged) || !std::all_of(layers.begin(), layers.end(), [&](const auto& L) { return held(*L->Bitmap()); })) {
    Progress.SetAborting();
    return false;
  }
  if (params.PsdReplaceLayers) View.ClearLayers();
  if (layers.empty()) {
    TMXORVBitmap& target = *Io.Bitmap();
    const TMXORVLocation at = target.Location();
    merged.MoveStorageTo(target);
    if (target.Location() != at) target.SetLocation(at);
  } else {
    CopyLayersToView(View, layers, params);
  }
  return true;
}

// The view's layers in their order.
std::vector<TMXORVLayer*> LayersOf(IMxOrvkLayerLink& View) {
  std::vector<TMXORVLayer*> layers;
  for (Integer i = 0; i < View.LayerCount(); ++i) layers.push_back(View.GetLayer(i));
  return layers;
}

// Whether layer 0 is the canvas CopyLayersToView put under the document's layers, as it left it:
// locked, unnamed, at the origin at its bitmap's size, which is Merged's, its colours as the
// load filled them and its alpha 0 everywhere. It only stands for the document's size, which the
// header holds.
bool ReadersCanvas(const TMXORVLayer& Layer, const TMXORVBitmap& Merged) {
  TMXORVBitmap& bitmap = *Layer.Bitmap();
  TMXORVBitmap* alpha = bitmap.AlphaChannel();
  if (!Layer.Locked || Layer.IsMask || !Layer.Name.empty() || Layer.PosX != 0 || Layer.PosY != 0 ||
      bitmap.Width() != Merged.Width() || bitmap.Height() != Merged.Height() ||
      Layer.GetWidth() != bitmap.Width() || Layer.GetHeight() != bitmap.Height() || !alpha || alpha->AlphaFull())
    return false;
  TMXORVBitmap filled(bitmap.Width(), 1, bitmap.PixelFormat());
  filled.Fill(0);
  const Byte* colours = filled.Scanline(0);
  const std::size_t length = (std::size_t(bitmap.Width()) * std::size_t(bitmap.BitCount()) + 7) / 8;
  const TAccessModeScope reading(bitmap, AccessRead), alphaReading(*alpha, AccessRead);
  bool canvas = true;
  for (Integer y = 0; y < bitmap.Height() && canvas; ++y) {
    const Byte* a = alpha->Scanline(y);
    canvas = std::memcmp(bitmap.Scanline(y), colours, length) == 0 &&
             std::all_of(a, a + alpha->Width(), [](Byte v) { return v == 0; });
  }
  bitmap.ReleaseAllRows();
  alpha->ReleaseAllRows();
  return canvas;
}

// The view's layers as the document holds them: without the reader's canvas.
std::vector<TMXORVLayer*> LayersToWrite(IMxOrvkLayerLink& View, const TMXORVBitmap& Merged) {
  std::vector<TMXORVLayer*> layers = LayersOf(View);
  if (!layers.empty() && ReadersCanvas(*layers[0], Merged)) layers.erase(layers.begin());
  return layers;
}

}  // namespace

void TMxOrvkCoreMK::DoLoadPSD(TStream& Stream) {
  if (paramsOnly_) {
    // The header and resources alone: no bitmap, no layers.
    TMXORVProgressRec progress = NewProgressRec();
    LoadPsd(Stream, nullptr, *params_, nullptr, false, progress);
    ApplyDefaultDPI();
    return;
  }
  aborting_ = 0;
  WithFinish([&] {
    if (!BitmapReady()) return;
    params_->ResetForLoad();
    TMXORVProgressRec progress = NewProgressRec();
    auto* view = dynamic_cast<IMxOrvkLayerLink*>(view_);
    bool read;
    if (params_->PsdLoadLayers && view) {
      read = ReadIntoView(*this, *view, Stream, progress);
    } else {
      // The reader replaces the alpha channel with the merged image's own, or drops it.
      TPsdLayerList layers;
      read = ReadIntoTarget([&] { LoadPsd(Stream, bitmap_, *params_, &layers, params_->PsdLoadLayers, progress); });
      if (read && layers.size() == 1) {
        // A merged image without transparency of its own was stored over white as well, unless
        // it holds indices (the reader gives an indexed document's colour table as the palette).
        const bool overWhite = !bitmap_->HasAlphaChannel() && params_->PaletteCount() == 0;
        AlphaFromSingleLayer(*bitmap_, *layers[0]);
        if (overWhite) PsdUnblendMerged(*bitmap_);
      }
    }
    ApplyDefaultDPI();
    if (autoAdjustDPI_) AdjustDPI();
    params_->FileName.clear();
    params_->FileType = ioPSD;
    if (!read) return;
    PassDpiToView();
    Update();
  });
}

void TMxOrvkCoreMK::LoadFromFilePSD(const std::string& FileName) {
  if (StartAsync([this, FileName] { LoadFromFilePSD(FileName); })) return;
  std::unique_ptr<TFileStream> file;
  try {
    file = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
  } catch (...) {
    aborting_ = 1;
    DoFinishWork();
    throw;
  }
  DoLoadPSD(*file);
  params_->FileName = FileName;
}

void TMxOrvkCoreMK::LoadFromStreamPSD(TStream& Stream) {
  if (StartAsync([this, &Stream] { LoadFromStreamPSD(Stream); })) return;
  DoLoadPSD(Stream);
}

std::shared_ptr<TMXORVBitmap> TMxOrvkCoreMK::MergedOfView() {
  auto* view = dynamic_cast<IMxOrvkLayerLink*>(view_);
  if (!view || !bitmap_) return nullptr;
  // The layers are flattened here, on the caller's thread, once no worker writes them: a worker
  // never draws the live view.
  WaitForIOThreads(false);
  auto merged = std::make_shared<TMXORVBitmap>();
  try {
    // The writer lays the colours over white where the layers leave the picture transparent.
    FlattenLayers(LayersOf(*view), *merged);
    if (merged->IsEmpty()) return merged;
    merged->SetLocation(ieMemory);
    const TMXORVBitmap& first = *view->GetLayer(0)->Bitmap();
    if (!first.IsEmpty()) merged->SetPixelFormat(first.PixelFormat());
  } catch (...) {
    aborting_ = 1;
    DoFinishWork();
    throw;
  }
  return merged;
}

void TMxOrvkCoreMK::DoSavePSD(TStream& Stream, TMXORVBitmap* Merged) {
  aborting_ = 0;
  WithFinish([&] {
    if (!BitmapReady()) {
      aborting_ = 1;
      return;
    }
    TMXORVProgressRec progress = NewProgressRec();
    auto* view = Merged ? dynamic_cast<IMxOrvkLayerLink*>(view_) : nullptr;
    if (!view) {
      SavePsd(Stream, *params_, progress, *bitmap_, {});
      return;
    }
    // A view without a picture (one that failed to load) has nothing to save.
    if (Merged->IsEmpty()) {
      aborting_ = 1;
      return;
    }
    SavePsd(Stream, *params_, progress, *Merged, LayersToWrite(*view, *Merged));
  });
}

void TMxOrvkCoreMK::SaveToFilePSD(const std::string& FileName) {
  const std::shared_ptr<TMXORVBitmap> merged = MergedOfView();
  const auto save = [this, FileName, merged] {
    aborting_ = 1;
    WriteReplacing(FileName, [&](TStream& File) { DoSavePSD(File, merged.get()); });
    params_->FileName = FileName;
    params_->FileType = ioPSD;
  };
  if (!StartAsync(save)) save();
}

void TMxOrvkCoreMK::SaveToStreamPSD(TStream& Stream) {
  const std::shared_ptr<TMXORVBitmap> merged = MergedOfView();
  const auto save = [this, &Stream, merged] { DoSavePSD(Stream, merged.get()); };
  if (!StartAsync(save)) save();
}
