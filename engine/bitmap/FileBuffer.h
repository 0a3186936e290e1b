// The temporary file behind a file-backed bitmap and the memory copies of its rows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

// A private temporary file: created new at FileName (never over an existing file or through a
// link), readable and writable by its owner only, and its name removed at once, as nothing opens
// it again by name: the file lives as long as the stream, and no end of the program, even a
// killed one, leaves it behind.
class TMXORVTemporaryFileStream : public THandleStream {
 public:
  // Raises EInOutError "Unable to create " + FileName.
  explicit TMXORVTemporaryFileStream(const std::string& FileName);
  ~TMXORVTemporaryFileStream() override;
  TMXORVTemporaryFileStream(const TMXORVTemporaryFileStream&) = delete;
  TMXORVTemporaryFileStream& operator=(const TMXORVTemporaryFileStream&) = delete;

  // Whole transfers at a file offset; a short one raises EReadError / EWriteError.
  void ReadAt(Int64 Offset, void* Buffer, Int64 Count);
  void WriteAt(Int64 Offset, const void* Buffer, Int64 Count);
  // Count runs of Bytes bytes each from Runs[i], one after the other from Offset on, in few calls.
  void WriteRunsAt(Int64 Offset, const Byte* const* Runs, Integer Count, Int64 Bytes);
};

// Access flags of a mapped block: read the file range in when mapped, write it back when released.
constexpr Byte BlockRead = 1;
constexpr Byte BlockWrite = 2;

class TMXORVFileBuffer : public TObject {
 public:
  TMXORVFileBuffer() = default;
  ~TMXORVFileBuffer() override;
  TMXORVFileBuffer(const TMXORVFileBuffer&) = delete;
  TMXORVFileBuffer& operator=(const TMXORVFileBuffer&) = delete;

  bool IsOpen() const { return stream_ != nullptr; }
  // Creates a file of Size bytes as Folder + Prefix + "-XXXXXXXX.tmp" in EngineTempFolder or the
  // system's temporary folder, whose name goes at once (TMXORVTemporaryFileStream); false when
  // that fails.
  bool Open(const std::string& Prefix, Int64 Size);
  // Forgets every mapped block and closes the file, which goes with it. Blocks are not written
  // back. Nothing when closed.
  void Close() noexcept;

  // A new block of Size bytes for the file range at Offset, read in when Access has BlockRead.
  Byte* MapBlock(Byte Access, Int64 Offset, Int64 Size);
  // Writes the block back when it was mapped with BlockWrite, then frees it. An address that
  // was never mapped raises EListError.
  void ReleaseBlock(Byte* Block);
  Integer IndexOfBlock(const Byte* Block) const;
  Integer BlockCount() const { return Integer(blocks_.size()); }
  // Releases every mapped block, the last mapped first.
  void FlushAll();
  // Writes Count rows of RowBytes bytes, Rows[i] at Offset + i x RowBytes, after flushing the
  // mapped blocks. Nothing when closed.
  void WriteRows(Int64 Offset, const Byte* const* Rows, Integer Count, Int64 RowBytes);
  // Copies Count bytes at Position of this file to the same position of Target's file in
  // 1 MB passes, after flushing both. Nothing unless both are open.
  void CopyTo(TMXORVFileBuffer& Target, Int64 Position, Int64 Count);

  TMXORVTemporaryFileStream* Stream() { return stream_.get(); }

 private:
  struct TBlockRecord {
    Int64 Offset;
    Int64 Size;
    std::unique_ptr<Byte[]> Block;
    Byte Access;
  };

  std::unique_ptr<TMXORVTemporaryFileStream> stream_;
  std::vector<TBlockRecord> blocks_;
};
