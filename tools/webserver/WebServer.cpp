/*
 * Answers GET and POST requests from a route table, scripted test replies, sign-up pages and
 * files, tried in that order. Handle splits the raw target and logs it, then Dispatch follows
 * routes and picks the branch. Large bodies are streamed by providers that run after the handler
 * has returned, so they hold their state through shared pointers. Handlers run on many threads:
 * the log has a mutex, while the routes and the sign-up object are read without one and must be in
 * place before Run. Bind comes before Run, and Stop also ends running pauses.
 */
#include "tools/webserver/WebServer.h"

#include "tools/webserver/SignUp.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace rk::web {
namespace fs = std::filesystem;

namespace {

// Upper bound for one write, and the size of the stack buffers that both providers read into.
constexpr std::size_t kPiece = 64 * 1024;
constexpr std::uint64_t kMaxGenerated = std::uint64_t{1} << 40;
// Ends route cycles: after eight hops the path is handled as if it had no route.
constexpr int kMaxRouteDepth = 8;
constexpr std::uint64_t kMaxPauseMs = 3600 * 1000;  // longer pauses are refused
// Set by Stop and polled by Pause, so one flag ends the pauses of every worker thread.
std::atomic<bool> g_stopping{false};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts plain decimal digits only: a sign, a blank, an overflow or trailing text fails. On "12x"
// value already holds 12 although the result is false, so callers must go by the result.
bool ParseNumber(const std::string& text, std::uint64_t& value) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// A missing key and an empty value look the same to the caller.
std::string Param(const std::multimap<std::string, std::string>& params, const std::string& key) {
  auto it = params.find(key);
  return it == params.end() ? std::string() : it->second;
}

// A malformed number counts as absent: "?wait=abc" gives the fallback instead of an error.
std::uint64_t NumberParam(const std::multimap<std::string, std::string>& params, const std::string& key,
                          std::uint64_t fallback) {
  std::uint64_t v = 0;
  return ParseNumber(Param(params, key), v) ? v : fallback;
}

void SplitTarget(const std::string& target, std::string& path, std::multimap<std::string, std::string>& params) {
  auto q = target.find('?');
  // A malformed escape leaves the path empty, which matches no file and ends as a 404.
  if (!PercentDecode(target.substr(0, q), path)) path.clear();
  if (q == std::string::npos) return;
  std::stringstream query(target.substr(q + 1));
  std::string pair;
  while (std::getline(query, pair, '&')) {
    // Splits at the first '=' only, so "a=b=c" gives key "a" and value "b=c". Splitting before
    // decoding lets an escaped '&' or '=' stay part of a value. A pair with a bad escape is
    // dropped and the others are kept.
    auto eq = pair.find('=');
    std::string key, value;
    if (PercentDecode(pair.substr(0, eq), key) &&
        PercentDecode(eq == std::string::npos ? std::string() : pair.substr(eq + 1), value))
      params.emplace(key, value);
  }
}

std::string ContentType(const fs::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const std::map<std::string, std::string> types = {
      {".html", "text/html"}, {".htm", "text/html"},        {".txt", "text/plain"},
      {".css", "text/css"},   {".js", "text/javascript"},   {".json", "application/json"},
      {".xml", "text/xml"},   {".png", "image/png"},        {".gif", "image/gif"},
      {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"},      {".bmp", "image/bmp"},
  };
  auto it = types.find(ext);
  return it == types.end() ? "application/octet-stream" : it->second;
}

// A body to send: generated pattern bytes or a file's content.
struct Body {
  std::uint64_t size = 0;
  std::unique_ptr<std::ifstream> file;

  // Fills buf with up to n bytes at offset; returns the count, 0 on a read error.
  std::size_t Read(std::uint64_t offset, char* buf, std::size_t n) {
    // Needs offset <= size, as the unsigned difference would otherwise wrap to a huge count.
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size - offset));
    if (!file) {
      // The byte depends on its place in the body, not in the piece, so any piece size yields the
      // same body.
      for (std::size_t i = 0; i < n; ++i) buf[i] = PatternByte(offset + i);
      return n;
    }
    file->seekg(static_cast<std::streamoff>(offset));
    file->read(buf, static_cast<std::streamsize>(n));
    // Hitting the end of the file also sets the fail bit, so eof is accepted and the bytes that
    // did arrive are counted.
    return file->good() || file->eof() ? static_cast<std::size_t>(file->gcount()) : 0;
  }
};

// Sleeps ms in slices; false when the server stops or the client is gone meanwhile.
bool Pause(std::uint64_t ms, httplib::DataSink* sink) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (g_stopping) return false;
    if (sink && !sink->is_writable()) return false;
    // Slices of at most 10 ms keep the reaction to a stop or a lost client quick even in an hour's
    // pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::uint64_t>(ms, 10)));
  }
  return !g_stopping;
}

}  // namespace

bool PercentDecode(const std::string& in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    // A digit past the end counts as invalid, so "%" and "%4" fail like "%zz". For "%2F" the
    // digits are 2 and 15, giving 2 * 16 + 15 = 47, which is '/'. On failure out keeps what was
    // decoded so far.
    int hi = i + 1 < in.size() ? HexValue(in[i + 1]) : -1;
    int lo = i + 2 < in.size() ? HexValue(in[i + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

bool ResolveUnderRoot(const fs::path& root, const std::string& requestPath, fs::path& file) {
  if (requestPath.empty() || requestPath[0] != '/') return false;
  // A backslash is a separator on Windows and would slip past the split at '/'. A NUL would cut
  // the name short once it reaches the system.
  if (requestPath.find('\\') != std::string::npos || requestPath.find('\0') != std::string::npos) return false;
  std::error_code ec;
  fs::path base = fs::canonical(root, ec);
  if (ec) return false;
  fs::path rel;
  std::stringstream segments(requestPath);
  std::string seg;
  while (std::getline(segments, seg, '/')) {
    // Empty segments come from the leading, doubled or trailing '/', so "//a.txt" names the same
    // file as "/a.txt".
    if (seg.empty() || seg == ".") continue;
    if (seg == "..") return false;
    rel /= seg;
  }
  // Resolves links in the part that exists and tolerates a missing rest, so a missing file is
  // turned down by the later check and not here.
  fs::path full = fs::weakly_canonical(base / rel, ec);
  if (ec) return false;
  // Compares whole path components: with root "/srv/www", the path "/srv/www2/x" fails, though a
  // plain string prefix would match.
  auto [b, f] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
  if (b != base.end()) return false;  // a link led outside the root
  // "/sub" and "/sub/" both lead to the index page, without a redirect between them.
  if (fs::is_directory(full, ec)) full /= "index.html";
  if (!fs::is_regular_file(full, ec)) return false;
  file = full;
  return true;
}

std::map<std::string, std::string> ParseRoutes(const std::string& text, std::vector<std::string>& errors) {
  std::map<std::string, std::string> routes;
  std::stringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // Cuts the comment before the words are read, so a target can't contain '#'.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::stringstream words(line);
    std::string path, target, extra;
    if (!(words >> path)) continue;
    // The words are extracted before their first characters are looked at, so neither is empty
    // there. A bad line is reported and parsing goes on.
    if (!(words >> target) || (words >> extra) || path[0] != '/' || target[0] != '/') {
      errors.push_back("line " + std::to_string(number) + ": expected \"/path /target\"");
      continue;
    }
    // A later line for the same path replaces the earlier one.
    routes[path] = target;
  }
  return routes;
}

WebServer::WebServer(fs::path root, std::map<std::string, std::string> routes)
    : root_(std::move(root)), routes_(std::move(routes)), server_(std::make_unique<httplib::Server>()) {
  // A connection holds its worker while it is served, pauses included, so the pool is large enough
  // for slow replies to run beside others. The server takes ownership of the pool.
  server_->new_task_queue = [] { return new httplib::ThreadPool(64); };
  // Two seconds, after which an idle connection gives its worker back.
  server_->set_keep_alive_timeout(2);
  auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
  // httplib also sends HEAD requests to the GET handlers.
  server_->Get(".*", handler);
  server_->Post(".*", handler);
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
WebServer::~WebServer() = default;

void WebServer::EnableSignUp(std::string accountsFile) { signUp_ = std::make_unique<SignUp>(std::move(accountsFile)); }

// False means the path is not a sign-up action and Dispatch goes on to the files. That is how
// "/hall/register.html" without mode=2 still shows the page from disk.
bool WebServer::ServeSignUp(const std::string& path, const std::multimap<std::string, std::string>& params,
                            const httplib::Request& req, httplib::Response& res) {
  if (!signUp_) return false;
  auto param = [](const std::multimap<std::string, std::string>& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? std::string() : it->second;
  };
  std::optional<NewAccount> made;
  std::string error;
  if (path == "/hall/register.html" && param(params, "mode") == "2") {
    made = signUp_->Visitor(error);
  } else if (path == "/hall/register_submit") {
    // Query parameters are the starting set, so a GET with the fields in its query also signs up.
    std::multimap<std::string, std::string> fields = params;
    if (req.method == "POST" && !ParseFormBody(req.body, fields)) {
      res.status = 400;
      res.set_content(SignUpErrorPage("表单无法读取"), "text/html; charset=gbk");
      return true;
    }
    made = signUp_->Register(param(fields, "account"), param(fields, "password"), param(fields, "nick"), error);
  } else {
    return false;
  }
  // A refused sign-up is an ordinary page with the error text; only an unreadable form sets status
  // 400.
  res.set_content(made ? SignUpResultPage(*made) : SignUpErrorPage(error), "text/html; charset=gbk");
  return true;
}

int WebServer::Bind(int port) {
  if (port == 0) return server_->bind_to_any_port("127.0.0.1");
  return server_->bind_to_port("127.0.0.1", port) ? port : -1;
}

bool WebServer::Run() { return server_->listen_after_bind(); }

void WebServer::Stop() {
  // Set before the server stops, so that paused workers return within a slice; otherwise Run could
  // wait for them until their pauses ran out.
  g_stopping = true;
  server_->stop();
}

void WebServer::Handle(const httplib::Request& req, httplib::Response& res) {
  std::string path;
  std::multimap<std::string, std::string> params;
  SplitTarget(req.target, path, params);
  // Reading the log leaves no entry, so polling doesn't change what is polled.
  if (path != "/_test/log") {
    std::lock_guard<std::mutex> lock(logLock_);
    log_.push_back(req.method + " " + req.target);
  }
  Dispatch(path, params, req, res, 0);
}

void WebServer::Dispatch(const std::string& path, const std::multimap<std::string, std::string>& params,
                         const httplib::Request& req, httplib::Response& res, int depth) {
  // Routes come first and can therefore override files and test paths. The target's query replaces
  // the request's: with "/a /b?x=1", a request for "/a?y=2" is served with x=1 only.
  if (auto it = routes_.find(path); it != routes_.end() && depth < kMaxRouteDepth) {
    std::string routedPath;
    std::multimap<std::string, std::string> routedParams;
    SplitTarget(it->second, routedPath, routedParams);
    Dispatch(routedPath, routedParams, req, res, depth + 1);
    return;
  }
  if (path.rfind("/_test/", 0) == 0) {
    ServeTest(path, params, req, res);
    return;
  }
  if (ServeSignUp(path, params, req, res)) return;
  ServeFile(path, res);
}

void WebServer::ServeFile(const std::string& path, httplib::Response& res) {
  fs::path file;
  std::error_code ec;
  std::uint64_t size = 0;
  auto in = std::make_shared<std::ifstream>();
  if (ResolveUnderRoot(root_, path, file)) {
    size = fs::file_size(file, ec);
    if (!ec) in->open(file, std::ios::binary);
  }
  // One check covers all failures: the stream stays closed if the path was refused, the size could
  // not be read or the file did not open.
  if (!in->is_open()) {
    res.status = 404;
    res.set_content("not found\n", "text/plain");
    return;
  }
  if (size == 0) {
    res.set_content("", ContentType(file));
    return;
  }
  // Called again with a growing offset until size bytes are out: a file of 150000 bytes goes as
  // 65536, 65536 and 18928. Returning false drops the connection, as when nothing could be read.
  res.set_content_provider(
      static_cast<std::size_t>(size), ContentType(file),
      [in, size](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        char buf[kPiece];
        in->seekg(static_cast<std::streamoff>(offset));
        in->read(buf, static_cast<std::streamsize>(std::min<std::uint64_t>({length, kPiece, size - offset})));
        std::size_t got = static_cast<std::size_t>(in->gcount());
        return got > 0 && sink.write(buf, got);
      });
}

void WebServer::ServeTest(const std::string& path, const std::multimap<std::string, std::string>& params,
                          const httplib::Request& req, httplib::Response& res) {
  std::vector<std::string> parts;
  {
    std::stringstream segments(path.substr(std::string("/_test/").size()));
    std::string seg;
    while (std::getline(segments, seg, '/')) parts.push_back(seg);
  }
  const std::string kind = parts.empty() ? std::string() : parts[0];
  auto fail = [&res](int status, const std::string& text) {
    res.status = status;
    res.set_content(text + "\n", "text/plain");
  };
  const std::uint64_t wait = NumberParam(params, "wait", 0);
  // Checked before any pause and for every kind of test path, as the clock arithmetic in Pause
  // relies on this bound.
  if (wait > kMaxPauseMs || NumberParam(params, "ms", 0) > kMaxPauseMs) return fail(400, "pauses last at most an hour");
  // There is no sink before the response starts, so this pause only notices a stop.
  if (!Pause(wait, nullptr)) return fail(503, "stopping");

  if (kind == "log") {
    std::lock_guard<std::mutex> lock(logLock_);
    std::string text;
    for (const auto& line : log_) text += line + "\n";
    res.set_content(text, "text/plain");
    return;
  }
  if (kind == "echo") {
    auto escaped = [](const std::string& in) {
      std::string out;
      for (char c : in) out += c == '<' ? std::string("&lt;") : c == '&' ? std::string("&amp;") : std::string(1, c);
      return out;
    };
    // Taken raw from the request, so it is shown undecoded, and a routed request shows its own
    // query and not the route's.
    const size_t mark = req.target.find('?');
    const std::string query = mark == std::string::npos ? std::string() : req.target.substr(mark + 1);
    res.set_content("<html><body><p id=\"method\">" + req.method + "</p><p id=\"query\">" + escaped(query) +
                        "</p><p id=\"body\">" + escaped(req.body) + "</p></body></html>",
                    "text/html; charset=utf-8");
    return;
  }
  if (kind == "headers") {
    std::string text;
    for (const auto& [name, value] : req.headers) text += name + ": " + value + "\n";
    res.set_content(text, "text/plain");
    return;
  }
  std::uint64_t number = 0;
  const bool hasNumber = parts.size() >= 2 && ParseNumber(parts[1], number);
  if (kind == "status") {
    if (!hasNumber || number < 200 || number > 599) return fail(400, "status must be 200..599");
    res.status = static_cast<int>(number);
    // HTTP allows no body with 204 and 304.
    if (number != 204 && number != 304) res.set_content("status " + std::to_string(number) + "\n", "text/plain");
    return;
  }
  if (kind == "redirect") {
    const std::string to = Param(params, "to");
    // A missing or unreadable code means 302.
    if (!hasNumber) number = 302;
    if (to.empty() || (number != 301 && number != 302 && number != 303 && number != 307 && number != 308))
      return fail(400, "redirect needs a 301/302/303/307/308 code and ?to=");
    res.status = static_cast<int>(number);
    res.set_header("Location", to);
    res.set_content("moved\n", "text/plain");
    return;
  }
  if (kind != "bytes" && kind != "chunked" && kind != "nolength" && kind != "short")
    return fail(404, "unknown test path");

  auto body = std::make_shared<Body>();
  const std::string fileParam = Param(params, "file");
  if (!fileParam.empty()) {
    fs::path file;
    std::error_code ec;
    // The slash is added because the resolver refuses paths without one; "file=../routes.txt"
    // still fails on its "..".
    if (!ResolveUnderRoot(root_, "/" + fileParam, file)) return fail(404, "not found");
    body->size = fs::file_size(file, ec);
    body->file = std::make_unique<std::ifstream>(file, std::ios::binary);
    if (ec || !body->file->is_open()) return fail(404, "not found");
  } else {
    if (!hasNumber || number > kMaxGenerated) return fail(400, "size missing or too large");
    body->size = number;
  }
  // A piece of 0 would never advance, and one above kPiece would overrun the buffer in writePiece.
  const std::uint64_t piece = std::clamp<std::uint64_t>(NumberParam(params, "piece", kPiece), 1, kPiece);
  const std::uint64_t ms = NumberParam(params, "ms", 0);
  // How many bytes go out before the connection is dropped (short bodies only).
  const std::uint64_t sent = kind == "short" ? std::min(NumberParam(params, "sent", body->size / 2), body->size)
                                             : body->size;
  const std::string type = "application/octet-stream";

  // Writes the next piece at offset; false ends the response (done, dropped or client gone).
  auto writePiece = [body, piece, ms, sent](std::uint64_t offset, httplib::DataSink& sink) {
    if (offset >= sent) return false;
    // No pause before the first piece: 3000 bytes in pieces of 700 make five writes with four
    // pauses between them.
    if (offset > 0 && ms > 0 && !Pause(ms, &sink)) return false;
    char buf[kPiece];
    std::size_t n = body->Read(offset, buf, static_cast<std::size_t>(std::min(piece, sent - offset)));
    return n > 0 && sink.write(buf, n);
  };

  if (kind == "bytes" || kind == "short") {
    if (body->size == 0) {
      res.set_content("", type);
      return;
    }
    // Declares the full size even for "short"; when writePiece stops at sent, the client is left
    // with fewer bytes than promised.
    res.set_content_provider(static_cast<std::size_t>(body->size), type,
                             [writePiece](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               return writePiece(offset, sink);
                             });
    return;
  }
  auto unsized = [writePiece, body](std::size_t offset, httplib::DataSink& sink) {
    // The end has to be signalled with done and a true result, since false would count as an
    // aborted response. An empty body ends here on the first call.
    if (offset >= body->size) {
      sink.done();
      return true;
    }
    return writePiece(offset, sink);
  };
  // Chunked framing marks its own end; without it and without a length, closing the connection
  // ends the body.
  if (kind == "chunked")
    res.set_chunked_content_provider(type, unsized);
  else
    res.set_content_provider(type, unsized);
}

}  // namespace rk::web
