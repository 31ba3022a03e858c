// The seal picker without its window: five pages of seals by type, each with its own list picture,
// the hover hint and what a press stamps.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/SealTable.h"

namespace rk {

class TSealPickerModel {
 public:
  static constexpr int kPages = 5;
  static const char* const kPageCaptions[kPages];

  // Seals of types 1 to 5 on their pages in table order; other types are left out with a log line.
  void Fill(const TSealTable& table);
  const std::vector<const TSealRecord*>& Page(int page) const { return pages_[static_cast<std::size_t>(page)]; }

  void SetTarget(std::int32_t userId, const std::string& name);  // the name cut to 31 bytes
  std::int32_t TargetId() const { return targetId_; }
  const std::string& TargetName() const { return targetName_; }

  // A press on an item (-1 between items): the seal ID to stamp, only for the left button alone.
  struct Stamp {
    std::int32_t userId, sealId;
    std::string userName;
  };
  std::optional<Stamp> Press(int page, int item, bool leftButtonAlone) const;

 private:
  std::array<std::vector<const TSealRecord*>, kPages> pages_;
  std::int32_t targetId_ = 0;
  std::string targetName_;
};

std::string SealHint(const TSealRecord& seal);
inline const char* ClearSealText() { return "清除印章，您将付出10000金币！"; }

}  // namespace rk
