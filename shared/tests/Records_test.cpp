/*
 * Builds message buffers with the packet writer, copies them into the wire records and back, and
 * checks individual fields against fixed byte offsets. The reader and writer work on plain bytes,
 * so an offset here states the wire layout, and moving or resizing a record field breaks these
 * tests. The text tests cover how setters cut and clear and how getters cope with bad lengths. The
 * last two tests run the role and VIP predicates over tables whose rows sit on either side of a
 * limit.
 */
#include "shared/Records.h"

#include <gtest/gtest.h>

#include <vector>

#include "shared/Codes.h"
#include "shared/PacketHeader.h"

namespace {

TEST(Records, UserRecordIsCopiedByteForByteFromAMessage) {
  // The record takes 55 bytes, because 28 + 55 = 83 and the last field, written at 79, is four
  // bytes long. The buffer therefore ends exactly where the record does.
  std::vector<std::uint8_t> msg(83);  // a user entry at +28
  rk::PacketWriter w{std::span<std::uint8_t>(msg)};
  w.I32(28, 12345);
  w.FixedText(32, 31, "nick");
  w.I16(68, -1);
  w.U16(70, 0x0132);
  w.U16(72, 1050);
  w.I32(79, -1);
  rk::PacketReader r(msg.data(), msg.size());
  rk::UserRecord u = rk::ZeroRecord<rk::UserRecord>();
  ASSERT_TRUE(rk::ReadRecord(r, 28, u));
  EXPECT_EQ(u.userId, 12345);
  EXPECT_EQ(u.nick.Get(), "nick");
  EXPECT_EQ(u.micType, rk::MicType::kNotOnMic);
  EXPECT_EQ(u.role, 0x0132);
  EXPECT_EQ(u.vip, 1050);
  EXPECT_EQ(u.sealId, -1);

  rk::UserRecord untouched = rk::ZeroRecord<rk::UserRecord>();
  // Starting at 29 would need 84 bytes. A refused read must leave the target as it was, so the id
  // stays zero.
  EXPECT_FALSE(rk::ReadRecord(r, 29, untouched));  // one byte short
  EXPECT_EQ(untouched.userId, 0);
}

TEST(Records, RoomRecordRoundTripsWithItsUnusedBytes) {
  std::vector<std::uint8_t> msg(164);
  // Each byte from 28 to 163 gets its own value, so a byte that is dropped, moved or cleared on
  // the way through the record shows up, including those in no named field.
  for (std::size_t i = 28; i < msg.size(); ++i) msg[i] = static_cast<std::uint8_t>(i);
  rk::PacketReader r(msg.data(), msg.size());
  rk::RoomRecord room = rk::ZeroRecord<rk::RoomRecord>();
  ASSERT_TRUE(rk::ReadRecord(r, 28, room));
  rk::PacketWriter out(164);
  rk::WriteRecord(out, 28, room);
  ASSERT_TRUE(out.ok());
  EXPECT_TRUE(std::equal(msg.begin() + 28, msg.end(), out.data() + 28));
}

TEST(Records, FieldsAssignedInARecordLandAtTheirWireOffsets) {
  rk::SessionRecord s = rk::ZeroRecord<rk::SessionRecord>();
  s.ownId = -1;
  // Four different bytes make the byte order visible: 0x04 has to come first at offset 110.
  s.gold = 0x01020304;
  s.word2 = 0xBEEF;
  s.ownMicType = rk::MicType::kNotOnMic;
  s.giftGuardTick = 0xFFFFFFFEu;
  rk::GiftBroadcastRecord g = rk::ZeroRecord<rk::GiftBroadcastRecord>();
  g.date = 36526.5;
  rk::PacketWriter w(sizeof s + sizeof g);
  rk::WriteRecord(w, 0, s);
  // The second record starts directly after the first, so its date is at sizeof s + 105, an odd
  // offset within the record.
  rk::WriteRecord(w, sizeof s, g);
  ASSERT_TRUE(w.ok());
  rk::PacketReader r(w.data(), w.size());
  EXPECT_EQ(r.I32(0), -1);
  EXPECT_EQ(r.U8(110), 0x04);  // low byte first
  EXPECT_EQ(r.U32(110), 0x01020304u);
  EXPECT_EQ(r.U16(124), 0xBEEF);
  EXPECT_EQ(r.I16(142), -1);
  EXPECT_EQ(r.U32(164), 0xFFFFFFFEu);
  EXPECT_EQ(r.F64(sizeof s + 105), 36526.5);
  const std::int32_t gold = s.gold;  // reads back like the plain type
  EXPECT_EQ(gold + 1, 0x01020305);
}

TEST(Records, FixedTextAndNoticesReadWithinTheirWidth) {
  rk::FixedText<4> f;
  f.Set("abcdef");
  EXPECT_EQ(f.Get(), "abcd");
  f.length = 200;  // a length byte above the width reads the whole field
  EXPECT_EQ(f.Get(), "abcd");
  f.Set("x");
  // The earlier "abcd" left a 'b' at index 1. Set has to clear the rest of the field, or old text
  // would go out on the wire.
  EXPECT_EQ(f.text[1], 0);

  rk::RoomNotices n = rk::ZeroRecord<rk::RoomNotices>();
  n.Set(1, std::string(600, 'z'));
  EXPECT_EQ(n.Get(1).size(), 500u);
  EXPECT_EQ(n.Get(2), "");
  EXPECT_EQ(n.Get(4), "");
  std::memset(n.text[3], 'q', rk::kNoticeBytes);  // no terminator in the received bytes
  EXPECT_EQ(n.Get(3).size(), rk::kNoticeBytes);
}

TEST(Records, TextSettersNeverSplitADoubleByteCharacter) {
  rk::FixedText<4> f;
  f.Set("a中文");  // 5 bytes: the second character would straddle the width
  EXPECT_EQ(f.Get(), "a中");
  EXPECT_EQ(f.text[3], 0);
  f.Set("中文x");
  EXPECT_EQ(f.Get(), "中文");

  rk::RoomNotices n = rk::ZeroRecord<rk::RoomNotices>();
  std::string notice = "a";
  // Characters start at odd indexes, so index 499 holds the first half of one. A plain cut at 500
  // would keep that half, hence 499 bytes remain.
  for (int i = 0; i < 300; ++i) notice += "公";  // 601 bytes; byte 500 is a lead byte
  n.Set(0, notice);
  EXPECT_EQ(n.Get(0), notice.substr(0, 499));
  EXPECT_EQ(n.text[0][499], 0);
}

TEST(Codes, RoleLowByteAndThresholds) {
  EXPECT_EQ(rk::RoleLowByte(0x0132), rk::UserRole::kOwner);
  EXPECT_EQ(rk::RoleLowByte(255), 255);
  struct Case { std::uint16_t role; bool tempNotice, systemNotice, seesPrivate, videoAccepted, whisper; };
  // The pairs 28/29 and 49/50 pin the exact limits. Seeing others' private chat is no simple
  // threshold: 50 and 235 have it, 100 does not.
  const Case cases[] = {
      {1, false, false, false, false, false},
      {28, false, false, false, false, true},
      {29, true, false, false, false, true},
      {49, true, false, false, false, true},
      {50, true, false, true, true, true},
      {100, true, false, false, true, true},
      {235, true, false, true, true, true},
      {255, true, true, true, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rk::RoleMaySendTempNotice(c.role), c.tempNotice) << c.role;
    EXPECT_EQ(rk::RoleMaySendSystemNotice(c.role), c.systemNotice) << c.role;
    EXPECT_EQ(rk::RoleSeesOthersPrivateChat(c.role), c.seesPrivate) << c.role;
    EXPECT_EQ(rk::RoleVideoAutoAccepted(c.role), c.videoAccepted) << c.role;
    EXPECT_EQ(rk::RoleMaySendPrivateChat(c.role), c.whisper) << c.role;
  }
  EXPECT_EQ(rk::CastleRoleRevert(1065), 10);
}

TEST(Codes, VipThresholds) {
  struct Case { std::uint16_t vip; bool mayRequestMic, autoVideo, openMic, vipMic, upgradeLink; };
  // Automatic video acceptance is a band: it starts at 1050 and still holds at 1099, but 2011 and
  // 2500 are outside it.
  const Case cases[] = {
      {100, false, false, false, false, true},
      {101, true, false, true, false, true},
      {1010, true, false, true, true, false},
      {1049, true, false, true, true, false},
      {1050, true, true, true, true, false},
      {1099, true, true, true, true, false},
      {2011, true, false, true, true, false},
      {2500, true, false, true, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rk::VipMayRequestMic(c.vip), c.mayRequestMic) << c.vip;
    EXPECT_EQ(rk::VipVideoAutoAccepted(c.vip), c.autoVideo) << c.vip;
    EXPECT_EQ(rk::VipAcceptedOnOpenMic(c.vip), c.openMic) << c.vip;
    EXPECT_EQ(rk::VipAcceptedOnVipMic(c.vip), c.vipMic) << c.vip;
    EXPECT_EQ(rk::VipSeesUpgradeLink(c.vip), c.upgradeLink) << c.vip;
  }
  EXPECT_TRUE(rk::IsWeekStar(2016) && rk::IsWeekStar(2023));
  // Both neighbours of the range must be refused, since one true operand would fail the check.
  EXPECT_FALSE(rk::IsWeekStar(2015) || rk::IsWeekStar(2024));
  EXPECT_TRUE(rk::IsGiftGroup(-2) && rk::IsGiftGroup(-5));
  EXPECT_FALSE(rk::IsGiftGroup(-1) || rk::IsGiftGroup(-6));
}

}  // namespace
