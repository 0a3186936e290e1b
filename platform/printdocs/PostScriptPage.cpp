/*
 * Writes the PostScript text that surrounds one inline picture. WritePsPageStart emits the DSC
 * header, sets up the page and the placement transform, and starts an image that reads its data
 * from the file itself. WritePsPageEnd closes the dictionary scope and graphics state opened there
 * and shows the page. The caller's coded data must come between the two calls and end with
 * ASCII85's "~>", because the interpreter starts reading them as the image source right after
 * "exec".
 */
#include "platform/printdocs/PostScriptPage.h"

#include <cmath>

#include "platform/printdocs/DocumentText.h"

namespace {

void Put(TStream& Out, const std::string& Text) { Out.WriteBuffer(Text.data(), std::int64_t(Text.size())); }

// Truncates toward zero; callers pass values that have already been floored or ceiled.
std::string Whole(double Value) { return std::to_string(std::int64_t(Value)); }

// This is the filter appended after the ASCII85 decoder. Flate is not listed, so like None it adds
// no filter.
const char* FilterChain(TPageFilter Filter) {
  switch (Filter) {
    case TPageFilter::RunLength: return " /RunLengthDecode filter";
    case TPageFilter::Dct: return " /DCTDecode filter";
    default: return "";
  }
}

}  // namespace

void WritePsPageStart(TStream& Out, const TPsPage& Page) {
  const TPagePlacement& at = Page.Placement;
  const TPagePicture& picture = Page.Picture;
  const std::string paperWidth = std::to_string(Page.PaperWidth), paperHeight = std::to_string(Page.PaperHeight);
  const bool gray = picture.Colors == TPageColors::Gray1;
  // DSC lines hold at most 255 characters.
  const std::string title = DscCommentText(Page.Title, 255 - 10);
  std::string s = "%!PS-Adobe-3.0\n";
  s += "%%Title: " + title + "\n";
  // The integer box rounds outward, flooring the lower left and ceiling the upper right, so it
  // still covers the picture; Left 37.5 with Width 520 gives 37 and 558.
  s += "%%BoundingBox: " + Whole(std::floor(at.Left)) + " " + Whole(std::floor(at.Bottom)) + " " +
       Whole(std::ceil(at.Left + at.Width)) + " " + Whole(std::ceil(at.Bottom + at.Height)) + "\n";
  s += "%%HiResBoundingBox: " + PageNumber(at.Left) + " " + PageNumber(at.Bottom) + " " +
       PageNumber(at.Left + at.Width) + " " + PageNumber(at.Bottom + at.Height) + "\n";
  s += "%%LanguageLevel: 2\n";
  s += "%%DocumentData: Clean7Bit\n";
  s += "%%DocumentMedia: Plain " + paperWidth + " " + paperHeight + " 0 () ()\n";
  s += "%%Pages: 1\n";
  s += "%%EndComments\n";
  s += "%%BeginSetup\n";
  // Asks the device for the paper size that the placement was computed against.
  s += "<< /PageSize [" + paperWidth + " " + paperHeight + "] >> setpagedevice\n";
  s += "%%EndSetup\n";
  s += "%%Page: 1 1\n";
  s += "%%PageMedia: Plain\n";
  s += "gsave\n";
  s += PageNumber(at.Left) + " " + PageNumber(at.Bottom) + " translate\n";
  // After translate and scale, the unit square is the placement rectangle, and the ImageMatrix
  // below maps the picture's pixels onto that square.
  s += PageNumber(at.Width) + " " + PageNumber(at.Height) + " scale\n";
  s += gray ? "/DeviceGray setcolorspace\n" : "/DeviceRGB setcolorspace\n";
  const std::string w = std::to_string(picture.Width), h = std::to_string(picture.Height);
  // The data are read through two filters kept by name, and both are read to their ends once
  // the picture is drawn, so that the interpreter goes on right after the data's "~>".
  s += "2 dict begin\n";
  s += "/PictureSource currentfile /ASCII85Decode filter def\n";
  s += std::string("/PictureData PictureSource") + FilterChain(picture.Filter) + " def\n";
  s += "{\n<<\n/ImageType 1\n/Width " + w + "\n/Height " + h + "\n";
  s += gray ? "/BitsPerComponent 1\n/Decode [0 1]\n" : "/BitsPerComponent 8\n/Decode [0 1 0 1 0 1]\n";
  // Rows come top row first.
  s += "/ImageMatrix [" + w + " 0 0 -" + h + " 0 " + h + "]\n";
  // exec runs the procedure immediately, so image begins reading the bytes that follow this text
  // in the file.
  s += "/DataSource PictureData\n>>\nimage\nPictureData flushfile PictureSource flushfile\n} exec\n";
  Put(Out, s);
}

// end pops the 2 dict begun in WritePsPageStart, and grestore undoes its translate and scale, so
// the two calls must be paired.
void WritePsPageEnd(TStream& Out) { Put(Out, "end\ngrestore\nshowpage\n%%Trailer\n%%EOF\n"); }
