// The web server against raw HTTP/1.1 requests on loopback, plus its path and route parsing.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ServerPort.h"
#include "tools/webserver/WebServer.h"

namespace {
namespace fs = std::filesystem;

// A status of 0 means that no connection was made or no full header arrived.
struct Reply {
  int status = 0;
  std::string head;  // status line and headers
  std::string body;  // as received (chunked bodies decoded)
  bool complete = false;  // body as long as declared (or a chunked body with its last chunk)
};

// Finds the name in any letter case, but cuts the value from the original text. The line break in
// front of the key keeps it from matching inside another header's name. An absent header gives an
// empty string.
std::string HeaderValue(const std::string& head, const std::string& name) {
  std::string lower = head, key = "\r\n" + name + ":";
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto at = lower.find(key);
  if (at == std::string::npos) return "";
  auto begin = head.find_first_not_of(' ', at + key.size());
  return head.substr(begin, head.find("\r\n", begin) - begin);
}

// For "5\\r\\nhello\\r\\n0\\r\\n" the first line ends at 1 and n is 5, so the data starts at 3 and
// the next size line at 1 + 2 + 5 + 2 = 10. There the 0 sets complete, which no other exit does.
std::string DecodeChunked(const std::string& raw, bool& complete) {
  std::string out;
  std::size_t at = 0;
  complete = false;
  while (true) {
    auto eol = raw.find("\r\n", at);
    if (eol == std::string::npos) return out;
    std::size_t n = std::strtoull(raw.substr(at, eol - at).c_str(), nullptr, 16);
    if (n == 0) {
      complete = true;
      return out;
    }
    // A chunk that was cut off is left out entirely, and complete stays false.
    if (eol + 2 + n > raw.size()) return out;
    out += raw.substr(eol + 2, n);
    at = eol + 2 + n + 2;
  }
}

// Writes the request by hand so that targets such as "/../x" or "%00" reach the server unchanged
// and a truncated body can be seen as such. A non-empty form is sent as the request body.
Reply Fetch(const std::string& target, const std::string& method = "GET", const char* fixture = "websrv",
            const std::string& form = "") {
  Reply reply;
  int port = rk::test::ServerPort(fixture);
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (port == 0 || connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(s);
    return reply;
  }
  // Asking for a close lets the receive loop run to the end of the stream, whatever way the body
  // is framed.
  std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  if (!form.empty())
    request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(form.size()) + "\r\n";
  request += "\r\n" + form;
  // MSG_NOSIGNAL turns a connection closed by the server into an error result instead of a signal
  // that would kill the test.
  send(s, request.data(), request.size(), MSG_NOSIGNAL);
  std::string raw;
  char buf[65536];
  for (ssize_t n; (n = recv(s, buf, sizeof buf, 0)) > 0;) raw.append(buf, static_cast<std::size_t>(n));
  close(s);
  auto split = raw.find("\r\n\r\n");
  if (split == std::string::npos) return reply;
  // Keeps the last header's line break, which HeaderValue needs to find the end of the value.
  reply.head = raw.substr(0, split + 2);
  // The code follows the first space, as in "HTTP/1.1 200 OK".
  reply.status = std::atoi(raw.c_str() + raw.find(' ') + 1);
  std::string body = raw.substr(split + 4);
  if (HeaderValue(reply.head, "Transfer-Encoding") == "chunked") {
    reply.body = DecodeChunked(body, reply.complete);
  } else {
    reply.body = body;
    std::string length = HeaderValue(reply.head, "Content-Length");
    // Without a declared length the close is the regular end, so the body counts as complete. The
    // reply to a HEAD counts as incomplete, as it declares a length but carries no body.
    reply.complete = length.empty() || std::stoull(length) == body.size();
  }
  return reply;
}

// The pattern has a period of 251 bytes, which doesn't divide the server's piece of 65536: a piece
// sent twice would be off by 25 and show up.
bool IsPattern(const std::string& body, std::size_t size) {
  if (body.size() != size) return false;
  for (std::size_t i = 0; i < size; ++i)
    if (body[i] != rk::web::PatternByte(i)) return false;
  return true;
}

// Escapes are tried plain, percent-encoded, with an encoded backslash and with an encoded NUL.
// They get the same 404 as a missing file, so the reply doesn't tell the two apart.
TEST(WebServer, ServesFilesUnderRootOnly) {
  struct Case {
    const char* target;
    int status;
    const char* body;
  } cases[] = {
      {"/hello.txt", 200, "hello\n"},
      {"/sub/", 200, "<html><body>sub</body></html>\n"},
      {"/sub", 200, "<html><body>sub</body></html>\n"},
      {"/missing.txt", 404, nullptr},
      {"/../routes.txt", 404, nullptr},
      {"/sub/../../routes.txt", 404, nullptr},
      {"/%2e%2e/routes.txt", 404, nullptr},
      {"/..%5croutes.txt", 404, nullptr},
      {"/hello.txt%00.png", 404, nullptr},
  };
  for (const auto& c : cases) {
    Reply r = Fetch(c.target);
    EXPECT_EQ(r.status, c.status) << c.target;
    if (c.body) {
      EXPECT_EQ(r.body, c.body) << c.target;
    }
  }
  EXPECT_EQ(HeaderValue(Fetch("/sub/").head, "Content-Type"), "text/html");
  // A HEAD goes through the GET handler and must still declare the 6 bytes of "hello\\n".
  Reply head = Fetch("/hello.txt", "HEAD");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(HeaderValue(head.head, "Content-Length"), "6");
}

// An empty location means that the header must be absent. The "/routed/" paths depend on the
// routes given to the fixture's server; "/routed/loop" has to come back with a 404 instead of
// being followed for ever.
TEST(WebServer, StatusRedirectAndRoutes) {
  struct Case {
    const char* target;
    int status;
    const char* location;
  } cases[] = {
      {"/_test/status/503", 503, ""},
      {"/_test/status/200", 200, ""},
      {"/_test/status/99", 400, ""},
      {"/_test/status/x", 400, ""},
      {"/_test/status/200?wait=10000000000000", 400, ""},   // far beyond what a clock can add
      {"/_test/bytes/10?piece=5&ms=10000000000000", 400, ""},
      {"/_test/redirect/307?to=/hello.txt", 307, "/hello.txt"},
      {"/_test/redirect?to=http://127.0.0.1:1/x", 302, "http://127.0.0.1:1/x"},
      {"/_test/redirect/200?to=/x", 400, ""},
      {"/_test/redirect/302", 400, ""},
      {"/_test/nothing", 404, ""},
      {"/routed/fail", 500, ""},
      {"/routed/moved", 301, "/hello.txt"},
      {"/routed/loop", 404, ""},
  };
  for (const auto& c : cases) {
    Reply r = Fetch(c.target);
    EXPECT_EQ(r.status, c.status) << c.target;
    EXPECT_EQ(HeaderValue(r.head, "Location"), c.location) << c.target;
  }
}

// Each way of framing a body must deliver the same pattern; declared means a Content-Length is
// present. The short cases promise more than they send: 70000 of 200000 bytes, and by default 500
// of 1000, so complete is false.
TEST(WebServer, GeneratedBodies) {
  struct Case {
    const char* target;
    std::size_t size;
    bool chunked, declared, complete;
  } cases[] = {
      {"/_test/bytes/0", 0, false, true, true},
      {"/_test/bytes/1000", 1000, false, true, true},
      {"/_test/bytes/300000", 300000, false, true, true},
      {"/_test/bytes/3000?ms=1&piece=700", 3000, false, true, true},
      {"/_test/chunked/200000", 200000, true, false, true},
      {"/_test/chunked/5000?piece=999&ms=1", 5000, true, false, true},
      {"/_test/nolength/150000", 150000, false, false, true},
      {"/_test/short/200000?sent=70000", 70000, false, true, false},
      {"/_test/short/1000", 500, false, true, false},
  };
  for (const auto& c : cases) {
    Reply r = Fetch(c.target);
    EXPECT_EQ(r.status, 200) << c.target;
    EXPECT_TRUE(IsPattern(r.body, c.size)) << c.target << " got " << r.body.size();
    EXPECT_EQ(HeaderValue(r.head, "Transfer-Encoding") == "chunked", c.chunked) << c.target;
    EXPECT_EQ(!HeaderValue(r.head, "Content-Length").empty(), c.declared) << c.target;
    EXPECT_EQ(r.complete, c.complete) << c.target;
  }
  // A sign is not accepted and twenty nines exceed 64 bits, so neither counts as a size.
  EXPECT_EQ(Fetch("/_test/bytes/-1").status, 400);
  EXPECT_EQ(Fetch("/_test/bytes/99999999999999999999").status, 400);
}

TEST(WebServer, FileBodiesAndLog) {
  // Six bytes in pieces of 2 go out as three chunks, which must join up to the file's content
  // again.
  Reply chunked = Fetch("/_test/chunked?file=hello.txt&piece=2&ms=1");
  EXPECT_EQ(chunked.body, "hello\n");
  EXPECT_TRUE(chunked.complete);
  Reply cut = Fetch("/_test/short?file=hello.txt&sent=2");
  EXPECT_EQ(cut.body, "he");
  EXPECT_FALSE(cut.complete);
  EXPECT_EQ(Fetch("/_test/bytes?file=../routes.txt").status, 404);
  EXPECT_EQ(Fetch("/_test/bytes?file=nope").status, 404);

  // The tag makes this entry recognisable among those of other requests to the same server. It is
  // logged before the reply is sent, so the next request is sure to find it.
  Fetch("/_test/status/204?tag=log-check");
  std::string log = Fetch("/_test/log").body;
  EXPECT_NE(log.find("GET /_test/status/204?tag=log-check\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("/_test/log"), std::string::npos);
}

// Builds a root with a file outside it and two links, one leading out and one staying inside, to
// show that the link's destination decides and not the link itself. The process id in the name
// keeps parallel runs apart.
TEST(WebServerPaths, ResolveUnderRootRefusesEscapes) {
  fs::path base = fs::temp_directory_path() / ("websrv_paths_" + std::to_string(getpid()));
  fs::remove_all(base);
  fs::create_directories(base / "root" / "dir");
  std::ofstream(base / "root" / "a.txt") << "a";
  std::ofstream(base / "root" / "dir" / "index.html") << "i";
  std::ofstream(base / "secret.txt") << "s";
  fs::create_symlink(base / "secret.txt", base / "root" / "link.txt");
  fs::create_symlink(base / "root" / "a.txt", base / "root" / "inner.txt");
  struct Case {
    const char* path;
    const char* file;  // nullptr: refused
  } cases[] = {
      {"/a.txt", "a.txt"},        {"//a.txt", "a.txt"},       {"/./a.txt", "a.txt"},
      {"/dir", "dir/index.html"}, {"/inner.txt", "a.txt"},    {"/link.txt", nullptr},
      {"/../secret.txt", nullptr}, {"a.txt", nullptr},        {"/dir\\..\\a.txt", nullptr},
      {"/", nullptr},             {"", nullptr},              {"/nope", nullptr},
  };
  for (const auto& c : cases) {
    fs::path file;
    bool ok = rk::web::ResolveUnderRoot(base / "root", c.path, file);
    EXPECT_EQ(ok, c.file != nullptr) << c.path;
    if (ok && c.file) {
      // The result has its links resolved, so the expected path is made canonical too; the temp
      // directory may itself lie behind a link.
      EXPECT_EQ(file, fs::canonical(base / "root" / c.file)) << c.path;
    }
  }
  fs::remove_all(base);
}

TEST(WebServerPaths, DecodingAndRoutes) {
  struct Case {
    const char* in;
    const char* out;  // nullptr: malformed
  } cases[] = {{"a%20b", "a b"}, {"%2F%2f", "//"}, {"a+b", "a+b"}, {"%", nullptr}, {"%4", nullptr}, {"%zz", nullptr}};
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(rk::web::PercentDecode(c.in, out), c.out != nullptr) << c.in;
    if (c.out) {
      EXPECT_EQ(out, c.out) << c.in;
    }
  }
  std::vector<std::string> errors;
  // The three errors are "bad line", whose words lack the slash, "/e" without a target and "/f /g
  // /h" with a word too many. The blank line and the comment line are no errors.
  auto routes = rk::web::ParseRoutes("# c\n/a /b?x=1  # note\n\n  /c   /d\nbad line\n/e\n/f /g /h\n", errors);
  EXPECT_EQ(routes, (std::map<std::string, std::string>{{"/a", "/b?x=1"}, {"/c", "/d"}}));
  EXPECT_EQ(errors.size(), 3u);
}

TEST(WebServer, HallSignUpPagesAddAccounts) {
  // Without mode=2 this is the plain page from disk, whose form posts to the path used next.
  Reply form = Fetch("/hall/register.html", "GET", "websignup");
  ASSERT_EQ(form.status, 200);
  EXPECT_NE(form.body.find("action=\"register_submit\""), std::string::npos);
  // The accounts file outlives a run: each run signs up a name of its own.
  const std::string account = "su" + std::to_string(::getpid());
  Reply made = Fetch("/hall/register_submit", "POST", "websignup", "account=" + account + "&password=pw7&nick=%C4%E3%BA%C3");
  ASSERT_EQ(made.status, 200);
  EXPECT_NE(made.body.find("<span id=\"Account\">" + account + "</span>"), std::string::npos) << made.body;
  EXPECT_NE(made.body.find("<span id=\"LogonPassword\">pw7</span>"), std::string::npos);
  // The same name a second time must give the error page.
  Reply again = Fetch("/hall/register_submit", "POST", "websignup", "account=" + account + "&password=pw7");
  EXPECT_NE(again.body.find("id=\"Error\""), std::string::npos);  // taken
  Reply visitor = Fetch("/hall/register.html?mode=2", "GET", "websignup");
  // Only the leading "v" is checked, since the number after it depends on how many accounts the
  // file already holds.
  EXPECT_NE(visitor.body.find("<span id=\"LogonPassword\">v"), std::string::npos) << visitor.body;
  Reply bar = Fetch("/hall/loginbar.html", "GET", "websignup");
  EXPECT_NE(bar.body.find("id=\"successed\""), std::string::npos);  // the login form shows it
}

}  // namespace
