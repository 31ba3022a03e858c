/*
 * Fixes the binary layout of the shared records at compile time and implements access to the
 * notice texts. The assertions compare each record's size and field offsets with literal numbers,
 * so a changed type, order or packing stops the build instead of shifting data silently. The two
 * RoomNotices methods treat each notice as a fixed slot of kNoticeBytes bytes and ignore an index
 * outside the table.
 */
#include "shared/Records.h"

namespace rk {

// The stringized type and field form the message, so a failed assertion names the exact member,
// such as RoomRecord.password.
#define RK_AT(T, field, off) static_assert(offsetof(T, field) == (off), #T "." #field)

// Trivial copying lets the text be moved as raw bytes, and standard layout makes offsetof well
// defined.
static_assert(std::is_trivially_copyable_v<FixedText<31>> && std::is_standard_layout_v<FixedText<31>>);
// One length byte plus the width, with no padding: width 31 takes 32 bytes.
static_assert(sizeof(FixedText<18>) == 19 && sizeof(FixedText<31>) == 32 && sizeof(FixedText<250>) == 251);

// Offsets 0, 120, 124 and 148 are the ones SessionWords gives as the sources of the request
// header, so they must agree with that description.
static_assert(sizeof(SessionRecord) == 168);
RK_AT(SessionRecord, ownId, 0);
RK_AT(SessionRecord, ownNick, 4);
RK_AT(SessionRecord, sessionToken, 36);
RK_AT(SessionRecord, unused70, 70);
RK_AT(SessionRecord, ownFace, 104);
RK_AT(SessionRecord, points, 106);
RK_AT(SessionRecord, gold, 110);
RK_AT(SessionRecord, ownRole, 114);
RK_AT(SessionRecord, ownVip, 116);
RK_AT(SessionRecord, unused118, 118);
RK_AT(SessionRecord, word1, 120);
RK_AT(SessionRecord, word2, 124);
RK_AT(SessionRecord, unused126, 126);
RK_AT(SessionRecord, streamAddress, 132);
RK_AT(SessionRecord, altStreamAddress, 136);
RK_AT(SessionRecord, streamPort, 140);
RK_AT(SessionRecord, ownMicType, 142);
RK_AT(SessionRecord, ownPublicMicIndex, 144);
RK_AT(SessionRecord, unused146, 146);
RK_AT(SessionRecord, ownChatBanned, 147);
RK_AT(SessionRecord, word3, 148);
RK_AT(SessionRecord, lastKeepaliveSentTick, 152);
RK_AT(SessionRecord, lastKeepaliveReplyTick, 156);
RK_AT(SessionRecord, loginTick, 160);
RK_AT(SessionRecord, giftGuardTick, 164);

// The unused members carry their offset in their name and hold the gaps open; removing one would
// move the fields after it.
static_assert(sizeof(RoomRecord) == 136);
RK_AT(RoomRecord, roomId, 0);
RK_AT(RoomRecord, roomName, 4);
RK_AT(RoomRecord, ownerId, 55);
RK_AT(RoomRecord, deputyIds, 59);
RK_AT(RoomRecord, hasPassword, 75);
RK_AT(RoomRecord, password, 76);
RK_AT(RoomRecord, unused110, 110);
RK_AT(RoomRecord, giftLinePaceMs, 116);
RK_AT(RoomRecord, unused120, 120);
RK_AT(RoomRecord, diceAllowed, 121);
RK_AT(RoomRecord, freePublicMic, 122);
RK_AT(RoomRecord, freePrivateMic, 123);
RK_AT(RoomRecord, chatClosed, 124);
RK_AT(RoomRecord, colourWordsAllowed, 125);
RK_AT(RoomRecord, publicChatAllowed, 126);
RK_AT(RoomRecord, privateChatAllowed, 127);
RK_AT(RoomRecord, tempNoticesAllowed, 128);
RK_AT(RoomRecord, entryLinesShown, 129);
RK_AT(RoomRecord, unused130, 130);

static_assert(sizeof(RoomNotices) == 2004);
RK_AT(RoomNotices, text, 0);

// An odd size such as 55 is possible only with an alignment of 1, so the record must stay packed.
// Records in an array then follow each other at 55-byte steps, and their wider fields may be
// unaligned.
static_assert(sizeof(UserRecord) == 55);
RK_AT(UserRecord, userId, 0);
RK_AT(UserRecord, nick, 4);
RK_AT(UserRecord, face, 36);
RK_AT(UserRecord, unused38, 38);
RK_AT(UserRecord, micType, 40);
RK_AT(UserRecord, role, 42);
RK_AT(UserRecord, vip, 44);
RK_AT(UserRecord, star, 46);
RK_AT(UserRecord, hasCamera, 48);
RK_AT(UserRecord, hidden, 49);
RK_AT(UserRecord, chatBanned, 50);
RK_AT(UserRecord, sealId, 51);

// Also odd-sized and therefore packed; date starts at 105, so a pointer to it must not be assumed
// to be aligned.
static_assert(sizeof(GiftBroadcastRecord) == 157);
RK_AT(GiftBroadcastRecord, roomId, 0);
RK_AT(GiftBroadcastRecord, senderId, 4);
RK_AT(GiftBroadcastRecord, senderNick, 8);
RK_AT(GiftBroadcastRecord, receiverId, 40);
RK_AT(GiftBroadcastRecord, receiverNick, 44);
RK_AT(GiftBroadcastRecord, giftId, 76);
RK_AT(GiftBroadcastRecord, count, 80);
RK_AT(GiftBroadcastRecord, giftName, 84);
RK_AT(GiftBroadcastRecord, date, 105);
RK_AT(GiftBroadcastRecord, extraText, 113);
RK_AT(GiftBroadcastRecord, platformType, 154);
RK_AT(GiftBroadcastRecord, otherPlatform, 156);

static_assert(sizeof(CastleRecord) == 84);
RK_AT(CastleRecord, lordId, 0);
RK_AT(CastleRecord, lordNick, 4);
RK_AT(CastleRecord, queenId, 36);
RK_AT(CastleRecord, queenNick, 40);
RK_AT(CastleRecord, date, 72);
RK_AT(CastleRecord, cavalry, 80);

// amount has just the two bytes from 6 to 8, so widening it would move senderId and all that
// follows.
static_assert(sizeof(ChequeRecord) == 88);
RK_AT(ChequeRecord, unused0, 0);
RK_AT(ChequeRecord, pictureId, 4);
RK_AT(ChequeRecord, amount, 6);
RK_AT(ChequeRecord, senderId, 8);
RK_AT(ChequeRecord, senderNick, 12);
RK_AT(ChequeRecord, receiverId, 44);
RK_AT(ChequeRecord, receiverNick, 48);
RK_AT(ChequeRecord, date, 80);

#undef RK_AT

// An index out of range gives the same empty string as an empty notice, so the result alone does
// not tell them apart.
std::string RoomNotices::Get(std::size_t i) const {
  if (i >= kNoticeCount) return {};
  // The search stops at the end of the slot, so a notice without a zero byte returns all
  // kNoticeBytes bytes and does not run into the next one.
  const void* z = std::memchr(text[i], 0, kNoticeBytes);
  std::size_t n = z ? static_cast<std::size_t>(static_cast<const char*>(z) - text[i]) : kNoticeBytes;
  return std::string(text[i], n);
}

// Replaces one notice. s must not point into the same slot, because the slot is cleared before the
// text is copied.
void RoomNotices::Set(std::size_t i, std::string_view s) {
  if (i >= kNoticeCount) return;
  // Keeps one byte free, so a stored notice is followed by a zero within its own slot.
  s = GbkCut(s, kNoticeBytes - 1);
  const std::size_t n = s.size();
  // Clearing the full slot supplies that zero and removes the tail of a longer earlier notice.
  std::memset(text[i], 0, kNoticeBytes);
  if (n) std::memcpy(text[i], s.data(), n);
}

}  // namespace rk
