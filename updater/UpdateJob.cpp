/*
 * Holds the progress, result and stop state of one job behind a single mutex. The worker announces
 * steps, counts bytes and finishes, while the window reads snapshots and may stop the job.
 */
#include "updater/UpdateJob.h"

#include "shared/HttpClient.h"
#include "updater/UpdatePaths.h"

namespace rk::updater {

UpdateJob::UpdateJob(JobKind kind, std::vector<UpdateRecord> records) : kind_(kind), records_(std::move(records)) {
  for (const auto& r : records_) expected_ += r.size;
}

JobSnapshot UpdateJob::Read() const {
  // One lock covers the four values, so a step is not paired with another step's status.
  std::lock_guard lock(mu_);
  return {step_, status_, expected_, downloaded_};
}

std::int32_t UpdateJob::Step() const {
  std::lock_guard lock(mu_);
  return step_;
}

void UpdateJob::Announce(const std::string& status) {
  std::lock_guard lock(mu_);
  status_ = CutGbk(status, kMaxStatusBytes);
  ++step_;
}

void UpdateJob::SetListSize(std::uint64_t bytes) {
  std::lock_guard lock(mu_);
  expected_ = bytes;
}

void UpdateJob::AddReceived(std::size_t bytes) {
  std::lock_guard lock(mu_);
  downloaded_ += bytes;
  // The total keeps growing across files; ResetCurrentFile clears this counter alone.
  current_ += bytes;
}

std::uint64_t UpdateJob::CurrentFileBytes() const {
  std::lock_guard lock(mu_);
  return current_;
}

void UpdateJob::ResetCurrentFile() {
  std::lock_guard lock(mu_);
  current_ = 0;
}

void UpdateJob::Finish(bool succeeded, const std::string& status) {
  std::lock_guard lock(mu_);
  status_ = CutGbk(status, kMaxStatusBytes);
  // Must be the worker's last step change, since a later Announce would turn -1 into 0.
  step_ = succeeded ? kStepSucceeded : kStepFailed;
}

void UpdateJob::SetDownloads(bool valid, std::vector<UpdateRecord> downloads) {
  std::lock_guard lock(mu_);
  downloadsValid_ = valid;
  downloads_ = std::move(downloads);
}

bool UpdateJob::DownloadsValid() const {
  std::lock_guard lock(mu_);
  return downloadsValid_;
}

std::vector<UpdateRecord> UpdateJob::Downloads() const {
  std::lock_guard lock(mu_);
  return downloads_;
}

void UpdateJob::CancelTransfer() {
  std::lock_guard lock(mu_);
  // Cancelled under the lock, so SetTransfer cannot swap the pointer meanwhile. Cancel must not
  // call back into a locking method of this job on the same thread, as the mutex is not recursive.
  if (transfer_) transfer_->Cancel();
}

void UpdateJob::Stop() {
  std::lock_guard lock(mu_);
  stop_ = true;
  if (transfer_) transfer_->Cancel();
}

bool UpdateJob::StopRequested() const {
  std::lock_guard lock(mu_);
  return stop_;
}

bool UpdateJob::SetTransfer(IHttpTransfer* transfer) {
  std::lock_guard lock(mu_);
  // A null pointer is accepted even after Stop, so the worker can still unregister a transfer
  // before it goes away.
  if (stop_ && transfer) return false;
  transfer_ = transfer;
  return true;
}

}  // namespace rk::updater
