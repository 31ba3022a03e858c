/*
 * Keeps the state behind the gift shelf: items by tab, two parallel recipient vectors with a
 * selected index, and the quantity text. ClickGift combines all three into a request for the
 * caller and sends nothing itself. The gift pointer in that request refers to an item of the tabs,
 * so it is valid only until SetGifts runs again.
 */
#include "client/GiftPanelModel.h"

#include "shared/DelphiFormat.h"
#include "shared/Debug.h"
#include "shared/GbkText.h"
#include "shared/TextNumber.h"

namespace rk {

const char* const TGiftPanelModel::kTabCaptions[kTabs] = {"浪漫", "祝福", "趣味", "货币", "豪华", "幸运"};
const char* const TGiftPanelModel::kQuantities[15] = {"1", "11", "38", "99", "438", "520", "999", "1314",
                                                      "3344", "5151", "6666", "8888", "9999", "99999", "999999"};

void TGiftPanelModel::SetGifts(const GiftCatalog& catalog) {
  for (auto& t : tabs_) t.clear();
  for (const auto& g : catalog.gifts) {
    // Keeps the tab index in range, as groups count from 1 and tabs from 0: group 6 goes to index
    // 5.
    if (g.groupId < 1 || g.groupId > kTabs) {
      WriteLog(Format("gift panel: gift %d of group %d has no tab", {g.giftId, g.groupId}));
      continue;
    }
    // The gift is copied, so the shelf does not depend on the catalogue's lifetime.
    tabs_[static_cast<std::size_t>(g.groupId - 1)].push_back({std::string(GbkCut(g.name, 6)), g.pictureIndex, g});
  }
}

void TGiftPanelModel::SelectRecipient(std::int32_t userId, const std::string& name) {
  for (std::size_t i = 0; i < ids_.size(); ++i)
    if (ids_[i] == userId) {
      // A known ID is only selected; its stored name stays, and RenameRecipient is the way to
      // change it.
      selected_ = static_cast<int>(i);
      return;
    }
  ids_.push_back(userId);
  names_.push_back(name);
  selected_ = static_cast<int>(ids_.size()) - 1;
}

void TGiftPanelModel::RenameRecipient(std::int32_t userId, const std::string& name) {
  for (std::size_t i = 0; i < ids_.size(); ++i)
    if (ids_[i] == userId) names_[i] = name;
}

void TGiftPanelModel::RemoveRecipient(std::int32_t userId) {
  for (std::size_t i = 0; i < ids_.size(); ++i) {
    if (ids_[i] != userId) continue;
    // Keeps the selection on the same user: with index 3 selected, removing index 1 moves it to 2.
    // Removing the selected user leaves none selected.
    if (selected_ == static_cast<int>(i)) selected_ = -1;
    else if (selected_ > static_cast<int>(i)) --selected_;
    ids_.erase(ids_.begin() + static_cast<long>(i));
    names_.erase(names_.begin() + static_cast<long>(i));
    return;
  }
}

TGiftPanelModel::Click TGiftPanelModel::ClickGift(int tab, int index) {
  Click c;
  if (tab < 0 || tab >= kTabs || index < 0 || index >= static_cast<int>(Tab(tab).size())) return c;
  const GiftShelfItem& item = Tab(tab)[static_cast<std::size_t>(index)];
  c.gift = &item.gift;
  c.giftId = item.gift.giftId;
  // Types 7 and 8 are handled before the recipient check because they need no selected user. Type
  // 5 needs one but ignores the quantity.
  if (item.gift.type == 7) {
    c.kind = Click::GroupGift;
    return c;
  }
  if (item.gift.type == 8) {
    c.kind = Click::XianNv;
    return c;
  }
  // The kind stays Nothing here, though gift and giftId are already filled in.
  if (selected_ < 0) return c;
  c.userId = ids_[static_cast<std::size_t>(selected_)];
  c.userName = names_[static_cast<std::size_t>(selected_)];
  if (item.gift.type == 5) {
    c.kind = Click::Special;
    return c;
  }
  c.count = QuantityCount(quantity);
  quantity = "1";
  if (c.count > 0) c.kind = Click::GiveGift;
  return c;
}

bool QuantityKeyAllowed(char16_t c) { return c == 8 || c == ' ' || (c >= '0' && c <= '9'); }

std::int32_t QuantityCount(std::string_view text) {
  // Without a "(" find returns npos and substr keeps the whole text. "99(abc)" is read as 99.
  text = text.substr(0, text.find('('));
  TextNumber n = ParseTextNumber(text);
  return n && n.value >= 1 ? n.value : 0;
}

std::string GiftHint(const GiftInfo& g) {
  std::string hint = g.value != 0 ? Format("%s,价格:%d币", {g.name, g.value}) : g.name;
  if (g.type == 6) hint += ",送出有机会获赠最高500倍金币";
  return hint;
}

}  // namespace rk
