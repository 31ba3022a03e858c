/*
 * Drives the fetcher from its owner's side, with a scripted HTTP client and a task queue that the
 * test empties by hand. A request is fetched off the calling thread and its outcome is posted as a
 * task, so no callback runs until RunPosted. This split lets a test hold a fetch open, or leave a
 * finished one waiting, and see what a further request or a stop does.
 */
#include "client/NavigateFetcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>

#include "tests/support/FakeHttp.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace rk;

constexpr const char* kUrl = "http://127.0.0.1:8080/hall/navigation.txt";

// The owner's thread: posted tasks wait here until the test runs them.
class Owner {
 public:
  NavigateFetcher::Post Post() {
    // The function keeps a pointer to this object, so the Owner must outlive the fetcher; the
    // tests declare it first. The lock is needed because posts come from the fetching thread.
    return [this](std::function<void()> task) {
      std::lock_guard<std::mutex> hold(lock_);
      tasks_.push_back(std::move(task));
      changed_.notify_all();
    };
  }
  // Waits for count posted tasks (10 s at most) and runs them; false when they did not come.
  bool RunPosted(std::size_t count) {
    std::unique_lock<std::mutex> hold(lock_);
    if (!changed_.wait_for(hold, std::chrono::seconds(10), [&] { return tasks_.size() >= count; })) return false;
    // The tasks are moved out and the lock released before they run, so a task that posts again
    // does not deadlock. Everything queued runs, even beyond count.
    auto tasks = std::move(tasks_);
    tasks_.clear();
    hold.unlock();
    for (auto& t : tasks) t();
    return true;
  }
  // Waits for count posted tasks without running them.
  bool WaitPosted(std::size_t count) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(10), [&] { return tasks_.size() >= count; });
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> tasks_;
};

TEST(NavigateFetcher, EachRequestFetchesAndHandsTheTextToTheOwner) {
  test::FakeHttpClient http;
  http.Script(kUrl, test::FakeBody("response({\"area\":[]})", 5));
  Owner owner;
  std::vector<std::string> texts;
  NavigateFetcher fetcher(http, kUrl, owner.Post(), [&](const std::string& t) { texts.push_back(t); });
  fetcher.Request();
  ASSERT_TRUE(owner.RunPosted(1));
  EXPECT_EQ(texts, (std::vector<std::string>{"response({\"area\":[]})"}));

  // A request during a fetch is served by the next fetch.
  http.Hold(kUrl);
  fetcher.Request();
  // Without this wait the next request could arrive before the fetch had begun, and the case under
  // test would not occur.
  ASSERT_TRUE(http.WaitForHeld(1));
  fetcher.Request();
  http.Release(kUrl);
  ASSERT_TRUE(owner.RunPosted(2));
  EXPECT_EQ(texts.size(), 3u);
  EXPECT_EQ(http.Requests().size(), 3u);
}

// Polls the request list because a failed fetch without a failure callback gives the owner no task
// to wait for.
bool WaitRequests(test::FakeHttpClient& http, std::size_t count) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (http.Requests().size() < count)
    if (std::chrono::steady_clock::now() > end) return false;
    else std::this_thread::yield();
  return true;
}

TEST(NavigateFetcher, FailedAndOversizeFetchesCallNothing) {
  test::FakeHttpClient http;
  http.Script(kUrl, test::FakeFailure(500));
  Owner owner;
  int calls = 0;
  test::LogCapture log;
  {
    // The limit of 16 bytes is inclusive: the 17-byte body below is dropped and the 16-byte one is
    // delivered.
    NavigateFetcher fetcher(http, kUrl, owner.Post(), [&](const std::string&) { ++calls; }, 16);
    // Each fetch has read its script once its request is listed.
    fetcher.Request();
    ASSERT_TRUE(WaitRequests(http, 1));
    http.Script(kUrl, test::FakeBody(std::string(17, 'x')));
    fetcher.Request();
    ASSERT_TRUE(WaitRequests(http, 2));
    http.Script(kUrl, test::FakeBody(std::string(16, 'y')));
    fetcher.Request();
    ASSERT_TRUE(owner.RunPosted(1));
  }
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(http.Requests().size(), 3u);
  EXPECT_TRUE(log.Contains("navigation fetch failed"));
  EXPECT_TRUE(log.Contains("over the size limit"));
}

// Failures travel through the owner's queue just like texts. Running one task after each request
// keeps the order of the three outcomes fixed.
TEST(NavigateFetcher, AFailureCallbackHearsOfEachFailedFetch) {
  test::FakeHttpClient http;
  http.Script(kUrl, test::FakeFailure(500));
  Owner owner;
  std::vector<std::string> heard;
  NavigateFetcher fetcher(
      http, kUrl, owner.Post(), [&](const std::string& t) { heard.push_back("text " + t); }, 16,
      [&] { heard.push_back("failed"); });
  fetcher.Request();
  ASSERT_TRUE(owner.RunPosted(1));
  http.Script(kUrl, test::FakeBody(std::string(17, 'x')));
  fetcher.Request();
  ASSERT_TRUE(owner.RunPosted(1));
  http.Script(kUrl, test::FakeBody("ok"));
  fetcher.Request();
  ASSERT_TRUE(owner.RunPosted(1));
  EXPECT_EQ(heard, (std::vector<std::string>{"failed", "failed", "text ok"}));
}

TEST(NavigateFetcher, StopDuringAHungFetchReturnsAndDropsWhatWasPosted) {
  test::FakeHttpClient http;
  http.Script(kUrl, test::FakeBody("doc"));
  Owner owner;
  int calls = 0;
  auto fetcher = std::make_unique<NavigateFetcher>(http, kUrl, owner.Post(), [&](const std::string&) { ++calls; });
  fetcher->Request();
  ASSERT_TRUE(owner.RunPosted(1));  // one delivered
  fetcher->Request();
  // The second fetch is posted but not yet run when the owner stops; then a third one hangs.
  ASSERT_TRUE(owner.WaitPosted(1));
  // Held only after the second result is queued, so that the third fetch alone hangs.
  http.Hold(kUrl);
  fetcher->Request();
  ASSERT_TRUE(http.WaitForHeld(1));
  const auto start = std::chrono::steady_clock::now();
  // Destroying the fetcher must not wait for the held request, which nobody releases here.
  fetcher.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // The second result's task outlives the fetcher. Running it must neither touch the destroyed
  // object nor call back, so the count stays at 1.
  ASSERT_TRUE(owner.RunPosted(1));
  EXPECT_EQ(calls, 1);
}

}  // namespace
