// Text steps of the mini-HTML renderer that callers may use on their own:
// replacing without regard to case, unwrapping a hash tag and turning line
// breaks into BR tags. Case is compared for ASCII letters only; every other
// byte of the UTF-8 text passes unchanged.
#pragma once

#include <string>

// Replaces the first occurrence of find in text, case ignored; false when there is none.
bool ReplaceFirstNoCase(const std::string& find, const std::string& replacement, std::string& text);
// At the first "<#" removes the "<" and the first ">" after it, so "<#tag>"
// reads "#tag"; later ones stay as they are. Without a ">" after it only the
// "<" goes.
std::string HtmlUnwrapHashTag(const std::string& text);
// Drops every line feed; a carriage return becomes "<BR>" when asTags, else
// it is dropped too.
std::string LineBreaksToBR(const std::string& text, bool asTags);
