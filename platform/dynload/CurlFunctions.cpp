// The functions of libcurl the program calls (loading a picture from a web address), defined
// over the library opened on first use.
#include <curl/curl.h>

#include <cstdarg>

#include "platform/dynload/SharedLibrary.h"

namespace {

// The library object is a function-local static, so every wrapper in this file shares one
// TSharedLibrary, built on the first call of any of them; the file itself is opened only when the
// first function is looked up.
TSharedLibrary& Curl() {
  static TSharedLibrary library("libcurl.so.4");
  return library;
}

// Each option takes one argument, whose kind its number's range tells, as the library's own
// forwarding reads it.
CURLcode SetOption(CURL* Handle, CURLoption Option, va_list Arguments) {
  // Looked up once, on the first option set by any caller. If the lookup throws, the static stays
  // uninitialised and the next call tries again.
  static const auto real = Curl().Function<decltype(&curl_easy_setopt)>("curl_easy_setopt");
  // A va_list cannot be handed on to the variadic curl_easy_setopt, so the one argument is read
  // with its proper type and passed again. Option numbers are a type base plus an offset, so
  // CURLOPT_TIMEOUT (long base plus 13) falls below CURLOPTTYPE_OBJECTPOINT and is read as long.
  if (Option < CURLOPTTYPE_OBJECTPOINT) return real(Handle, Option, va_arg(Arguments, long));
  if (Option < CURLOPTTYPE_FUNCTIONPOINT) return real(Handle, Option, va_arg(Arguments, void*));
  if (Option < CURLOPTTYPE_OFF_T) return real(Handle, Option, va_arg(Arguments, void (*)()));
  // Options from CURLOPTTYPE_OFF_T up to CURLOPTTYPE_BLOB carry a curl_off_t, which can be wider
  // than long.
  if (Option < CURLOPTTYPE_BLOB) return real(Handle, Option, va_arg(Arguments, curl_off_t));
  // Blob options and any higher type are read as a pointer.
  return real(Handle, Option, va_arg(Arguments, void*));
}

}  // namespace

CURLcode curl_global_init(long flags) {
  return Curl().Call<&curl_global_init>("curl_global_init", flags);
}

CURL* curl_easy_init() {
  return Curl().Call<&curl_easy_init>("curl_easy_init");
}

// This definition takes the library's own name, so callers reach the library through it. The list
// is started and ended here because SetOption reads exactly one argument from it.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  va_list arguments;
  va_start(arguments, option);
  const CURLcode result = SetOption(curl, option, arguments);
  va_end(arguments);
  return result;
}

// Every piece of information is answered through one pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  va_list arguments;
  va_start(arguments, info);
  // Only the first extra argument is read, since every info kind takes one pointer for its answer.
  void* answer = va_arg(arguments, void*);
  va_end(arguments);
  return Curl().Call<&curl_easy_getinfo>("curl_easy_getinfo", curl, info, answer);
}

CURLcode curl_easy_perform(CURL* curl) {
  return Curl().Call<&curl_easy_perform>("curl_easy_perform", curl);
}

// Call yields void here, because it returns decltype(auto) of a void call.
void curl_easy_cleanup(CURL* curl) {
  Curl().Call<&curl_easy_cleanup>("curl_easy_cleanup", curl);
}

void curl_free(void* p) {
  Curl().Call<&curl_free>("curl_free", p);
}

curl_slist* curl_slist_append(curl_slist* list, const char* data) {
  return Curl().Call<&curl_slist_append>("curl_slist_append", list, data);
}

void curl_slist_free_all(curl_slist* list) {
  Curl().Call<&curl_slist_free_all>("curl_slist_free_all", list);
}

CURLU* curl_url() {
  return Curl().Call<&curl_url>("curl_url");
}

void curl_url_cleanup(CURLU* handle) {
  Curl().Call<&curl_url_cleanup>("curl_url_cleanup", handle);
}

CURLUcode curl_url_get(CURLU* handle, CURLUPart what, char** part, unsigned int flags) {
  return Curl().Call<&curl_url_get>("curl_url_get", handle, what, part, flags);
}

CURLUcode curl_url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int flags) {
  return Curl().Call<&curl_url_set>("curl_url_set", handle, what, part, flags);
}
