/*
 * Adds up gift records in two lists, sent and received, and turns them into table rows of text.
 * AddGiftRecord works out the direction and the other party, then Add merges the record into the
 * matching total. The row functions read the lists through Count and Item and append a sum row.
 * Sums stop at the 64-bit limits instead of wrapping.
 */
#include "client/GiftStatistic.h"

#include <limits>

#include "shared/DelphiFormat.h"
#include "shared/GbkText.h"

namespace rk {
namespace {

std::int64_t SatAdd(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  // Addition overflows only when both operands have the same sign, so the sign of b tells which
  // limit was passed.
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<std::int64_t>::max()
                                                     : std::numeric_limits<std::int64_t>::min();
  return r;
}

std::string Counterpart(const TGiftTotal& t) {
  return Format("%s(%d)", {t.counterpartName, t.counterpartId});
}

// Decides whether a received gift's gain goes into the gold column or the points column.
bool EarnsGold(std::int32_t kind) { return kind == 3 || kind == 5; }

}  // namespace

void TGiftStatistic::Add(const TGiftTotal& total, bool received) {
  auto& list = received ? received_ : sent_;
  for (auto& t : list) {
    // A total is identified by gift and counterpart within one direction. Merging changes only the
    // three amounts, so the name and kind of the first record stay.
    if (t.giftId == total.giftId && t.counterpartId == total.counterpartId) {
      t.count = SatAdd(t.count, total.count);
      t.cost = SatAdd(t.cost, total.cost);
      t.gain = SatAdd(t.gain, total.gain);
      return;
    }
  }
  list.push_back(total);
}

const TGiftTotal* TGiftStatistic::Find(std::int32_t giftId, std::int32_t counterpartId, bool received) const {
  for (const auto& t : List(received))
    if (t.giftId == giftId && t.counterpartId == counterpartId) return &t;
  return nullptr;
}

const TGiftTotal* TGiftStatistic::Item(std::size_t index, bool received) const {
  const auto& list = List(received);
  // The pointer refers to an element of the list, so a later Add that appends can make it invalid.
  return index < list.size() ? &list[index] : nullptr;
}

void AddGiftRecord(TGiftStatistic& stats, std::int32_t ownId, const GiftRecordInfo& r) {
  TGiftTotal t;
  t.giftId = r.giftId;
  t.giftKind = r.giftKind;
  t.giftName = std::string(GbkCut(r.giftName, 30));
  t.count = r.count;
  t.cost = r.cost;
  t.gain = r.gain;
  // Only the sender is compared, so a gift to oneself counts as sent, and a record with another
  // sender counts as received.
  const bool sent = r.senderId == ownId;
  t.counterpartId = sent ? r.receiverId : r.senderId;
  t.counterpartName = std::string(GbkCut(sent ? r.receiverNick : r.senderNick, 31));
  stats.Add(t, !sent);
}

GiftRows ReceivedGiftRows(const TGiftStatistic& stats) {
  GiftRows rows;
  std::int64_t gold = 0, points = 0;
  for (std::size_t i = 0; i < stats.Count(true); ++i) {
    const TGiftTotal& t = *stats.Item(i, true);
    // Columns 3 and 4 are gold and points. Both start as "0" and one is overwritten below, so each
    // row fills a single gain column.
    std::vector<std::string> row = {t.giftName, Counterpart(t), std::to_string(t.count), "0", "0"};
    if (EarnsGold(t.giftKind)) {
      row[3] = std::to_string(t.gain);
      gold = SatAdd(gold, t.gain);
    } else {
      row[4] = std::to_string(t.gain);
      points = SatAdd(points, t.gain);
    }
    rows.push_back(std::move(row));
  }
  // The sum row needs at least one sum above 0, so a list whose gains are all 0 has none.
  if (gold > 0 || points > 0) rows.push_back({"总计", "", "", std::to_string(gold), std::to_string(points)});
  return rows;
}

GiftRows SentGiftRows(const TGiftStatistic& stats) {
  GiftRows rows;
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < stats.Count(false); ++i) {
    const TGiftTotal& t = *stats.Item(i, false);
    // Shows the cost without its sign: -300 becomes 300. The lowest 64-bit value has no positive
    // counterpart, and negating it would overflow, so the highest value is used.
    std::int64_t taken = t.cost == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max()
                         : t.cost < 0                                        ? -t.cost
                                                                             : t.cost;
    rows.push_back({t.giftName, Counterpart(t), std::to_string(t.count), std::to_string(taken)});
    sum = SatAdd(sum, taken);
  }
  if (sum > 0) rows.push_back({"总计", "", "", std::to_string(sum)});
  return rows;
}

int MyGiftInitialPage(const TGiftStatistic& stats) {
  // Page 1 is chosen only when gifts were sent and none received; two empty lists give page 0.
  return stats.Count(false) > 0 && stats.Count(true) == 0 ? 1 : 0;
}

}  // namespace rk
