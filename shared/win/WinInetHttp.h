// The HTTP seam over WinINet: http and https, redirects followed, chunked bodies, Cancel from any
// thread. The blocking WinINet calls run on a helper thread of their own, so Cancel ends Get at once;
// that thread finishes the call it is in (each is bounded by the connect and receive time-outs),
// closes the handles and never touches the sink again.
#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "shared/HttpClient.h"

namespace rk {

struct WinInetCall;

class WinInetTransfer : public IHttpTransfer {
 public:
  explicit WinInetTransfer(std::string defaultUserAgent);
  ~WinInetTransfer() override;
  WinInetTransfer(const WinInetTransfer&) = delete;
  WinInetTransfer& operator=(const WinInetTransfer&) = delete;

  HttpResult Get(const HttpRequest& request, IHttpSink& sink) override;
  void Cancel() override;

 private:
  std::string defaultUserAgent_;
  std::mutex lock_;
  bool cancelled_ = false;
  std::shared_ptr<WinInetCall> call_;  // the Get in progress
};

class WinInetHttpClient : public IHttpClient {
 public:
  explicit WinInetHttpClient(std::string defaultUserAgent = "Mozilla/4.0 (compatible; RoomEngine)")
      : defaultUserAgent_(std::move(defaultUserAgent)) {}
  std::unique_ptr<IHttpTransfer> NewTransfer() override;

 private:
  std::string defaultUserAgent_;
};

}  // namespace rk
