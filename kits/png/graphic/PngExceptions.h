// The PNG graphic class's failures: seventeen exception classes, each a
// direct descendant of Exception, and their fixed texts.
#pragma once

#include <string>

#include "platform/rtl/Exceptions.h"

// Thrown by AllocateImageBuffer for a non-positive size or a failed allocation, and by DrawBlended
// when its 32-bit work bitmap cannot be made.
PX_DECLARE_EXCEPTION(EPNGOutMemory, Exception);
// The general PNG failure: saving with a deflate level above 9 and drawing a palette index the
// PLTE chunk lacks both raise this class.
PX_DECLARE_EXCEPTION(EPngError, Exception);
// Raised while loading when a chunk's eight-byte head cannot be read in full, or when its length
// plus the four CRC bytes exceeds what is left of the stream.
PX_DECLARE_EXCEPTION(EPngUnexpectedEnd, Exception);
PX_DECLARE_EXCEPTION(EPngInvalidCRC, Exception);
PX_DECLARE_EXCEPTION(EPngInvalidIHDR, Exception);
PX_DECLARE_EXCEPTION(EPNGMissingMultipleIDAT, Exception);
PX_DECLARE_EXCEPTION(EPNGZLIBError, Exception);
PX_DECLARE_EXCEPTION(EPNGInvalidPalette, Exception);
// Raised when the first eight bytes cannot be read or differ from the PNG signature.
PX_DECLARE_EXCEPTION(EPNGInvalidFileHeader, Exception);
// Raised both when the first chunk is not IHDR and when an IHDR appears after it.
PX_DECLARE_EXCEPTION(EPNGIHDRNotFirst, Exception);
PX_DECLARE_EXCEPTION(EPNGSizeExceeds, Exception);
// Raised for a chunk no registered class reads whose name's first letter has bit 0x20 clear, the
// PNG mark of a critical chunk; unknown ancillary chunks are kept as plain chunks instead.
PX_DECLARE_EXCEPTION(EPNGUnknownCriticalChunk, Exception);
PX_DECLARE_EXCEPTION(EPNGUnknownCompression, Exception);
// Raised by SaveToStream for an interlace method above 1.
PX_DECLARE_EXCEPTION(EPNGUnknownInterlace, Exception);
// Raised when loading reaches IEND without having read an IDAT chunk.
PX_DECLARE_EXCEPTION(EPNGNoImageData, Exception);
// Raised by HeaderChunk, and so by every call that reaches the header through it, whenever the
// first chunk is not an IHDR.
PX_DECLARE_EXCEPTION(EPNGHeaderNotPresent, Exception);
PX_DECLARE_EXCEPTION(EPNGInvalidNewSize, Exception);

inline constexpr const char* EPNGOutMemoryText =
    "Some operation could not be performed because the system is out of resources. Close some windows and try "
    "again.";
// These four texts have no exception class of the same name among those declared here; the
// palette-entry text is raised as an EPngError.
inline constexpr const char* EPNGCannotAddCriticalText =
    "The program tried to add a existent critical chunk to the current image which is not allowed.";
inline constexpr const char* EPNGCannotAddInvalidImageText =
    "It's not allowed to add a new chunk because the current image is invalid.";
inline constexpr const char* EPNGCannotAssignChunkText = "The chunks must be compatible to be assigned.";
inline constexpr const char* EPNGUnknownPalEntryText = "There is no such palette entry.";
inline constexpr const char* EPngUnexpectedEndText =
    "This \"Portable Network Graphics\" image is invalid because the decoder found an unexpected end of the file.";
inline constexpr const char* EPngInvalidCRCText =
    "This \"Portable Network Graphics\" image is not valid because it contains invalid pieces of data (crc error)";
inline constexpr const char* EPngInvalidIHDRText =
    "The \"Portable Network Graphics\" image could not be loaded because one of its main piece of data (ihdr) "
    "might be corrupted";
inline constexpr const char* EPNGMissingMultipleIDATText =
    "This \"Portable Network Graphics\" image is invalid because it has missing image parts.";
// Ends with a label and a space; the deflate text below is completed the same way in SaveToStream,
// with ZlibResultText appended after it.
inline constexpr const char* EPNGZLIBErrorText =
    "Could not decompress the image because it contains invalid compressed data.\r\n Description: ";
inline constexpr const char* EPNGInvalidPaletteText =
    "The \"Portable Network Graphics\" image contains an invalid palette.";
inline constexpr const char* EPNGInvalidFileHeaderText =
    "The file being readed is not a valid \"Portable Network Graphics\" image because it contains an invalid "
    "header. This file may be corruped, try obtaining it again.";
inline constexpr const char* EPNGIHDRNotFirstText =
    "This \"Portable Network Graphics\" image is not supported or it might be invalid.\r\n(IHDR chunk is not the "
    "first)";
inline constexpr const char* EPNGSizeExceedsText =
    "This \"Portable Network Graphics\" image is not supported because either it's width or height exceeds the "
    "maximum size, which is 65535 pixels length.";
inline constexpr const char* EPNGUnknownCriticalChunkText =
    "This \"Portable Network Graphics\" image contains an unknown critical part which could not be decoded.";
inline constexpr const char* EPNGUnknownCompressionText =
    "This \"Portable Network Graphics\" image is encoded with an unknown compression scheme which could not be "
    "decoded.";
inline constexpr const char* EPNGUnknownInterlaceText =
    "This \"Portable Network Graphics\" image uses an unknown interlace scheme which could not be decoded.";
inline constexpr const char* EPNGNoImageDataText = "This \"Portable Network Graphics\" image contains no data.";
inline constexpr const char* EPNGHeaderNotPresentText =
    "This operation is not valid because the current image contains no valid header.";
inline constexpr const char* EPNGInvalidNewSizeText = "The new size provided for image resizing is invalid.";
// Writing refuses a deflate level zlib does not know and stops on any
// deflate error; the zlib result's text follows.
inline constexpr const char* EPNGDeflateErrorText =
    "Could not compress the image because zlib refused its data.\r\n Description: ";

// zlib's result codes as text: "data error (-3)", "stream end (1)", ...
std::string ZlibResultText(int result);
