#include "updater/Downloader.h"

#include <exception>

#include "shared/Debug.h"

#include "updater/Md5Digest.h"
#include "updater/UpdatePaths.h"

namespace rk::updater {
namespace {

// Receives one file into its temporary path. The file is created when the response begins, so
// that a refused address leaves nothing behind.
class FileSink : public IHttpSink {
 public:
  FileSink(UpdateJob& job, IUpdateFileSystem& files, const UpdateRecord& record, std::string temp)
      : job_(job), files_(files), record_(record), temp_(std::move(temp)) {}
  ~FileSink() override { Close(); }

  void OnBegin(std::uint64_t) override { Open(); }
  bool OnData(const char* data, std::size_t size) override {
    if (!Open()) return false;
    if (size && std::fwrite(data, 1, size, file_) != size) {
      writeFailed_ = true;
      return false;
    }
    job_.AddReceived(size);
    return true;
  }

  // Creates the folders and the file once; false when that failed.
  bool Open() {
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
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!ok) writeFailed_ = true;
    return ok;
  }

  bool begun() const { return begun_; }
  bool createFailed() const { return createError_; }
  bool writeFailed() const { return writeFailed_; }
  std::uint32_t error() const { return error_; }

 private:
  UpdateJob& job_;
  IUpdateFileSystem& files_;
  const UpdateRecord& record_;
  std::string temp_;
  std::FILE* file_ = nullptr;
  bool begun_ = false, createError_ = false, writeFailed_ = false;
  std::uint32_t error_ = 0;
};

struct Failure {
  int code = kNoFailure;
  std::uint32_t error = 0;
};

bool FileMatches(IUpdateFileSystem& files, const std::string& path, const std::string& digest) {
  Md5Digest md5;
  return md5.UpdateFromStream(files.OpenRead(path)) && DigestMatches(digest, md5.HexDigest());
}

// One record: fetched into its temporary file, checked, moved into place.
Failure FetchRecord(UpdateJob& job, const UpdaterSettings& s, IHttpTransfer& transfer, IUpdateFileSystem& files,
                    const UpdateRecord& record) {
  const bool list = job.Kind() == JobKind::List;
  job.Announce(list ? std::string("正在获取更新信息，请稍候..") : "正在获取" + record.name + "..");
  HttpRequest request;
  request.url = list ? ListUrl(s) : FileUrl(s, record.name);
  request.userAgent = "KytUpdate";
  request.headers = {"Accept: */*"};

  const std::string temp = TempPathFor(record.localPath);
  job.ResetCurrentFile();
  FileSink sink(job, files, record, temp);
  const HttpResult result = transfer.Get(request, sink);
  const bool begun = sink.begun();
  if (result.outcome == HttpOutcome::Ok && result.status == 200) sink.Open();  // an empty body
  const bool closed = sink.Close();

  Failure f;
  if (sink.createFailed()) {
    f = {kCreateFailed, sink.error()};
  } else if (!begun && result.outcome != HttpOutcome::Ok) {
    f = {kNoUrl, result.error};
  } else if (result.status != 0 && result.status != 200) {
    f = {kNoUrl, result.error};
  } else if (sink.writeFailed() || !closed) {
    f = {kCreateFailed, 0};
  } else if (result.outcome != HttpOutcome::Ok) {
    f = {kBroken, result.error};
  } else if (!list && (job.CurrentFileBytes() != record.size || !FileMatches(files, temp, record.digest))) {
    f = {kCheckFailed, 0};
  } else {
    std::uint32_t error = 0;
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
    default: return "";
  }
}

void DownloadWorker(UpdateJob& job, const UpdaterSettings& settings, IHttpClient& http, IUpdateFileSystem& files) {
  Failure failure;
  try {
    std::unique_ptr<IHttpTransfer> transfer = http.NewTransfer();
    if (!transfer) {
      failure = {kNoSession, 0};
    } else if (job.SetTransfer(transfer.get())) {
      for (const auto& record : job.Records()) {
        if (job.StopRequested()) break;
        failure = FetchRecord(job, settings, *transfer, files, record);
        if (failure.code != kNoFailure) break;
      }
      job.SetTransfer(nullptr);
    }
  } catch (const std::exception& e) {
    job.SetTransfer(nullptr);
    failure = {kException, 0};
    WriteLog(std::string("KytUpdate worker: ") + e.what());
  } catch (...) {
    job.SetTransfer(nullptr);
    failure = {kException, 0};
    WriteLog("KytUpdate worker: unknown exception");
  }

  try {
    const JobSnapshot now = job.Read();
    if (failure.code == kNoFailure && !job.StopRequested() && now.downloadedTotal == now.expectedTotal &&
        now.expectedTotal != 0) {
      job.Finish(true, job.Kind() == JobKind::List ? "获取更新信息完成，开始分析更新.." : "更新全部完成！");
      return;
    }
    std::string text = now.status + "失败:" + FailureText(failure.code);
    if (failure.error != 0) {
      text += '(';
      text += std::to_string(failure.error);
      text += ')';
    }
    job.Finish(false, text);
  } catch (...) {
    job.Finish(false, "");
  }
}

std::shared_ptr<const UpdateJob> Downloader::Start(JobKind kind, std::vector<UpdateRecord> records) {
  Stop();
  job_ = std::make_shared<UpdateJob>(kind, std::move(records));
  try {
    worker_ = std::thread([job = job_, this] { DownloadWorker(*job, settings_, http_, files_); });
  } catch (...) {
    job_->Finish(false, std::string("失败:") + FailureText(kException));
  }
  return job_;
}

void Downloader::Stop() {
  if (job_) job_->Stop();
  if (worker_.joinable()) worker_.join();
  job_.reset();
}

bool Downloader::Running() const {
  return job_ && job_->Step() != kStepSucceeded && job_->Step() != kStepFailed;
}

}  // namespace rk::updater
