// One download job, shared by the window (which reads it) and the worker thread (which writes it).
// Every access goes through a lock; the final step (-1 or -2) is written with the final status text.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace rk {
class IHttpTransfer;
}

namespace rk::updater {

struct UpdateRecord {
  std::string name;       // as listed, relative to the install folder
  std::string localPath;  // the file the download replaces
  std::uint32_t size = 0; // expected bytes (the list itself: 0 until it arrived)
  std::string digest;     // listed MD5 (empty for the list)
};

enum class JobKind { List, Files };

inline constexpr std::int32_t kStepSucceeded = -1;
inline constexpr std::int32_t kStepFailed = -2;
inline constexpr std::size_t kMaxStatusBytes = 511;

struct JobSnapshot {
  std::int32_t step = 0;
  std::string status;
  std::uint64_t expectedTotal = 0;
  std::uint64_t downloadedTotal = 0;
};

class UpdateJob {
 public:
  UpdateJob(JobKind kind, std::vector<UpdateRecord> records);

  JobKind Kind() const { return kind_; }
  const std::vector<UpdateRecord>& Records() const { return records_; }  // fixed after construction

  JobSnapshot Read() const;
  std::int32_t Step() const;

  // Worker side.
  void Announce(const std::string& status);  // new status text, step + 1
  void SetListSize(std::uint64_t bytes);     // the list's size becomes the expected total
  void AddReceived(std::size_t bytes);
  std::uint64_t CurrentFileBytes() const;
  void ResetCurrentFile();
  void Finish(bool succeeded, const std::string& status);
  // The list job's result, set before Finish: the files to fetch, or invalid (a void list).
  void SetDownloads(bool valid, std::vector<UpdateRecord> downloads);
  bool DownloadsValid() const;
  std::vector<UpdateRecord> Downloads() const;

  // Stopping: the worker registers the transfer in flight; Stop cancels it and every later one.
  void Stop();
  bool StopRequested() const;
  bool SetTransfer(IHttpTransfer* transfer);  // false when stopped already (the transfer is not kept)
  void CancelTransfer();  // the one in flight only (a deadline ran out)

 private:
  const JobKind kind_;
  const std::vector<UpdateRecord> records_;
  mutable std::mutex mu_;
  std::int32_t step_ = 0;
  std::string status_;
  std::uint64_t expected_ = 0;
  std::uint64_t downloaded_ = 0;
  std::uint64_t current_ = 0;
  bool stop_ = false;
  IHttpTransfer* transfer_ = nullptr;
  bool downloadsValid_ = false;
  std::vector<UpdateRecord> downloads_;
};

}  // namespace rk::updater
