#include "engine/GiftManager.h"

#include <gtest/gtest.h>

#include "engine/tests/FakeHost.h"

namespace {

using rk::GiftBatch;
using rk::TGiftManager;

struct Line {
  int sender, receiver, gift, pictures, total, count;
  bool operator==(const Line&) const = default;
};

std::vector<Line> Drain(TGiftManager& q) {
  std::vector<Line> lines;
  for (GiftBatch b;;) {
    q.TakeBatch(b);
    if (b.giftId == -1) break;
    lines.push_back({b.senderId, b.receiverId, b.giftId, b.pictures, b.total, b.count});
  }
  return lines;
}

TEST(GiftManager, OneLinePerPictureWithRunningTotalFromTheDeliveredStart) {
  TGiftManager q(nullptr, nullptr, "");
  q.AddGift(1, 2, "rose", 1, 0, 3, 10, 7);
  EXPECT_EQ(Drain(q), (std::vector<Line>{{1, 2, 7, 1, 11, 3}, {1, 2, 7, 1, 12, 3}, {1, 2, 7, 1, 13, 3}}));
  // The total is kept for the receiver: a later delivery's start value no longer counts.
  q.AddGift(1, 2, "rose", 1, 0, 1, 500, 7);
  EXPECT_EQ(Drain(q), (std::vector<Line>{{1, 2, 7, 1, 14, 1}}));
}

TEST(GiftManager, DeliveriesInterleaveAndSameKeyJoinsTheFirstEntry) {
  TGiftManager q(nullptr, nullptr, "");
  q.AddGift(1, 2, "a", 1, 0, 2, 0, 7);   // A
  q.AddGift(3, 2, "b", 1, 0, 2, 0, 8);   // B
  q.AddGift(1, 2, "a", 1, 0, 5, 99, 7);  // joins A: remaining 7, count stays 2
  EXPECT_EQ(Drain(q), (std::vector<Line>{{1, 2, 7, 1, 1, 2}, {3, 2, 8, 1, 1, 2}, {1, 2, 7, 1, 2, 2},
                                         {3, 2, 8, 1, 2, 2}, {1, 2, 7, 1, 3, 2}, {1, 2, 7, 1, 4, 2},
                                         {1, 2, 7, 1, 5, 2}, {1, 2, 7, 1, 6, 2}, {1, 2, 7, 1, 7, 2}}));
}

TEST(GiftManager, DrainingAUserRemovesEveryEntryAndTotal) {
  TGiftManager q(nullptr, nullptr, "");
  q.AddGift(1, 2, "a", 1, 0, 4, 0, 7);
  q.AddGift(3, 4, "b", 1, 0, 1, 0, 0);  // gift id 0 must not stop the drain
  q.AddGift(2, 3, "c", 1, 0, 2, 0, 9);
  q.AddGift(5, 3, "d", 1, 0, 1, 0, 9);
  GiftBatch b;
  q.TakeBatch(b);  // serve one line of the first entry
  q.DrainUser(3);
  q.DrainUser(2);
  EXPECT_EQ(Drain(q), (std::vector<Line>{}));
  q.AddGift(1, 3, "c", 1, 0, 1, 40, 9);  // receiver 3's totals were dropped: starts again at 40
  EXPECT_EQ(Drain(q), (std::vector<Line>{{1, 3, 9, 1, 41, 1}}));
}

TEST(GiftManager, TakeUserGiftTakesOneEntryAndKeepsTheRoundRobin) {
  TGiftManager q(nullptr, nullptr, "");
  q.AddGift(1, 2, "a", 1, 0, 2, 0, 7);
  q.AddGift(3, 4, "b", 1, 0, 2, 0, 8);
  q.AddGift(5, 6, "c", 1, 0, 2, 0, 9);
  GiftBatch b;
  q.TakeBatch(b);  // a
  q.TakeBatch(b);  // b
  q.TakeUserGift(2, b);
  EXPECT_EQ(b.giftId, 7);
  EXPECT_EQ(b.pictures, 1);
  q.TakeBatch(b);
  EXPECT_EQ(b.giftId, 9);  // c is next, as before a was taken out
  q.TakeUserGift(42, b);
  EXPECT_EQ(b.giftId, -1);
}

TEST(GiftManager, CountsFromOutsideNeitherOverflowNorLoop) {
  TGiftManager q(nullptr, nullptr, "");
  q.AddGift(1, 2, "a", 1, 0, 0, 0, 7);
  q.AddGift(1, 3, "a", 1, 0, -5, 0x7FFFFFFF, 7);
  EXPECT_EQ(Drain(q), (std::vector<Line>{{1, 2, 7, 0, 0, 0}, {1, 3, 7, 0, 0x7FFFFFFF, -5}}));
  q.AddGift(1, 4, "a", 1, 0, 0x7FFFFFFF, 0x7FFFFFFF, 7);
  q.AddGift(1, 4, "a", 1, 0, 0x7FFFFFFF, 0, 7);  // remaining saturates
  GiftBatch b;
  q.TakeBatch(b);
  EXPECT_EQ(b.total, 0x7FFFFFFF);  // a shown total saturates
}

TEST(GiftManager, FlashPlayerStartsOnlyWhenPlayerAndMovieExist) {
  rk::test::FakeFiles files;
  rk::test::FakeLauncher launcher;
  const std::string dir = "C:\\Program Files\\Room\\";
  TGiftManager q(&files, &launcher, dir);
  const std::string player = dir + "GiftItem\\FlashGift\\flash.exe";
  files.existing = {player};
  q.PlayFlashGift(12);
  EXPECT_TRUE(launcher.launched.empty());
  files.existing.insert(dir + "GiftItem\\12.swf");
  q.PlayFlashGift(12);
  ASSERT_EQ(launcher.launched.size(), 1u);
  EXPECT_EQ(launcher.launched[0].first, player);
  EXPECT_EQ(launcher.launched[0].second,
            "\"" + player + "\" \"C:\\Program Files\\Room\\GiftItem\\12.swf\"");
  files.existing = {dir + "GiftItem\\12.swf"};
  q.PlayFlashGift(12);
  EXPECT_EQ(launcher.launched.size(), 1u);
}

}  // namespace

namespace {

TEST(GiftManager, AtMostOneFlashPlayerAtATime) {
  rk::test::FakeFiles files;
  rk::test::FakeLauncher launcher;
  files.existing = {"C:\\Room\\GiftItem\\FlashGift\\flash.exe", "C:\\Room\\GiftItem\\9.swf"};
  TGiftManager q(&files, &launcher, "C:\\Room\\");
  q.PlayFlashGift(9);
  ASSERT_EQ(launcher.launched.size(), 1u);
  launcher.running = true;  // the first player still shows its movie
  q.PlayFlashGift(9);
  EXPECT_EQ(launcher.launched.size(), 1u);
  launcher.running = false;
  q.PlayFlashGift(9);
  EXPECT_EQ(launcher.launched.size(), 2u);
}

// A room flooded with distinct deliveries: the queue keeps at most its cap of entries and totals,
// serves what it kept in order, and a user's leaving still drains every entry of the user.
TEST(GiftManager, DistinctDeliveriesAreCappedAndStillServedInOrder) {
  TGiftManager q(nullptr, nullptr, "");
  const int n = static_cast<int>(TGiftManager::kMaxPending) + 100;
  for (int i = 0; i < n; ++i) q.AddGift(i, 100000 + i, "g", 1, 0, 2, 5, 7);
  EXPECT_EQ(q.PendingCount(), TGiftManager::kMaxPending);
  // An entry already kept still takes more of the same delivery.
  q.AddGift(0, 100000, "g", 1, 0, 1, 5, 7);
  EXPECT_EQ(q.PendingCount(), TGiftManager::kMaxPending);
  EXPECT_EQ(q.TotalCount(), TGiftManager::kMaxPending);  // nothing kept of what was not queued
  const auto lines = Drain(q);
  ASSERT_EQ(lines.size(), 2 * TGiftManager::kMaxPending + 1);
  EXPECT_EQ(lines[0], (Line{0, 100000, 7, 1, 6, 2}));
  EXPECT_EQ(lines[1], (Line{1, 100001, 7, 1, 6, 2}));
  EXPECT_EQ(lines[TGiftManager::kMaxPending], (Line{0, 100000, 7, 1, 7, 2}));
  EXPECT_EQ(lines.back(), (Line{0, 100000, 7, 1, 8, 2}));  // the joined third picture comes last

  TGiftManager capped(nullptr, nullptr, "");
  auto showAll = [&] {
    for (GiftBatch b; capped.PendingCount() > 0;) capped.TakeBatch(b);
  };
  for (int i = 0; i < static_cast<int>(TGiftManager::kMaxTotals) + 50; ++i) {
    capped.AddGift(9, 1000 + i, "t", 1, 0, 1, 0, 1);
    if (capped.PendingCount() == TGiftManager::kMaxPending) showAll();
  }
  showAll();
  EXPECT_EQ(capped.TotalCount(), TGiftManager::kMaxTotals);
  // Totals beyond their cap are not kept: the lines count from the delivered start.
  capped.AddGift(9, 7, "late", 1, 0, 2, 40, 3);  // no room for its total
  EXPECT_EQ(Drain(capped), (std::vector<Line>{{9, 7, 3, 1, 41, 2}, {9, 7, 3, 1, 42, 2}}));
}

}  // namespace

namespace {

// Draining a user who has many entries among many others: every entry of the user goes, in one
// call, and the round-robin goes on with the others where it was.
TEST(GiftManager, DrainingAUserTakesAllItsEntriesAndKeepsTheOthersInTurn) {
  TGiftManager q(nullptr, nullptr, "");
  for (int i = 0; i < 1000; ++i) {
    q.AddGift(1, 100 + i, "a", 1, 0, 2, 0, 7);    // user 1 sends
    q.AddGift(200 + i, 1, "b", 1, 0, 2, 0, 8);    // user 1 receives
    q.AddGift(300 + i, 400 + i, "c", 1, 0, 2, 0, 9);
  }
  GiftBatch b;
  q.TakeBatch(b);  // 1 -> 100
  q.TakeBatch(b);  // 200 -> 1
  q.TakeBatch(b);  // 300 -> 400
  q.DrainUser(1);
  EXPECT_EQ(q.PendingCount(), 1000u);
  q.TakeUserGift(1, b);
  EXPECT_EQ(b.giftId, -1);
  q.TakeBatch(b);
  EXPECT_EQ(b.senderId, 301);  // the next after the one served last
  q.TakeUserGift(400, b);      // the first entry naming the user
  EXPECT_EQ(b.senderId, 300);
  EXPECT_EQ(b.pictures, 1);
}

}  // namespace
