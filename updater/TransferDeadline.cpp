/*
 * Runs one waiting thread that calls the expiry action when an armed period passes its due time.
 * Arm, Disarm and the destructor change flags under one mutex and wake the thread, which then
 * looks at the whole state again.
 */
#include "updater/TransferDeadline.h"

namespace rk::updater {

TransferDeadline::TransferDeadline(std::function<void()> onExpiry) : onExpiry_(std::move(onExpiry)) {
  thread_ = std::thread([this] { Run(); });
}

TransferDeadline::~TransferDeadline() {
  {
    std::lock_guard lock(mu_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void TransferDeadline::Arm(std::chrono::milliseconds limit) {
  {
    std::lock_guard lock(mu_);
    armed_ = true;
    expired_ = false;
    due_ = std::chrono::steady_clock::now() + limit;
  }
  changed_.notify_all();
}

// Must not be called from the expiry action: it would wait for running_ to clear on the very
// thread that clears it.
bool TransferDeadline::Disarm() {
  std::unique_lock lock(mu_);
  armed_ = false;
  changed_.notify_all();
  // An expiry action under way finishes first: it must not reach the next period's transfer.
  changed_.wait(lock, [&] { return !running_; });
  return expired_;
}

void TransferDeadline::Run() {
  std::unique_lock lock(mu_);
  for (;;) {
    if (quit_) return;
    if (!armed_) {
      changed_.wait(lock);
      continue;
    }
    if (std::chrono::steady_clock::now() < due_) {
      changed_.wait_until(lock, due_);
      continue;
    }
    // Cleared before the action, so one Arm leads to at most one expiry.
    armed_ = false;
    expired_ = true;
    running_ = true;
    // The action runs without the lock, so other threads can still call Arm meanwhile.
    lock.unlock();
    onExpiry_();
    lock.lock();
    running_ = false;
    changed_.notify_all();
  }
}

}  // namespace rk::updater
