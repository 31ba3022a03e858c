// Captures WriteLog lines for the length of a scope (installs itself as the log sink).
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "shared/Debug.h"

namespace rk::test {

// Swaps itself in as the log sink and puts the previous one back on destruction, so nested
// captures must end in reverse order. The mutex lets one thread log while another reads.
class LogCapture : public ILogSink {
 public:
  LogCapture() { previous_ = SetLogSink(this); }
  ~LogCapture() override { SetLogSink(previous_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void WriteLine(std::string_view text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.emplace_back(text);
  }
  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  bool Contains(const std::string& part) const {
    // Searches the copy from Lines(), which has already released the non-recursive mutex.
    for (const auto& l : Lines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  ILogSink* previous_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace rk::test
