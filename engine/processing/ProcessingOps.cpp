// The processing component's operation frame and its operations.
#include <cmath>

#include "engine/bitmap/Bitmap.h"
#include "engine/bitmap/Mask.h"
#include "engine/pixels/ColorReduction.h"
#include "engine/pixels/Rotation.h"
#include "engine/processing/Processing.h"
#include "engine/viewbase/LayerLink.h"
#include "platform/rtl/Arith.h"
#include "platform/rtl/SysUtils.h"

// Progress 100 comes before the finish event, even for operations that sent no row progress.
void TMxOrvkCoreprosedur::DoFinishWork() {
  if (OnProgress) OnProgress(this, 100);
  if (OnFinishWork) OnFinishWork(this);
}

void TMxOrvkCoreprosedur::RefreshTarget() {
  if (wrappedGraphic_) bitmap_->RemoveAlphaChannel(false, 0);
  if (view_) {
    view_->Update();
    view_->DoImageChange();
  }
}

// Mask bounds are inclusive and the result's X2 and Y2 exclusive: a mask from 10 to 19 gives X1 10
// and X2 20. With a layer link, Mask is set to the view's mask even when false is returned.
bool TMxOrvkCoreprosedur::GetProcessArea(Integer& X1, Integer& Y1, Integer& X2, Integer& Y2, TMXORVMask*& Mask) {
  if (wrappedGraphic_) bitmap_->EncapsulateTBitmap(wrappedGraphic_, false);
  Mask = nullptr;
  X1 = Y1 = 0;
  X2 = bitmap_->Width();
  Y2 = bitmap_->Height();
  auto* view = dynamic_cast<IMxOrvkLayerLink*>(view_);
  if (!view) return false;
  Mask = &view->SelectionMask();
  if (!view->SelectionExists() || Mask->IsEmpty()) return false;
  X1 = Mask->X1();
  Y1 = Mask->Y1();
  X2 = Mask->X2() + 1;
  Y2 = Mask->Y2() + 1;
  return true;
}

bool TMxOrvkCoreprosedur::BeginOperation(TMXORVPixelFormats Allowed, const std::string& Caption,
                                         TMXORVProcessArea& Area) {
  // The snapshot is taken with any format allowed, so it holds the picture from before any
  // conversion Allowed causes, and it is made even if that check then fails.
  if (autoUndo_) SaveUndoCaptioned(Caption, ieuImage);
  if (!PrepareBitmap(Allowed)) return false;
  TMXORVMask* mask = nullptr;
  // A mask the view does not report as a selection limits nothing.
  const bool selected = GetProcessArea(Area.X1, Area.Y1, Area.X2, Area.Y2, mask);
  Area.Copy.reset();
  Area.Mask = nullptr;
  Area.Work = bitmap_;
  if (!selected) return true;
  Area.Mask = mask;
  const Integer w = mask->X2() - mask->X1() + 1, h = mask->Y2() - mask->Y1() + 1;
  Area.Copy = std::make_unique<TMXORVBitmap>(w, h, bitmap_->PixelFormat());
  // Palette entries are copied up to the shorter palette so an indexed copy keeps its colours; the
  // area then uses the copy's coordinates from 0.
  for (Integer i = 0; i < bitmap_->PaletteLength() && i < Area.Copy->PaletteLength(); ++i)
    Area.Copy->SetPaletteEntry(i, bitmap_->Palette()[i]);
  bitmap_->CopyRectTo(*Area.Copy, mask->X1(), mask->Y1(), 0, 0, w, h);
  Area.Work = Area.Copy.get();
  Area.X1 = Area.Y1 = 0;
  Area.X2 = w;
  Area.Y2 = h;
  return true;
}

void TMxOrvkCoreprosedur::EndOperation(TMXORVProcessArea& Area) {
  // Pixels return only under the mask. Alpha returns too when the copy's channel is not full,
  // after which the target's alpha is marked not full.
  if (Area.Copy && Area.Mask) {
    Area.Mask->CopyThroughMask(*bitmap_, *Area.Copy, true, false);
    if (TMXORVBitmap* alpha = Area.Copy->AlphaChannel(); alpha && !alpha->AlphaFull()) {
      Area.Mask->CopyAlphaThroughMask(*bitmap_, *Area.Copy, false, true);
      bitmap_->GetAlphaChannel()->SetAlphaFull(false);
    }
  }
  Area.Copy.reset();
  Area.Work = nullptr;
  RefreshTarget();
}

void TMxOrvkCoreprosedur::RowProgress(Integer Row, Integer Y1, Integer Last) {
  // Percent is rows done x 100 / (rows + 0.5), truncated: with Y1 0 and Last 99, row 0 gives 1,
  // row 49 gives 50 and row 99 gives 100.
  if (OnProgress) OnProgress(this, Integer(Trunc((Row - Y1 + 1) * (100 / (Last - Y1 + 0.5)))));
}

void TMxOrvkCoreprosedur::Clear() {
  if (!PrepareBitmap({})) return;
  if (autoUndo_) SaveUndoCaptioned("Clear", ieuImage);
  bitmap_->Fill(double(GetBackground()));
  RefreshTarget();
  DoFinishWork();
}

void TMxOrvkCoreprosedur::ImageResize(Integer NewWidth, Integer NewHeight, Integer HorizontalAlign,
                                      Integer VerticalAlign) {
  // A size below 1 is no picture at all: nothing happens.
  if (!PrepareBitmap({}) || NewWidth <= 0 || NewHeight <= 0) return;
  if (autoUndo_) SaveUndoCaptioned("ImageResize " + IntToStr(NewWidth) + "," + IntToStr(NewHeight), ieuImage);
  // A picture under 2 pixels on both sides goes through Clear first, which sends its own finish
  // report; no snapshot is made of so small a picture.
  if (bitmap_->Width() < 2 && bitmap_->Height() < 2) Clear();
  bitmap_->ResizeCanvas(NewWidth, NewHeight, GetBackground(), 255, HorizontalAlign, VerticalAlign);
  RefreshTarget();
  DoFinishWork();
}

void TMxOrvkCoreprosedur::Fill(TRGB Color) {
  TMXORVProcessArea area;
  if (!BeginOperation({}, "Fill", area)) return;
  TMXORVBitmap& work = *area.Work;
  const TMXORVPixelFormat format = work.PixelFormat();
  // Other formats pass unchanged yet still get the undo entry, refresh and finish report. For ie1g
  // any nonzero red gives 1, so {r 0, g 255, b 255} fills with 0.
  if (format == ie24RGB || format == ie1g) {
    const double value = format == ie24RGB ? double(TRGBToColor(Color)) : (Color.r != 0 ? 1 : 0);
    const Integer last = IMin(area.Y2, work.Height()) - 1;
    for (Integer y = area.Y1; y <= last; ++y) {
      work.FillRect(area.X1, y, area.X2 - 1, y, value);
      RowProgress(y, area.Y1, last);
    }
  }
  EndOperation(area);
  DoFinishWork();
}

void TMxOrvkCoreprosedur::ConvertToGray() {
  TMXORVProcessArea area;
  if (!BeginOperation({}, "ConvertToGray", area)) return;
  TMXORVBitmap& work = *area.Work;
  if (work.PixelFormat() == ie24RGB) {
    const Integer last = IMin(area.Y2, work.Height()) - 1;
    // Columns are clamped to the work bitmap's width.
    const Integer x1 = IMax(area.X1, 0), x2 = IMin(area.X2, work.Width());
    for (Integer y = IMax(area.Y1, 0); y <= last; ++y) {
      TRGB* p = reinterpret_cast<TRGB*>(work.GetScanline(y)) + x1;
      for (Integer x = x1; x < x2; ++x, ++p) {
        const Byte g = Byte(RGBToGrayLevel(*p));
        *p = TRGB{g, g, g};
      }
      RowProgress(y, area.Y1, last);
    }
  }
  EndOperation(area);
  DoFinishWork();
}

void TMxOrvkCoreprosedur::Rotate(double Angle, bool Antialias, Byte AntialiasMethod, TColor Background) {
  if (Angle == 0 || !PrepareBitmap({})) return;
  if (autoUndo_) SaveUndoCaptioned("Rotate " + FloatToStr(Angle), ieuImage);
  if (Background == TColor(-1)) Background = GetBackground();
  TMXORVBitmap& image = *bitmap_;
  const TMXORVPixelFormat format = image.PixelFormat();
  // Formats other than ie1g and ie24RGB turn exactly by quarters. The count keeps fmod's sign: 270
  // gives 3, 450 gives 1 and -90 gives -1.
  const bool quarter = IsMultipleOf90(Angle);
  if (format != ie1g && format != ie24RGB && quarter) {
    // Exact for every format; the alpha channel turns with the pixels.
    TurnQuarters(image, Integer(std::fmod(Angle, 360.0)) / 90);
    RefreshTarget();
    DoFinishWork();
    return;
  }
  // The alpha channel is turned separately, by the routine matching the image's path, and put back
  // below.
  std::unique_ptr<TMXORVBitmap> alpha;
  if (image.HasAlphaChannel()) {
    alpha = std::make_unique<TMXORVBitmap>();
    alpha->Assign(image.AlphaChannel());
  }
  // Nearest neighbour serves formats other than ie1g and ie24RGB. The sampled rotation serves
  // ie24RGB with antialiasing, a nonzero method and an angle off the quarters. RotateBitmap serves
  // everything else.
  if (format != ie1g && format != ie24RGB) {
    // The alpha channel goes through the same bordered frame, so it keeps the image's size.
    if (alpha) RotateBitmapNearest(*alpha, 0, nullptr, Angle, nullptr);
    RotateBitmapNearest(image, Background, this, Angle, OnProgress);
  } else if (format == ie24RGB && Antialias && AntialiasMethod != 0 && !quarter) {
    if (alpha) RotateBitmap8Sampled(*alpha, 0, AntialiasMethod, Angle);
    RotateBitmapSampled(image, Background, AntialiasMethod, Angle, OnProgress, this);
  } else {
    if (alpha && format == ie1g)
      RotateBitmap8Nearest(*alpha, 0, Angle);
    else if (alpha)
      RotateBitmap8(*alpha, Antialias, 0, Angle, OnProgress, this);
    RotateBitmap(image, Antialias, this, Angle, ColorToTRGB(Background), OnProgress);
  }
  if (alpha) {
    // An alpha frame of a different size from the image's is resized to match, padded with 0.
    if (alpha->Width() != image.Width() || alpha->Height() != image.Height())
      alpha->ResizeCanvas(image.Width(), image.Height(), 0, 0, 0, 0);
    alpha->CheckAlphaFull();
    image.ReplaceAlphaChannel(std::move(alpha));
  }
  RefreshTarget();
  DoFinishWork();
}

void TMxOrvkCoreprosedur::ConvertFrame(Integer ColorCount, TRGB* Palette, Integer PaletteLength, bool UseThreshold,
                                       const std::string& Caption) {
  // Only ie24RGB is allowed, so the picture is converted first when AutoConvertFormat permits, and
  // the snapshot after it holds the 24-bit picture.
  if (!PrepareBitmap({ie24RGB})) return;
  if (autoUndo_) SaveUndoCaptioned(Caption, ieuImage);
  // Counts below 3, 0 and negatives included, give 1 bit; a palette of at least two entries gets
  // black then white.
  if (ColorCount < 3) {
    if (UseThreshold)
      ConvertTo1BitThreshold(*bitmap_, -1, OnProgress, this);
    else
      DitherTo1BitOrdered(*bitmap_, OnProgress, this);
    if (Palette && PaletteLength >= 2) {
      Palette[0] = MakeRGB(0, 0, 0);
      Palette[1] = MakeRGB(255, 255, 255);
    }
  } else if (ColorCount <= 1024) {
    // Without a palette the quantizer gets length 0; above 1024 only the refresh and finish report
    // happen.
    ReduceColors(*bitmap_, ColorCount, Palette, Palette ? PaletteLength : 0, OnProgress, this);
  }
  RefreshTarget();
  DoFinishWork();
}

void TMxOrvkCoreprosedur::ConvertTo(Integer ColorCount, bool UseThreshold) {
  ConvertFrame(ColorCount, nullptr, 0, UseThreshold, "ConvertTo " + IntToStr(ColorCount));
}

void TMxOrvkCoreprosedur::ConvertToPalette(Integer ColorCount, TRGB* Palette, Integer PaletteLength,
                                           bool UseThreshold) {
  // Unlike ConvertTo, where 0 gives black and white.
  if (ColorCount == 0) return;
  ConvertFrame(ColorCount, Palette, PaletteLength, UseThreshold, "ConvertToPalette");
}
