// A file written beside its target and put in the target's place only when the writer says
// the result is complete: a write that fails halfway leaves an existing target as it was and no
// partial file behind.
#pragma once

#include <string>

#include "platform/rtl/Streams.h"

class TReplacingFileStream : public THandleStream {
 public:
  // Creates a new temporary file in FileName's folder, with the permissions of an existing
  // FileName. Raises EFCreateError 'Cannot create file "%s". %s' naming FileName.
  explicit TReplacingFileStream(const std::string& FileName);
  // Without Commit the temporary file is removed.
  ~TReplacingFileStream() override;
  TReplacingFileStream(const TReplacingFileStream&) = delete;
  TReplacingFileStream& operator=(const TReplacingFileStream&) = delete;

  // Flushes the file and renames it over FileName; raises EFCreateError when that fails (the
  // target then stays as it was).
  void Commit();
  const std::string& FileName() const { return fileName_; }
  const std::string& TempName() const { return tempName_; }

 private:
  std::string fileName_;
  std::string tempName_;
  bool committed_ = false;
};
