/*
 * Turns text/uri-list entries into local file paths. Each URI's scheme is checked
 * case-insensitively, fragments are refused, and an allowed host part is stripped. The rest is
 * then percent-decoded with strict checks. The small helpers fold case and trim whitespace for
 * ASCII only.
 */
#include "platform/backend/gtk/UriList.h"

namespace {
// Only ASCII letters are folded; other bytes compare exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Returns -1 for any character that is not a hex digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Trimming the carriage return lets CRLF line ends in a uri-list parse like bare newlines.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}
}  // namespace

std::optional<std::string> LocalFileFromUri(std::string_view uri, std::string_view hostName) {
  constexpr std::string_view kScheme = "file:";
  // The scheme is matched case-insensitively, so "FILE:/tmp" is accepted.
  if (uri.size() < kScheme.size() || !EqualsIgnoreCase(uri.substr(0, kScheme.size()), kScheme)) return std::nullopt;
  std::string_view rest = uri.substr(kScheme.size());
  // Only a raw '#' is refused; an escaped %23 decodes to '#' and is kept.
  if (rest.find('#') != std::string_view::npos) return std::nullopt;
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !EqualsIgnoreCase(host, "localhost") && !EqualsIgnoreCase(host, hostName)) return std::nullopt;
    rest.remove_prefix(slash);
  }
  // Forms without a leading slash, such as "file:tmp", are refused.
  if (rest.empty() || rest.front() != '/') return std::nullopt;
  std::string path;
  path.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    // Raw bytes of 0x80 and above pass, so UTF-8 paths survive.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    if (c != '%') {
      path += c;
      continue;
    }
    // A '%' needs two characters after it: "%4" at the end is refused. "%20" decodes to 2*16+0 =
    // 32, a space.
    if (i + 2 >= rest.size()) return std::nullopt;
    int hi = HexDigit(rest[i + 1]);
    int lo = HexDigit(rest[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    char decoded = char(hi * 16 + lo);
    if (decoded == '\0' || decoded == '/') return std::nullopt;
    path += decoded;
    i += 2;
  }
  return path;
}

std::vector<std::string> LocalFilesFromUriList(std::string_view list, std::string_view hostName) {
  std::vector<std::string> files;
  while (!list.empty()) {
    std::size_t end = list.find('\n');
    std::string_view line = Trim(list.substr(0, end));
    // The last line may lack a newline; it is still taken, and the loop then ends.
    list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    // Entries that are not local files are dropped without notice.
    if (auto file = LocalFileFromUri(line, hostName)) files.push_back(std::move(*file));
  }
  return files;
}
