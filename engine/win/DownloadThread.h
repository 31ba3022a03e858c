// The download service on Windows: TDownLoadThread (a task's worker thread, which keeps the library
// loaded until it has ended) and the Win32 platform of the service (files through the ANSI API in
// code page 936, posted window messages, WinINet).
#pragma once
#include <windows.h>

#include <memory>

#include "engine/DownloadService.h"
#include "shared/win/WinInetHttp.h"

namespace rk::win {

class TDownLoadThread : public IDownloadWorker {
 public:
  // nullptr when no thread could be started.
  static std::unique_ptr<TDownLoadThread> Start(std::function<void()> body);
  explicit TDownLoadThread(HANDLE thread) : thread_(thread) {}
  ~TDownLoadThread() override;
  TDownLoadThread(const TDownLoadThread&) = delete;
  TDownLoadThread& operator=(const TDownLoadThread&) = delete;

  void Wait() override;

 private:
  HANDLE thread_;
};

class Win32DownloadPlatform : public IDownloadPlatform {
 public:
  std::uint32_t TickCount() override;
  void Post(std::uint32_t window, std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) override;
  std::string AbsolutePath(const std::string& path) override;
  bool FolderExists(const std::string& path) override;
  bool MakeFolder(const std::string& path) override;
  bool FileExists(const std::string& path) override;
  bool RemoveFile(const std::string& path) override;
  std::unique_ptr<IDownloadFile> CreateOutput(const std::string& path) override;
  bool RenameFile(const std::string& from, const std::string& to) override;
  std::unique_ptr<IHttpTransfer> NewTransfer() override;
  std::unique_ptr<IDownloadWorker> StartWorker(std::function<void()> body) override;

 private:
  WinInetHttpClient http_;
};

// A new service on the Win32 platform, holding one reference for the caller; nullptr when out of memory.
IDownLoadService* NewWin32DownLoadService() noexcept;

}  // namespace rk::win
