/*
 * Runs an update job on a worker thread. Downloader starts the worker with a shared UpdateJob, and
 * the worker takes the job's records in order: each goes through a sink into a temporary file, is
 * checked, and then replaces its target. The first failure ends the run. A list job goes on to
 * compare the fetched list with the installed files. The job carries everything both sides share:
 * stop requests, the transfer to cancel, byte counts and the final message.
 */
#include "updater/Downloader.h"

#include <exception>

#include "shared/Debug.h"

#include "updater/ListAnalysis.h"
#include "updater/Md5Digest.h"
#include "updater/TransferDeadline.h"
#include "updater/UpdatePaths.h"

namespace rk::updater {
namespace {

// Receives one file into its temporary path. The file is created when the response begins, so
// that a refused address leaves nothing behind. A body that grows past limit bytes is stopped.
class FileSink : public IHttpSink {
 public:
  FileSink(UpdateJob& job, IUpdateFileSystem& files, const UpdateRecord& record, std::string temp,
           std::uint64_t limit)
      : job_(job), files_(files), record_(record), temp_(std::move(temp)), limit_(limit) {}
  ~FileSink() override { Close(); }

  void OnBegin(std::uint64_t) override { Open(); }
  bool OnData(const char* data, std::size_t size) override {
    if (!Open()) return false;
    // Checked before writing, so the temporary file never exceeds the limit: with limit 1000 and
    // 900 received, a block of 200 is refused whole.
    if (received_ + size > limit_) {
      overLimit_ = true;
      return false;
    }
    received_ += size;
    if (size && std::fwrite(data, 1, size, file_) != size) {
      writeFailed_ = true;
      return false;
    }
    job_.AddReceived(size);
    return true;
  }

  // Creates the folders and the file once; false when that failed.
  bool Open() {
    // The first attempt decides. Later calls report its result without trying again, and after
    // Close they return false rather than truncating the finished file.
    if (begun_) return file_ != nullptr;
    begun_ = true;
    if (job_.Kind() == JobKind::Files) job_.Announce("正在更新" + record_.name + "..");
    const std::string folder = FolderOf(record_.localPath);
    if (!folder.empty()) files_.MakeFolders(folder);  // a failure shows up when the file is created
    std::uint32_t error = 0;
    file_ = files_.OpenWrite(temp_, error);
    if (!file_) {
      createError_ = true;
      error_ = error;
    }
    return file_ != nullptr;
  }
  bool Close() {
    if (!file_) return true;
    const bool ok = files_.CloseWrite(file_);
    file_ = nullptr;
    // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed
    // write.
    if (!ok) writeFailed_ = true;
    return ok;
  }

  bool begun() const { return begun_; }
  bool createFailed() const { return createError_; }
  bool writeFailed() const { return writeFailed_; }
  bool overLimit() const { return overLimit_; }
  std::uint32_t error() const { return error_; }

 private:
  UpdateJob& job_;
  IUpdateFileSystem& files_;
  // Held by reference, so the record must outlive the sink.
  const UpdateRecord& record_;
  std::string temp_;
  const std::uint64_t limit_;
  std::uint64_t received_ = 0;
  std::FILE* file_ = nullptr;
  bool begun_ = false, createError_ = false, writeFailed_ = false, overLimit_ = false;
  std::uint32_t error_ = 0;
};

struct Failure {
  int code = kNoFailure;
  std::uint32_t error = 0;
};

bool FileMatches(IUpdateFileSystem& files, const std::string& path, const std::string& digest) {
  Md5Digest md5;
  // A file that cannot be read through counts as a mismatch.
  return md5.UpdateFromStream(files.OpenRead(path)) && DigestMatches(digest, md5.HexDigest());
}

// One record: fetched into its temporary file within the deadline, checked, moved into place.
Failure FetchRecord(UpdateJob& job, const UpdaterSettings& s, IHttpTransfer& transfer, IUpdateFileSystem& files,
                    TransferDeadline& deadline, const UpdateRecord& record) {
  const bool list = job.Kind() == JobKind::List;
  job.Announce(list ? std::string("正在获取更新信息，请稍候..") : "正在获取" + record.name + "..");
  HttpRequest request;
  request.url = list ? ListUrl(s) : FileUrl(s, record.name);
  request.userAgent = "KytUpdate";
  request.headers = {"Accept: */*"};

  const std::string temp = TempPathFor(record.localPath);
  job.ResetCurrentFile();
  // A listed file may not grow past its listed size; the list itself past its cap.
  FileSink sink(job, files, record, temp, list ? kMaxListBytes : record.size);
  // Armed only around Get, so each record has its own full time limit and the checking and moving
  // below do not use it up.
  deadline.Arm(std::chrono::milliseconds(s.transferTimeoutMs));
  const HttpResult result = transfer.Get(request, sink);
  const bool late = deadline.Disarm();
  const bool begun = sink.begun();
  // A 200 response without data may never have opened the file; opening it here gives Replace
  // something to move. If the sink has already tried, this changes nothing.
  if (result.outcome == HttpOutcome::Ok && result.status == 200) sink.Open();  // an empty body
  const bool closed = sink.Close();

  Failure f;
  // The order matters. When the sink refuses data or the deadline cancels, the transfer fails as
  // well, so these causes are tested before the general outcome; otherwise a full limit or a
  // locked file would be reported as a broken connection.
  if (sink.createFailed()) {
    f = {kCreateFailed, sink.error()};
  } else if (sink.overLimit()) {
    f = {kCheckFailed, 0};
  } else if (late) {
    f = {kBroken, 0};
  } else if (!begun && result.outcome != HttpOutcome::Ok) {
    f = {kNoUrl, result.error};
  } else if (result.status != 0 && result.status != 200) {
    f = {kNoUrl, result.error};
  } else if (sink.writeFailed() || !closed) {
    f = {kCreateFailed, 0};
  } else if (result.outcome != HttpOutcome::Ok) {
    // The cheap size comparison comes first and spares hashing a short file. The list has no size
    // or digest to compare with.
    f = {kBroken, result.error};
  } else if (!list && (job.CurrentFileBytes() != record.size || !FileMatches(files, temp, record.digest))) {
    f = {kCheckFailed, 0};
  } else {
    std::uint32_t error = 0;
    // Reached only with the file closed and checked, so a failed download leaves the target as it
    // was.
    if (!files.Replace(temp, record.localPath, error)) f = {kCreateFailed, error};
  }
  if (f.code != kNoFailure) {
    files.Remove(temp);
    return f;
  }
  if (list) job.SetListSize(job.CurrentFileBytes());
  return f;
}

}  // namespace

const char* FailureText(int code) {
  switch (code) {
    case kNoSession: return "无法创建网络连接";
    case kNoUrl: return "无法连接到该文件";
    case kCreateFailed: return "文件创建错误，请关闭平台程序后重试";
    case kBroken: return "无法读取该文件";
    case kCheckFailed: return "文件校验错误";
    case kException: return "网络异常";
    // Also reached with kNoFailure, when a job was stopped between records; the message then ends
    // without a reason.
    default: return "";
  }
}

namespace {

// Unregisters the transfer from the job before the transfer goes, however the worker leaves.
class RegisteredTransfer {
 public:
  // When the job does not keep the transfer, kept() is false and the worker fetches nothing.
  RegisteredTransfer(UpdateJob& job, IHttpTransfer* transfer) : job_(job), kept_(job.SetTransfer(transfer)) {}
  ~RegisteredTransfer() { job_.SetTransfer(nullptr); }
  RegisteredTransfer(const RegisteredTransfer&) = delete;
  RegisteredTransfer& operator=(const RegisteredTransfer&) = delete;
  bool kept() const { return kept_; }

 private:
  UpdateJob& job_;
  bool kept_;
};

bool JobStopped(const void* job) { return static_cast<const UpdateJob*>(job)->StopRequested(); }

// The list that just arrived, read, deleted and compared with the installed files.
void AnalyzeList(UpdateJob& job, const UpdaterSettings& s, IUpdateFileSystem& files) {
  // Relies on the caller having checked that there is a record.
  const std::string path = job.Records().front().localPath;
  ListAnalysis analysis;
  std::string text;
  if (ReadListFile(files, path, text)) analysis = CompareWithInstalled(text, s, files, JobStopped, &job);
  // Removed even when it could not be read; the analysis then keeps its default values.
  files.Remove(path);
  job.SetDownloads(analysis.valid, std::move(analysis.downloads));
}

}  // namespace

void DownloadWorker(UpdateJob& job, const UpdaterSettings& settings, IHttpClient& http, IUpdateFileSystem& files) {
  Failure failure;
  try {
    std::unique_ptr<IHttpTransfer> transfer = http.NewTransfer();
    if (!transfer) {
      failure = {kNoSession, 0};
    } else {
      TransferDeadline deadline([&job] { job.CancelTransfer(); });
      // Declared last so that it is destroyed first: the job forgets the transfer before the
      // deadline and then the transfer itself go.
      const RegisteredTransfer registered(job, transfer.get());
      if (registered.kept()) {
        for (const auto& record : job.Records()) {
          if (job.StopRequested()) break;
          failure = FetchRecord(job, settings, *transfer, files, deadline, record);
          if (failure.code != kNoFailure) break;
        }
      }
    }
    if (failure.code == kNoFailure && job.Kind() == JobKind::List && !job.Records().empty() && !job.StopRequested())
      AnalyzeList(job, settings, files);
  } catch (const std::exception& e) {
    // An exception leaving a thread function would end the process, so each one becomes an
    // ordinary failure.
    failure = {kException, 0};
    WriteLog(std::string("KytUpdate worker: ") + e.what());
  } catch (...) {
    failure = {kException, 0};
    WriteLog("KytUpdate worker: unknown exception");
  }

  try {
    const JobSnapshot now = job.Read();
    // The absence of an error is not enough: a stopped job, unequal totals or an expected total of
    // zero all count as failure.
    if (failure.code == kNoFailure && !job.StopRequested() && now.downloadedTotal == now.expectedTotal &&
        now.expectedTotal != 0) {
      job.Finish(true, job.Kind() == JobKind::List ? "获取更新信息完成，开始分析更新.." : "更新全部完成！");
      return;
    }
    std::string text = now.status + "失败:" + FailureText(failure.code);
    // A create failure with system error 5 ends in "(5)"; zero adds nothing.
    if (failure.error != 0) {
      text += '(';
      text += std::to_string(failure.error);
      text += ')';
    }
    job.Finish(false, text);
  } catch (...) {
    // Building the message can itself throw; the job must still be finished, so it gets an empty
    // text.
    job.Finish(false, "");
  }
}

std::shared_ptr<const UpdateJob> Downloader::Start(JobKind kind, std::vector<UpdateRecord> records) {
  // Joins the previous worker first, so two never run at once.
  Stop();
  job_ = std::make_shared<UpdateJob>(kind, std::move(records));
  try {
    // The thread holds its own reference to the job but uses the settings, client and file system
    // through this, so the Downloader must outlive it.
    worker_ = std::thread([job = job_, this] { DownloadWorker(*job, settings_, http_, files_); });
  } catch (...) {
    // No worker exists to finish the job when the thread cannot be created, so it is finished
    // here.
    job_->Finish(false, std::string("失败:") + FailureText(kException));
  }
  return job_;
}

void Downloader::Stop() {
  // Asked to stop before the join, which would otherwise wait for the whole download. A caller
  // still holding the pointer from Start can go on reading the job after the reset.
  if (job_) job_->Stop();
  if (worker_.joinable()) worker_.join();
  job_.reset();
}

bool Downloader::Running() const {
  return job_ && job_->Step() != kStepSucceeded && job_->Step() != kStepFailed;
}

}  // namespace rk::updater
