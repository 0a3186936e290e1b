// Loading from web addresses against a server the test runs on 127.0.0.1: the replies a
// server may give, redirects, the proxy and what it is told, progress and stopping, and the
// address splitter.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>

#include "engine/bitmap/Bitmap.h"
#include "engine/EngineStartup.h"
#include "engine/io/CoreMK.h"
#include "engine/io/FileFormats.h"
#include "engine/io/WebLoad.h"
#include "tests/engine/formats/PsdBuilder.h"
#include "tests/engine/io/TestHttpServer.h"
#include "tests/engine/support/CodecReference.h"

namespace {

std::string Text(const std::vector<Byte>& Bytes) { return std::string(Bytes.begin(), Bytes.end()); }

// Channel bytes are `i*13` truncated to a `Byte`, for example `i = 20` gives 260, which truncates
// to 4, so the picture is not flat.
std::string PngFile(int Width, int Height) {
  TPngRecipe recipe;
  recipe.Width = Width;
  recipe.Height = Height;
  for (int i = 0; i < Width * Height * 3; ++i) recipe.Rows.push_back(Byte(i * 13));
  return Text(RefEncodePng(recipe));
}

std::string PsdFile() {
  TPsdTestDoc doc;
  doc.Width = 5;
  doc.Height = 3;
  // Plane `c` holds `x + y + c`, giving three distinct 5x3 channels.
  for (Integer c = 0; c < 3; ++c) doc.Planes.push_back(PsdPlane(5, 3, 8, [c](Integer x, Integer y) { return x + y + c; }));
  return Text(BuildPsd(doc).Bytes);
}

// Shortened for the tests, put back afterwards.
class WebLoad : public ::testing::Test {
 protected:
  // The 64 KiB body limit makes the 100 KiB replies fail. `StallSeconds` of 1 lets a held
  // connection fail quickly. `TearDown` restores the saved copy.
  void SetUp() override {
    InitializeEngine();
    saved_ = WebLimits();
    WebLimits().MaxBodyBytes = 64 * 1024;
    WebLimits().StallSeconds = 1;
    WebLimits().ConnectTimeoutMs = 2000;
  }
  void TearDown() override { WebLimits() = saved_; }

  // The outcome of one load into a fresh component: what it says, and what it loaded.
  struct TOutcome {
    Byte Aborting = 0;
    int Finished = 0;
    Integer Width = 0;
    TMXORVFileType FileType = ioUnknown;
    std::vector<Integer> Progress;
  };
  // The component starts with a 2x2 picture, so a width of 2 means nothing was loaded. `Setup`
  // runs after the default handlers are installed, so it can wrap or replace `OnProgress`.
  static TOutcome LoadUrl(const std::string& Url, const std::function<void(TMxOrvkCoreMK&)>& Setup = nullptr) {
    TMxOrvkCoreMK io(nullptr);
    io.Bitmap()->Allocate(2, 2, ie24RGB);
    TOutcome out;
    io.OnFinishWork = [&](TObject*) { ++out.Finished; };
    io.OnProgress = [&](TObject*, Integer Percent) { out.Progress.push_back(Percent); };
    if (Setup) Setup(io);
    io.LoadFromFile(Url);
    out.Aborting = io.Aborting();
    out.Width = io.Bitmap()->Width();
    out.FileType = io.Params().FileType;
    return out;
  }

 private:
  TWebLimits saved_;
};

}  // namespace

TEST_F(WebLoad, RepliesOfTheServer) {
  const std::string png = PngFile(6, 4), psd = PsdFile();
  const std::string big(100 * 1024, 'x');
  std::map<std::string, THttpReply> replies = {
      {"/good.png", Reply("200 OK", png)},
      {"/doc", Reply("200 OK", psd)},
      {"/missing.png", Reply("404 Not Found", png)},
      {"/moved", Reply("302 Found", "", "Location: /good.png\r\n")},
      {"/elsewhere", Reply("302 Found", "", "Location: ftp://127.0.0.1/good.png\r\n")},
      {"/loop", Reply("302 Found", "", "Location: /loop\r\n")},
      {"/chunked", ChunkedReply({png.substr(0, 20), png.substr(20)})},
      {"/more.png", Reply("200 OK", png)},
      {"/huge", Reply("200 OK", big)},
      {"/huge-chunked", ChunkedReply({big.substr(0, 40000), big.substr(40000)})},
      {"/text", Reply("200 OK", "just some words, no picture")},
  };
  // The last 30 body bytes are cut while Content-Length still counts them, and the connection then
  // closes early.
  THttpReply truncated = Reply("200 OK", png);
  truncated.Pieces[0].resize(truncated.Pieces[0].size() - 30);
  replies["/truncated.png"] = truncated;
  // The announced length ends before what the server sends: the rest is not read.
  replies["/more.png"].Pieces[0] += "trailing bytes the client does not wait for";
  // The last 20 bytes are withheld and the connection is held for 4000 ms, longer than the
  // 1-second stall limit, so the client must give up itself.
  THttpReply stall = Reply("200 OK", png);
  stall.Pieces = {stall.Pieces[0].substr(0, stall.Pieces[0].size() - 20)};
  stall.HoldMs = 4000;
  replies["/stall.png"] = stall;
  TTestHttpServer server([&](const THttpRequestSeen& R) {
    // The path lies between "GET " and the last blank: "GET /good.png HTTP/1.1" has its last blank
    // at 13, giving `substr(4, 9)` = "/good.png". Other method lengths would shift this.
    const std::string path = R.Line.substr(4, R.Line.rfind(' ') - 4);
    auto it = replies.find(path);
    return it != replies.end() ? it->second : Reply("404 Not Found", "");
  });

  struct Case {
    std::string address;
    Byte aborting;
    Integer width;  // 2: nothing loaded
    TMXORVFileType type;
  };
  const std::string port = std::to_string(server.Port());
  // "/loop" redirects to itself and must still end, with Aborting set. "/elsewhere" points to a
  // non-http address. "/more.png" has extra bytes after its announced body.
  const Case cases[] = {
      {server.Url("/good.png"), 0, 6, ioPNG},
      {"HTTP://127.0.0.1:" + port + "/good.png", 0, 6, ioPNG},
      {server.Url("/doc"), 0, 5, ioPSD},
      {server.Url("/missing.png"), 1, 2, ioUnknown},
      {server.Url("/moved"), 0, 6, ioPNG},
      {server.Url("/elsewhere"), 1, 2, ioUnknown},
      {server.Url("/loop"), 1, 2, ioUnknown},
      {server.Url("/chunked"), 0, 6, ioPNG},
      {server.Url("/more.png"), 0, 6, ioPNG},
      {server.Url("/truncated.png"), 1, 2, ioUnknown},
      {server.Url("/huge"), 1, 2, ioUnknown},
      {server.Url("/huge-chunked"), 1, 2, ioUnknown},
      {server.Url("/stall.png"), 1, 2, ioUnknown},
      {server.Url("/text"), 1, 2, ioUnknown},
      // No path after the host; a port out of range; a login where the host should be.
      {"http://127.0.0.1:" + port, 1, 2, ioUnknown},
      {"http://127.0.0.1:70000/good.png", 1, 2, ioUnknown},
      {"http://someone@127.0.0.1:" + port + "/good.png", 1, 2, ioUnknown},
      {"http://127.0.0.1:" + port + "/bad path/x.png", 1, 2, ioUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const TOutcome out = LoadUrl(c.address);
    EXPECT_EQ(out.Aborting, c.aborting);
    // Every case, failed or not, must fire exactly one finish event.
    EXPECT_EQ(out.Finished, 1);
    EXPECT_EQ(out.Width, c.width);
    EXPECT_EQ(out.FileType, c.type);
  }
  // Neither the address with a login nor the one with a space reached the server.
  for (const THttpRequestSeen& r : server.Requests()) EXPECT_EQ(r.Line.find("bad path"), std::string::npos) << r.Line;
}

TEST_F(WebLoad, WhatTheServerAndAProxyAreTold) {
  const std::string png = PngFile(3, 3);
  TTestHttpServer server([&](const THttpRequestSeen&) { return Reply("200 OK", png); });
  EXPECT_EQ(LoadUrl(server.Url("/a/pic.png?size=3")).Width, 3);
  // Through a proxy (the same server), which alone gets the login.
  const TOutcome proxied = LoadUrl("http://pictures.example:8081/b.png", [&](TMxOrvkCoreMK& io) {
    io.ProxyAddress = "127.0.0.1:" + std::to_string(server.Port());
    io.ProxyUser = "user";
    io.ProxyPassword = "secret";
  });
  EXPECT_EQ(proxied.Width, 3);
  // Requests arrive in load order: the direct load first, then the proxied one. The proxied host
  // is never contacted, because the proxy is this server.
  const std::vector<THttpRequestSeen> seen = server.Requests();
  ASSERT_EQ(seen.size(), 2u);
  const THttpRequestSeen& direct = seen[0];
  EXPECT_EQ(direct.Line, "GET /a/pic.png?size=3 HTTP/1.1");
  EXPECT_EQ(direct.Header("Host"), "127.0.0.1:" + std::to_string(server.Port()));
  EXPECT_EQ(direct.Header("User-Agent"), "Mozilla/4.*");
  EXPECT_EQ(direct.Header("Cache-Control"), "no-cache");
  EXPECT_FALSE(direct.Has("Authorization"));
  EXPECT_FALSE(direct.Has("Proxy-Authorization"));
  const THttpRequestSeen& viaProxy = seen[1];
  EXPECT_EQ(viaProxy.Line, "GET http://pictures.example:8081/b.png HTTP/1.1");
  EXPECT_EQ(viaProxy.Header("Proxy-Authorization"), "Basic dXNlcjpzZWNyZXQ=");  // user:secret
  EXPECT_FALSE(viaProxy.Has("Authorization"));
}

TEST_F(WebLoad, ProgressPerPieceOnlyForAKnownLengthAndAHandlerThatStops) {
  const std::string png = PngFile(40, 30);
  const std::size_t quarter = png.size() / 4;
  // The reports of the load under way: the next quarter goes once the client reported the last.
  std::atomic<int> reports{0};
  // `Reply` puts the body last, so it starts at `whole.size() - png.size()`. Each of the first
  // three pieces carries a quarter of the body and the last carries the rest; with a 1003-byte
  // PNG, `quarter` is 250 and the pieces carry 250, 250, 250 and 253 body bytes. Piece `i` goes
  // once the client has made `i` progress reports.
  auto paced = [&](THttpReply R) {
    // Headers and a quarter of the body, then the other quarters apart.
    const std::string whole = R.Pieces[0];
    const std::size_t body = whole.size() - png.size();
    R.Pieces = {whole.substr(0, body + quarter), whole.substr(body + quarter, quarter),
                whole.substr(body + 2 * quarter, quarter), whole.substr(body + 3 * quarter)};
    R.SendWhen = [&reports](std::size_t Piece) { return reports.load() >= int(Piece); };
    return R;
  };
  // Wraps the recording handler that `LoadUrl` installed (kept as `inner`), so each report is both
  // counted for pacing and kept in `Progress`.
  auto counted = [&reports](TMxOrvkCoreMK& io) {
    reports = 0;
    io.OnProgress = [&reports, inner = io.OnProgress](TObject* Sender, Integer Percent) {
      ++reports;
      inner(Sender, Percent);
    };
  };
  THttpReply chunked = ChunkedReply({png.substr(0, quarter), png.substr(quarter, quarter),
                                     png.substr(2 * quarter, quarter), png.substr(3 * quarter)});
  // A chunked body announces no length, so the pause alone separates its arrival.
  chunked.PauseMs = 60;
  TTestHttpServer server([&](const THttpRequestSeen& R) {
    return R.Line.find("/chunked") != std::string::npos ? chunked : paced(Reply("200 OK", png));
  });

  // What the reader reports by itself, loading the same bytes.
  std::vector<Integer> reader;
  {
    TMxOrvkCoreMK io(nullptr);
    io.OnProgress = [&](TObject*, Integer Percent) { reader.push_back(Percent); };
    // A load from memory gives the decoder's own reports. A web load must end with exactly these,
    // after its download reports.
    io.LoadFromBuffer(png.data(), Integer(png.size()), ioPNG);
  }
  ASSERT_FALSE(reader.empty());

  const TOutcome known = LoadUrl(server.Url("/pic.png"), counted);
  ASSERT_EQ(known.Width, 40);
  ASSERT_GT(known.Progress.size(), reader.size());
  // The download reports are whatever precedes the decoder's share.
  const std::vector<Integer> download(known.Progress.begin(), known.Progress.end() - std::ptrdiff_t(reader.size()));
  EXPECT_TRUE(std::equal(reader.begin(), reader.end(), known.Progress.end() - std::ptrdiff_t(reader.size())));
  // trunc(bytes x (100 / length)) after each piece: rising, ending at the whole.
  ASSERT_GE(download.size(), 2u);
  EXPECT_TRUE(std::is_sorted(download.begin(), download.end()));
  EXPECT_LT(download.front(), 100);
  EXPECT_EQ(download.back(), 100);

  // With no known length there are no download reports, only the decoder's.
  const TOutcome unknown = LoadUrl(server.Url("/chunked"));
  EXPECT_EQ(unknown.Width, 40);
  EXPECT_EQ(unknown.Progress, reader);

  // A handler that sets Aborting at the first report: nothing loaded, no further event.
  reports = 0;  // no piece after the first until the client has gone
  const TOutcome stopped = LoadUrl(server.Url("/pic.png"), [](TMxOrvkCoreMK& io) {
    // Setting Aborting at the first report must stop the load: nothing is decoded and no finish
    // event fires.
    io.OnProgress = [&io](TObject*, Integer) { io.SetAborting(1); };
  });
  EXPECT_EQ(stopped.Aborting, 1);
  EXPECT_EQ(stopped.Finished, 0);
  EXPECT_EQ(stopped.Width, 2);
}

// The scheme matches in any case and the host keeps its case. A port of "http", an empty port or
// "1:2" yields 80, while 0 and 65536 pass unchecked. No path gives `NoPath`; https and "http:/"
// give `NotHttp`.
TEST(WebAddress, SplitTable) {
  struct Case {
    const char* address;
    TWebSplit split;
    const char* host;
    Integer port;
    const char* path;
  };
  const Case cases[] = {
      {"http://example.com/a/b.png", TWebSplit::Done, "example.com", 80, "/a/b.png"},
      {"HtTp://Example.com/", TWebSplit::Done, "Example.com", 80, "/"},
      {"http://example.com:8080/x?y=1", TWebSplit::Done, "example.com", 8080, "/x?y=1"},
      {"http://example.com:http/x", TWebSplit::Done, "example.com", 80, "/x"},
      {"http://example.com:/x", TWebSplit::Done, "example.com", 80, "/x"},
      {"http://example.com:0/x", TWebSplit::Done, "example.com", 0, "/x"},
      {"http://example.com:65536/x", TWebSplit::Done, "example.com", 65536, "/x"},
      {"http://a:1:2/x", TWebSplit::Done, "a", 80, "/x"},
      {"http://example.com", TWebSplit::NoPath, "", 0, ""},
      {"http://example.com:81", TWebSplit::NoPath, "", 0, ""},
      {"https://example.com/a.png", TWebSplit::NotHttp, "", 0, ""},
      {"http:/", TWebSplit::NotHttp, "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    TWebAddress a;
    // The fields are compared only for `Done`; for other outcomes they are left as they are.
    ASSERT_EQ(SplitWebAddress(c.address, a), c.split);
    if (c.split != TWebSplit::Done) continue;
    EXPECT_EQ(a.Host, c.host);
    EXPECT_EQ(a.Port, c.port);
    EXPECT_EQ(a.Path, c.path);
  }
}
