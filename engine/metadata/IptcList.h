// IPTC records (record number, dataset number, data) and their block format: the bare IPTC
// stream, or the same wrapped in a Photoshop image resource 1028 as JPEG APP13 markers carry it.
#pragma once

#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Types.h"

class TMXORVIPTCInfoList : public TObject {
 public:
  Integer Count() const { return Integer(items_.size()); }
  // No range checks: callers pass valid indexes.
  Integer GetRecord(Integer Index) const { return items_[std::size_t(Index)].Record; }
  Integer GetDataSet(Integer Index) const { return items_[std::size_t(Index)].DataSet; }
  const std::vector<Byte>& GetData(Integer Index) const { return items_[std::size_t(Index)].Data; }

  // Copies Length bytes of Data; returns the new index.
  Integer AddRecord(Integer Record, Integer DataSet, Integer Length, const void* Data);
  void Clear();
  // Nothing for null.
  void Assign(const TMXORVIPTCInfoList* Source);

  // The records as one block (empty for an empty list), padded to an even size; with
  // PhotoshopHeader inside the image-resource header of "Photoshop 3.0".
  void SaveToBuffer(std::vector<Byte>& Buffer, bool PhotoshopHeader) const;
  // Replaces the records by those of the block; reading stops at the first record that does
  // not fit in the block.
  void LoadFromBuffer(const Byte* Buffer, Integer Size);

  // Set by every change, cleared by LoadFromBuffer: the records were edited since they were read.
  Byte Changed = 0;

 private:
  struct TItem {
    Integer Record;
    Integer DataSet;
    std::vector<Byte> Data;
  };
  std::vector<TItem> items_;
};
