// The WinINet transfer against the local web server on 127.0.0.1.
#include "shared/win/WinInetHttp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/support/ServerPort.h"

namespace {

using rk::HttpOutcome;

std::string Url(const std::string& target) {
  return "http://127.0.0.1:" + std::to_string(rk::test::ServerPort("sharedweb")) + target;
}

struct Collect : rk::IHttpSink {
  int begins = 0;
  std::uint64_t total = 0;
  std::string body;
  // The default is never reached, so a sink accepts everything unless a test lowers it.
  std::size_t stopAfter = SIZE_MAX;  // OnData refuses once this many bytes arrived
  // A separate atomic counter lets another thread watch progress while the transfer's thread
  // appends to the body, which must not be read at the same time.
  std::atomic<std::size_t> received{0};
  void OnBegin(std::uint64_t t) override {
    ++begins;
    total = t;
  }
  bool OnData(const char* data, std::size_t size) override {
    body.append(data, size);
    received += size;
    return body.size() < stopAfter;
  }
};

// The server's test bodies repeat the values 0 to 250. A lost or repeated piece shifts the rest
// out of step unless its length is a multiple of 251.
bool IsPattern(const std::string& body) {
  for (std::size_t i = 0; i < body.size(); ++i)
    if (body[i] != static_cast<char>(i % 251)) return false;
  return true;
}

// The request is taken by value, so a caller can preset headers or an agent and only the address
// is replaced here.
rk::HttpResult Fetch(const std::string& url, Collect& sink, rk::HttpRequest request = {}) {
  rk::WinInetHttpClient client;
  auto transfer = client.NewTransfer();
  request.url = url;
  return transfer->Get(request, sink);
}

TEST(WinInetHttp, OutcomesOfBodiesAndStatuses) {
  ASSERT_NE(rk::test::ServerPort("sharedweb"), 0);
  // A total of 0 also stands for a length that was not announced, as in the chunked and nolength
  // rows. The short row announces 100000 bytes and sends 30000: it fails despite status 200, but
  // the delivered part stays in the sink. In the double redirect the inner query is
  // percent-encoded, so that it belongs to the second hop.
  struct Case {
    std::string target;
    HttpOutcome outcome;
    int status;
    std::uint64_t total;  // announced
    std::size_t size;     // delivered
  } cases[] = {
      {"/_test/bytes/300000", HttpOutcome::Ok, 200, 300000, 300000},
      {"/_test/bytes/0", HttpOutcome::Ok, 200, 0, 0},
      {"/_test/chunked/200000?piece=7000", HttpOutcome::Ok, 200, 0, 200000},
      {"/_test/nolength/100000", HttpOutcome::Ok, 200, 0, 100000},
      {"/_test/redirect/302?to=/_test/bytes/1000", HttpOutcome::Ok, 200, 1000, 1000},
      {"/_test/redirect/301?to=/_test/redirect/307%3Fto%3D/_test/bytes/10", HttpOutcome::Ok, 200, 10, 10},
      {"/_test/short/100000?sent=30000", HttpOutcome::Failed, 200, 100000, 30000},
      {"/_test/status/404", HttpOutcome::Failed, 404, 0, 0},
      {"/_test/status/500", HttpOutcome::Failed, 500, 0, 0},
      {"/_test/status/204", HttpOutcome::Ok, 204, 0, 0},
  };
  for (const auto& c : cases) {
    Collect sink;
    rk::HttpResult r = Fetch(Url(c.target), sink);
    EXPECT_EQ(r.outcome, c.outcome) << c.target << ": " << r.message;
    EXPECT_EQ(r.status, c.status) << c.target;
    // OnBegin comes once for a success, even with an empty body, and once for a transfer that
    // breaks off midway. An error status such as 404 never reaches the sink.
    EXPECT_EQ(sink.begins, c.outcome == HttpOutcome::Ok || c.size ? 1 : 0) << c.target;
    EXPECT_EQ(sink.total, c.total) << c.target;
    EXPECT_EQ(sink.body.size(), c.size) << c.target;
    EXPECT_TRUE(IsPattern(sink.body)) << c.target;
  }
}

TEST(WinInetHttp, BadAddressesFail) {
  // A TLS handshake with the plain HTTP port has to end as a failure.
  const std::string tlsToPlain = "https://127.0.0.1:" + std::to_string(rk::test::ServerPort("sharedweb")) + "/file.txt";
  for (std::string url : {std::string("http://127.0.0.1:1/x"), tlsToPlain, std::string("ftp://127.0.0.1/x"),
                          std::string("file:///C:/windows/win.ini"), std::string("nonsense"), std::string()}) {
    Collect sink;
    rk::HttpResult r = Fetch(url, sink);
    EXPECT_EQ(r.outcome, HttpOutcome::Failed) << url;
    EXPECT_EQ(sink.begins, 0) << url;
  }
}

TEST(WinInetHttp, SendsUserAgentAndHeaders) {
  Collect sink;
  rk::HttpRequest request;
  request.userAgent = "KytUpdate";
  request.headers = {"Accept: */*", "X-Probe: 1"};
  ASSERT_EQ(Fetch(Url("/_test/headers"), sink, request).outcome, HttpOutcome::Ok);
  EXPECT_NE(sink.body.find("User-Agent: KytUpdate\n"), std::string::npos) << sink.body;
  EXPECT_NE(sink.body.find("Accept: */*\n"), std::string::npos) << sink.body;
  EXPECT_NE(sink.body.find("X-Probe: 1\n"), std::string::npos) << sink.body;
}

// True once the web server has logged a request for target; false after 20 s.
bool ServerLogged(const std::string& target) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    Collect log;
    // Each poll is a transfer of its own, so it does not disturb the one being watched.
    if (Fetch(Url("/_test/log"), log).outcome == HttpOutcome::Ok && log.body.find("GET " + target) != std::string::npos)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(WinInetHttp, CancelEndsABlockedTransferPromptly) {
  // The server holds each for a minute (in the body, or before answering): only Cancel ends it early.
  for (const char* target : {"/_test/bytes/1000000?piece=1000&ms=60000&probe=body",
                             "/_test/status/200?wait=60000&probe=headers"}) {
    SCOPED_TRACE(target);
    rk::WinInetHttpClient client;
    auto transfer = client.NewTransfer();
    Collect sink;
    rk::HttpResult r;
    // The flag is set after the result is stored, so the main thread can poll it without touching
    // the result, which it reads only after the join.
    std::atomic<bool> ended{false};
    std::thread worker([&] {
      rk::HttpRequest request;
      request.url = Url(target);
      r = transfer->Get(request, sink);
      ended = true;
    });
    // In flight: the server has the request (and, for the body, the first piece has arrived).
    ASSERT_TRUE(ServerLogged(target));
    auto start = std::chrono::steady_clock::now();
    if (std::string(target).find("bytes") != std::string::npos) {
      // Having the request logged does not mean that data has arrived, so the body case also waits
      // for the first piece. Cancel then strikes during a read.
      while (sink.received == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      EXPECT_GT(sink.received, 0u);
    }
    EXPECT_FALSE(ended);  // still held by the server
    // The clock restarts here so that only the time after Cancel counts.
    start = std::chrono::steady_clock::now();
    transfer->Cancel();
    // The wait allows 30 seconds, half the server's hold, so an end within it cannot come from the
    // server. The stricter limit of five seconds is checked after the join.
    while (!ended && std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(ended) << "the transfer did not end after Cancel";
    worker.join();
    EXPECT_EQ(r.outcome, HttpOutcome::Cancelled) << r.message;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

TEST(WinInetHttp, CancelBeforeGetAndRefusingSinkCancel) {
  rk::WinInetHttpClient client;
  auto early = client.NewTransfer();
  // A cancel that comes before Get has to be remembered: the later Get returns Cancelled without
  // starting the sink.
  early->Cancel();
  Collect sink;
  rk::HttpRequest request;
  request.url = Url("/_test/bytes/1000");
  EXPECT_EQ(early->Get(request, sink).outcome, HttpOutcome::Cancelled);
  EXPECT_EQ(sink.begins, 0);

  Collect refusing;
  // The first piece already reaches this limit, so OnData refuses it and the transfer ends as
  // Cancelled rather than Failed.
  refusing.stopAfter = 1;
  EXPECT_EQ(Fetch(Url("/_test/bytes/1000000"), refusing).outcome, HttpOutcome::Cancelled);
  EXPECT_LT(refusing.body.size(), 1000000u);
}

}  // namespace
