/*
 * Runs a loopback HTTP server whose replies are scripted by a test handler. The constructor binds
 * a kernel-chosen port and starts `Serve` on its own thread; `Serve` polls the listener every 20
 * ms and hands each accepted socket to a new thread running `Answer`. `Answer` reads only the
 * request head, records it in `requests_` under `lock_`, then sends the handler's pieces, pausing
 * or waiting between them. Setting `stop_` ends every loop. The destructor joins the serving
 * thread, which first joins every connection thread, and only then closes the listener.
 */
#include "tests/engine/io/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <strings.h>

#include "tests/support/Deadline.h"

namespace {

// A timeout or a poll error both give false; every caller treats that as "check `stop_` and poll
// again".
bool Readable(int Fd, int TimeoutMs) {
  pollfd p{Fd, POLLIN, 0};
  return poll(&p, 1, TimeoutMs) > 0;
}

// The client has closed its end (after its request: it sends nothing more).
bool PeerGone(int Fd) {
  // The zero timeout makes this a non-blocking check. `POLLRDHUP` reports the peer shutting its
  // write side, while `POLLHUP` and `POLLERR` also count as gone.
  pollfd p{Fd, POLLRDHUP, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void SendAll(int Fd, const std::string& Bytes) {
  std::size_t sent = 0;
  while (sent < Bytes.size()) {
    // `MSG_NOSIGNAL` makes a send to a closed peer fail instead of raising `SIGPIPE`. A short
    // write resumes at offset `sent`.
    const ssize_t n = send(Fd, Bytes.data() + sent, Bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;  // the client went away
    sent += std::size_t(n);
  }
}

THttpRequestSeen Parse(const std::string& Head) {
  THttpRequestSeen r;
  std::istringstream in(Head);
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  r.Line = line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    r.Headers.emplace_back(line.substr(0, colon), value);
  }
  return r;
}

}  // namespace

// Linear search in arrival order, so the first of duplicate headers wins.
std::string THttpRequestSeen::Header(const std::string& Name) const {
  for (const auto& [name, value] : Headers)
    if (strcasecmp(name.c_str(), Name.c_str()) == 0) return value;
  return "";
}

bool THttpRequestSeen::Has(const std::string& Name) const {
  for (const auto& h : Headers)
    if (strcasecmp(h.first.c_str(), Name.c_str()) == 0) return true;
  return false;
}

// The whole reply is a single piece, so `PauseMs` and `SendWhen` never apply to it. Each line in
// `ExtraHeaders` must end in CRLF, because the blank line follows it directly. For example,
// `Reply("200 OK", "abc")` ends with "Content-Length: 3\r\nConnection: close\r\n\r\nabc".
THttpReply Reply(const std::string& Status, const std::string& Body, const std::string& ExtraHeaders) {
  THttpReply r;
  r.Pieces.push_back("HTTP/1.1 " + Status + "\r\nContent-Length: " + std::to_string(Body.size()) +
                     "\r\nConnection: close\r\n" + ExtraHeaders + "\r\n" + Body);
  return r;
}

// Each part becomes its own piece, prefixed by its hex length; a 26-byte part gets "1a\r\n". With
// the head and the terminator, the reply has `Parts.size()` + 2 pieces.
THttpReply ChunkedReply(const std::vector<std::string>& Parts) {
  THttpReply r;
  r.Pieces.push_back("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
  for (const std::string& part : Parts) {
    std::ostringstream chunk;
    chunk << std::hex << part.size() << "\r\n" << part << "\r\n";
    r.Pieces.push_back(chunk.str());
  }
  r.Pieces.push_back("0\r\n\r\n");
  return r;
}

// The zeroed `sin_port` lets the kernel pick a free port, which `getsockname` reads back. The
// thread starts last, so `Serve` never sees an unset listener or port.
TTestHttpServer::TTestHttpServer(THandler Handler) : handler_(std::move(Handler)) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("the test server cannot listen on 127.0.0.1");
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

// `stop_` is set first so the 20 ms polls notice it. Joining before `close` keeps `Serve` from
// polling a closed descriptor.
TTestHttpServer::~TTestHttpServer() {
  stop_ = true;
  thread_.join();
  close(listener_);
}

std::string TTestHttpServer::Url(const std::string& Path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + Path;
}

std::vector<THttpRequestSeen> TTestHttpServer::Requests() {
  std::lock_guard<std::mutex> hold(lock_);
  return requests_;
}

// Checks `stop_` every 5 ms, so the destructor is not held back by a long pause.
void TTestHttpServer::Wait(int Ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  while (!stop_ && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Only this thread touches `connections_`, so it needs no lock. Accept failures are ignored and
// the loop retries.
void TTestHttpServer::Serve() {
  while (!stop_) {
    if (!Readable(listener_, 20)) continue;
    const int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    connections_.emplace_back([this, connection] {
      Answer(connection);
      close(connection);
    });
  }
  for (std::thread& t : connections_) t.join();
}

// Reading ends at the blank line, at the deadline or on stop. A close or error first means nothing
// is recorded or answered. The request is recorded before the handler runs, so `Requests()` shows
// it even while a reply stalls.
void TTestHttpServer::Answer(int Connection) {
  std::string head;
  char buffer[4096];
  const auto end = std::chrono::steady_clock::now() + TestDeadline();
  while (head.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < end && !stop_) {
    if (!Readable(Connection, 20)) continue;
    const ssize_t n = recv(Connection, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    head.append(buffer, std::size_t(n));
  }
  if (head.find("\r\n\r\n") == std::string::npos) return;
  const THttpRequestSeen request = Parse(head);
  {
    std::lock_guard<std::mutex> hold(lock_);
    requests_.push_back(request);
  }
  const THttpReply reply = handler_(request);
  for (std::size_t i = 0; i < reply.Pieces.size(); ++i) {
    // From the second piece on, `SendWhen` gates the send. `stop_` and `PeerGone` are in the
    // predicate, so a departed client or shutdown cannot leave the thread waiting.
    if (i > 0 && reply.SendWhen)
      WaitUntil([&] { return stop_ || reply.SendWhen(i) || PeerGone(Connection); });
    else if (i > 0)
      Wait(reply.PauseMs);
    SendAll(Connection, reply.Pieces[i]);
  }
  Wait(reply.HoldMs);
  // Shutting both directions lets the client see end of stream now, before the thread closes the
  // socket.
  shutdown(Connection, SHUT_RDWR);
}
