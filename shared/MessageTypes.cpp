/*
 * Describes the protocol's messages in two constant tables, one per direction, and derives sizes
 * from them. For sending, StartRequest looks up the code, computes the full size and returns a
 * writer with its header filled in. For receiving, MessageLongEnough looks up the code, has
 * RequiredLength work out from the message's own count or length field how many bytes it needs,
 * and compares that with what is there. The lookups are binary searches, so both tables must stay
 * in ascending order of code, which is checked at compile time.
 */
#include "shared/MessageTypes.h"

#include <algorithm>

namespace rk {
namespace {

// The number is the message's size in bytes without its long text; the flag after it says whether
// such text may be added, and the last column picks the header layout for WriteHeader. A code that
// occurs in both directions has a row in each table with its own size: MSG_VIDEO_REQUEST is 68
// bytes here and 64 in kReceived.
constexpr SentType kSent[] = {
    {MSG_KEEPALIVE, "MSG_KEEPALIVE", 28, false, HeaderForm::Standard},
    {MSG_PROFILE_CHANGE, "MSG_PROFILE_CHANGE", 130, false, HeaderForm::Standard},
    {MSG_KICK, "MSG_KICK", 33, false, HeaderForm::Standard},
    {MSG_CHAT_SEND, "MSG_CHAT_SEND", 70, true, HeaderForm::Standard},
    {MSG_ADD_TEMP_ADMIN, "MSG_ADD_TEMP_ADMIN", 32, false, HeaderForm::Standard},
    {MSG_ROOM_LOGIN, "MSG_ROOM_LOGIN", 125, false, HeaderForm::Login},
    {MSG_LOGIN_CONFIRM, "MSG_LOGIN_CONFIRM", 62, false, HeaderForm::Standard},
    {MSG_LEAVE_ROOM, "MSG_LEAVE_ROOM", 32, false, HeaderForm::Standard},
    {MSG_SEND_GIFT, "MSG_SEND_GIFT", 70, true, HeaderForm::Standard},
    {MSG_EXCHANGE_POINTS, "MSG_EXCHANGE_POINTS", 66, false, HeaderForm::Standard},
    {MSG_VIDEO_REQUEST, "MSG_VIDEO_REQUEST", 68, false, HeaderForm::Standard},
    {MSG_VIDEO_ANSWER, "MSG_VIDEO_ANSWER", 73, false, HeaderForm::OwnIdFirst},
    {MSG_ROOM_SETTINGS, "MSG_ROOM_SETTINGS", 164, false, HeaderForm::Standard},
    {MSG_ADD_ROOM_ADMIN, "MSG_ADD_ROOM_ADMIN", 34, false, HeaderForm::Standard},
    {MSG_CANCEL_TEMP_ADMIN, "MSG_CANCEL_TEMP_ADMIN", 32, false, HeaderForm::Standard},
    {MSG_HORN, "MSG_HORN", 327, false, HeaderForm::RoomInHeader},
    {MSG_SEND_SYSTEM_NOTICE, "MSG_SEND_SYSTEM_NOTICE", 283, false, HeaderForm::RoomInHeader},
    {MSG_MIC_REQUEST, "MSG_MIC_REQUEST", 30, false, HeaderForm::Standard},
    {MSG_DROP_FROM_MIC, "MSG_DROP_FROM_MIC", 64, false, HeaderForm::Standard},
    {MSG_RELEASE_MIC, "MSG_RELEASE_MIC", 28, false, HeaderForm::Standard},
    {MSG_INVITE_TO_MIC, "MSG_INVITE_TO_MIC", 66, false, HeaderForm::Standard},
    {MSG_SEND_TEMP_NOTICE, "MSG_SEND_TEMP_NOTICE", 68, true, HeaderForm::Standard},
    {MSG_BAN_CHAT, "MSG_BAN_CHAT", 41, false, HeaderForm::OwnIdWord3},
    {MSG_DICE, "MSG_DICE", 26, false, HeaderForm::OwnIdFirst},
    {MSG_FAVORITE_ROOM, "MSG_FAVORITE_ROOM", 28, false, HeaderForm::OwnIdFirst},
    {MSG_QUERY_USER_INFO, "MSG_QUERY_USER_INFO", 36, false, HeaderForm::RoomFirst},
    {MSG_STOP_VIDEO, "MSG_STOP_VIDEO", 28, false, HeaderForm::OwnIdFirst},
    {MSG_DROP_VIEWER, "MSG_DROP_VIEWER", 60, false, HeaderForm::OwnIdFirst},
    {MSG_SET_NOTICE, "MSG_SET_NOTICE", 38, true, HeaderForm::Standard},
    {MSG_APPLY_SEAL, "MSG_APPLY_SEAL", 106, false, HeaderForm::OwnIdFirst},
    {MSG_CLEAR_SEAL, "MSG_CLEAR_SEAL", 104, false, HeaderForm::OwnIdFirst},
    {MSG_QUERY_USER_IP, "MSG_QUERY_USER_IP", 32, false, HeaderForm::Word3First},
    {MSG_SEND_CHEQUE, "MSG_SEND_CHEQUE", 104, false, HeaderForm::OwnIdWord3},
    {MSG_SHAKE, "MSG_SHAKE", 92, false, HeaderForm::OwnIdFirst},
};

// After the name come the fixed size, the kind of variable part, the offset of the field that
// governs it, and the size of one entry for lists. RequiredLength reads the offset only for kinds
// other than VarPart::None, and the entry size only for VarPart::Entries, so the other rows hold 0
// there.
constexpr ReceivedType kReceived[] = {
    {MSG_KEEPALIVE_REPLY, "MSG_KEEPALIVE_REPLY", 28, VarPart::None, 0, 0, false},
    {MSG_PROFILE_REPLY, "MSG_PROFILE_REPLY", 24, VarPart::TextToEnd, 24, 0, false},
    {MSG_ROOM_STATE, "MSG_ROOM_STATE", 367, VarPart::None, 0, 0, false},
    {MSG_USER_TIP, "MSG_USER_TIP", 24, VarPart::None, 0, 0, false},
    {MSG_ROOM_ERROR, "MSG_ROOM_ERROR", 29, VarPart::None, 0, 0, false},
    {MSG_KICKED, "MSG_KICKED", 95, VarPart::None, 0, 0, false},
    {MSG_CHAT, "MSG_CHAT", 98, VarPart::LongText, 94, 0, false},
    {MSG_TEMP_ADMIN_ADDED, "MSG_TEMP_ADMIN_ADDED", 94, VarPart::None, 0, 0, false},
    {MSG_ROOM_LOGIN_REPLY, "MSG_ROOM_LOGIN_REPLY", 435, VarPart::Refusal, 28, 0, false},
    {MSG_USER_ENTERED, "MSG_USER_ENTERED", 83, VarPart::None, 0, 0, false},
    {MSG_USER_LIST, "MSG_USER_LIST", 32, VarPart::Entries, 28, 55, false},
    {MSG_MIC_LIST, "MSG_MIC_LIST", 32, VarPart::Entries, 28, 62, false},
    {MSG_USER_LEFT, "MSG_USER_LEFT", 62, VarPart::None, 0, 0, false},
    {MSG_GIFT_RESULT, "MSG_GIFT_RESULT", 72, VarPart::None, 0, 0, false},
    {MSG_EXCHANGE_REPLY, "MSG_EXCHANGE_REPLY", 133, VarPart::None, 0, 0, false},
    {MSG_VIDEO_REQUEST, "MSG_VIDEO_REQUEST", 64, VarPart::None, 0, 0, false},
    {MSG_VIDEO_ANSWER, "MSG_VIDEO_ANSWER", 73, VarPart::None, 0, 0, false},
    {MSG_ROOM_INFO_CHANGED, "MSG_ROOM_INFO_CHANGED", 156, VarPart::None, 0, 0, false},
    {MSG_ROOM_ADMIN_ADDED, "MSG_ROOM_ADMIN_ADDED", 96, VarPart::None, 0, 0, false},
    {MSG_TEMP_ADMIN_CANCELLED, "MSG_TEMP_ADMIN_CANCELLED", 94, VarPart::None, 0, 0, false},
    {MSG_BIG_GIFT, "MSG_BIG_GIFT", 187, VarPart::None, 0, 0, false},
    {MSG_HORN_REPLY, "MSG_HORN_REPLY", 36, VarPart::None, 0, 0, false},
    {MSG_WORLD_HORN, "MSG_WORLD_HORN", 72, VarPart::TextToEnd, 72, 0, false},
    {MSG_SYSTEM_BROADCAST, "MSG_SYSTEM_BROADCAST", 28, VarPart::TextToEnd, 28, 0, false},
    {MSG_GIFT_DELIVERED, "MSG_GIFT_DELIVERED", 143, VarPart::None, 0, 0, false},
    {MSG_IGNORED_2075, "MSG_IGNORED_2075", 8, VarPart::None, 0, 0, true},
    {MSG_MIC_REPLY, "MSG_MIC_REPLY", 28, VarPart::None, 0, 0, false},
    {MSG_MIC_DOWN, "MSG_MIC_DOWN", 96, VarPart::None, 0, 0, false},
    {MSG_RELEASE_MIC_REPLY, "MSG_RELEASE_MIC_REPLY", 8, VarPart::None, 0, 0, true},
    {MSG_INVITE_MIC_REPLY, "MSG_INVITE_MIC_REPLY", 28, VarPart::None, 0, 0, false},
    {MSG_MIC_STATUS, "MSG_MIC_STATUS", 110, VarPart::None, 0, 0, false},
    {MSG_TEMP_NOTICE, "MSG_TEMP_NOTICE", 64, VarPart::LongText, 60, 0, false},
    {MSG_NO_PERMISSION, "MSG_NO_PERMISSION", 8, VarPart::None, 0, 0, false},
    {MSG_CHAT_BAN, "MSG_CHAT_BAN", 101, VarPart::None, 0, 0, false},
    {MSG_DICE_REPLY, "MSG_DICE_REPLY", 68, VarPart::None, 0, 0, false},
    {MSG_DICE_RESULT, "MSG_DICE_RESULT", 62, VarPart::None, 0, 0, false},
    {MSG_FAVORITE_REPLY, "MSG_FAVORITE_REPLY", 24, VarPart::None, 0, 0, false},
    {MSG_GIFT_LINE, "MSG_GIFT_LINE", 147, VarPart::None, 0, 0, false},
    {MSG_USER_INFO, "MSG_USER_INFO", 40, VarPart::None, 0, 0, false},
    {MSG_STOP_VIDEO, "MSG_STOP_VIDEO", 24, VarPart::None, 0, 0, false},
    {MSG_DROP_VIEWER, "MSG_DROP_VIEWER", 56, VarPart::None, 0, 0, false},
    {MSG_MIC_LIST_2, "MSG_MIC_LIST_2", 32, VarPart::Entries, 28, 62, false},
    {MSG_VIDEO_LIST, "MSG_VIDEO_LIST", 104, VarPart::None, 0, 0, false},
    {MSG_NOTICE_CHANGED, "MSG_NOTICE_CHANGED", 34, VarPart::LongText, 30, 0, false},
    {MSG_SEAL_REPLY, "MSG_SEAL_REPLY", 36, VarPart::None, 0, 0, false},
    {MSG_SEAL_APPLIED, "MSG_SEAL_APPLIED", 102, VarPart::None, 0, 0, false},
    {MSG_CLEAR_SEAL_REPLY, "MSG_CLEAR_SEAL_REPLY", 36, VarPart::None, 0, 0, false},
    {MSG_SEAL_CLEARED, "MSG_SEAL_CLEARED", 102, VarPart::None, 0, 0, false},
    {MSG_USER_IP, "MSG_USER_IP", 37, VarPart::TextToEnd, 36, 0, false},
    {MSG_USER_RENAMED, "MSG_USER_RENAMED", 58, VarPart::None, 0, 0, false},
    {MSG_CASTLE_INFO, "MSG_CASTLE_INFO", 114, VarPart::None, 0, 0, false},
    {MSG_LUCKY_GIFT, "MSG_LUCKY_GIFT", 89, VarPart::None, 0, 0, false},
    {MSG_CHEQUE_REPLY, "MSG_CHEQUE_REPLY", 36, VarPart::None, 0, 0, false},
    {MSG_CHEQUE_NOTICE, "MSG_CHEQUE_NOTICE", 108, VarPart::None, 0, 0, false},
    {MSG_SYSTEM_NOTICE, "MSG_SYSTEM_NOTICE", 532, VarPart::None, 0, 0, false},
    {MSG_LUCKY_BROADCAST, "MSG_LUCKY_BROADCAST", 89, VarPart::None, 0, 0, false},
    {MSG_GROUP_GIFT_BROADCAST, "MSG_GROUP_GIFT_BROADCAST", 129, VarPart::None, 0, 0, false},
    {MSG_SHAKE, "MSG_SHAKE", 56, VarPart::None, 0, 0, false},
    {MSG_BALANCE, "MSG_BALANCE", 32, VarPart::None, 0, 0, false},
};

// The comparison is strict, so a doubled code fails as well as a misplaced one. FindIn could only
// ever return the first of two equal rows.
template <typename T, std::size_t N>
constexpr bool SortedUnique(const T (&table)[N]) {
  for (std::size_t i = 1; i < N; ++i)
    if (table[i - 1].code >= table[i].code) return false;
  return true;
}
// A row added or removed must be matched by the count here, otherwise the build stops.
static_assert(std::size(kSent) == 34 && SortedUnique(kSent));
static_assert(std::size(kReceived) == 59 && SortedUnique(kReceived));

// lower_bound gives the first row whose code is not below the one sought. For an absent code that
// is the next higher row or the end, so both are ruled out before a pointer is returned. The
// pointer leads into a constant table and stays valid for the whole run; null means the code is
// unknown.
template <typename T>
const T* FindIn(std::span<const T> table, std::uint32_t code) {
  auto it = std::lower_bound(table.begin(), table.end(), code,
                             [](const T& e, std::uint32_t c) { return e.code < c; });
  return (it != table.end() && it->code == code) ? &*it : nullptr;
}

}  // namespace

// A view of the table itself, without copying rows.
std::span<const SentType> SentTypes() { return kSent; }
std::span<const ReceivedType> ReceivedTypes() { return kReceived; }

const SentType* FindSentType(std::uint32_t code) { return FindIn(SentTypes(), code); }
const ReceivedType* FindReceivedType(std::uint32_t code) { return FindIn(ReceivedTypes(), code); }

// Gives no size for an unknown code or for a total that would not fit in 32 bits.
std::optional<std::uint32_t> SentMessageSize(std::uint32_t code, std::uint64_t textBytes) {
  const SentType* t = FindSentType(code);
  if (!t) return std::nullopt;
  // textBytes is ignored for a type without long text: MSG_KICK stays at 33 whatever is passed.
  if (!t->hasLongText) return t->size;
  // Compares by subtracting from the limit, because adding first could wrap in 64 bits and let a
  // huge textBytes pass. For MSG_CHAT_SEND the largest text accepted is 4294967225 bytes, which
  // with the 70 fixed ones makes exactly 0xFFFFFFFF.
  if (textBytes > 0xFFFFFFFFull - t->size) return std::nullopt;
  return static_cast<std::uint32_t>(t->size + textBytes);
}

// Says how long the message ought to be, not whether it is; the comparison is left to
// MessageLongEnough. There is no result when the governing field itself lies beyond the data or
// holds a negative count.
std::optional<std::uint64_t> RequiredLength(const ReceivedType& type, const PacketReader& msg) {
  PacketReader r = msg;
  const std::uint64_t fixed = type.fixedSize;
  switch (type.var) {
    case VarPart::None:
      return fixed;
    case VarPart::Entries: {
      if (!r.Has(type.varOffset, 4)) return std::nullopt;
      const std::int32_t count = r.I32(type.varOffset);
      // Cast to unsigned, a negative count would turn into an enormous length.
      if (count < 0) return std::nullopt;
      // Widened before multiplying, since a large count times the entry size exceeds 32 bits. A
      // MSG_USER_LIST with 3 entries needs 32 + 3 * 55 = 197 bytes.
      return fixed + static_cast<std::uint64_t>(count) * type.entrySize;
    }
    case VarPart::LongText:
      if (!r.Has(type.varOffset, 4)) return std::nullopt;
      // fixed is 64 bits wide, so even the largest length field cannot wrap the sum. A MSG_CHAT
      // with 10 bytes of text needs 98 + 10 = 108.
      return fixed + r.U32(type.varOffset);
    case VarPart::TextToEnd: {
      if (!r.Has(type.varOffset, 1)) return std::nullopt;
      // One length byte is followed by the text, and a length above kTextToEndWidth counts as that
      // width. The length byte is always included: a MSG_SYSTEM_BROADCAST with length 0 needs 28 +
      // 1 = 29 bytes, although its fixed size is 28.
      const std::uint64_t text = std::uint64_t{type.varOffset} + 1 + std::min<std::uint64_t>(r.U8(type.varOffset), kTextToEndWidth);
      return std::max(fixed, text);
    }
    case VarPart::Refusal: {
      // The short form is accepted only when the byte at varOffset is not 0 and the message really
      // holds that much. For MSG_ROOM_LOGIN_REPLY this is 28 + 1 + 100 = 129 bytes: 200 bytes with
      // a nonzero byte pass, while the same size with a 0 there is measured against the full 435.
      const std::uint64_t refusal = std::uint64_t{type.varOffset} + 1 + 100;
      if (r.Has(type.varOffset, 1) && r.U8(type.varOffset) != 0 && r.size() >= refusal) return refusal;
      return fixed;
    }
  }
  // Reached only if var holds none of the kinds handled above; such a message counts as not long
  // enough.
  return std::nullopt;
}

// Unknown codes fail. Extra bytes beyond the required length are accepted.
bool MessageLongEnough(std::uint32_t code, const PacketReader& msg) {
  const ReceivedType* t = FindReceivedType(code);
  if (!t) return false;
  const auto need = RequiredLength(*t, msg);
  return need && *need <= msg.size();
}

bool MessageLongEnough(const PacketReader& msg) {
  PacketReader r = msg;
  // The code sits at offset 4, so fewer than 8 bytes cannot even name their type.
  if (!r.Has(4, 4)) return false;
  return MessageLongEnough(r.U32(4), msg);
}

// The writer has the exact final size, so textBytes must be known before the request is started;
// the body after the header is left to the caller.
PacketWriter StartRequest(std::uint32_t code, const SessionWords& words, std::uint64_t textBytes) {
  const SentType* t = FindSentType(code);
  const auto size = SentMessageSize(code, textBytes);
  // An unknown code and an oversized text end the same way: the failure travels inside the
  // returned writer, not as a separate result.
  if (!t || !size) {
    PacketWriter empty(std::size_t{0});
    empty.U8(0, 0);  // marks it not ok
    return empty;
  }
  PacketWriter w(*size);
  // The header layout comes from the table row, so a caller names only the code and cannot pair it
  // with the wrong form.
  WriteHeader(w, t->form, code, words);
  return w;
}

}  // namespace rk
