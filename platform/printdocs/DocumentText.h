// Numbers and texts as PostScript and PDF files hold them. Record texts are outside input: a
// line break in a DSC comment would start a line of PostScript code, and a bracket or backslash
// would end or change a PDF string, so neither reaches a file unescaped.
#pragma once

#include <string>

// A length or coordinate with at most four decimals, trailing zeros dropped, always with a "."
// whatever the process's locale ("12", "0.5", "-3.1416").
std::string PageNumber(double Value);

// Text for a DSC comment's value: control characters (line breaks among them) and DEL dropped,
// cut to at most MaxBytes without splitting a UTF-8 character.
std::string DscCommentText(const std::string& Text, std::size_t MaxBytes);

// A PDF text string for the UTF-8 Text: printable ASCII as a literal string "(...)" with "(",
// ")" and "\" escaped and other bytes as octal escapes; anything beyond ASCII as UTF-16BE with
// its byte-order mark, "<FEFF...>". Bytes that are no UTF-8 become U+FFFD.
std::string PdfTextString(const std::string& Text);
