/*
 * Plays back scripted HTTP answers and does real file work under a temporary folder. Serve stores
 * an answer for a URL; a transfer made by NewTransfer logs its request, copies the answer under
 * the client's lock and feeds it to the sink in pieces of up to 1000 bytes. The lock and the
 * condition variable belong to the client and are shared by its transfers, so Release wakes all
 * held bodies at once, and the client must outlive its transfers.
 */
#include "updater/tests/UpdateFakes.h"

#include <atomic>
#include <chrono>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace rk::updater::test {
namespace fs = std::filesystem;

namespace {
std::string Native(std::string p) {
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}
}  // namespace

class FakeTransfer : public IHttpTransfer {
 public:
  explicit FakeTransfer(FakeHttp& http) : http_(http) {}
  HttpResult Get(const HttpRequest& request, IHttpSink& sink) override {
    FakeResponse r;
    bool found;
    {
      std::lock_guard lock(http_.mu_);
      // Logged before the outcome is decided, so refused, cancelled and unknown URLs count in
      // Requests() too.
      http_.requests_.push_back(request);
      if (http_.refuse_) return {HttpOutcome::Failed, 0, 12029, "refused"};
      auto it = http_.responses_.find(request.url);
      found = it != http_.responses_.end();
      // The copy lets the body be sent without the lock, and a later Serve for the same URL does
      // not disturb this transfer.
      if (found) r = it->second;
    }
    if (cancelled_) return {HttpOutcome::Cancelled, 0, 0, "cancelled"};
    if (!found) return {HttpOutcome::Failed, 404, 0, "not found"};
    if (r.refuse) return {HttpOutcome::Failed, 0, 12029, "refused"};
    // Any status but 200 ends here without a call to the sink: 500 is Failed, 204 would be Ok with
    // no body.
    if (r.status != 200) return {r.status >= 200 && r.status < 300 ? HttpOutcome::Ok : HttpOutcome::Failed, r.status, 0, "status"};
    sink.OnBegin(r.body.size());
    // With a 9-byte body and cutAfter 4, n is 4: four bytes arrive and the result is the 12030
    // failure below.
    const std::size_t n = std::min(r.body.size(), r.cutAfter);
    bool held = false;
    for (std::size_t i = 0; i < n; i += 1000) {
      // Tested only where a piece starts: holdAfter 5000 lets five pieces through, 5500 would let
      // six.
      if (!held && i >= r.holdAfter) {
        held = true;
        std::unique_lock lock(http_.mu_);
        http_.changed_.wait_for(lock, std::chrono::minutes(2), [&] { return http_.released_ || cancelled_; });
      }
      if (r.pieceDelayMs) std::this_thread::sleep_for(std::chrono::milliseconds(r.pieceDelayMs));
      if (cancelled_) return {HttpOutcome::Cancelled, 200, 0, "cancelled"};
      if (!sink.OnData(r.body.data() + i, std::min<std::size_t>(1000, n - i)))
        return {HttpOutcome::Cancelled, 200, 0, "sink"};
    }
    if (n < r.body.size()) return {HttpOutcome::Failed, 200, 12030, "cut"};
    return {HttpOutcome::Ok, 200, 0, ""};
  }
  void Cancel() override {
    // cancelled_ is atomic, yet it is set under the lock so that a hold between testing its
    // condition and going to sleep cannot miss the wake-up.
    std::lock_guard lock(http_.mu_);
    cancelled_ = true;
    http_.changed_.notify_all();
  }

 private:
  FakeHttp& http_;
  std::atomic<bool> cancelled_{false};
};

void FakeHttp::Serve(const std::string& url, FakeResponse r) {
  std::lock_guard lock(mu_);
  responses_[url] = std::move(r);
}

void FakeHttp::Release() {
  std::lock_guard lock(mu_);
  released_ = true;
  changed_.notify_all();
}

std::vector<std::string> FakeHttp::Requests() const {
  std::lock_guard lock(mu_);
  std::vector<std::string> urls;
  for (const auto& r : requests_) urls.push_back(r.url);
  return urls;
}

std::vector<HttpRequest> FakeHttp::FullRequests() const {
  std::lock_guard lock(mu_);
  return requests_;
}

std::unique_ptr<IHttpTransfer> FakeHttp::NewTransfer() { return std::make_unique<FakeTransfer>(*this); }

bool NativeFiles::FileExists(const std::string& path) { return fs::is_regular_file(Native(path)); }
bool NativeFiles::MakeFolders(const std::string& folder) {
  std::error_code ec;
  // The return value is false for a folder that already exists, so only the error code tells
  // failure.
  fs::create_directories(Native(folder), ec);
  return !ec;
}
std::FILE* NativeFiles::OpenRead(const std::string& path) { return std::fopen(Native(path).c_str(), "rb"); }
std::FILE* NativeFiles::OpenWrite(const std::string& path, std::uint32_t& error) {
  std::FILE* f = std::fopen(Native(path).c_str(), "wb");
  error = f ? 0 : static_cast<std::uint32_t>(errno);
  return f;
}
bool NativeFiles::CloseWrite(std::FILE* file) {
  // The result of the flush is kept while the handle is closed in either case, so a failed flush
  // leaks nothing.
  const bool flushed = std::fflush(file) == 0;
  return std::fclose(file) == 0 && flushed;
}
bool NativeFiles::Remove(const std::string& path) { return std::remove(Native(path).c_str()) == 0; }
bool NativeFiles::Replace(const std::string& from, const std::string& to, std::uint32_t& error) {
  std::error_code ec;
  fs::rename(Native(from), Native(to), ec);
  error = static_cast<std::uint32_t>(ec.value());
  return !ec;
}

TempFolder::TempFolder() {
  // Keeps names apart when two folders are made within one clock tick.
  static std::atomic<int> counter{0};
  path_ = (fs::temp_directory_path() / ("rk-updater-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" + std::to_string(counter++))).string();
  fs::remove_all(path_);
  fs::create_directories(path_);
}
TempFolder::~TempFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}
void TempFolder::Write(const std::string& name, const std::string& bytes) const {
  const fs::path p = fs::path(path_) / Native(name);
  fs::create_directories(p.parent_path());
  // Binary mode keeps LF as it is; the temporary stream closes at the end of the statement, so the
  // bytes can be read back at once.
  std::ofstream(p, std::ios::binary) << bytes;
}
std::string TempFolder::Read(const std::string& name) const {
  std::ifstream in(fs::path(path_) / Native(name), std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
bool TempFolder::Exists(const std::string& name) const { return fs::exists(fs::path(path_) / Native(name)); }

}  // namespace rk::updater::test
