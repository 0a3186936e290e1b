// A PDF 1.4 document of one page holding one picture, with the document information
// dictionary. The document is written in three steps: the constructor (the file header),
// BeginPicture, the picture's data (coded with the picture's filter), EndPicture, Finish (the
// page, its contents, the information, the cross-reference table and the trailer). Offsets are
// counted from the stream's position at construction, so the document may follow other data.
// A short write raises EWriteError.
#pragma once

#include <string>
#include <vector>

#include "platform/printdocs/PageLayout.h"
#include "platform/printdocs/PagePicture.h"
#include "platform/rtl/Streams.h"

// UTF-8 texts; empty ones are left out of the document.
struct TPdfInfo {
  std::string Title;
  std::string Author;
  std::string Subject;
  std::string Keywords;
  std::string Creator;
  std::string Producer;
};

class TPdfDocument {
 public:
  explicit TPdfDocument(TStream& Out);

  // Opens the picture's stream (Filter None, Flate or Dct); its data go to the stream next.
  void BeginPicture(const TPagePicture& Picture);
  void EndPicture();
  void Finish(Integer PaperWidth, Integer PaperHeight, const TPagePlacement& Placement, const TPdfInfo& Info);

 private:
  // Starts object Number (1 up) at the current position.
  void BeginObject(Integer Number);
  void Put(const std::string& Text);
  std::int64_t Offset();

  TStream& out_;
  std::int64_t start_;
  std::int64_t dataStart_ = 0;
  std::vector<std::int64_t> offsets_;  // of objects 1 up
};
