/*
 * Turns a copy of the room's users into selectable rows and works out what sending one gift to the
 * marked ones costs and which sends result. Prepare must run first: it fills the rows, takes
 * shared ownership of the catalogue and selects type 1. The marks, the chosen gift and countText
 * are the shared state; Total and Sends both parse countText afresh, so an edit takes effect at
 * the next call.
 */
#include "client/GroupGiftModel.h"

#include <algorithm>
#include <limits>

#include "shared/APIUtils.h"
#include "shared/TextNumber.h"

namespace rk {

void TGroupGiftModel::Prepare(const std::vector<TUserEntry>& users, std::int32_t m,
                              std::shared_ptr<const GiftCatalog> gifts) {
  money = m;
  // gifts_ and gift_ point into the previous catalogue, which this may free; SetGiftType below
  // rebuilds both before anything reads them.
  catalog_ = std::move(gifts);
  rows_.clear();
  rows_.reserve(users.size());
  for (const auto& u : users) {
    GroupGiftRow r;
    r.id = u.id;
    r.nick = u.nick;
    r.role = u.Role();
    r.vip = u.vip;
    r.hidden = u.hidden;
    r.weight = u.weight;
    r.icon = IsHighVip(r.role, r.vip) ? u.status : u.badge;
    rows_.push_back(std::move(r));
  }
  // Highest weight first; equal weights keep their arrival order.
  std::stable_sort(rows_.begin(), rows_.end(), [](const GroupGiftRow& a, const GroupGiftRow& b) { return a.weight > b.weight; });
  countText = "1";
  SetGiftType(1);
}

void TGroupGiftModel::SetGiftType(int type) {
  gifts_.clear();
  if (catalog_)
    for (const auto& g : catalog_->gifts)
      if (g.groupId == type && g.value > 0) gifts_.push_back(&g);
  SetGift(gifts_.empty() ? -1 : 0);
}

// An index outside the filtered list, -1 included, leaves no gift, and Total then gives 0 and
// Sends nothing.
void TGroupGiftModel::SetGift(int index) {
  gift_ = index >= 0 && index < static_cast<int>(gifts_.size()) ? gifts_[static_cast<std::size_t>(index)] : nullptr;
}

void TGroupGiftModel::ToggleMark(std::size_t row) {
  if (row < rows_.size()) rows_[row].marked = !rows_[row].marked;
}

// Each mark is overwritten, so earlier hand-made marks are lost and four false flags clear the
// selection. The integer division makes hosts match vip 2000 to 2099 and vips match 1000 and up.
void TGroupGiftModel::QuickSelect(bool all, bool hosts, bool managers, bool vips) {
  for (auto& r : rows_)
    r.marked = all || (hosts && r.vip / 100 == 20) || (managers && r.role >= 30) || (vips && r.vip / 100 > 9);
}

int TGroupGiftModel::SelectedCount() const {
  return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const GroupGiftRow& r) { return r.marked; }));
}

std::int64_t TGroupGiftModel::Total() const {
  TextNumber n = ParseTextNumber(countText);
  if (!gift_ || !n || n.value < 1) return 0;
  std::int64_t total = 0;
  // Count 3, value 100 and 4 marked rows give 1200. Either product can overflow, so both are
  // checked.
  if (__builtin_mul_overflow(static_cast<std::int64_t>(n.value), static_cast<std::int64_t>(gift_->value), &total) ||
      __builtin_mul_overflow(total, static_cast<std::int64_t>(SelectedCount()), &total))
    return (gift_->value < 0) ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  return total;
}

std::string TGroupGiftModel::SelectedText() const { return "您已经选中：" + std::to_string(SelectedCount()) + "人"; }

void TGroupGiftModel::RemoveUser(std::int32_t id) {
  rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [id](const GroupGiftRow& r) { return r.id == id; }), rows_.end());
}

void TGroupGiftModel::Tick() {
  for (auto& r : rows_) r.icon.Step();
}

std::vector<TGroupGiftModel::Send> TGroupGiftModel::Sends(const std::function<bool(std::int32_t)>& stillListed) const {
  std::vector<Send> out;
  TextNumber n = ParseTextNumber(countText);
  if (!gift_ || !n || n.value < 1 || SelectedCount() == 0) return out;
  for (const auto& r : rows_) {
    // An empty stillListed filters nobody.
    if (!r.marked || (stillListed && !stillListed(r.id))) continue;
    out.push_back({r.id, gift_->giftId, n.value});
    // money is not reduced here, so the test comes out the same for each row: with at least one
    // gift's value every marked row is sent, with less just the first one.
    if (money < gift_->value) break;
  }
  return out;
}

std::uint32_t GroupGiftTextColor(const GroupGiftRow& row) {
  if (row.hidden) return 3643906;
  return row.role < 30 || row.role == 70 ? 0 : 255;
}

bool GroupGiftMarkHit(int column0Width, int checkWidth, int checkHeight, int rowLeft, int rowTop, int rowHeight,
                      int x, int y) {
  // With column width 30, check width 14 and rowLeft 0, left is 12 + 8 = 20, so x from 20 to 34
  // hits.
  int left = rowLeft + (column0Width - 18) + (column0Width - checkWidth) / 2;
  int top = rowTop + (rowHeight - checkHeight) / 2;
  return x >= left && x <= left + checkWidth && y >= top && y <= top + checkHeight;
}

}  // namespace rk
