// Libraries opened on first use: a function found in its library and called through it, the
// failure of a library or a function that cannot be had, and each library of the folder coming
// into the process only at its first call, then working.
#include <curl/curl.h>
#include <dlfcn.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <openjpeg.h>
#include <tiffio.h>
#include <zlib.h>

#include <string>

#include "platform/dynload/SharedLibrary.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Whether the library is in the process, asked without bringing it in.
bool Mapped(const char* soName) {
  void* handle = dlopen(soName, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

std::string FailureOf(TSharedLibrary& library, const char* name) {
  try {
    library.Function(name);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

}  // namespace

TEST(SharedLibrary, GivesTheLibrarysOwnFunction) {
  TSharedLibrary zlib("libz.so.1");
  const auto version = zlib.Function<decltype(&zlibVersion)>("zlibVersion");
  ASSERT_NE(version, nullptr);
  EXPECT_STREQ(version(), zlibVersion());
}

TEST(SharedLibrary, ALibraryThatCannotBeOpenedRaisesItsNameEveryTime) {
  TSharedLibrary missing("libpixolen-missing.so.1");
  for (int call = 0; call < 2; ++call) {
    const std::string message = FailureOf(missing, "anything");
    EXPECT_EQ(message.rfind("The library libpixolen-missing.so.1 cannot be loaded: ", 0), 0u) << message;
  }
}

TEST(SharedLibrary, AFunctionTheLibraryLacksRaisesItsName) {
  TSharedLibrary zlib("libz.so.1");
  const std::string message = FailureOf(zlib, "pixolen_no_such_function");
  EXPECT_EQ(message.rfind("The library libz.so.1 cannot be loaded: ", 0), 0u) << message;
  EXPECT_NE(message.find("pixolen_no_such_function"), std::string::npos) << message;
}

// A definition's call reaches the library's function with its arguments and gives its result.
TEST(SharedLibrary, CallForwardsArgumentsAndResult) {
  TSharedLibrary zlib("libz.so.1");
  const Bytef data[] = {'a', 'b', 'c'};
  EXPECT_EQ(zlib.Call<&crc32>("crc32", 0ul, data, 3u), crc32(0, data, 3));
}

// A function not found is looked up again at the next call, never kept as found.
TEST(SharedLibrary, CallRaisesAtEveryCallUntilTheFunctionIsFound) {
  TSharedLibrary missing("libpixolen-missing.so.1");
  for (int call = 0; call < 2; ++call) EXPECT_THROW(missing.Call<&adler32>("adler32", 1ul, nullptr, 0u), Exception);
}

// The program calls these libraries by their own names; none is in the process before.
TEST(LibrariesOpenedOnFirstUse, ComeInAtTheirFirstCallAndWork) {
  ASSERT_FALSE(Mapped("libcurl.so.4"));
  CURL* curl = curl_easy_init();
  ASSERT_NE(curl, nullptr);
  EXPECT_TRUE(Mapped("libcurl.so.4"));
  EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(curl, CURLOPT_USERAGENT, "test"), CURLE_OK);
  long code = -1;
  EXPECT_EQ(curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code), CURLE_OK);
  EXPECT_EQ(code, 0);
  curl_easy_cleanup(curl);

  ASSERT_FALSE(Mapped("libtiff.so.6"));
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  ASSERT_NE(options, nullptr);
  EXPECT_TRUE(Mapped("libtiff.so.6"));
  TIFFOpenOptionsFree(options);

  ASSERT_FALSE(Mapped("libopenjp2.so.7"));
  opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_J2K);
  ASSERT_NE(codec, nullptr);
  EXPECT_TRUE(Mapped("libopenjp2.so.7"));
  opj_destroy_codec(codec);

  ASSERT_FALSE(Mapped("libgif.so.7"));
  const GifColorType colours[2] = {{1, 2, 3}, {4, 5, 6}};
  ColorMapObject* map = GifMakeMapObject(2, colours);
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(Mapped("libgif.so.7"));
  EXPECT_EQ(map->Colors[1].Blue, 6);
  GifFreeMapObject(map);
}
