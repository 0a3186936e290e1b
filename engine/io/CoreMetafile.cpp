// The IO component's metafile import: a WMF or EMF drawn by the platform's metafile player onto
// a 24-bit DIB, optionally a second time on a key colour to find where it painted.
#include <algorithm>

#include "engine/base/Definitions.h"
#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/DibBitmap.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/io/MetafileImport.h"
#include "platform/graphics/Metafile.h"

namespace {

// Red 3, green 2, blue 1: a colour pictures rarely paint, so where it stays nothing was drawn.
constexpr TColor kAlphaKey = TColor(0x010203);

// A 24-bit DIB of Width x Height filled with Color and the metafile played over it; false
// when the records stopped at a damaged one.
bool DrawOnDib(const TMetafile& Metafile, TMXORVDibbitmap& Dib, Integer Width, Integer Height, TColor Color) {
  Dib.AllocateDIB(Width, Height, 24);
  TCanvas* canvas = Dib.Canvas();
  canvas->Brush()->SetColor(Color);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(Rect(0, 0, Width, Height));
  return !Metafile.Play(*canvas, Rect(0, 0, Width, Height)).Stopped;
}

}  // namespace

bool MetafileImportSize(Integer OwnWidth, Integer OwnHeight, Integer Width, Integer Height, Integer& OutWidth,
                        Integer& OutHeight) {
  Int64 w = Width, h = Height;
  if (Width < 0 && Height < 0) {
    w = OwnWidth;
    h = OwnHeight;
  } else if (Width < 0) {
    w = OwnHeight != 0 ? Int64(Height) * OwnWidth / OwnHeight : 0;
  } else if (Height < 0) {
    h = OwnWidth != 0 ? Int64(Width) * OwnHeight / OwnWidth : 0;
  }
  if (w <= 0 || h <= 0) return false;
  if (w > MaxMetafileImportSide || h > MaxMetafileImportSide) {
    if (h > w) {
      w = std::max<Int64>(w * MaxMetafileImportSide / h, 1);
      h = MaxMetafileImportSide;
    } else {
      h = std::max<Int64>(h * MaxMetafileImportSide / w, 1);
      w = MaxMetafileImportSide;
    }
  }
  OutWidth = Integer(w);
  OutHeight = Integer(h);
  return true;
}

void TMxOrvkCoreMK::ImportMetafile(TMetafile& Metafile, Integer Width, Integer Height, bool WithAlpha) {
  // Called directly, it draws into the target on the caller's thread: the workers end first.
  WaitForIOThreads(false);
  aborting_ = 0;
  if (Width == 0 || Height == 0 || !BitmapReady()) return;
  params_->ResetForLoad();
  Integer w = 0, h = 0;
  if (!MetafileImportSize(Metafile.Width(), Metafile.Height(), Width, Height, w, h)) {
    aborting_ = 1;
    return;
  }
  Metafile.SetWidth(w);
  Metafile.SetHeight(h);
  params_->FileName.clear();
  params_->FileType = Metafile.Enhanced() ? ioEMF : ioWMF;
  params_->BitsPerSample = 8;
  params_->SamplesPerPixel = 3;
  params_->Width = w;
  params_->Height = h;
  params_->SetDpiX(DefaultDpiX);
  params_->SetDpiY(DefaultDpiY);
  params_->FreePalette();
  PassDpiToView();
  bool whole = true;
  {
    TMXORVDibbitmap dib;
    whole = DrawOnDib(Metafile, dib, w, h, GetBackground());
    bitmap_->CopyFromDibbitmap(&dib);
  }
  bitmap_->RemoveAlphaChannel(false, 0);
  if (WithAlpha) {
    TMXORVDibbitmap keyed;
    DrawOnDib(Metafile, keyed, w, h, kAlphaKey);
    TMXORVBitmap* alpha = bitmap_->GetAlphaChannel();
    const Byte keyBlue = 1, keyGreen = 2, keyRed = 3;
    for (Integer y = 0; y < h; ++y) {
      const Byte* in = keyed.GetScanline(y);
      Byte* out = alpha->Scanline(y);
      for (Integer x = 0; x < w; ++x, in += 3)
        out[x] = in[0] == keyBlue && in[1] == keyGreen && in[2] == keyRed ? 0 : 255;
    }
    alpha->CheckAlphaFull();
  }
  if (!whole) aborting_ = 1;
  Update();
}

void TMxOrvkCoreMK::ImportMetafileFromFile(const std::string& FileName, Integer Width, Integer Height,
                                           bool WithAlpha) {
  if (StartAsync([this, FileName, Width, Height, WithAlpha] {
        ImportMetafileFromFile(FileName, Width, Height, WithAlpha);
      }))
    return;
  WithFinish([&] {
    // A file that cannot be read is a failed import, whatever Aborting said before.
    aborting_ = 1;
    TMetafile metafile;
    metafile.LoadFromFile(FileName);
    ImportMetafile(metafile, Width, Height, WithAlpha);
    params_->FileName = FileName;
  });
}
