// The ASCII85, run-length and base64 encoders of the PostScript, PDF and text outputs.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

// N (1 to 4) bytes of Source, advanced past them, as N + 1 base-85 digits appended to Dest,
// or "z" for four zero bytes. Returns the characters written.
Integer Ascii85EncodeGroup(const Byte*& Source, Integer N, std::string& Dest);
// Count bytes as ASCII85 lines of at most about 75 characters (CR LF after each), ended by
// "~>" CR LF. Written grows by the data characters; returns every character written.
Integer Ascii85EncodeBlock(const Byte*& Source, Integer Count, std::string& Dest, Integer& Written);

// The PostScript run-length format with its end byte 128; returns the bytes written.
Integer RunLengthEncodeBlock(const Byte* Source, Integer Count, std::vector<Byte>& Dest);

// 4 characters of base64 for N (1 to 3) bytes, "=" padded.
void Base64EncodeGroup(const Byte* Source, char (&Dest)[4], Integer N);
// The rest of Stream as base64 text lines of at least LineLength / 4 groups, each line ended
// by a line break; a short write raises EWriteError.
void WriteStreamAsBase64(TStream& Stream, TStream& TextFile, Integer LineLength);
