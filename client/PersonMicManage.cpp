/*
 * Keeps one record per user and turns the records into display rows that can be checked and cut.
 * The rows are copies: Cut reports users through its callback and deletes only rows, so the
 * records change only through Add and Remove.
 */
#include "client/PersonMicManage.h"

#include <algorithm>
#include <charconv>

#include "shared/APIUtils.h"
#include "shared/DelphiFormat.h"
#include "shared/GbkText.h"

namespace rk {

void TPersonMicManage::Add(const TPersonMicRecord& record) {
  for (const auto& r : items_)
    if (r.UserId == record.UserId) return;
  TPersonMicRecord copy = record;
  copy.NickName = std::string(GbkCut(record.NickName, 31));
  items_.push_back(std::move(copy));
}

void TPersonMicManage::Remove(std::int32_t userId) {
  std::erase_if(items_, [&](const TPersonMicRecord& r) { return r.UserId == userId; });
}

// The pointer leads into items_, so it must not be kept across Add or Remove.
const TPersonMicRecord* TPersonMicManage::Items(int index) const {
  return index >= 0 && index < Count() ? &items_[std::size_t(index)] : nullptr;
}

void PersonMicRows::Refresh(const TPersonMicManage& manager) {
  rows_.clear();
  for (int i = 0; i < manager.Count(); ++i) {
    const TPersonMicRecord& r = *manager.Items(i);
    PersonMicRow row;
    row.caption = std::to_string(r.UserId);
    row.nick = r.NickName;
    row.vipName = VipLevelName(r.Vip);
    row.since = Format("%.2d:%.2d:%.2d", {r.Since.hour, r.Since.minute, r.Since.second});
    rows_.push_back(std::move(row));
  }
}

void PersonMicRows::Cut(const std::function<void(std::int32_t)>& disconnect) {
  for (std::size_t i = rows_.size(); i-- > 0;) {
    if (!rows_[i].checked) continue;
    std::int32_t id = 0;
    const std::string& c = rows_[i].caption;
    // A caption with other characters after the digits, such as "12x", resets id to 0; a number
    // too large for 32 bits leaves it at 0. Either way the row goes without a call.
    if (std::from_chars(c.data(), c.data() + c.size(), id).ptr != c.data() + c.size()) id = 0;
    if (disconnect && id > 0) disconnect(id);
    rows_.erase(rows_.begin() + std::ptrdiff_t(i));
  }
}

}  // namespace rk
