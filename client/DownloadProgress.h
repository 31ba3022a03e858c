// The update form's figures: size and speed in units of 1000 bytes, the gauge in percent.
#pragma once
#include <cstdint>
#include <string>

namespace rk {

class DownloadProgress {
 public:
  // WM_DOWNLOAD_BEGIN: the total size in bytes.
  void Begin(std::int32_t total);
  // WM_DOWNLOAD_PROGRESS: bytes so far.
  void Progress(std::int32_t current) { current_ = current; }
  // The timer (every 1000 ms): thousands of bytes since the last tick.
  std::int32_t Tick();

  std::int32_t total() const { return total_; }
  std::string SizeText() const;  // total div 1000
  // (current div 1000) * 100 div (total div 1000); 0 below a total of 1000, never over 100.
  int Gauge() const;
  std::string ProgressText() const;  // gauge + "% 正在下载"

 private:
  std::int32_t total_ = 0;
  std::int32_t current_ = 0;
  std::int32_t last_ = 0;
};

}  // namespace rk
