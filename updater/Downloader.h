// The download job's worker thread. Each file is written to a temporary name in its folder and
// moves over the installed file only after its size and MD5 matched the list; the list itself
// moves into place once it arrived whole.
#pragma once
#include <memory>
#include <thread>
#include <vector>

#include "shared/HttpClient.h"
#include "updater/UpdateFileSystem.h"
#include "updater/UpdateJob.h"
#include "updater/UpdaterSettings.h"

namespace rk::updater {

// Failure codes shown after "失败:".
enum FailureCode : int { kNoFailure = 0, kNoSession = 1, kNoUrl = 2, kCreateFailed = 3, kBroken = 4,
                         kCheckFailed = 5, kException = 6 };
const char* FailureText(int code);

// Runs the job to its end (step -1 or -2). Never throws.
void DownloadWorker(UpdateJob& job, const UpdaterSettings& settings, IHttpClient& http, IUpdateFileSystem& files);

class Downloader {
 public:
  Downloader(const UpdaterSettings& settings, IHttpClient& http, IUpdateFileSystem& files)
      : settings_(settings), http_(http), files_(files) {}
  ~Downloader() { Stop(); }
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  // Stops the previous job and runs a new one on a new thread.
  std::shared_ptr<const UpdateJob> Start(JobKind kind, std::vector<UpdateRecord> records);
  // Cancels a running worker, waits for it and lets the job go.
  void Stop();
  bool Running() const;

 private:
  const UpdaterSettings& settings_;
  IHttpClient& http_;
  IUpdateFileSystem& files_;
  std::shared_ptr<UpdateJob> job_;
  std::thread worker_;
};

}  // namespace rk::updater
