// Reads the rich text format into a document, as a rich edit control loads
// a stream given to it as RTF.
//
// Read: the font table (\fonttbl: \fN, \fcharsetN, names ended by ';') and
// \deffN; the colour table (\colortbl: \redN \greenN \blueN, ';' ends an
// entry, an empty entry is the automatic colour); character formats \b \i
// \ul (\b0 \i0 \ul0 \ulnone end them), \cfN, \fN, \fsN (half points),
// \plain; paragraphs \par, \pard, \liN, \fiN, \riN (twips), \ql \qc \qr \qj,
// \line, \tab; bullets from \pn groups (\pnlvlblt, \pnfN, {\pntxtb ...}) or,
// without one, the text of {\pntext ...}; characters \'hh (in the font's
// character set: Windows-1252, or a symbol font's own bytes, which
// FontEngine::SymbolText turns into the characters its face draws), \uN
// with \ucN fallback characters skipped, \~ \_ \- \\ \{ \}, \bullet, \emdash,
// \endash, \lquote, \rquote, \ldblquote, \rdblquote. Bytes above 127 in the
// text are UTF-8 where they form UTF-8, otherwise Windows-1252.
//
// Everything else is skipped: unknown control words, groups starting with
// \* that are not \pn, and the groups of destinations whose text is not the
// document's (\info, \stylesheet, \pict, headers, footers, ...). Braces are
// counted, not recursed into, so any depth is safe; a '}' past the document's
// own group ends it, and a text cut short ends where it stops. Text that does
// not start with "{\rtf" is plain text, one paragraph per line, its bytes
// read as in RTF text.
#pragma once

#include <string_view>

#include "platform/richtext/RichText.h"

TRichTextDocument ReadRtf(std::string_view text);
