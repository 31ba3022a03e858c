/*
 * Sorts the seal table into pages by type and turns a press on an item into the seal and user to
 * stamp. The pages hold pointers to the table's own records, so the table has to outlive them, and
 * Fill must run again after the table is cleared or loaded.
 */
#include "client/SealPicker.h"

#include "shared/Debug.h"
#include "shared/DelphiFormat.h"
#include "shared/GbkText.h"

namespace rk {

const char* const TSealPickerModel::kPageCaptions[kPages] = {"鉴定", "称赞", "整蛊", "贵族", "专家鉴定"};

void TSealPickerModel::Fill(const TSealTable& table) {
  for (auto& p : pages_) p.clear();
  for (const auto& s : table.Seals()) {
    if (s.type < 1 || s.type > kPages) {
      WriteLog(Format("seal picker: seal %d of type %d has no page", {s.id, s.type}));
      continue;
    }
    pages_[static_cast<std::size_t>(s.type - 1)].push_back(&s);
  }
}

void TSealPickerModel::SetTarget(std::int32_t userId, const std::string& name) {
  targetId_ = userId;
  targetName_ = std::string(GbkCut(name, 31));
}

std::optional<TSealPickerModel::Stamp> TSealPickerModel::Press(int page, int item, bool leftButtonAlone) const {
  // The page is tested before Page(page) is called, because that access has no range check of its
  // own.
  if (!leftButtonAlone || page < 0 || page >= kPages || item < 0 ||
      item >= static_cast<int>(Page(page).size()))
    return std::nullopt;
  return Stamp{targetId_, Page(page)[static_cast<std::size_t>(item)]->id, targetName_};
}

std::string SealHint(const TSealRecord& s) {
  return Format("%s(全区),价格:%d金币,时效: %d分钟", {s.name, s.value, s.time});
}

}  // namespace rk
