// Reading a layers file into the view's layers.
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Layer.h"
#include "engine/io/CoreMK.h"
#include "engine/io/LayersFile.h"
#include "engine/view/View.h"

namespace {

// The IO component's switches while it reads one layer's image, put back however the read
// ends: on the caller's thread (the reader goes on with the next layer at once), without PSD
// layers (they would change the list being read into), and in the file's own pixel format
// for a mask, which stays grey.
class TLayerImageSwitches {
 public:
  TLayerImageSwitches(TMxOrvkCoreMK& Io, bool Mask)
      : io_(Io), async_(Io.AsyncMode()), native_(Io.NativePixelFormat()), psdLayers_(Io.Params().PsdLoadLayers) {
    io_.SetAsyncMode(false);
    io_.Params().PsdLoadLayers = 0;
    if (Mask) io_.SetNativePixelFormat(true);
  }
  ~TLayerImageSwitches() {
    io_.SetAsyncMode(async_);
    io_.SetNativePixelFormat(native_);
    io_.Params().PsdLoadLayers = psdLayers_;
  }
  TLayerImageSwitches(const TLayerImageSwitches&) = delete;
  TLayerImageSwitches& operator=(const TLayerImageSwitches&) = delete;

 private:
  TMxOrvkCoreMK& io_;
  bool async_;
  bool native_;
  Byte psdLayers_;
};

}  // namespace

bool TMxOrvkCoretampilvcl::LoadLayersStream(TStream& Stream) {
  TLayersFileContents file;
  if (!ReadLayersFile(Stream, file)) return false;
  const bool read = file.Header.Version > 0;
  if (read) ReadLayersFileInto(Stream, file);
  if (ioComponent_) {
    ioComponent_->Params().Width = layers_[0]->Bitmap()->Width();
    ioComponent_->Params().Height = layers_[0]->Bitmap()->Height();
  }
  Update();
  return read;
}

void TMxOrvkCoretampilvcl::ReadLayersFileInto(TStream& Stream, const TLayersFileContents& File) {
  const Int64 behindRecords = Stream.Position();
  for (Integer i = LayerCount() - 1; i >= 1; --i) RemoveLayer(i);
  const Integer count = Integer(File.Records.size());
  for (Integer i = 0; i < count; ++i) {
    const TLayersFileRecord& record = File.Records[std::size_t(i)];
    if (i > 0) AddLayer();
    TMXORVLayer& layer = *layers_[std::size_t(i)];
    record.ApplyTo(layer, File.Header.Version);
    layer.ClientAreaBox = TRect();
    // The image goes into this layer even when it cannot be selected, so it is made current
    // without SelectLayer's step down to a selectable one; the IO component follows it.
    currentLayer_ = i;
    NotifyBitmapObservers();
    if (File.Header.ImageFormat == LayersFileRawImages) {
      // A picture the layer's storage cannot hold (a legacy view keeps its layers in platform
      // bitmaps) is refused like a record the bitmap refuses, rather than raising halfway.
      if (record.RawLoads && TMXORVBitmap::LocationHolds(layer.Bitmap()->Location(), record.RawFormat))
        LoadRawLayerImage(Stream, record, *layer.Bitmap());
    } else {
      TMxOrvkCoreMK& io = *IOComponent();
      TLayerImageSwitches switches(io, layer.IsMask);
      Stream.SetPosition(record.ImagePosition);
      io.LoadFromStreamFormat(Stream, File.Header.ImageFormat);
    }
  }
  Stream.SetPosition(behindRecords);
  if (count > 0) {
    currentLayer_ = -1;
    SelectLayer(count - 1);
  }
}

bool TMxOrvkCoretampilvcl::LoadLayersFile(const std::string& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  return LoadLayersStream(file);
}
