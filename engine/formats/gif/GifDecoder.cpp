/*
 * Reads a GIF through giflib one record at a time. Open runs ReadScreen, walks the file once with
 * SeekImage and SkipRows to count the frames and gather comments, then reopens it from the start.
 * Each NextFrame then reads extensions up to the next image descriptor and keeps the frame in
 * current_. DecodeRowsInto or SkipRows must consume that frame's data before the next NextFrame,
 * because all of them share the reader's position.
 */
#include "engine/formats/gif/GifDecoder.h"

#include <algorithm>

namespace {

std::vector<TRGB> ColorsOf(const ColorMapObject* Map) {
  std::vector<TRGB> colors;
  if (!Map || !Map->Colors) return colors;
  // A map without colours gives an empty table, and more than 256 entries are cut to 256.
  const int count = std::clamp(Map->ColorCount, 0, 256);
  colors.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) colors.push_back(MakeRGB(Map->Colors[i].Red, Map->Colors[i].Green, Map->Colors[i].Blue));
  return colors;
}

}  // namespace

TGifDecoder::TGifDecoder(TStream& Stream) : input_(Stream) {}

bool TGifDecoder::ReadScreen() {
  std::uint8_t signature[6] = {};
  // The signature is read before giflib opens the stream, and the stream is rewound for giflib;
  // Version gets the bytes that came, which are fewer on a short file.
  const int got = input_.Read(signature, 6);
  input_.Rewind();
  file_ = OpenGifReader(input_);
  if (!file_) return false;
  screen_ = TGifScreen{};
  screen_.Version.assign(reinterpret_cast<const char*>(signature), std::size_t(got));
  screen_.Width = file_->SWidth;
  screen_.Height = file_->SHeight;
  screen_.AspectRatio = Byte(file_->AspectByte);
  screen_.Colors = ColorsOf(file_->SColorMap);
  const int background = file_->SBackGroundColor;
  if (background >= 0 && std::size_t(background) < screen_.Colors.size()) screen_.Background = screen_.Colors[std::size_t(background)];
  return true;
}

bool TGifDecoder::Open() {
  frameCount_ = 0;
  comments_.clear();
  if (!ReadScreen()) return false;
  // An image separator starts a frame, also when what follows it is damaged.
  while (SeekImage(nullptr, true)) {
    ++frameCount_;
    // The frame is counted before its descriptor and data are read, so a damaged frame still
    // counts; any failure ends the count.
    if (DGifGetImageDesc(file_.get()) == GIF_ERROR || !SkipRows()) break;
  }
  // The frames are decoded in a second walk from the start.
  file_.reset();
  input_.Rewind();
  return ReadScreen();
}

bool TGifDecoder::SeekImage(TGifFrame* Frame, bool CollectComments) {
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(file_.get(), &type) == GIF_ERROR) return false;
    if (type == IMAGE_DESC_RECORD_TYPE) return true;
    if (type != EXTENSION_RECORD_TYPE) return false;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(file_.get(), &code, &block) == GIF_ERROR) return false;
    // block[0] is the sub-block length. A packed byte of 0x09 gives disposal (0x09 >> 2) & 7 = 2,
    // and because bit 0 is set, the transparent index is block[4]; the delay is little-endian in
    // bytes 2 and 3.
    if (code == GRAPHICS_EXT_FUNC_CODE && Frame && block && block[0] >= 4) {
      Frame->Disposal = Byte((block[1] >> 2) & 7);
      Frame->Delay = Integer(block[2]) | Integer(block[3]) << 8;
      Frame->Transparent = (block[1] & 1) ? block[4] : -1;
    }
    std::string comment;
    const bool isComment = code == COMMENT_EXT_FUNC_CODE && CollectComments;
    // Every sub-block is read, also those of extensions that are ignored, so the reader ends on
    // the next record.
    while (block) {
      if (isComment) comment.append(reinterpret_cast<const char*>(block + 1), block[0]);
      if (DGifGetExtensionNext(file_.get(), &block) == GIF_ERROR) return false;
    }
    if (isComment) comments_.push_back(std::move(comment));
  }
}

bool TGifDecoder::NextFrame(TGifFrame& Frame) {
  // Reset so that a frame without a graphic control extension gets the defaults and not the
  // previous frame's values.
  Frame = TGifFrame{};
  if (!SeekImage(&Frame, false) || DGifGetImageDesc(file_.get()) == GIF_ERROR) return false;
  const GifImageDesc& desc = file_->Image;
  Frame.Left = desc.Left;
  Frame.Top = desc.Top;
  Frame.Width = desc.Width;
  Frame.Height = desc.Height;
  Frame.Interlaced = desc.Interlace;
  // Falls back to the global table; with neither table, ColorBits stays 8 and Colors stays empty.
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : file_->SColorMap;
  Frame.Colors = ColorsOf(map);
  if (map) Frame.ColorBits = std::clamp(map->BitsPerPixel, 1, 8);
  current_ = Frame;
  return true;
}

bool TGifDecoder::DecodeRowsInto(bool (*Row)(void*, Integer, const Byte*), void* Sink) {
  const Integer width = current_.Width, height = current_.Height;
  // A frame without rows sends nothing to Row, but its compressed data are still stepped over.
  if (width <= 0 || height <= 0) return SkipRows();
  line_.resize(std::size_t(width));
  for (Integer l = 0; l < height; ++l) {
    if (DGifGetLine(file_.get(), line_.data(), width) == GIF_ERROR) return false;
    if (!Row(Sink, GifRowOfLine(l, height, current_.Interlaced), line_.data())) return false;
  }
  return true;
}

bool TGifDecoder::SkipRows() {
  int codeSize = 0;
  GifByteType* block = nullptr;
  if (DGifGetCode(file_.get(), &codeSize, &block) == GIF_ERROR) return false;
  while (block)
    if (DGifGetCodeNext(file_.get(), &block) == GIF_ERROR) return false;
  return true;
}
