// The download service's platform for native tests: files and folders in memory under a current
// folder the test can change (relative paths are taken from it, as the system does), recorded
// posts, a tick the test controls, workers on std::thread (optionally gated until someone waits for
// them) and the scripted fake HTTP client (or transfers of the test's own).
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/DownloadService.h"
#include "tests/support/FakeHttp.h"

namespace rk::test {

struct Posted {
  std::uint32_t window, message, id;
  std::int32_t value;
};

class FakeDownloadPlatform : public IDownloadPlatform {
 public:
  FakeHttpClient http;
  std::atomic<std::uint32_t> tick{1000};
  std::atomic<std::uint32_t> tickStep{0};  // added after every TickCount call
  std::atomic<bool> failStart{false};
  std::atomic<bool> gateWorkers{false};  // new workers start only once something waits for them
  std::set<std::string> failCreate, failRename;  // set before starting tasks (taken from the current folder)
  std::size_t failWriteBeyond = SIZE_MAX;       // a write that would grow a file past this fails
  std::atomic<bool> failClose{false};           // Close reports that the data could not be written
  std::function<std::unique_ptr<IHttpTransfer>()> newTransfer;  // set before starting tasks; null: http
  // A post of this message is recorded, then holds its worker until ReleasePosts (0: none held).
  std::uint32_t holdPostsOf = 0;  // under lock_ once tasks run

  ~FakeDownloadPlatform() override { JoinAll(); }

  void JoinAll() {
    std::vector<std::shared_ptr<WorkerState>> all;
    {
      std::lock_guard<std::mutex> hold(lock_);
      all = workers_;
    }
    for (auto& w : all) w->Join();
  }
  std::size_t WorkersRunning() {
    std::lock_guard<std::mutex> hold(lock_);
    return static_cast<std::size_t>(std::count_if(workers_.begin(), workers_.end(), [](auto& w) { return !w->ended; }));
  }

  std::vector<Posted> Posts() {
    std::lock_guard<std::mutex> hold(lock_);
    return posts_;
  }
  std::vector<Posted> PostsOf(std::uint32_t message) {
    std::vector<Posted> out;
    for (const auto& p : Posts())
      if (p.message == message) out.push_back(p);
    return out;
  }
  // Waits until a message of that kind was posted for id; false after 10 s.
  bool WaitFor(std::uint32_t message, std::uint32_t id) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(10), [&] {
      return std::any_of(posts_.begin(), posts_.end(), [&](const Posted& p) { return p.message == message && p.id == id; });
    });
  }
  // Waits until n messages of that kind were posted in all; false after 10 s.
  bool WaitForCount(std::uint32_t message, std::size_t n) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(10), [&] {
      return static_cast<std::size_t>(std::count_if(posts_.begin(), posts_.end(),
                                                     [&](const Posted& p) { return p.message == message; })) >= n;
    });
  }
  void HoldPostsOf(std::uint32_t message) {
    std::lock_guard<std::mutex> hold(lock_);
    holdPostsOf = message;
  }
  void ReleasePosts() {
    std::lock_guard<std::mutex> hold(lock_);
    holdPostsOf = 0;
    changed_.notify_all();
  }
  void SetCurrentFolder(const std::string& folder) {
    std::lock_guard<std::mutex> hold(lock_);
    current_ = folder;
  }
  bool HasFile(const std::string& path) {
    std::lock_guard<std::mutex> hold(lock_);
    return files_.count(Resolve(path)) != 0;
  }
  std::string FileText(const std::string& path) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = files_.find(Resolve(path));
    return it == files_.end() ? std::string("<none>") : it->second;
  }
  void PutFile(const std::string& path, const std::string& bytes) {
    std::lock_guard<std::mutex> hold(lock_);
    files_[Resolve(path)] = bytes;
  }
  bool HasFolder(const std::string& path) {
    std::lock_guard<std::mutex> hold(lock_);
    return folders_.count(Resolve(path)) != 0;
  }
  std::vector<std::string> FileNames() {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<std::string> names;
    for (const auto& f : files_) names.push_back(f.first);
    return names;
  }

  std::uint32_t TickCount() override { return tick.fetch_add(tickStep); }
  void Post(std::uint32_t window, std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) override {
    std::unique_lock<std::mutex> hold(lock_);
    posts_.push_back({window, message, wParam, lParam});
    changed_.notify_all();
    changed_.wait(hold, [&] { return holdPostsOf != message; });
  }
  std::string AbsolutePath(const std::string& path) override {
    std::lock_guard<std::mutex> hold(lock_);
    return Resolve(path);
  }
  bool FolderExists(const std::string& path) override { return HasFolder(path); }
  bool MakeFolder(const std::string& path) override {
    std::lock_guard<std::mutex> hold(lock_);
    return folders_.insert(Resolve(path)).second;
  }
  bool FileExists(const std::string& path) override { return HasFile(path); }
  bool RemoveFile(const std::string& path) override {
    std::lock_guard<std::mutex> hold(lock_);
    return files_.erase(Resolve(path)) != 0;
  }
  std::unique_ptr<IDownloadFile> CreateOutput(const std::string& path) override {
    std::lock_guard<std::mutex> hold(lock_);
    const std::string full = Resolve(path);
    if (Listed(failCreate, full) || files_.count(full)) return nullptr;
    files_[full].clear();
    return std::make_unique<File>(*this, full);
  }
  // Replaces the target, as the system's rename does when asked to.
  bool RenameFile(const std::string& from, const std::string& to) override {
    std::lock_guard<std::mutex> hold(lock_);
    const std::string target = Resolve(to);
    auto it = files_.find(Resolve(from));
    if (Listed(failRename, target) || it == files_.end()) return false;
    std::string bytes = std::move(it->second);
    files_.erase(it);
    files_[target] = std::move(bytes);
    return true;
  }
  std::unique_ptr<IHttpTransfer> NewTransfer() override { return newTransfer ? newTransfer() : http.NewTransfer(); }
  std::unique_ptr<IDownloadWorker> StartWorker(std::function<void()> body) override {
    if (failStart) return nullptr;
    auto state = std::make_shared<WorkerState>();
    state->gated = gateWorkers;
    state->thread = std::thread([state, body = std::move(body)] {
      {
        std::unique_lock<std::mutex> hold(state->lock);
        state->changed.wait(hold, [&] { return !state->gated; });
      }
      body();
      state->ended = true;
    });
    std::lock_guard<std::mutex> hold(lock_);
    workers_.push_back(state);
    return std::make_unique<Worker>(state);
  }

 private:
  struct WorkerState {
    std::thread thread;
    std::mutex lock;
    std::condition_variable changed;
    bool gated = false;
    std::atomic<bool> ended{false};
    std::mutex joinLock;
    bool joined = false;
    void Join() {
      {
        std::lock_guard<std::mutex> hold(lock);
        gated = false;
        changed.notify_all();
      }
      std::lock_guard<std::mutex> hold(joinLock);
      if (!joined && thread.joinable()) thread.join();
      joined = true;
    }
  };
  struct Worker : IDownloadWorker {
    explicit Worker(std::shared_ptr<WorkerState> s) : state(std::move(s)) {}
    void Wait() override { state->Join(); }
    std::shared_ptr<WorkerState> state;
  };
  // Under lock_.
  std::string Resolve(const std::string& path) const {
    if (path.empty() || path[0] == '\\' || (path.size() > 1 && path[1] == ':')) return path;
    return current_ + path;
  }
  bool Listed(const std::set<std::string>& names, const std::string& full) const {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return Resolve(n) == full; });
  }

  struct File : IDownloadFile {
    File(FakeDownloadPlatform& p, std::string path) : platform(p), path(std::move(path)) {}
    bool Write(const char* data, std::size_t size) override {
      std::lock_guard<std::mutex> hold(platform.lock_);
      std::string& bytes = platform.files_[path];
      if (bytes.size() + size > platform.failWriteBeyond) return false;
      bytes.append(data, size);
      return true;
    }
    bool Close() override { return !platform.failClose; }
    FakeDownloadPlatform& platform;
    std::string path;
  };

  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<Posted> posts_;
  std::map<std::string, std::string> files_;
  std::set<std::string> folders_;
  std::string current_ = "C:\\cur\\";
  std::vector<std::shared_ptr<WorkerState>> workers_;
};

}  // namespace rk::test
