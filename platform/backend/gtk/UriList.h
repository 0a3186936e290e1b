// Dropped files arrive as a text/uri-list (one URI a line, lines starting
// with '#' are comments). Only local files are taken: file: URIs without a
// host, with "localhost" or with this machine's name, their path
// percent-decoded. URIs that could mean something else are refused: a bad
// escape, an escaped NUL or '/', a control character, a fragment, a relative
// path.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

std::optional<std::string> LocalFileFromUri(std::string_view uri, std::string_view hostName);
// The local files of the list, in its order; other entries are left out.
std::vector<std::string> LocalFilesFromUriList(std::string_view list, std::string_view hostName);
