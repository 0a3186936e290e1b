// Small WMF and EMF files written record by record, for the metafile player's tests, its fuzz
// seeds and its gallery. Fields go in as the file stores them; nothing is checked, so damaged
// files are as easy to make as sound ones.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/rtl/Types.h"

class TMetafile;

// A metafile loaded from bytes (raising as its LoadFromStream does).
std::unique_ptr<TMetafile> LoadMetafile(const std::vector<Byte>& Bytes);

class TWmfBuilder {
 public:
  // Units 0: no placeable header; else a placeable header with Box in Units an inch.
  explicit TWmfBuilder(int Units = 0, TRect Box = {});
  // A record of Function with its parameter words, in the order the file stores them.
  TWmfBuilder& Add(int Function, const std::vector<int>& Words);
  // A record whose parameters are these bytes (padded to whole words).
  TWmfBuilder& AddBytes(int Function, std::vector<Byte> Params);
  // The file, ended by the end record, with a table of Objects slots.
  std::vector<Byte> Bytes(int Objects = 16) const;

 private:
  int units_;
  TRect box_;
  std::vector<Byte> records_;
  std::size_t largest_ = 3;
};

// A colour as the two words WMF records store it in.
std::vector<int> ColorWords(TColor Color);
// A packed DIB: a 24-bit picture of Width x Height, bottom-up, from top-down 0x00BBGGRR pixels.
std::vector<Byte> PackedDib24(int Width, int Height, const std::vector<TColor>& TopDownPixels);

class TEmfBuilder {
 public:
  // Frame in hundredths of a millimetre; the reference device's pixels and millimetres.
  TEmfBuilder(TRect Frame, TSize DevicePixels, TSize DeviceMillimeters);
  // A reference device of one pixel a hundredth of a millimetre, so that a frame of W x H played
  // into W x H pixels maps logical units to pixels one to one.
  static TEmfBuilder OneToOne(int Width, int Height);
  // A record of Type with its 32-bit fields after the type and size.
  TEmfBuilder& Add(std::uint32_t Type, const std::vector<std::int32_t>& Fields);
  TEmfBuilder& AddBytes(std::uint32_t Type, std::vector<Byte> Params);
  // The file, ended by the EOF record, with a table of Handles slots.
  std::vector<Byte> Bytes(int Handles = 16) const;

 private:
  TRect frame_;
  TSize pixels_;
  TSize millimeters_;
  std::vector<Byte> records_;
  int count_ = 0;
};

// Little-endian bytes of 16- and 32-bit values, for records built by hand.
void PutLE16(std::vector<Byte>& Out, int Value);
void PutLE32(std::vector<Byte>& Out, std::uint32_t Value);
// A UTF-8 text as the UTF-16 code units EMF records hold.
std::vector<Byte> Utf16Bytes(const std::string& Utf8);
