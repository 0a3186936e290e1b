// The functions of libcurl the program calls (loading a picture from a web address), defined
// over the library opened on first use.
#include <curl/curl.h>

#include <cstdarg>

#include "platform/dynload/SharedLibrary.h"

namespace {

TSharedLibrary& Curl() {
  static TSharedLibrary library("libcurl.so.4");
  return library;
}

// Each option takes one argument, whose kind its number's range tells, as the library's own
// forwarding reads it.
CURLcode SetOption(CURL* Handle, CURLoption Option, va_list Arguments) {
  static const auto real = Curl().Function<decltype(&curl_easy_setopt)>("curl_easy_setopt");
  if (Option < CURLOPTTYPE_OBJECTPOINT) return real(Handle, Option, va_arg(Arguments, long));
  if (Option < CURLOPTTYPE_FUNCTIONPOINT) return real(Handle, Option, va_arg(Arguments, void*));
  if (Option < CURLOPTTYPE_OFF_T) return real(Handle, Option, va_arg(Arguments, void (*)()));
  if (Option < CURLOPTTYPE_BLOB) return real(Handle, Option, va_arg(Arguments, curl_off_t));
  return real(Handle, Option, va_arg(Arguments, void*));
}

}  // namespace

CURLcode curl_global_init(long flags) {
  static const auto real = Curl().Function<decltype(&curl_global_init)>("curl_global_init");
  return real(flags);
}

CURL* curl_easy_init() {
  static const auto real = Curl().Function<decltype(&curl_easy_init)>("curl_easy_init");
  return real();
}

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  va_list arguments;
  va_start(arguments, option);
  const CURLcode result = SetOption(curl, option, arguments);
  va_end(arguments);
  return result;
}

// Every piece of information is answered through one pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  static const auto real = Curl().Function<decltype(&curl_easy_getinfo)>("curl_easy_getinfo");
  va_list arguments;
  va_start(arguments, info);
  void* answer = va_arg(arguments, void*);
  va_end(arguments);
  return real(curl, info, answer);
}

CURLcode curl_easy_perform(CURL* curl) {
  static const auto real = Curl().Function<decltype(&curl_easy_perform)>("curl_easy_perform");
  return real(curl);
}

void curl_easy_cleanup(CURL* curl) {
  static const auto real = Curl().Function<decltype(&curl_easy_cleanup)>("curl_easy_cleanup");
  real(curl);
}

void curl_free(void* p) {
  static const auto real = Curl().Function<decltype(&curl_free)>("curl_free");
  real(p);
}

curl_slist* curl_slist_append(curl_slist* list, const char* data) {
  static const auto real = Curl().Function<decltype(&curl_slist_append)>("curl_slist_append");
  return real(list, data);
}

void curl_slist_free_all(curl_slist* list) {
  static const auto real = Curl().Function<decltype(&curl_slist_free_all)>("curl_slist_free_all");
  real(list);
}

CURLU* curl_url() {
  static const auto real = Curl().Function<decltype(&curl_url)>("curl_url");
  return real();
}

void curl_url_cleanup(CURLU* handle) {
  static const auto real = Curl().Function<decltype(&curl_url_cleanup)>("curl_url_cleanup");
  real(handle);
}

CURLUcode curl_url_get(CURLU* handle, CURLUPart what, char** part, unsigned int flags) {
  static const auto real = Curl().Function<decltype(&curl_url_get)>("curl_url_get");
  return real(handle, what, part, flags);
}

CURLUcode curl_url_set(CURLU* handle, CURLUPart what, const char* part, unsigned int flags) {
  static const auto real = Curl().Function<decltype(&curl_url_set)>("curl_url_set");
  return real(handle, what, part, flags);
}
