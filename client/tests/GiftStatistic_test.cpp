/*
 * Follows gift records into the statistics and out again as table rows. AddGiftRecord takes the
 * user's own id (7 here) and files a record as received or sent depending on which side that id
 * stands. Records with the same gift and the same other person are summed into one item, which
 * Find looks up by gift, person and direction. The row functions then turn the items into text and
 * append a total where there is something to total.
 */
#include "client/GiftStatistic.h"

#include <gtest/gtest.h>

namespace rk {
namespace {

// Nicks are built from the ids, so sender 1 appears in a row as "s1(1)".
GiftRecordInfo Record(std::int32_t from, std::int32_t to, std::int32_t gift, std::int32_t count, std::int32_t cost,
                      std::int32_t gain, std::int32_t kind = 1) {
  GiftRecordInfo r;
  r.senderId = from;
  r.receiverId = to;
  r.senderNick = "s" + std::to_string(from);
  r.receiverNick = "r" + std::to_string(to);
  r.giftId = gift;
  r.giftKind = kind;
  r.count = count;
  r.giftName = "玫瑰";
  r.cost = cost;
  r.gain = gain;
  return r;
}

TEST(GiftStatistic, SameGiftAndSenderSumsAnotherSenderAddsARow) {
  TGiftStatistic s;
  AddGiftRecord(s, 7, Record(1, 7, 10, 2, 200, 20));
  AddGiftRecord(s, 7, Record(1, 7, 10, 3, 300, 30));
  // The kind decides the column of the gain: this record of kind 5 puts its 10 in the fourth
  // column, while kind 1 puts 20 + 30 = 50 in the fifth.
  AddGiftRecord(s, 7, Record(2, 7, 10, 1, 100, 10, 5));
  ASSERT_EQ(s.Count(true), 2u);
  EXPECT_EQ(s.Find(10, 1, true)->count, 5);
  EXPECT_EQ(s.Find(10, 1, true)->gain, 50);
  EXPECT_EQ(ReceivedGiftRows(s), (GiftRows{{"玫瑰", "s1(1)", "5", "0", "50"},
                                           {"玫瑰", "s2(2)", "1", "10", "0"},
                                           {"总计", "", "", "10", "50"}}));
  EXPECT_EQ(MyGiftInitialPage(s), 0);
  // Two items have indexes 0 and 1, so 2 is past the end and yields nothing.
  EXPECT_FALSE(s.Item(2, true));
}

TEST(GiftStatistic, NoTotalRowWithoutGainsAndTheSentPageFirst) {
  TGiftStatistic s;
  EXPECT_TRUE(s.Empty());
  AddGiftRecord(s, 7, Record(1, 7, 10, 1, 0, 0));
  EXPECT_EQ(ReceivedGiftRows(s).size(), 1u);
  TGiftStatistic sent;
  // Costs are stored negative and shown positive: -300 appears as 300, and adding -200 makes it
  // 500.
  AddGiftRecord(sent, 7, Record(7, 3, 11, 1, -300, 0));
  EXPECT_EQ(SentGiftRows(sent), (GiftRows{{"玫瑰", "r3(3)", "1", "300"}, {"总计", "", "", "300"}}));
  AddGiftRecord(sent, 7, Record(7, 3, 11, 1, -200, 0));
  EXPECT_EQ(SentGiftRows(sent)[0][3], "500");
  EXPECT_EQ(MyGiftInitialPage(sent), 1);
  EXPECT_EQ(sent.Find(11, 3, false)->cost, -500);  // showing changes nothing stored
}

TEST(GiftStatistic, TotalsAre64BitAndNamesWholeCharacters) {
  TGiftStatistic s;
  // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int
  // literal. Four counts of 2147483647 make 8589934588, which needs 64 bits.
  for (int i = 0; i < 4; ++i) AddGiftRecord(s, 7, Record(1, 7, 10, 2147483647, -2147483647 - 1, 2147483647, 3));
  EXPECT_EQ(s.Find(10, 1, true)->count, 4 * 2147483647LL);
  EXPECT_EQ(ReceivedGiftRows(s).back()[3], std::to_string(4 * 2147483647LL));
  GiftRecordInfo r = Record(1, 7, 12, 1, 0, 0);
  r.giftName = std::string(29, 'a') + "玫";  // 31 bytes: the last character does not fit in 30
  // 30 bytes fit exactly, so only the two-byte character after them is dropped.
  r.senderNick = std::string(30, 'b') + "玫";
  AddGiftRecord(s, 7, r);
  EXPECT_EQ(s.Find(12, 1, true)->giftName, std::string(29, 'a'));
  EXPECT_EQ(s.Find(12, 1, true)->counterpartName, std::string(30, 'b'));
}

TEST(GiftStatistic, CopiesOutliveTheRoomsStatistics) {
  auto room = std::make_unique<TGiftStatistic>();
  AddGiftRecord(*room, 7, Record(1, 7, 10, 1, 5, 5));
  TGiftStatistic hallCopy = *room;  // the hall keeps its own
  room.reset();
  // The rows are the gift and the total, and are read after the source was destroyed, so the copy
  // must own its items.
  EXPECT_EQ(ReceivedGiftRows(hallCopy).size(), 2u);
}

}  // namespace
}  // namespace rk
