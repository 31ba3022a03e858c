// The group gift dialog without its window: rows of the room's users (copies, ordered by weight),
// their selection marks and the four quick selections, the gift and count, the 64-bit total, the
// mark's hit rectangle, the icon animation of its own rows, and the sends.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/GiftInfoManager.h"
#include "client/UserListModel.h"

namespace rk {

struct GroupGiftRow {
  std::int32_t id = 0;
  std::string nick;
  int role = 0, vip = 0;
  bool hidden = false;
  std::int16_t weight = 0;
  TPictureAnimation icon;  // the dialog's own copy of the level icon frames
  bool marked = false;
};

class TGroupGiftModel {
 public:
  void Prepare(const std::vector<TUserEntry>& users, std::int32_t money, std::shared_ptr<const GiftCatalog> gifts);
  const std::vector<GroupGiftRow>& Rows() const { return rows_; }

  // Gift type 1 to 6: the gifts of that group whose value is above 0, in catalogue order.
  void SetGiftType(int type);
  const std::vector<const GiftInfo*>& Gifts() const { return gifts_; }
  void SetGift(int index);  // -1 none
  const GiftInfo* Gift() const { return gift_; }
  std::string countText = "1";

  void ToggleMark(std::size_t row);
  void QuickSelect(bool all, bool hosts, bool managers, bool vips);
  int SelectedCount() const;
  // count x value x selected users, saturating; 0 without a gift or a count to send.
  std::int64_t Total() const;
  std::string SelectedText() const;  // "您已经选中：N人"

  // A user left: his row goes. The list was reset: all rows go.
  void RemoveUser(std::int32_t id);
  void Clear() { rows_.clear(); }

  void Tick();  // the 250 ms icon step, while the dialog shows

  struct Send {
    std::int32_t toId, giftId, count;
  };
  // The sends of OK, in row order: none without a gift, a whole positive count or a mark; users
  // no longer in the room are skipped; after a send the loop stops while the money is short.
  std::vector<Send> Sends(const std::function<bool(std::int32_t)>& stillListed) const;

  std::int32_t money = 0;

 private:
  std::vector<GroupGiftRow> rows_;
  std::shared_ptr<const GiftCatalog> catalog_;
  std::vector<const GiftInfo*> gifts_;
  const GiftInfo* gift_ = nullptr;
};

// Text colour of a row: green for hidden users, black below rights 30 and for 70, else red.
std::uint32_t GroupGiftTextColor(const GroupGiftRow& row);
// Whether a point of a row lies in its mark's square (edges included).
bool GroupGiftMarkHit(int column0Width, int checkWidth, int checkHeight, int rowLeft, int rowTop, int rowHeight,
                      int x, int y);

}  // namespace rk
