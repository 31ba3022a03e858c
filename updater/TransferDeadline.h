// An overall deadline for one transfer at a time: a thread of its own runs the expiry action
// (cancelling the transfer) when a period armed with Arm is not ended by Disarm in time.
#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace rk::updater {

class TransferDeadline {
 public:
  // onExpiry runs on the deadline's thread and must not throw.
  explicit TransferDeadline(std::function<void()> onExpiry);
  ~TransferDeadline();
  TransferDeadline(const TransferDeadline&) = delete;
  TransferDeadline& operator=(const TransferDeadline&) = delete;

  void Arm(std::chrono::milliseconds limit);
  // Ends the period; true when it had run out (the expiry action ran or is running).
  bool Disarm();

 private:
  void Run();

  std::function<void()> onExpiry_;
  std::mutex mu_;
  std::condition_variable changed_;
  bool armed_ = false, expired_ = false, quit_ = false, running_ = false;
  std::chrono::steady_clock::time_point due_;
  std::thread thread_;
};

}  // namespace rk::updater
