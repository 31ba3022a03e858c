// Gifts received and sent in one room, totalled per counterpart and gift, and the rows of the
// "我的礼物" window's two pages. Totals are 64-bit and saturate, so no record sequence overflows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rk {

struct TGiftTotal {
  std::int32_t counterpartId = 0;
  std::string counterpartName;  // at most 31 bytes, whole characters
  std::int32_t giftId = 0;
  std::int32_t giftKind = 0;    // 3 and 5: the receiver earns gold, else points
  std::string giftName;         // at most 30 bytes, whole characters
  std::int64_t count = 0, cost = 0, gain = 0;
};

class TGiftStatistic {
 public:
  // Adds to the total of the same gift and counterpart, or appends a copy.
  void Add(const TGiftTotal& total, bool received);
  const TGiftTotal* Find(std::int32_t giftId, std::int32_t counterpartId, bool received) const;
  std::size_t Count(bool received) const { return List(received).size(); }
  const TGiftTotal* Item(std::size_t index, bool received) const;
  bool Empty() const { return received_.empty() && sent_.empty(); }

 private:
  const std::vector<TGiftTotal>& List(bool received) const { return received ? received_ : sent_; }
  std::vector<TGiftTotal> received_, sent_;
};

// One gift record of the engine (the view sink's gift record call).
struct GiftRecordInfo {
  std::int32_t senderId = 0, receiverId = 0;
  std::string senderNick, receiverNick;
  std::int32_t giftId = 0, giftKind = 0, count = 0;
  std::string giftName;
  std::int32_t cost = 0, gain = 0;
};

// Sent when the sender is the own user (counterpart: the receiver), else received (the sender).
void AddGiftRecord(TGiftStatistic& stats, std::int32_t ownId, const GiftRecordInfo& record);

using GiftRows = std::vector<std::vector<std::string>>;
// Received page: name, "nick(id)", count, gold, points; a "总计" row when a sum is above 0.
GiftRows ReceivedGiftRows(const TGiftStatistic& stats);
// Sent page: name, "nick(id)", count, gold taken (absolute); a "总计" row when the sum is above 0.
GiftRows SentGiftRows(const TGiftStatistic& stats);
// The page the window opens on: 1 ("送出的礼物") when only sent gifts exist, else 0.
int MyGiftInitialPage(const TGiftStatistic& stats);

}  // namespace rk
