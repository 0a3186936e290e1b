// The holder of an embedded ICC colour profile: the profile's bytes, the profile opened by the
// colour-management library (lcms2 here) and one cached transform to a destination profile.
#pragma once

#include <memory>
#include <string>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

// Whether the colour-management library is there; it is linked in, so always true.
bool LoadColorManagementLibrary();

class TMXORVICC {
 public:
  TMXORVICC();
  ~TMXORVICC();
  TMXORVICC(const TMXORVICC&) = delete;
  TMXORVICC& operator=(const TMXORVICC&) = delete;

  // FreeProfile, copy Size bytes, OpenProfile. A negative size holds nothing.
  void LoadFromBuffer(const void* Buffer, Integer Size);
  void Assign(const TMXORVICC& Source);
  // Opens the held bytes (a profile the library refuses leaves no handle), then reads the texts.
  void OpenProfile();
  // FreeProfile, then opens the library's own sRGB profile.
  void OpenDefaultSRGB();

  bool IsValid() const { return profile_ != nullptr; }
  bool IsTransformReady() const { return transform_ != nullptr; }
  // The size as a 32-bit little-endian value unless WithoutSize, then the bytes.
  void SaveToStream(TStream& Stream, bool WithoutSize) const;

  // Deletes the cached transform; when there was one the replaced-transform flag is set.
  void FreeTransform();
  void CloseProfile();
  void FreeProfile();

  // Converts Count pixels of SourceRow (row code SourceCode) into DestRow (DestCode) through a
  // transform from this profile to Dest's, built anew when the codes or keys change. Only
  // destination code 1 is written; for any other the answer is false and nothing is written.
  bool Transform(TMXORVICC& Dest, Integer SourceCode, Integer Count, void* DestRow, const void* SourceRow,
                 Integer Key1, Integer Key2, Integer DestCode);

  const Byte* ProfileData() const { return data_.get(); }
  Integer ProfileSize() const { return size_; }
  bool ReplacedTransform() const { return replacedTransform_; }
  const std::string& Copyright() const { return copyright_; }
  const std::string& Description() const { return description_; }

 private:
  void ParseTextTags();

  std::unique_ptr<Byte[]> data_;
  Integer size_ = 0;
  void* profile_ = nullptr;
  bool replacedTransform_ = false;
  Integer sourceCode_ = 0;
  Integer destCode_ = 0;
  Integer key1_ = 0;
  Integer key2_ = 0;
  void* transform_ = nullptr;
  std::string copyright_;
  std::string description_;
};
