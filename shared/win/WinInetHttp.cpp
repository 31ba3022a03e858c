#include "shared/win/WinInetHttp.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <condition_variable>
#include <vector>

#include "shared/win/ModuleThread.h"

namespace rk {
namespace {

constexpr DWORD kReadPiece = 1024 * 1024;
constexpr DWORD kConnectTimeoutMs = 30000;
constexpr DWORD kReceiveTimeoutMs = 60000;
constexpr DWORD kFastReadMs = 20;   // a read this quick may grow
constexpr DWORD kSlowReadMs = 100;  // a read this slow shrinks

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (std::size_t i = 0; prefix[i]; ++i) {
    if (i >= text.size()) return false;
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

HttpResult Outcome(HttpOutcome outcome, int status, DWORD error, std::string message) {
  HttpResult r;
  r.outcome = outcome;
  r.status = status;
  r.error = error;
  r.message = std::move(message);
  return r;
}

std::string QueryText(HINTERNET request, DWORD info) {
  char buf[256];
  DWORD size = sizeof buf;
  DWORD index = 0;
  if (!HttpQueryInfoA(request, info, buf, &size, &index)) return {};
  return std::string(buf, size);
}

// The body's declared length, 0 when unknown (none, chunked or unreadable).
std::uint64_t DeclaredLength(HINTERNET request) {
  if (StartsWithNoCase(QueryText(request, HTTP_QUERY_TRANSFER_ENCODING), "chunked")) return 0;
  std::string text = QueryText(request, HTTP_QUERY_CONTENT_LENGTH);
  if (text.empty() || text.size() > 19) return 0;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

}  // namespace

// One Get: shared by the caller's thread, which waits for it, and the helper thread that makes the
// blocking calls. Once cancelled, the sink is never called again and the handles are closed. A
// handle is never closed while the helper may be about to pass it to WinINet: a closed handle's
// value is soon given to another object, so a call made with it would act on that one. A cancel
// during a call leaves the closing to the helper once the call has returned.
struct WinInetCall {
  std::mutex lock;
  std::condition_variable changed;
  bool cancelled = false;
  bool finished = false;
  bool inSink = false;
  bool inCall = false;  // the helper is in (or about to enter) a WinINet call on the handles
  HINTERNET session = nullptr;
  HINTERNET connection = nullptr;  // POST only
  HINTERNET request = nullptr;
  HttpRequest http;
  std::string agent;
  IHttpSink* sink = nullptr;
  HttpResult result;

  void CloseHandles() {  // under lock
    if (request) InternetCloseHandle(request);
    if (connection) InternetCloseHandle(connection);
    if (session) InternetCloseHandle(session);
    request = connection = session = nullptr;
  }

  void Cancel() {
    std::lock_guard<std::mutex> hold(lock);
    cancelled = true;
    if (!inCall) CloseHandles();
    changed.notify_all();
  }

  bool IsCancelled() {
    std::lock_guard<std::mutex> hold(lock);
    return cancelled;
  }

  // Keeps a new handle for closing; false (and the handle closed) when already cancelled.
  bool Adopt(HINTERNET& slot, HINTERNET handle) {
    std::lock_guard<std::mutex> hold(lock);
    if (cancelled) {
      if (handle) InternetCloseHandle(handle);
      return false;
    }
    slot = handle;
    return true;
  }

  // Makes a WinINet call on the kept handles unless the transfer was cancelled; false when it was
  // cancelled before the call (which is then not made) or during it (the handles are then closed).
  template <class F>
  bool Call(F call) {
    {
      std::lock_guard<std::mutex> hold(lock);
      if (cancelled) return false;
      inCall = true;
    }
    call();
    std::lock_guard<std::mutex> hold(lock);
    inCall = false;
    if (cancelled) {
      CloseHandles();
      return false;
    }
    return true;
  }

  template <class F>
  bool Deliver(F call) {
    {
      std::lock_guard<std::mutex> hold(lock);
      if (cancelled) return false;
      inSink = true;
    }
    bool ok = false;
    try {
      ok = call();
    } catch (...) {
    }
    std::lock_guard<std::mutex> hold(lock);
    inSink = false;
    changed.notify_all();
    return ok;
  }

  void Execute() {
    HttpResult r;
    try {
      r = Run();
    } catch (...) {
      r = Outcome(HttpOutcome::Failed, 0, 0, "unexpected error");
    }
    std::lock_guard<std::mutex> hold(lock);
    CloseHandles();
    result = std::move(r);
    finished = true;
    changed.notify_all();
  }

  // Opens the POST request on h (adopted; nullptr with error set on failure); false when cancelled.
  bool Post(HINTERNET s, std::string headers, DWORD flags, HINTERNET& h, DWORD& error) {
    h = nullptr;
    char host[256] = {}, path[4096] = {}, extra[4096] = {};
    URL_COMPONENTSA parts{};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host;
    parts.dwHostNameLength = sizeof host;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = sizeof path;
    parts.lpszExtraInfo = extra;
    parts.dwExtraInfoLength = sizeof extra;
    if (!InternetCrackUrlA(http.url.c_str(), static_cast<DWORD>(http.url.size()), 0, &parts)) {
      error = GetLastError();
      return true;
    }
    HINTERNET c = InternetConnectA(s, host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    error = GetLastError();
    if (!Adopt(connection, c)) return false;
    if (!c) return true;
    std::string target = std::string(path) + extra;
    if (target.empty()) target = "/";
    const DWORD secure = parts.nScheme == INTERNET_SCHEME_HTTPS ? INTERNET_FLAG_SECURE : 0;
    HINTERNET r = HttpOpenRequestA(c, "POST", target.c_str(), nullptr, nullptr, nullptr, flags | secure, 0);
    error = GetLastError();
    if (!Adopt(request, r)) return false;
    if (!r) return true;
    bool typed = false;
    for (const auto& line : http.headers) typed = typed || StartsWithNoCase(line, "content-type:");
    if (!typed) headers += "Content-Type: application/x-www-form-urlencoded\r\n";
    if (!HttpSendRequestA(r, headers.c_str(), static_cast<DWORD>(headers.size()), const_cast<char*>(http.body.data()),
                          static_cast<DWORD>(http.body.size()))) {
      error = GetLastError();
      if (IsCancelled()) return false;
      return true;  // h stays null: the send failed
    }
    h = r;
    return true;
  }

  HttpResult Run() {
    const HttpResult cancelledResult = Outcome(HttpOutcome::Cancelled, 0, 0, "cancelled");
    if (!StartsWithNoCase(http.url, "http://") && !StartsWithNoCase(http.url, "https://"))
      return Outcome(HttpOutcome::Failed, 0, 0, "not an http or https address");
    HINTERNET s = InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!s) return Outcome(HttpOutcome::Failed, 0, GetLastError(), "InternetOpen failed");
    if (!Adopt(session, s)) return cancelledResult;
    std::string headers;
    for (const auto& line : http.headers) headers += line + "\r\n";
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                        INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_COOKIES;
    HINTERNET h = nullptr;
    DWORD openError = 0;
    bool posted = true;
    if (!Call([&] {
          DWORD connectTimeout = http.connectTimeoutMs ? http.connectTimeoutMs : kConnectTimeoutMs;
          DWORD receiveTimeout = kReceiveTimeoutMs;
          InternetSetOptionA(s, INTERNET_OPTION_CONNECT_TIMEOUT, &connectTimeout, sizeof connectTimeout);
          InternetSetOptionA(s, INTERNET_OPTION_RECEIVE_TIMEOUT, &receiveTimeout, sizeof receiveTimeout);
          if (http.post) {
            posted = Post(s, headers, flags, h, openError);
            return;
          }
          h = InternetOpenUrlA(s, http.url.c_str(), headers.empty() ? nullptr : headers.c_str(),
                               static_cast<DWORD>(headers.size()), flags, 0);
          openError = GetLastError();
          // Kept at once: a cancel meanwhile closes it (before its parent) once the call is over.
          std::lock_guard<std::mutex> hold(lock);
          request = h;
        }) ||
        !posted)
      return cancelledResult;
    if (!h) return Outcome(HttpOutcome::Failed, 0, openError, "cannot open the address");

    DWORD status = 0, size = sizeof status, index = 0, queryError = 0;
    BOOL queried = FALSE;
    std::uint64_t total = 0;
    if (!Call([&] {
          queried = HttpQueryInfoA(h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, &index);
          queryError = GetLastError();
          if (queried) total = DeclaredLength(h);
        }))
      return cancelledResult;
    if (!queried) return Outcome(HttpOutcome::Failed, 0, queryError, "no HTTP status");
    const int code = static_cast<int>(status);
    if (code < 200 || code > 299) return Outcome(HttpOutcome::Failed, code, 0, "HTTP status " + std::to_string(code));

    std::string contentType, finalUrl;
    if (!Call([&] {
          contentType = QueryText(h, HTTP_QUERY_CONTENT_TYPE);
          std::string url(2048, '\0');
          DWORD urlSize = static_cast<DWORD>(url.size());
          if (InternetQueryOptionA(h, INTERNET_OPTION_URL, url.data(), &urlSize) && urlSize < url.size()) {
            url.resize(urlSize);
            finalUrl = std::move(url);
          }
        }))
      return cancelledResult;
    if (!Deliver([&] {
          sink->OnBegin(total);
          return true;
        }))
      return cancelledResult;
    std::vector<char> buf(kReadPiece);
    std::uint64_t received = 0;
    // A read waits until its whole size has arrived, and small reads are slow: read at least what has
    // arrived, and more while the body comes in quickly, less once a read takes long.
    DWORD want = 1;
    for (;;) {
      DWORD available = 0, got = 0, error = 0;
      BOOL ok = FALSE;
      if (!Call([&] {
            ok = InternetQueryDataAvailable(h, &available, 0, 0);
            if (!ok) error = GetLastError();
          }))
        return cancelledResult;
      if (ok && available > 0) {
        const DWORD size = std::min(std::max(available, want), kReadPiece);
        const DWORD start = GetTickCount();
        if (!Call([&] {
              ok = InternetReadFile(h, buf.data(), size, &got);
              if (!ok) error = GetLastError();
            }))
          return cancelledResult;
        const DWORD took = GetTickCount() - start;
        if (got == size && took <= kFastReadMs)
          want = std::min(size * 2, kReadPiece);
        else if (took >= kSlowReadMs)
          want = std::max<DWORD>(want / 4, 1);
      }
      if (!ok) return Outcome(HttpOutcome::Failed, code, error, "read failed");
      if (got == 0) break;
      received += got;
      if (!Deliver([&] { return sink->OnData(buf.data(), got); }))
        return Outcome(HttpOutcome::Cancelled, code, 0, "stopped by the receiver");
    }
    if (total != 0 && received != total)
      return Outcome(HttpOutcome::Failed, code, 0,
                     "body cut short: " + std::to_string(received) + " of " + std::to_string(total) + " bytes");
    HttpResult ok = Outcome(HttpOutcome::Ok, code, 0, "ok");
    ok.contentType = contentType;
    ok.finalUrl = finalUrl;
    return ok;
  }
};

WinInetTransfer::WinInetTransfer(std::string defaultUserAgent) : defaultUserAgent_(std::move(defaultUserAgent)) {}

WinInetTransfer::~WinInetTransfer() { Cancel(); }

void WinInetTransfer::Cancel() {
  std::shared_ptr<WinInetCall> call;
  {
    std::lock_guard<std::mutex> hold(lock_);
    cancelled_ = true;
    call = call_;
  }
  if (call) call->Cancel();
}

HttpResult WinInetTransfer::Get(const HttpRequest& request, IHttpSink& sink) {
  const HttpResult cancelledResult = Outcome(HttpOutcome::Cancelled, 0, 0, "cancelled");
  try {
    auto call = std::make_shared<WinInetCall>();
    call->http = request;
    call->agent = request.userAgent.empty() ? defaultUserAgent_ : request.userAgent;
    call->sink = &sink;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (cancelled_) return cancelledResult;
      call_ = call;
    }
    HANDLE thread = StartModuleThread([call] { call->Execute(); });
    if (thread)
      CloseHandle(thread);
    else
      call->Execute();  // no thread to spare: block here
    HttpResult result;
    {
      std::unique_lock<std::mutex> hold(call->lock);
      call->changed.wait(hold, [&] { return call->finished || call->cancelled; });
      call->changed.wait(hold, [&] { return !call->inSink; });
      result = call->cancelled ? cancelledResult : call->result;
    }
    std::lock_guard<std::mutex> hold(lock_);
    call_.reset();
    return result;
  } catch (...) {
    std::lock_guard<std::mutex> hold(lock_);
    call_.reset();
    return Outcome(HttpOutcome::Failed, 0, 0, "out of memory");
  }
}

std::unique_ptr<IHttpTransfer> WinInetHttpClient::NewTransfer() {
  return std::make_unique<WinInetTransfer>(defaultUserAgent_);
}

}  // namespace rk
