// HTTP seam: one GET at a time per transfer, streamed to a sink. Windows uses WinINet
// (shared/win/WinInetHttp); native tests use a scripted fake.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rk {

struct HttpRequest {
  std::string url;                   // http:// or https://
  std::string userAgent;             // empty: the implementation's default
  std::vector<std::string> headers;  // extra request header lines, "Name: value"
  std::uint32_t connectTimeoutMs = 0;  // 0: the implementation's default
  // POST with this body (a form: "Content-Type: application/x-www-form-urlencoded" unless the
  // headers name another type); GET when false.
  bool post = false;
  std::string body;
};

// Receives the body as it arrives, on a thread of the transfer (not necessarily the one that called
// Get), one call at a time and never after Get has returned.
class IHttpSink {
 public:
  virtual ~IHttpSink() = default;
  // Once, before any data: the body's length, 0 when unknown (chunked or no Content-Length).
  virtual void OnBegin(std::uint64_t total) = 0;
  // Body bytes; returning false ends the transfer as cancelled.
  virtual bool OnData(const char* data, std::size_t size) = 0;
};

enum class HttpOutcome {
  Ok,         // final status 2xx and the whole body delivered
  Cancelled,  // Cancel() or a sink that returned false
  Failed,     // network error, bad address, final status not 2xx, body cut short
};

struct HttpResult {
  HttpOutcome outcome = HttpOutcome::Failed;
  int status = 0;            // final HTTP status, 0 when none was received
  std::uint32_t error = 0;   // platform error code where the failure happened, 0 when none
  std::string message;       // short English text for the log
  std::string contentType;   // Content-Type of the final response, empty when none
  std::string finalUrl;      // address of the final response after redirects, empty when unknown
};

// One transfer. Get() blocks; Cancel() may be called from any thread and makes a blocking Get()
// return promptly with Cancelled (also when called before Get starts).
class IHttpTransfer {
 public:
  virtual ~IHttpTransfer() = default;
  virtual HttpResult Get(const HttpRequest& request, IHttpSink& sink) = 0;
  virtual void Cancel() = 0;
};

class IHttpClient {
 public:
  virtual ~IHttpClient() = default;
  virtual std::unique_ptr<IHttpTransfer> NewTransfer() = 0;
};

}  // namespace rk
