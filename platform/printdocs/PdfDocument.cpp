/*
 * Writes a one-page PDF around a single picture whose data the caller streams between BeginPicture
 * and EndPicture. Each object is started through BeginObject, which records its byte offset from
 * start_ in offsets_, and Finish turns those offsets into the cross-reference table. For that
 * reason every object has to go through BeginObject, and objects 1 to 7 must all be begun before
 * Finish writes the table. The picture's length is not known when its dictionary is written, so
 * /Length points at a separate object that EndPicture fills in once it has measured the data.
 */
#include "platform/printdocs/PdfDocument.h"

#include <cstdio>

#include "platform/printdocs/DocumentText.h"

namespace {

// Objects: the picture and its length first, as the data come, then the page's.
enum : Integer { PictureObject = 1, LengthObject, ContentsObject, PageObject, PagesObject, CatalogObject, InfoObject };

// An indirect reference to generation 0 of Object; for example, Ref(2) gives "2 0 R".
std::string Ref(Integer Object) { return std::to_string(Object) + " 0 R"; }

}  // namespace

// start_ is taken before the header is written, so every offset counts from the header's "%" even
// when Out already held data.
TPdfDocument::TPdfDocument(TStream& Out) : out_(Out), start_(Out.Position()) {
  // The second line's bytes above 127 tell file transfers that the file is binary.
  Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

std::int64_t TPdfDocument::Offset() { return out_.Position() - start_; }

void TPdfDocument::Put(const std::string& Text) { out_.WriteBuffer(Text.data(), std::int64_t(Text.size())); }

void TPdfDocument::BeginObject(Integer Number) {
  // offsets_ grows to hold Number entries, and any object number skipped on the way keeps offset 0
  // until it is begun.
  if (offsets_.size() < std::size_t(Number)) offsets_.resize(std::size_t(Number));
  // Object n is stored at index n-1, because object 0 is only the free-list head of the table and
  // has no offset of its own.
  offsets_[std::size_t(Number - 1)] = Offset();
  Put(std::to_string(Number) + " 0 obj\n");
}

void TPdfDocument::BeginPicture(const TPagePicture& Picture) {
  BeginObject(PictureObject);
  std::string s = "<< /Type /XObject /Subtype /Image /Width " + std::to_string(Picture.Width) + " /Height " +
                  std::to_string(Picture.Height);
  s += Picture.Colors == TPageColors::Gray1 ? " /ColorSpace /DeviceGray /BitsPerComponent 1"
                                            : " /ColorSpace /DeviceRGB /BitsPerComponent 8";
  if (Picture.Filter == TPageFilter::Flate) s += " /Filter /FlateDecode";
  if (Picture.Filter == TPageFilter::Dct) s += " /Filter /DCTDecode";
  // /Length refers to object 2, whose value is written after the data, so the data can be streamed
  // without their size being known first.
  s += " /Length " + Ref(LengthObject) + " >>\nstream\n";
  Put(s);
  // dataStart_ marks the first data byte, right after "stream\n", and EndPicture subtracts it from
  // the position it reaches.
  dataStart_ = Offset();
}

void TPdfDocument::EndPicture() {
  // The length is taken before the "\n" that precedes endstream, so that newline is not counted;
  // 5000 data bytes give "5000" in object 2.
  const std::int64_t length = Offset() - dataStart_;
  Put("\nendstream\nendobj\n");
  BeginObject(LengthObject);
  Put(std::to_string(length) + "\nendobj\n");
}

void TPdfDocument::Finish(Integer PaperWidth, Integer PaperHeight, const TPagePlacement& Placement,
                          const TPdfInfo& Info) {
  // The cm matrix [Width 0 0 Height Left Bottom] maps the image's unit square onto the placement
  // rectangle, and q/Q keep that transform local to the drawing.
  const std::string contents = "q " + PageNumber(Placement.Width) + " 0 0 " + PageNumber(Placement.Height) + " " +
                               PageNumber(Placement.Left) + " " + PageNumber(Placement.Bottom) + " cm /Im0 Do Q\n";
  BeginObject(ContentsObject);
  // Here the whole content text is built before it is written, so its byte count is exact.
  Put("<< /Length " + std::to_string(contents.size()) + " >>\nstream\n" + contents + "endstream\nendobj\n");
  BeginObject(PageObject);
  Put("<< /Type /Page /Parent " + Ref(PagesObject) + " /MediaBox [0 0 " + std::to_string(PaperWidth) + " " +
      std::to_string(PaperHeight) + "] /Resources << /XObject << /Im0 " + Ref(PictureObject) +
      " >> /ProcSet [/PDF /ImageB /ImageC] >> /Contents " + Ref(ContentsObject) + " >>\nendobj\n");
  BeginObject(PagesObject);
  Put("<< /Type /Pages /Kids [" + Ref(PageObject) + "] /Count 1 >>\nendobj\n");
  BeginObject(CatalogObject);
  Put("<< /Type /Catalog /Pages " + Ref(PagesObject) + " >>\nendobj\n");
  BeginObject(InfoObject);
  std::string info = "<<";
  // Each key is paired with its text, and empty texts are skipped, so an empty TPdfInfo gives the
  // dictionary "<< >>".
  const std::pair<const char*, const std::string*> entries[] = {
      {"Title", &Info.Title},       {"Author", &Info.Author},   {"Subject", &Info.Subject},
      {"Keywords", &Info.Keywords}, {"Creator", &Info.Creator}, {"Producer", &Info.Producer}};
  for (const auto& [key, text] : entries)
    if (!text->empty()) info += std::string(" /") + key + " " + PdfTextString(*text);
  Put(info + " >>\nendobj\n");

  // startxref must hold the offset of the "xref" keyword itself, so it is taken before the table
  // is written.
  const std::int64_t xref = Offset();
  // The subsection starts at object 0, the free entry with generation 65535; with 7 objects the
  // count is 8.
  std::string table = "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::int64_t offset : offsets_) {
    char entry[24];
    // Each entry must be exactly 20 bytes: a 10-digit offset, a space, "00000", a space, "n", a
    // space and a newline. The 24-byte buffer holds that plus the terminator.
    std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offset));
    table += entry;
  }
  // /Size is the highest object number plus one, which is the same count as the xref subsection.
  table += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + Ref(CatalogObject) + " /Info " +
           Ref(InfoObject) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  Put(table);
}
