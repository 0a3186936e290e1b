/*
 * Tests turning file URIs into local paths for the host named kHost. LocalFileFromUri takes file
 * URIs whose authority is empty, localhost or this host, in any letter case, and percent-decodes
 * the path. It gives no value for other hosts or schemes, for bad escapes, for escapes that decode
 * to NUL or a slash, for fragments, and for URIs without an absolute path. LocalFilesFromUriList
 * splits on CRLF or LF, trims spaces, skips comments, blank lines and refused URIs, and keeps the
 * rest in order.
 */
#include <gtest/gtest.h>

#include "platform/backend/gtk/UriList.h"

namespace {
// An authority equal to this name in any case counts as local.
constexpr const char* kHost = "pixbox";

struct TCase {
  const char* Uri;
  const char* File;  // nullptr: refused
};

// %2e%2E decodes to a literal .. that stays in the path, but %2F is refused rather than turned
// into a separator.
const TCase kCases[] = {
    {"file:///home/ann/b.png", "/home/ann/b.png"},
    {"file://localhost/tmp/x.psd", "/tmp/x.psd"},
    {"FILE://LocalHost/tmp/x", "/tmp/x"},
    {"file://pixbox/tmp/x", "/tmp/x"},
    {"file://PIXBOX/tmp/x", "/tmp/x"},
    {"file:/tmp/x", "/tmp/x"},
    {"file:///tmp/a%20b%C3%A9.png", "/tmp/a b\xC3\xA9.png"},
    {"file:///tmp/%2e%2E/x", "/tmp/../x"},
    {"file:///tmp/100%25", "/tmp/100%"},
    {"file://elsewhere/tmp/x", nullptr},
    {"http://pixbox/tmp/x", nullptr},
    {"smb://pixbox/share/x", nullptr},
    {"file:///tmp/%zz", nullptr},
    {"file:///tmp/%4", nullptr},
    {"file:///tmp/%", nullptr},
    {"file:///tmp/a%00b", nullptr},
    {"file:///tmp/a%2Fb", nullptr},
    {"file:///tmp/a#b", nullptr},
    {"file://", nullptr},
    {"file://pixbox", nullptr},
    {"file:relative/x", nullptr},
    {"file:", nullptr},
    {"", nullptr},
};
}  // namespace

TEST(GtkUriList, OnlyLocalFilesAreTakenAndDecoded) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.Uri);
    std::optional<std::string> file = LocalFileFromUri(c.Uri, kHost);
    if (c.File) {
      ASSERT_TRUE(file.has_value());
      EXPECT_EQ(*file, c.File);
    } else {
      EXPECT_FALSE(file.has_value());
    }
  }
}

TEST(GtkUriList, AListKeepsItsOrderAndSkipsCommentsBlankLinesAndOtherUris) {
  const std::string list =
      "# dropped by a file manager\r\n"
      "file:///tmp/one.png\r\n"
      "http://example.org/two.png\r\n"
      "\r\n"
      "  file:///tmp/three.png  \n"
      "file:///tmp/four.png";
  EXPECT_EQ(LocalFilesFromUriList(list, kHost),
            (std::vector<std::string>{"/tmp/one.png", "/tmp/three.png", "/tmp/four.png"}));
  EXPECT_TRUE(LocalFilesFromUriList("", kHost).empty());
  EXPECT_TRUE(LocalFilesFromUriList("\r\n\r\n# nothing\r\n", kHost).empty());
  // A NUL or another control character inside a URI refuses it, and only it.
  const char raw[] = "file:///a\0b\nfile:///c\x01" "d\nfile:///e";
  // sizeof raw - 1 drops only the array's final NUL, so the NUL inside the first URI reaches the
  // function.
  EXPECT_EQ(LocalFilesFromUriList(std::string(raw, sizeof raw - 1), kHost), (std::vector<std::string>{"/e"}));
}
