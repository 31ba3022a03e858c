// TDownLoadService: the download service behind IDownLoadService. A locked list of running tasks,
// each fetched by a worker of its own into a temporary file that is renamed when complete; the
// caller's window hears of it through posted messages. The platform (threads, files, messages, HTTP)
// comes through IDownloadPlatform.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "shared/DownloadInf.h"
#include "shared/HttpClient.h"

namespace rk {

// A file being written; closed by Close() or, when that was not called, by the destructor.
class IDownloadFile {
 public:
  virtual ~IDownloadFile() = default;
  virtual bool Write(const char* data, std::size_t size) = 0;
  virtual bool Close() = 0;  // false when the data could not be flushed
};

// A started worker thread.
class IDownloadWorker {
 public:
  virtual ~IDownloadWorker() = default;
  // Returns once the thread has ended; may be called from several threads, never from the worker.
  virtual void Wait() = 0;
};

// Paths are GBK. The service passes only paths that AbsolutePath has returned.
class IDownloadPlatform {
 public:
  virtual ~IDownloadPlatform() = default;
  virtual std::uint32_t TickCount() = 0;
  virtual void Post(std::uint32_t window, std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) = 0;
  // The path made absolute against the current folder; "" when it cannot be.
  virtual std::string AbsolutePath(const std::string& path) = 0;
  virtual bool FolderExists(const std::string& path) = 0;
  virtual bool MakeFolder(const std::string& path) = 0;
  virtual bool FileExists(const std::string& path) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
  // Creates a new file for writing; nullptr when it cannot, also when a file of that name exists.
  virtual std::unique_ptr<IDownloadFile> CreateOutput(const std::string& path) = 0;
  // Renames from to to, replacing a file of that name in one step.
  virtual bool RenameFile(const std::string& from, const std::string& to) = 0;
  virtual std::unique_ptr<IHttpTransfer> NewTransfer() = 0;
  // Runs body on a new thread; nullptr when no thread could be started (body is then not run).
  virtual std::unique_ptr<IDownloadWorker> StartWorker(std::function<void()> body) = 0;
};

// Candidate temporary file of a download: the target with its extension replaced by ".tmp" (the
// extension starts at the last '.' after the last '\', '/' or ':'); a target that already has that
// name gets ".tmp" appended instead, so that the finished file is never renamed onto itself. Attempt
// n > 0 puts "~n" before the ".tmp". A task takes the first candidate that no other running task
// uses (as target or temporary file) and no existing file has.
std::string DownloadTempPath(const std::string& target, unsigned attempt = 0);

// Candidates tried before a download fails for want of a temporary name.
inline constexpr unsigned kDownloadTempAttempts = 100;

// Progress messages of one task are at least this far apart (the last one excepted).
inline constexpr std::uint32_t kDownloadProgressIntervalMs = 100;

class TDownLoadService final : public IDownLoadService {
 public:
  explicit TDownLoadService(std::shared_ptr<IDownloadPlatform> platform);
  TDownLoadService(const TDownLoadService&) = delete;
  TDownLoadService& operator=(const TDownLoadService&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  std::int32_t STDMETHODCALLTYPE Noop() override;
  std::uint32_t STDMETHODCALLTYPE AddTask(DownloadRequest request) override;
  void STDMETHODCALLTYPE CancelTask(std::uint32_t taskId) override;

  // IDs of the running tasks, in list order.
  std::vector<std::uint32_t> TaskIds();

  struct Task;

 private:
  ~TDownLoadService();
  void RunTask(const std::shared_ptr<Task>& task);
  void RemoveTask(const std::shared_ptr<Task>& task);
  bool TempNameFree(const Task& task, const std::string& candidate);  // under lock_
  static void StopPosting(Task& task);
  std::uint32_t NewTaskId();  // under lock_

  std::atomic<ULONG> refs_{0};
  std::shared_ptr<IDownloadPlatform> platform_;
  std::mutex lock_;
  std::vector<std::shared_ptr<Task>> tasks_;
};

// A new service holding one reference for the caller.
IDownLoadService* NewDownLoadService(std::shared_ptr<IDownloadPlatform> platform);

}  // namespace rk
