// A scripted IHttpClient for native tests: each URL answers as scripted (unscripted URLs fail with
// 404), and a held URL keeps its transfers waiting until Release or Cancel, so tests can act while a
// transfer runs.
#pragma once
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "shared/HttpClient.h"

namespace rk::test {

struct FakeResponse {
  HttpOutcome outcome = HttpOutcome::Ok;  // after the pieces were delivered
  int status = 200;
  bool begins = true;                     // OnBegin(total) before the pieces
  std::uint64_t total = 0;
  std::vector<std::string> pieces;
  std::uint32_t error = 0;
};

inline FakeResponse FakeBody(const std::string& body, std::size_t pieceSize = 0) {
  FakeResponse r;
  r.total = body.size();
  if (pieceSize == 0) pieceSize = body.empty() ? 1 : body.size();
  for (std::size_t at = 0; at < body.size(); at += pieceSize) r.pieces.push_back(body.substr(at, pieceSize));
  return r;
}

inline FakeResponse FakeFailure(int status) {
  FakeResponse r;
  r.outcome = HttpOutcome::Failed;
  r.status = status;
  r.begins = false;
  return r;
}

class FakeHttpClient : public IHttpClient {
 public:
  void Script(const std::string& url, FakeResponse response) {
    std::lock_guard<std::mutex> hold(lock_);
    scripts_[url] = std::move(response);
  }
  // Transfers of url wait before answering (Hold) or, with afterPieces, after delivering the pieces.
  void Hold(const std::string& url, bool afterPieces = false) {
    std::lock_guard<std::mutex> hold(lock_);
    (afterPieces ? heldAfter_ : heldBefore_).insert(url);
  }
  void Release(const std::string& url) {
    std::lock_guard<std::mutex> hold(lock_);
    heldBefore_.erase(url);
    heldAfter_.erase(url);
    changed_.notify_all();
  }
  // URLs of every Get so far, in order.
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> hold(lock_);
    return requests_;
  }
  // Waits until count transfers are waiting on a hold; false after 10 s.
  bool WaitForHeld(std::size_t count) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(10), [&] { return waiting_ >= count; });
  }

  std::unique_ptr<IHttpTransfer> NewTransfer() override { return std::make_unique<Transfer>(*this); }

 private:
  class Transfer : public IHttpTransfer {
   public:
    explicit Transfer(FakeHttpClient& client) : client_(client) {}
    HttpResult Get(const HttpRequest& request, IHttpSink& sink) override { return client_.Run(*this, request, sink); }
    void Cancel() override {
      std::lock_guard<std::mutex> hold(client_.lock_);
      cancelled_ = true;
      client_.changed_.notify_all();
    }
    bool cancelled_ = false;  // under the client's lock

   private:
    FakeHttpClient& client_;
  };

  static HttpResult Result(HttpOutcome outcome, int status, std::uint32_t error = 0) {
    HttpResult r;
    r.outcome = outcome;
    r.status = status;
    r.error = error;
    r.message = outcome == HttpOutcome::Ok ? "ok" : outcome == HttpOutcome::Cancelled ? "cancelled" : "failed";
    return r;
  }

  // Waits while url is in held or until the transfer is cancelled; false when cancelled.
  bool WaitWhileHeld(std::unique_lock<std::mutex>& hold, Transfer& t, const std::set<std::string>& held,
                     const std::string& url) {
    if (!held.count(url)) return !t.cancelled_;
    ++waiting_;
    changed_.notify_all();
    changed_.wait(hold, [&] { return t.cancelled_ || !held.count(url); });
    --waiting_;
    return !t.cancelled_;
  }

  HttpResult Run(Transfer& t, const HttpRequest& request, IHttpSink& sink) {
    std::unique_lock<std::mutex> hold(lock_);
    requests_.push_back(request.url);
    if (t.cancelled_ || !WaitWhileHeld(hold, t, heldBefore_, request.url)) return Result(HttpOutcome::Cancelled, 0);
    auto it = scripts_.find(request.url);
    const FakeResponse response = it == scripts_.end() ? FakeFailure(404) : it->second;
    if (response.begins) {
      hold.unlock();
      sink.OnBegin(response.total);
      hold.lock();
    }
    for (const auto& piece : response.pieces) {
      if (t.cancelled_) return Result(HttpOutcome::Cancelled, response.status);
      hold.unlock();
      bool more = sink.OnData(piece.data(), piece.size());
      hold.lock();
      if (!more) return Result(HttpOutcome::Cancelled, response.status);
    }
    if (!WaitWhileHeld(hold, t, heldAfter_, request.url) || t.cancelled_)
      return Result(HttpOutcome::Cancelled, response.status);
    return Result(response.outcome, response.status, response.error);
  }

  std::mutex lock_;
  std::condition_variable changed_;
  std::map<std::string, FakeResponse> scripts_;
  std::set<std::string> heldBefore_, heldAfter_;
  std::vector<std::string> requests_;
  std::size_t waiting_ = 0;
};

}  // namespace rk::test
