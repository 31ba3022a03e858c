// POST bodies, the response's Content-Type and final address over WinINet, against the local web server.
#include <gtest/gtest.h>

#include "shared/win/WinInetHttp.h"
#include "tests/support/ServerPort.h"

namespace {

std::string Url(const std::string& target) {
  return "http://127.0.0.1:" + std::to_string(rk::test::ServerPort("sharedweb")) + target;
}

struct Body : rk::IHttpSink {
  std::string text;
  void OnBegin(std::uint64_t) override {}
  bool OnData(const char* data, std::size_t size) override {
    text.append(data, size);
    return true;
  }
};

// Get serves both methods; the request's post flag decides which one is sent.
rk::HttpResult Send(rk::HttpRequest request, Body& body) {
  rk::WinInetHttpClient client;
  return client.NewTransfer()->Get(request, body);
}

TEST(WinInetPost, SendsTheBodyAsAFormAndReportsTheContentType) {
  ASSERT_NE(rk::test::ServerPort("sharedweb"), 0);
  rk::HttpRequest post;
  post.url = Url("/_test/echo?x=1");
  post.post = true;
  // The text is already percent-encoded and must travel unchanged. It is 22 bytes long, the
  // Content-Length checked further down.
  post.body = "user=%D5%C5&pass=a%2Bb";
  Body echo;
  rk::HttpResult r = Send(post, echo);
  ASSERT_EQ(r.outcome, rk::HttpOutcome::Ok) << r.message;
  EXPECT_NE(echo.text.find("<p id=\"method\">POST</p>"), std::string::npos) << echo.text;
  EXPECT_NE(echo.text.find("<p id=\"query\">x=1</p>"), std::string::npos);
  // The page shows the ampersand as an HTML entity, while the percent escapes remain as they were
  // sent.
  EXPECT_NE(echo.text.find("<p id=\"body\">user=%D5%C5&amp;pass=a%2Bb</p>"), std::string::npos);
  EXPECT_EQ(r.contentType, "text/html; charset=utf-8");

  Body headers;
  // The same request goes to another address, with the post flag and body kept, to see the headers
  // that go with it. The form type is expected although the test sets no such header.
  post.url = Url("/_test/headers");
  ASSERT_EQ(Send(post, headers).outcome, rk::HttpOutcome::Ok);
  EXPECT_NE(headers.text.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos) << headers.text;
  EXPECT_NE(headers.text.find("Content-Length: 22"), std::string::npos);

  // A GET reports its type too; a POST that fails says so.
  Body file;
  rk::HttpRequest get;
  get.url = Url("/file.txt");
  r = Send(get, file);
  ASSERT_EQ(r.outcome, rk::HttpOutcome::Ok);
  // Searching backwards from position 0 can match only at the start, so a charset suffix is
  // allowed.
  EXPECT_EQ(r.contentType.rfind("text/plain", 0), 0u) << r.contentType;
  EXPECT_EQ(r.finalUrl, Url("/file.txt"));
  // After a redirect, the final address.
  Body moved;
  get.url = Url("/_test/redirect/302?to=/file.txt");
  r = Send(get, moved);
  ASSERT_EQ(r.outcome, rk::HttpOutcome::Ok);
  // The reported address is the redirect's target, not the one requested.
  EXPECT_EQ(r.finalUrl, Url("/file.txt"));
  post.url = Url("/_test/status/500");
  Body none;
  r = Send(post, none);
  // With a POST, too, an error status is a failure and the code is still reported.
  EXPECT_EQ(r.outcome, rk::HttpOutcome::Failed);
  EXPECT_EQ(r.status, 500);
  post.url = "http://127.0.0.1:1/";
  EXPECT_EQ(Send(post, none).outcome, rk::HttpOutcome::Failed);
}

}  // namespace
