#include "engine/DownloadService.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "shared/Debug.h"
#include "shared/GbkText.h"

namespace rk {

struct TDownLoadService::Task {
  std::uint32_t id = 0;
  std::uint32_t window = 0;
  std::string fileName;  // absolute, or "" when none was given or it could not be made absolute
  std::string folder;    // absolute, or ""
  std::string url;
  std::string temp;      // the temporary file, once chosen (under the service's lock)
  std::unique_ptr<IHttpTransfer> transfer;
  std::unique_ptr<IDownloadWorker> worker;  // set under the service's lock right after the start
  // Set by a cancel, and by the worker once it has reported the end: whoever sets it first decides
  // whether a message follows, so a cancelled task posts nothing and a failure is posted once.
  std::atomic<bool> settled{false};
  // Set by the worker before it posts its last message: from then on the task no longer takes part
  // in the duplicate search, so a caller acting on that message starts a new download of the URL.
  std::atomic<bool> finished{false};
  // Held around every begin and progress post: once a cancel has set settled and passed this lock,
  // no such message follows.
  std::mutex postLock;
};

namespace {

constexpr std::size_t kTextWidth = 256;

// A request text: up to its zero (or the field's end), cut to 255 bytes on a character boundary.
std::string FieldText(const char (&field)[kTextWidth]) {
  const void* zero = std::memchr(field, 0, kTextWidth);
  std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - field) : kTextWidth;
  return std::string(GbkCut(std::string_view(field, length), kTextWidth - 1));
}

std::int32_t MessageCount(std::uint64_t bytes) {
  return static_cast<std::int32_t>(std::min<std::uint64_t>(bytes, std::numeric_limits<std::int32_t>::max()));
}

bool SameNameNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Writes the body to the temporary file and posts begin and (throttled) progress messages, none
// once the task has been cancelled.
class TaskSink : public IHttpSink {
 public:
  TaskSink(IDownloadPlatform& platform, IDownloadFile& file, TDownLoadService::Task& task)
      : platform_(platform), file_(file), task_(task), window_(task.window), id_(task.id) {}

  void OnBegin(std::uint64_t total) override {
    std::lock_guard<std::mutex> hold(task_.postLock);
    if (!task_.settled) platform_.Post(window_, WM_DOWNLOAD_BEGIN, id_, MessageCount(total));
  }

  bool OnData(const char* data, std::size_t size) override {
    if (!file_.Write(data, size)) {
      writeFailed_ = true;
      return false;
    }
    received_ += size;
    std::uint32_t now = platform_.TickCount();
    if (!posted_ || static_cast<std::uint32_t>(now - lastPost_) >= kDownloadProgressIntervalMs) {
      std::lock_guard<std::mutex> hold(task_.postLock);
      if (task_.settled) return false;
      PostProgress(now);
    }
    return true;
  }

  // The final count, unless it has just been posted; only by the worker that settled the task.
  void Finish() {
    if (received_ != postedCount_ || !posted_) PostProgress(platform_.TickCount());
  }

  bool WriteFailed() const { return writeFailed_; }

 private:
  void PostProgress(std::uint32_t now) {
    platform_.Post(window_, WM_DOWNLOAD_PROGRESS, id_, MessageCount(received_));
    posted_ = true;
    lastPost_ = now;
    postedCount_ = received_;
  }

  IDownloadPlatform& platform_;
  IDownloadFile& file_;
  TDownLoadService::Task& task_;
  std::uint32_t window_;
  std::uint32_t id_;
  std::uint64_t received_ = 0;
  std::uint64_t postedCount_ = 0;
  std::uint32_t lastPost_ = 0;
  bool posted_ = false;
  bool writeFailed_ = false;
};

}  // namespace

std::string DownloadTempPath(const std::string& target, unsigned attempt) {
  std::size_t dot = std::string::npos;
  for (std::size_t i = 0; i < target.size();) {
    char c = target[i];
    if (c == '.') dot = i;
    if (c == '\\' || c == '/' || c == ':') dot = std::string::npos;
    std::size_t step = GbkCharSize(target, i);
    i += step ? step : 1;
  }
  const std::string suffix = attempt == 0 ? std::string(".tmp") : "~" + std::to_string(attempt) + ".tmp";
  std::string temp = (dot == std::string::npos ? target : target.substr(0, dot)) + suffix;
  if (SameNameNoCase(temp, target)) temp = target + suffix;
  return temp;
}

TDownLoadService::TDownLoadService(std::shared_ptr<IDownloadPlatform> platform) : platform_(std::move(platform)) {}

TDownLoadService::~TDownLoadService() {
  try {
    std::vector<std::shared_ptr<Task>> tasks;
    {
      std::lock_guard<std::mutex> hold(lock_);
      tasks.swap(tasks_);
    }
    // Cancel them all first so that they end together, then wait for each.
    for (auto& task : tasks) {
      task->settled = true;
      StopPosting(*task);
      task->transfer->Cancel();
    }
    for (auto& task : tasks) {
      if (task->worker) task->worker->Wait();
    }
  } catch (...) {
    WriteLog("TDownLoadService: error while ending the service");
  }
}

HRESULT STDMETHODCALLTYPE TDownLoadService::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDownLoadService)) {
    *ppv = static_cast<IDownLoadService*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TDownLoadService::AddRef() { return ++refs_; }

ULONG STDMETHODCALLTYPE TDownLoadService::Release() {
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

std::int32_t STDMETHODCALLTYPE TDownLoadService::Noop() { return 0; }

std::uint32_t TDownLoadService::NewTaskId() {
  std::uint32_t id = platform_->TickCount();
  // Tasks created within the same millisecond would share the tick; 0 is never an ID.
  auto taken = [this](std::uint32_t candidate) {
    return candidate == 0 || std::any_of(tasks_.begin(), tasks_.end(), [candidate](const auto& t) { return t->id == candidate; });
  };
  while (taken(id)) ++id;
  return id;
}

std::uint32_t STDMETHODCALLTYPE TDownLoadService::AddTask(DownloadRequest request) {
  try {
    std::string url = FieldText(request.url);
    // Made absolute now: the current folder may change (a file dialog) while the task runs.
    std::string fileName = FieldText(request.fileName), folder = FieldText(request.folder);
    if (!fileName.empty()) fileName = platform_->AbsolutePath(fileName);
    if (!folder.empty()) folder = platform_->AbsolutePath(folder);
    std::lock_guard<std::mutex> hold(lock_);
    for (const auto& task : tasks_) {
      if (task->url == url && !task->finished) return task->id;
    }
    auto task = std::make_shared<Task>();
    task->id = NewTaskId();
    task->window = request.window;
    task->fileName = std::move(fileName);
    task->folder = std::move(folder);
    task->url = std::move(url);
    task->transfer = platform_->NewTransfer();
    tasks_.push_back(task);
    // Started under the lock: the worker's own removal waits until the task has its worker.
    std::unique_ptr<IDownloadWorker> worker;
    if (task->transfer) worker = platform_->StartWorker([this, task] { RunTask(task); });
    if (!worker) {
      tasks_.pop_back();
      WriteLog("TDownLoadService: cannot start a download worker");
      platform_->Post(task->window, WM_DOWNLOAD_FAILED, task->id, 0);
      return task->id;
    }
    task->worker = std::move(worker);
    return task->id;
  } catch (...) {
    WriteLog("TDownLoadService: cannot add a download task");
    return 0;
  }
}

void STDMETHODCALLTYPE TDownLoadService::CancelTask(std::uint32_t taskId) {
  try {
    std::shared_ptr<Task> task;
    {
      std::lock_guard<std::mutex> hold(lock_);
      auto it = std::find_if(tasks_.begin(), tasks_.end(), [taskId](const auto& t) { return t->id == taskId; });
      if (it == tasks_.end()) return;
      task = *it;
      task->settled = true;
    }
    StopPosting(*task);
    task->transfer->Cancel();
    // Waited for without the lock: the worker takes it to remove its task.
    task->worker->Wait();
  } catch (...) {
    WriteLog("TDownLoadService: error while cancelling a download");
  }
}

std::vector<std::uint32_t> TDownLoadService::TaskIds() {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<std::uint32_t> ids;
  for (const auto& task : tasks_) ids.push_back(task->id);
  return ids;
}

void TDownLoadService::StopPosting(Task& task) {
  std::lock_guard<std::mutex> wait(task.postLock);  // a begin or progress post under way ends first
}

bool TDownLoadService::TempNameFree(const Task& task, const std::string& candidate) {
  if (SameNameNoCase(candidate, task.fileName)) return false;
  for (const auto& other : tasks_) {
    if (other.get() == &task) continue;
    if (SameNameNoCase(candidate, other->fileName) || SameNameNoCase(candidate, other->temp)) return false;
  }
  return true;
}

void TDownLoadService::RemoveTask(const std::shared_ptr<Task>& task) {
  std::lock_guard<std::mutex> hold(lock_);
  tasks_.erase(std::remove(tasks_.begin(), tasks_.end(), task), tasks_.end());
}

void TDownLoadService::RunTask(const std::shared_ptr<Task>& task) {
  IDownloadPlatform& platform = *platform_;
  auto post = [&](std::uint32_t message) {
    task->finished = true;
    platform.Post(task->window, message, task->id, 0);
  };
  auto fail = [&] {
    if (!task->settled.exchange(true)) post(WM_DOWNLOAD_FAILED);
  };
  try {
    if (!task->settled) {
      if (!task->folder.empty() && !platform.FolderExists(task->folder)) platform.MakeFolder(task->folder);
      // The old target stays until the finished file replaces it.
      std::unique_ptr<IDownloadFile> file;
      for (unsigned attempt = 0; !task->fileName.empty() && !file && attempt < kDownloadTempAttempts; ++attempt) {
        const std::string candidate = DownloadTempPath(task->fileName, attempt);
        {
          std::lock_guard<std::mutex> hold(lock_);
          if (!TempNameFree(*task, candidate)) continue;
          task->temp = candidate;
        }
        if (task->settled) break;
        if (platform.FileExists(candidate)) continue;  // someone else's file
        file = platform.CreateOutput(candidate);
        if (!file && !platform.FileExists(candidate)) break;  // not creatable
      }
      const std::string temp = task->temp;
      if (!file) {
        if (!task->settled && !task->fileName.empty())
          WriteLog("TDownLoadService: no temporary file for " + task->fileName);
        fail();
      } else {
        TaskSink sink(platform, *file, *task);
        HttpRequest request;
        request.url = task->url;
        HttpResult result = task->transfer->Get(request, sink);
        const bool closed = file->Close();
        file.reset();
        if (sink.WriteFailed() || !closed) WriteLog("TDownLoadService: cannot write " + temp);
        if (result.outcome == HttpOutcome::Ok && !sink.WriteFailed() && closed) {
          if (!task->settled.exchange(true)) {
            sink.Finish();
            if (platform.RenameFile(temp, task->fileName)) {
              post(WM_DOWNLOAD_DONE);
            } else {
              // The complete file stays under its temporary name.
              WriteLog("TDownLoadService: cannot rename " + temp + " to " + task->fileName);
              post(WM_DOWNLOAD_FAILED);
            }
          } else {
            platform.RemoveFile(temp);
          }
        } else {
          if (!task->settled && result.outcome != HttpOutcome::Cancelled)
            WriteLog("TDownLoadService: " + task->url + ": " + result.message);
          platform.RemoveFile(temp);  // a part is of no use: a new download starts from the beginning
          fail();
        }
      }
    }
  } catch (...) {
    WriteLog("TDownLoadService: error in a download worker");
    fail();
  }
  RemoveTask(task);
}

IDownLoadService* NewDownLoadService(std::shared_ptr<IDownloadPlatform> platform) {
  auto* service = new TDownLoadService(std::move(platform));
  service->AddRef();
  return service;
}

}  // namespace rk
