// Message type codes of the room protocol and the catalogue of their sizes.
// Five codes travel both ways with different layouts (MSG_VIDEO_REQUEST, MSG_VIDEO_ANSWER,
// MSG_STOP_VIDEO, MSG_DROP_VIEWER, MSG_SHAKE), so sent and received types have separate tables.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "shared/PacketHeader.h"
#include "shared/PacketIO.h"

namespace rk {

inline constexpr std::uint32_t MSG_KEEPALIVE = 0x201D;
inline constexpr std::uint32_t MSG_KEEPALIVE_REPLY = 0x201E;
inline constexpr std::uint32_t MSG_PROFILE_CHANGE = 0x201F;
inline constexpr std::uint32_t MSG_PROFILE_REPLY = 0x2020;
inline constexpr std::uint32_t MSG_ROOM_STATE = 0x202E;
inline constexpr std::uint32_t MSG_USER_TIP = 0x202F;
inline constexpr std::uint32_t MSG_KICK = 0x2032;
inline constexpr std::uint32_t MSG_ROOM_ERROR = 0x2033;
inline constexpr std::uint32_t MSG_KICKED = 0x2034;
inline constexpr std::uint32_t MSG_CHAT_SEND = 0x2038;
inline constexpr std::uint32_t MSG_CHAT = 0x2039;
inline constexpr std::uint32_t MSG_ADD_TEMP_ADMIN = 0x203D;
inline constexpr std::uint32_t MSG_TEMP_ADMIN_ADDED = 0x203E;
inline constexpr std::uint32_t MSG_ROOM_LOGIN = 0x2045;
inline constexpr std::uint32_t MSG_ROOM_LOGIN_REPLY = 0x2046;
inline constexpr std::uint32_t MSG_USER_ENTERED = 0x2047;
inline constexpr std::uint32_t MSG_LOGIN_CONFIRM = 0x2048;
inline constexpr std::uint32_t MSG_USER_LIST = 0x2049;
inline constexpr std::uint32_t MSG_MIC_LIST = 0x204B;
inline constexpr std::uint32_t MSG_LEAVE_ROOM = 0x204C;
inline constexpr std::uint32_t MSG_USER_LEFT = 0x204D;
inline constexpr std::uint32_t MSG_SEND_GIFT = 0x204E;
inline constexpr std::uint32_t MSG_GIFT_RESULT = 0x204F;
inline constexpr std::uint32_t MSG_EXCHANGE_POINTS = 0x2051;
inline constexpr std::uint32_t MSG_EXCHANGE_REPLY = 0x2052;
inline constexpr std::uint32_t MSG_VIDEO_REQUEST = 0x2056;
inline constexpr std::uint32_t MSG_VIDEO_ANSWER = 0x2057;
inline constexpr std::uint32_t MSG_ROOM_SETTINGS = 0x2064;
inline constexpr std::uint32_t MSG_ROOM_INFO_CHANGED = 0x2065;
inline constexpr std::uint32_t MSG_ADD_ROOM_ADMIN = 0x2066;
inline constexpr std::uint32_t MSG_ROOM_ADMIN_ADDED = 0x2067;
inline constexpr std::uint32_t MSG_CANCEL_TEMP_ADMIN = 0x2068;
inline constexpr std::uint32_t MSG_TEMP_ADMIN_CANCELLED = 0x2069;
inline constexpr std::uint32_t MSG_BIG_GIFT = 0x206B;
inline constexpr std::uint32_t MSG_HORN = 0x206C;
inline constexpr std::uint32_t MSG_HORN_REPLY = 0x206D;
inline constexpr std::uint32_t MSG_WORLD_HORN = 0x206F;
inline constexpr std::uint32_t MSG_SEND_SYSTEM_NOTICE = 0x2070;
inline constexpr std::uint32_t MSG_SYSTEM_BROADCAST = 0x2071;
inline constexpr std::uint32_t MSG_GIFT_DELIVERED = 0x2074;
inline constexpr std::uint32_t MSG_IGNORED_2075 = 0x2075;
inline constexpr std::uint32_t MSG_MIC_REQUEST = 0x2076;
inline constexpr std::uint32_t MSG_MIC_REPLY = 0x2077;
inline constexpr std::uint32_t MSG_DROP_FROM_MIC = 0x2079;
inline constexpr std::uint32_t MSG_MIC_DOWN = 0x207B;
inline constexpr std::uint32_t MSG_RELEASE_MIC = 0x207C;
inline constexpr std::uint32_t MSG_RELEASE_MIC_REPLY = 0x207D;
inline constexpr std::uint32_t MSG_INVITE_TO_MIC = 0x207F;
inline constexpr std::uint32_t MSG_INVITE_MIC_REPLY = 0x2080;
inline constexpr std::uint32_t MSG_MIC_STATUS = 0x2081;
inline constexpr std::uint32_t MSG_SEND_TEMP_NOTICE = 0x2082;
inline constexpr std::uint32_t MSG_TEMP_NOTICE = 0x2083;
inline constexpr std::uint32_t MSG_BAN_CHAT = 0x2088;
inline constexpr std::uint32_t MSG_NO_PERMISSION = 0x2089;
inline constexpr std::uint32_t MSG_CHAT_BAN = 0x208A;
inline constexpr std::uint32_t MSG_DICE = 0x208B;
inline constexpr std::uint32_t MSG_DICE_REPLY = 0x208C;
inline constexpr std::uint32_t MSG_DICE_RESULT = 0x208D;
inline constexpr std::uint32_t MSG_FAVORITE_ROOM = 0x208E;
inline constexpr std::uint32_t MSG_FAVORITE_REPLY = 0x208F;
inline constexpr std::uint32_t MSG_GIFT_LINE = 0x2093;
inline constexpr std::uint32_t MSG_QUERY_USER_INFO = 0x2094;
inline constexpr std::uint32_t MSG_USER_INFO = 0x2095;
inline constexpr std::uint32_t MSG_STOP_VIDEO = 0x2096;
inline constexpr std::uint32_t MSG_DROP_VIEWER = 0x2097;
inline constexpr std::uint32_t MSG_MIC_LIST_2 = 0x2098;
inline constexpr std::uint32_t MSG_VIDEO_LIST = 0x2099;
inline constexpr std::uint32_t MSG_NOTICE_CHANGED = 0x209A;
inline constexpr std::uint32_t MSG_SET_NOTICE = 0x209B;
inline constexpr std::uint32_t MSG_APPLY_SEAL = 0x209C;
inline constexpr std::uint32_t MSG_SEAL_REPLY = 0x209D;
inline constexpr std::uint32_t MSG_SEAL_APPLIED = 0x209E;
inline constexpr std::uint32_t MSG_CLEAR_SEAL = 0x209F;
inline constexpr std::uint32_t MSG_CLEAR_SEAL_REPLY = 0x20A0;
inline constexpr std::uint32_t MSG_SEAL_CLEARED = 0x20A1;
inline constexpr std::uint32_t MSG_QUERY_USER_IP = 0x20A4;
inline constexpr std::uint32_t MSG_USER_IP = 0x20A5;
inline constexpr std::uint32_t MSG_USER_RENAMED = 0x20A6;
inline constexpr std::uint32_t MSG_CASTLE_INFO = 0x20A8;
inline constexpr std::uint32_t MSG_LUCKY_GIFT = 0x20A9;
inline constexpr std::uint32_t MSG_SEND_CHEQUE = 0x20AA;
inline constexpr std::uint32_t MSG_CHEQUE_REPLY = 0x20AB;
inline constexpr std::uint32_t MSG_CHEQUE_NOTICE = 0x20AC;
inline constexpr std::uint32_t MSG_SYSTEM_NOTICE = 0x20B0;
inline constexpr std::uint32_t MSG_LUCKY_BROADCAST = 0x20B1;
inline constexpr std::uint32_t MSG_GROUP_GIFT_BROADCAST = 0x20B2;
inline constexpr std::uint32_t MSG_SHAKE = 0x20B3;
inline constexpr std::uint32_t MSG_BALANCE = 0x20B6;

// A request the engine sends: its exact size (plus the text's byte count when it ends in a long
// text) and the form of its header.
struct SentType {
  std::uint32_t code;
  const char* name;
  std::uint32_t size;      // fixed part; the whole size when hasLongText is false
  bool hasLongText;        // size is fixed part + n (MSG_SEND_GIFT's 23 trailing zeros are in the fixed part)
  HeaderForm form;
};

// How the variable part of a received message is sized.
enum class VarPart : std::uint8_t {
  None,       // fixedSize bytes
  Entries,    // i32 count at varOffset, then count x entrySize bytes after the fixed part
  LongText,   // u32 n at varOffset, then n bytes after the fixed part
  TextToEnd,  // length byte at varOffset, then min(length, 255) bytes
  Refusal,    // a non-empty SS[100] error text at varOffset ends the message after it; else fixedSize
};

// A message the engine handles: the bytes its handler reads.
struct ReceivedType {
  std::uint32_t code;
  const char* name;
  std::uint32_t fixedSize;
  VarPart var;
  std::uint32_t varOffset;
  std::uint32_t entrySize;
  bool noEffect;           // handled by doing nothing (0x2075, 0x207D)
};

std::span<const SentType> SentTypes();          // the 34 requests, by code
std::span<const ReceivedType> ReceivedTypes();  // the 59 handled messages, by code

const SentType* FindSentType(std::uint32_t code);          // nullptr when not a request
const ReceivedType* FindReceivedType(std::uint32_t code);  // nullptr when not handled

// Exact size of a request whose long text (if any) has textBytes bytes; nothing for an unknown
// code or a size past 32 bits.
std::optional<std::uint32_t> SentMessageSize(std::uint32_t code, std::uint64_t textBytes = 0);

// Bytes the handler of msg's type reads, as announced by the message itself (64-bit); nothing when
// the type is not handled or the counts cannot be read.
std::optional<std::uint64_t> RequiredLength(const ReceivedType& type, const PacketReader& msg);

// True when msg is long enough for its handler (type taken from +4). A login reply is complete at
// 129 bytes when it carries an error text (a refusal), else at 435.
bool MessageLongEnough(const PacketReader& msg);
bool MessageLongEnough(std::uint32_t code, const PacketReader& msg);

// Starts a request: a zero-filled writer of the request's exact size with its header written.
// The writer is empty (size 0, not ok) for an unknown code.
PacketWriter StartRequest(std::uint32_t code, const SessionWords& words, std::uint64_t textBytes = 0);

}  // namespace rk
