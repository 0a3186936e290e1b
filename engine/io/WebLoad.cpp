/*
 * Takes an http address apart and downloads it into a caller's stream with libcurl's easy
 * interface. HttpGet builds the address and parses it back, then sets curl's bounds from the
 * process-wide WebLimits. Curl calls WritePiece for each piece of the body. WritePiece notes in a
 * TTransfer why it stopped, and HttpGet turns those flags and curl's result into a TWebResult.
 * StartWebLibrary runs libcurl's global start once.
 */
#include "engine/io/WebLoad.h"

#include <curl/curl.h>

#include <exception>
#include <memory>
#include <mutex>

#include "platform/rtl/SysUtils.h"

namespace {

constexpr char Scheme[] = "http://";
// The length of Scheme without its closing zero; SplitWebAddress compares this many leading
// characters.
constexpr std::size_t SchemeLength = 7;

// Lets unique_ptr free each curl object with its own cleanup call, chosen by overload.
struct TCurlDeleter {
  void operator()(CURL* Handle) const { curl_easy_cleanup(Handle); }
  void operator()(CURLU* Url) const { curl_url_cleanup(Url); }
  void operator()(curl_slist* List) const { curl_slist_free_all(List); }
};
template <class T>
using TCurlPtr = std::unique_ptr<T, TCurlDeleter>;

// What the write callback keeps between pieces.
struct TTransfer {
  CURL* Handle = nullptr;
  const TWebRequest* Request = nullptr;
  TStream* Body = nullptr;
  // An unknown length is stored as 0, so the status check below runs only on the first piece.
  Int64 Length = -1;  // -1 until the first piece
  bool BadStatus = false;
  bool TooLarge = false;
  // Set when the announced length is reached; curl then reports a write error, which HttpGet does
  // not count as a failure.
  bool Enough = false;
  bool Stopped = false;
  // An exception of the body stream or of OnPiece, carried past curl's C frames.
  std::exception_ptr Error;
};

long ResponseCode(CURL* Handle) {
  long code = 0;
  curl_easy_getinfo(Handle, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

// Answering anything but the piece's size makes curl abort the transfer; each early return first
// notes its reason in the transfer.
std::size_t WritePiece(char* Data, std::size_t Size, std::size_t Count, void* User) {
  auto& t = *static_cast<TTransfer*>(User);
  const Int64 bytes = Int64(Size * Count);
  if (t.Length < 0) {
    const long code = ResponseCode(t.Handle);
    // Checked before any byte is stored, so the body of an error response never reaches Body.
    if (code < 200 || code > 299) {
      t.BadStatus = true;
      return 0;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(t.Handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    t.Length = length > 0 ? Int64(length) : 0;
  }
  // Body's size is the running total: with a limit of 100 bytes and 90 stored, a 20-byte piece is
  // refused whole.
  if (t.Body->Size() + bytes > WebLimits().MaxBodyBytes) {
    t.TooLarge = true;
    return 0;
  }
  try {
    t.Body->WriteBuffer(Data, bytes);
    if (t.Request->OnPiece && !t.Request->OnPiece(t.Body->Size(), t.Length)) {
      t.Stopped = true;
      return 0;
    }
  } catch (...) {
    t.Error = std::current_exception();
    return 0;
  }
  // With a known length, what the server sends past it is not read.
  if (t.Length > 0 && t.Body->Size() >= t.Length) {
    t.Enough = true;
    return 0;
  }
  return std::size_t(bytes);
}

// The address for curl, built from the parts and parsed back: a host that would read as a
// login or another host (an "@" in it, say) is refused rather than sent somewhere else.
TCurlPtr<CURLU> ParsedUrl(const TWebAddress& A) {
  TCurlPtr<CURLU> url(curl_url());
  const std::string text = Scheme + A.Host + ":" + std::to_string(A.Port) + A.Path;
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return nullptr;
  char* host = nullptr;
  char* user = nullptr;
  // LowerCase on both sides lets a host written in capitals still match what curl answers.
  const bool sameHost =
      curl_url_get(url.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host && LowerCase(A.Host) == LowerCase(host);
  // CURLUE_NO_USER is curl's answer when the address has no user part; an address with a user part
  // is refused.
  const bool noLogin = curl_url_get(url.get(), CURLUPART_USER, &user, 0) == CURLUE_NO_USER;
  curl_free(host);
  curl_free(user);
  return sameHost && noLogin ? std::move(url) : nullptr;
}

}  // namespace

TWebSplit SplitWebAddress(const std::string& Address, TWebAddress& Parts) {
  if (Address.size() < SchemeLength || LowerCase(Address.substr(0, SchemeLength)) != Scheme)
    return TWebSplit::NotHttp;
  const std::string rest = Address.substr(SchemeLength);
  const std::size_t slash = rest.find('/');
  if (slash == std::string::npos) return TWebSplit::NoPath;
  Parts.Host = rest.substr(0, slash);
  Parts.Path = rest.substr(slash);
  Parts.Port = 80;
  const std::size_t colon = Parts.Host.find(':');
  if (colon != std::string::npos) {
    // A port that is not a number falls back to 80; its range is checked only when downloading.
    Parts.Port = StrToIntDef(Parts.Host.substr(colon + 1), 80);
    Parts.Host.resize(colon);
  }
  return TWebSplit::Done;
}

TWebLimits& WebLimits() {
  // A function-local static, built on first use with thread-safe initialization and shared by
  // every download.
  static TWebLimits limits;
  return limits;
}

bool StartWebLibrary() {
  static std::once_flag once;
  static bool started = false;
  // call_once keeps concurrent first calls from running curl_global_init twice; a failed start is
  // remembered and not tried again.
  std::call_once(once, [] { started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return started;
}

TWebResult HttpGet(const TWebRequest& Request, TStream& Body) {
  const TWebAddress& a = Request.Address;
  if (a.Port < 1 || a.Port > 65535 || a.Host.empty()) return TWebResult::Failed;
  TCurlPtr<CURLU> url = ParsedUrl(a);
  TCurlPtr<CURL> handle(curl_easy_init());
  // ParsedUrl also answers null for a refused host; either null ends the call before anything is
  // sent.
  if (!url || !handle) return TWebResult::Failed;
  CURL* h = handle.get();
  // The list must outlive curl_easy_perform, which holding it in a unique pointer until the
  // function returns ensures.
  TCurlPtr<curl_slist> headers(curl_slist_append(nullptr, "Cache-Control: no-cache"));
  headers.reset(curl_slist_append(headers.release(), "Pragma: no-cache"));
  const TWebLimits& limits = WebLimits();
  TTransfer transfer;
  transfer.Handle = h;
  transfer.Request = &Request;
  transfer.Body = &Body;
  curl_easy_setopt(h, CURLOPT_CURLU, url.get());
  // Only plain HTTP is allowed, both for the first request and for every redirect curl follows.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(h, CURLOPT_USERAGENT, "Mozilla/4.*");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  // Keeps curl from using signals for its timeouts, since downloads may run on worker threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(limits.ConnectTimeoutMs));
  // Less than 1 byte a second for StallSeconds counts as a stall and ends the transfer.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(limits.StallSeconds));
  // Refuses in advance a body whose announced size exceeds the limit; WritePiece keeps the same
  // limit for bodies that announce none.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.MaxBodyBytes));
  curl_easy_setopt(h, CURLOPT_BUFFERSIZE, 65536L);
  // An empty proxy also keeps the environment's proxy variables out.
  curl_easy_setopt(h, CURLOPT_PROXY, Request.ProxyAddress.c_str());
  if (!Request.ProxyAddress.empty()) {
    curl_easy_setopt(h, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
    if (!Request.ProxyUser.empty()) curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, Request.ProxyUser.c_str());
    if (!Request.ProxyPassword.empty()) curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, Request.ProxyPassword.c_str());
  }
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WritePiece);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  const CURLcode rc = curl_easy_perform(h);
  // An exception caught inside WritePiece is raised again here, after curl's C frames have
  // returned.
  if (transfer.Error) std::rethrow_exception(transfer.Error);
  if (transfer.Stopped) return TWebResult::Stopped;
  if (transfer.BadStatus || transfer.TooLarge) return TWebResult::Failed;
  // Checked before rc, because stopping at the announced length leaves curl with a write error.
  if (transfer.Enough) return TWebResult::Complete;
  if (rc != CURLE_OK) return TWebResult::Failed;
  const long code = ResponseCode(h);
  // The status after any redirects; a body with no pieces never reaches WritePiece's check, so it
  // is checked again here.
  return code >= 200 && code <= 299 ? TWebResult::Complete : TWebResult::Failed;
}
