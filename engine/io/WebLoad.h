// Downloads for the IO component's loads from web addresses: the address taken apart as the
// component reads it, and one plain HTTP GET through libcurl.
#pragma once

#include <functional>
#include <string>

#include "platform/rtl/Streams.h"
#include "platform/rtl/Types.h"

struct TWebAddress {
  std::string Host;
  // As written: 80 without one or when it is not a number; any other value otherwise, which
  // the download refuses unless it lies in 1..65535.
  Integer Port = 80;
  // From the first "/" after the host on, query included.
  std::string Path;
};

enum class TWebSplit { Done, NotHttp, NoPath };

// "http://" (any case), the host up to the first "/", an optional ":port" in the host, then the
// path. NotHttp for another start, NoPath when no "/" follows the host.
TWebSplit SplitWebAddress(const std::string& Address, TWebAddress& Parts);

// The bounds every download keeps; process-wide, and shortened by tests.
struct TWebLimits {
  Int64 MaxBodyBytes = Int64(256) << 20;
  Integer ConnectTimeoutMs = 30000;
  // No byte received for this long ends the download.
  Integer StallSeconds = 60;
};
TWebLimits& WebLimits();

// Starts the web library once for the process, from any thread; false when it cannot start.
bool StartWebLibrary();

struct TWebRequest {
  TWebAddress Address;
  // Empty for a direct connection (the environment's proxy settings are not used).
  std::string ProxyAddress;
  // Sent to the proxy only, never to the server.
  std::string ProxyUser;
  std::string ProxyPassword;
  // After each piece of the body is appended: the bytes so far and the announced length (0
  // when unknown). Answers false to stop the download.
  std::function<bool(Int64 Received, Int64 Length)> OnPiece;
};

enum class TWebResult {
  Complete,  // the body is whole: as long as announced (the rest unread), or all that came
  Failed,    // no connection, a status outside 2xx, a short or oversized body, a stall
  Stopped    // OnPiece answered false
};

// GET over HTTP/1.1 with the agent text "Mozilla/4.*", no caching, up to 5 redirects to plain
// HTTP addresses; the body goes into Body.
TWebResult HttpGet(const TWebRequest& Request, TStream& Body);
