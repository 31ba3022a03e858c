// The navigation list's fetch worker: one joinable thread that fetches the navigation document
// whenever a request is pending and hands each successful fetch to the owner's thread through its
// post function. A request that arrives during a fetch is served by the next one. Stop (and the
// destructor) cancels a fetch in progress and joins the thread; a result posted before that is
// dropped when it runs after Stop.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "client/Navigation.h"
#include "shared/HttpClient.h"

namespace rk {

inline constexpr std::uint32_t kNavigateConnectTimeoutMs = 5000;
inline constexpr std::uint32_t kNavigateIntervalMs = 30000;

class NavigateFetcher {
 public:
  // Runs task on the owner's thread (Application::Post in the program).
  using Post = std::function<void(std::function<void()> task)>;
  // On the owner's thread, with the text of a successful fetch.
  using Fetched = std::function<void(const std::string& text)>;
  // On the owner's thread, after a fetch that failed (not one cancelled by Stop).
  using Failed = std::function<void()>;

  NavigateFetcher(IHttpClient& http, std::string url, Post post, Fetched fetched,
                  std::size_t maxBytes = kMaxNavigationBytes, Failed failed = {});
  ~NavigateFetcher();
  NavigateFetcher(const NavigateFetcher&) = delete;
  NavigateFetcher& operator=(const NavigateFetcher&) = delete;

  // Start and every timer tick: a fetch is wanted. Any thread.
  void Request();
  // On the owner's thread: cancels, joins; no Fetched call follows.
  void Stop();

 private:
  struct Alive {
    bool alive = true;  // read and written on the owner's thread only
  };
  void Run();

  IHttpClient& http_;
  const std::string url_;
  Post post_;
  Fetched fetched_;
  Failed failed_;
  const std::size_t maxBytes_;
  std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();

  std::mutex lock_;
  std::condition_variable changed_;
  bool requested_ = false;
  bool stopping_ = false;
  IHttpTransfer* current_ = nullptr;  // the fetch in progress, under lock_
  std::thread worker_;
};

}  // namespace rk
