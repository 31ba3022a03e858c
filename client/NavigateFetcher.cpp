/*
 * Runs a background thread that sleeps until a fetch is requested, downloads the document into a
 * size-limited buffer and posts the outcome to the owner's thread. The lock guards the request and
 * stop flags and the pointer to the running transfer, through which Stop cancels it. Posted tasks
 * carry a shared alive flag and copies of the callbacks, so they can run after the fetcher is
 * gone.
 */
#include "client/NavigateFetcher.h"

#include "shared/Debug.h"

namespace rk {

namespace {

class TextSink : public IHttpSink {
 public:
  explicit TextSink(std::size_t max) : max_(max) {}
  void OnBegin(std::uint64_t total) override { tooLong_ = total > max_; }
  bool OnData(const char* data, std::size_t size) override {
    // The text never grows past max_, so the subtraction cannot wrap; comparing this way also
    // avoids overflow in a sum of sizes.
    if (tooLong_ || size > max_ - text.size()) {
      tooLong_ = true;
      return false;
    }
    text.append(data, size);
    return true;
  }
  bool tooLong() const { return tooLong_; }
  std::string text;

 private:
  std::size_t max_;
  bool tooLong_ = false;
};

}  // namespace

NavigateFetcher::NavigateFetcher(IHttpClient& http, std::string url, Post post, Fetched fetched, std::size_t maxBytes,
                                 Failed failed)
    : http_(http),
      url_(std::move(url)),
      post_(std::move(post)),
      fetched_(std::move(fetched)),
      failed_(std::move(failed)),
      maxBytes_(maxBytes) {
  // Started in the constructor body, when all the members that Run uses are initialized.
  worker_ = std::thread([this] { Run(); });
}

NavigateFetcher::~NavigateFetcher() { Stop(); }

void NavigateFetcher::Request() {
  std::lock_guard<std::mutex> hold(lock_);
  requested_ = true;
  changed_.notify_all();
}

void NavigateFetcher::Stop() {
  alive_->alive = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
    if (current_) current_->Cancel();
    changed_.notify_all();
  }
  if (worker_.joinable()) worker_.join();
}

void NavigateFetcher::Run() {
  try {
    for (;;) {
      std::unique_ptr<IHttpTransfer> transfer;
      {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return requested_ || stopping_; });
        if (stopping_) return;
        // Cleared before the fetch, so a request arriving meanwhile sets it again and causes one
        // more pass; several such requests merge into one.
        requested_ = false;
        transfer = http_.NewTransfer();
        if (!transfer) continue;
        // Published under the same lock as the stopping_ test, so Stop either prevents this fetch
        // or finds the transfer to cancel.
        current_ = transfer.get();
      }
      HttpRequest request;
      request.url = url_;
      request.connectTimeoutMs = kNavigateConnectTimeoutMs;
      TextSink sink(maxBytes_);
      const HttpResult result = transfer->Get(request, sink);
      {
        std::lock_guard<std::mutex> hold(lock_);
        // Withdrawn before the transfer is destroyed at the end of this pass; otherwise a later
        // Stop would call Cancel on a dead object.
        current_ = nullptr;
      }
      if (result.outcome != HttpOutcome::Ok) {
        if (sink.tooLong()) WriteLog("navigation document over the size limit: " + url_);
        else if (result.outcome == HttpOutcome::Failed) WriteLog("navigation fetch failed: " + result.message);
        // An oversized document counts as a failure whatever outcome the refused data led to; a
        // plain cancel stays silent.
        if (failed_ && (sink.tooLong() || result.outcome == HttpOutcome::Failed)) {
          post_([alive = alive_, failed = failed_] {
            if (alive->alive) failed();
          });
        }
        continue;
      }
      post_([alive = alive_, fetched = fetched_, text = std::move(sink.text)] {
        if (alive->alive) fetched(text);
      });
    }
  } catch (const std::exception& e) {
    // An exception leaving the thread function would terminate the program, so it is logged here
    // and the worker ends.
    WriteLog(std::string("navigation worker: ") + e.what());
  } catch (...) {
    WriteLog("navigation worker failed");
  }
}

}  // namespace rk
