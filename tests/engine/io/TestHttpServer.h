// A small HTTP server on 127.0.0.1 for the web tests. Each connection, on a thread of its own,
// gets one request read and one reply sent as the test's handler wrote it, byte for byte (so a
// reply may lie about its length, break off or stall), then the connection closes. Every wait
// ends at the suite's deadline, and the server stops when destroyed.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct THttpRequestSeen {
  std::string Line;  // "GET /path HTTP/1.1"
  std::vector<std::pair<std::string, std::string>> Headers;
  // The value of the first header of that name (case ignored); empty when there is none.
  std::string Header(const std::string& Name) const;
  bool Has(const std::string& Name) const;
};

struct THttpReply {
  // Sent in pieces, with PauseMs between them, so that the client receives them apart.
  std::vector<std::string> Pieces;
  int PauseMs = 0;
  // When set, piece I (from 1 on) goes instead once SendWhen(I) holds, or the client has gone:
  // a test that must see each piece arrive apart waits for what the client made of the last.
  std::function<bool(std::size_t)> SendWhen;
  // After the last piece the connection stays open this long (or until the server stops).
  int HoldMs = 0;
};

// "HTTP/1.1 <Status>" with a Content-Length (unless Chunked) and Connection: close, then Body.
THttpReply Reply(const std::string& Status, const std::string& Body, const std::string& ExtraHeaders = "");
// The body sent chunked, in Parts, without a length.
THttpReply ChunkedReply(const std::vector<std::string>& Parts);

class TTestHttpServer {
 public:
  using THandler = std::function<THttpReply(const THttpRequestSeen& Request)>;
  explicit TTestHttpServer(THandler Handler);
  ~TTestHttpServer();
  TTestHttpServer(const TTestHttpServer&) = delete;
  TTestHttpServer& operator=(const TTestHttpServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" + Path.
  std::string Url(const std::string& Path) const;
  std::vector<THttpRequestSeen> Requests();

 private:
  void Serve();
  void Answer(int Connection);
  // Sleeps up to Ms, less when the server stops.
  void Wait(int Ms);

  THandler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex lock_;
  std::vector<THttpRequestSeen> requests_;
  std::thread thread_;
  std::vector<std::thread> connections_;  // the serving thread's alone
};
