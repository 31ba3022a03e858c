/*
 * Turns the byte counts of a download into size, speed and percent; Begin clears the counts for
 * each new download.
 */
#include "client/DownloadProgress.h"

namespace rk {

void DownloadProgress::Begin(std::int32_t total) {
  total_ = total;
  current_ = 0;
  last_ = 0;
}

std::int32_t DownloadProgress::Tick() {
  // From 1500 to 4200 bytes gives 2; the remaining 700 are not carried over. A falling count gives
  // 0.
  const std::int64_t delta = (static_cast<std::int64_t>(current_) - last_) / 1000;
  last_ = current_;
  return delta > 0 ? static_cast<std::int32_t>(delta) : 0;
}

std::string DownloadProgress::SizeText() const { return std::to_string(total_ / 1000); }

int DownloadProgress::Gauge() const {
  const std::int64_t units = total_ / 1000;
  if (units <= 0 || current_ <= 0) return 0;
  // Both sides are cut to thousands first, so 5200 of 5500 bytes already shows 100.
  const std::int64_t gauge = static_cast<std::int64_t>(current_ / 1000) * 100 / units;
  return gauge > 100 ? 100 : static_cast<int>(gauge);
}

std::string DownloadProgress::ProgressText() const { return std::to_string(Gauge()) + "% 正在下载"; }

}  // namespace rk
