/*
 * Checks the catalogue of message types: which codes exist in each direction, how long a request
 * is, and whether a received message is long enough to be read. Requests get their size from
 * SentMessageSize, and StartRequest must return a writer of just that size. Received messages are
 * built as zeroed buffers with a valid start, then patched with a count or length so that
 * MessageLongEnough has to follow it.
 */
#include "shared/MessageTypes.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

TEST(MessageCatalogue, HasEveryTypeOnceAndTheFiveTwoWayCodes) {
  EXPECT_EQ(rk::SentTypes().size(), 34u);
  EXPECT_EQ(rk::ReceivedTypes().size(), 59u);
  std::set<std::uint32_t> sent, received, both;
  // insert returns false in .second for a code already in the set, so a duplicate fails here and
  // is reported by name.
  for (const auto& t : rk::SentTypes()) EXPECT_TRUE(sent.insert(t.code).second) << t.name;
  for (const auto& t : rk::ReceivedTypes()) {
    EXPECT_TRUE(received.insert(t.code).second) << t.name;
    EXPECT_GE(t.code, 0x201Eu);
    EXPECT_LE(t.code, 0x20B6u);
    if (sent.count(t.code)) both.insert(t.code);
  }
  EXPECT_EQ(both, (std::set<std::uint32_t>{rk::MSG_VIDEO_REQUEST, rk::MSG_VIDEO_ANSWER, rk::MSG_STOP_VIDEO,
                                           rk::MSG_DROP_VIEWER, rk::MSG_SHAKE}));
  // The two-way codes differ in layout: each direction has its own size.
  EXPECT_EQ(rk::FindSentType(rk::MSG_SHAKE)->size, 92u);
  EXPECT_EQ(rk::FindReceivedType(rk::MSG_SHAKE)->fixedSize, 56u);
  EXPECT_EQ(rk::FindSentType(rk::MSG_VIDEO_REQUEST)->size, 68u);
  EXPECT_EQ(rk::FindReceivedType(rk::MSG_VIDEO_REQUEST)->fixedSize, 64u);
}

// n is the length of the variable tail, added to the fixed part: a chat line of 5 bytes gives 70 +
// 5 = 75. Adding 0xFFFFFFFF to 70 no longer fits 32 bits, so no size is returned instead of a
// small wrapped one. A code that is only received has no request size, and its writer starts out
// not ok.
TEST(MessageCatalogue, RequestSizesAndForms) {
  struct Case { std::uint32_t code; std::uint64_t n; std::uint32_t size; rk::HeaderForm form; };
  const Case cases[] = {
      {rk::MSG_KEEPALIVE, 0, 28, rk::HeaderForm::Standard},
      {rk::MSG_CHAT_SEND, 0, 70, rk::HeaderForm::Standard},   // empty chat line
      {rk::MSG_CHAT_SEND, 5, 75, rk::HeaderForm::Standard},
      {rk::MSG_SEND_GIFT, 3, 73, rk::HeaderForm::Standard},
      {rk::MSG_ROOM_LOGIN, 99, 125, rk::HeaderForm::Login},    // fixed size ignores n
      {rk::MSG_DICE, 0, 26, rk::HeaderForm::OwnIdFirst},
      {rk::MSG_BAN_CHAT, 0, 41, rk::HeaderForm::OwnIdWord3},
      {rk::MSG_HORN, 0, 327, rk::HeaderForm::RoomInHeader},
      {rk::MSG_QUERY_USER_INFO, 0, 36, rk::HeaderForm::RoomFirst},
      {rk::MSG_QUERY_USER_IP, 0, 32, rk::HeaderForm::Word3First},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rk::SentMessageSize(c.code, c.n), c.size) << std::hex << c.code;
    rk::PacketWriter w = rk::StartRequest(c.code, {}, c.n);
    EXPECT_TRUE(w.ok());
    EXPECT_EQ(w.size(), c.size);
    EXPECT_EQ(rk::FindSentType(c.code)->form, c.form);
  }
  EXPECT_FALSE(rk::SentMessageSize(rk::MSG_CHAT_SEND, 0xFFFFFFFFull));  // past 32 bits
  EXPECT_FALSE(rk::SentMessageSize(rk::MSG_CHAT, 0));                   // not a request
  EXPECT_FALSE(rk::StartRequest(rk::MSG_CHAT, {}).ok());
}

// Builds a message of the given size that is zero after the magic and type. The size must be at
// least 8 for both words to fit.
std::vector<std::uint8_t> Message(std::uint32_t type, std::size_t size) {
  std::vector<std::uint8_t> m(size);
  rk::PacketWriter w{std::span<std::uint8_t>(m)};
  w.U32(0, rk::PACKET_MAGIC);
  w.U32(4, type);
  return m;
}

// Counts and lengths inside the message decide how much must be present. Two users need 110 bytes
// after the first 32, so 142 is enough and 141 is not. Chat has its count at 94 and text from 98:
// three characters need 101 bytes, and at 96 the count itself is cut off. In the login reply a
// nonzero byte at 28 lowers the need from 435 to 129. Longer messages than needed pass, but an
// unknown type fails at any size tried.
TEST(MessageCatalogue, LengthCheckFollowsFixedSizesCountsAndTexts) {
  struct Case {
    const char* what;
    std::uint32_t type;
    std::size_t size;
    std::size_t patchAt;     // where to write patch (0: nothing)
    std::uint32_t patch;
    bool patchIsByte;
    bool enough;
  };
  const Case cases[] = {
      {"keepalive reply exact", rk::MSG_KEEPALIVE_REPLY, 28, 0, 0, false, true},
      {"keepalive reply short", rk::MSG_KEEPALIVE_REPLY, 27, 0, 0, false, false},
      {"room state longer than read", rk::MSG_ROOM_STATE, 400, 0, 0, false, true},
      {"ignored 0x2075", rk::MSG_IGNORED_2075, 8, 0, 0, false, true},
      {"unknown type", 0x2030, 200, 0, 0, false, false},
      {"user list empty", rk::MSG_USER_LIST, 32, 28, 0, false, true},
      {"user list two entries", rk::MSG_USER_LIST, 32 + 110, 28, 2, false, true},
      {"user list entry missing", rk::MSG_USER_LIST, 32 + 109, 28, 2, false, false},
      {"user list negative count", rk::MSG_USER_LIST, 1000, 28, 0xFFFFFFFFu, false, false},
      {"mic list huge count", rk::MSG_MIC_LIST, 1000, 28, 0x7FFFFFFFu, false, false},
      {"chat empty", rk::MSG_CHAT, 98, 94, 0, false, true},
      {"chat text present", rk::MSG_CHAT, 101, 94, 3, false, true},
      {"chat text short", rk::MSG_CHAT, 100, 94, 3, false, false},
      {"chat huge n", rk::MSG_CHAT, 200, 94, 0xFFFFFFF0u, false, false},
      {"chat count cut off", rk::MSG_CHAT, 96, 0, 0, false, false},
      {"broadcast text present", rk::MSG_SYSTEM_BROADCAST, 31, 28, 2, true, true},
      {"broadcast text short", rk::MSG_SYSTEM_BROADCAST, 30, 28, 2, true, false},
      {"broadcast no length byte", rk::MSG_SYSTEM_BROADCAST, 28, 0, 0, false, false},
      {"user ip empty location", rk::MSG_USER_IP, 37, 36, 0, true, true},
      {"user ip location", rk::MSG_USER_IP, 39, 36, 3, true, false},
      {"login refusal", rk::MSG_ROOM_LOGIN_REPLY, 129, 28, 5, true, true},
      {"login refusal cut short", rk::MSG_ROOM_LOGIN_REPLY, 128, 28, 5, true, false},
      {"login success short", rk::MSG_ROOM_LOGIN_REPLY, 434, 0, 0, false, false},
      {"login success", rk::MSG_ROOM_LOGIN_REPLY, 435, 0, 0, false, true},
  };
  for (const auto& c : cases) {
    auto m = Message(c.type, c.size);
    if (c.patchAt) {
      // The writer spans just the patched bytes, hence offset 0 below. A writer may clear the
      // buffer it is given, so spanning the whole message could lose the magic and type. New rows
      // must keep patchAt plus 1 or 4 within size, as the span itself is not checked.
      rk::PacketWriter w{std::span<std::uint8_t>(m.data() + c.patchAt, c.patchIsByte ? 1 : 4)};
      if (c.patchIsByte) w.U8(0, static_cast<std::uint8_t>(c.patch)); else w.U32(0, c.patch);
    }
    EXPECT_EQ(rk::MessageLongEnough(rk::PacketReader(m.data(), m.size())), c.enough) << c.what;
  }
  EXPECT_FALSE(rk::MessageLongEnough(rk::PacketReader(nullptr, 0)));
}

}  // namespace
