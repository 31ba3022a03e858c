// The engine's records, byte for byte as they travel inside room messages and across the library
// boundary (the room window reads them through pointers). Every field has alignment 1 (numbers
// are little-endian byte arrays, Le<T>), so the layout is the same in both builds and no access is
// ever misaligned. Received bytes are copied in through ReadRecord, never cast.
#pragma once
#include <cstddef>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "shared/GbkText.h"
#include "shared/PacketIO.h"

namespace rk {

#pragma pack(push, 1)

// A little-endian number stored as bytes: reads and assigns like T, has alignment 1.
template <typename T>
struct Le {
  static_assert(sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
  using U = std::conditional_t<sizeof(T) == 8, std::uint64_t,
                               std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint16_t>>;
  std::uint8_t b[sizeof(T)];

  constexpr T get() const {
    U v = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) v = static_cast<U>((v << 8) | b[i]);
    return std::bit_cast<T>(v);
  }
  constexpr void set(T value) {
    U v = std::bit_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  constexpr operator T() const { return get(); }
  constexpr Le& operator=(T value) {
    set(value);
    return *this;
  }
};
using LeU16 = Le<std::uint16_t>;
using LeI16 = Le<std::int16_t>;
using LeU32 = Le<std::uint32_t>;
using LeI32 = Le<std::int32_t>;
using LeF64 = Le<double>;

// SS[N]: a length byte, then up to N characters, then zero bytes up to N.
template <std::size_t N>
struct FixedText {
  static_assert(N >= 1 && N <= 255, "the length byte holds at most 255");
  std::uint8_t length;
  char text[N];

  // The text: min(length, N) bytes (a length byte above N reads the whole field).
  std::string Get() const { return std::string(text, length < N ? length : N); }
  // Stores s cut to N bytes without splitting a double-byte character; zeroes the rest of the field.
  void Set(std::string_view s) {
    s = GbkCut(s, N);
    std::size_t n = s.size();
    std::memset(text, 0, N);
    if (n) std::memcpy(text, s.data(), n);
    length = static_cast<std::uint8_t>(n);
  }
};

// The own user and the session (168 bytes).
struct SessionRecord {
  LeI32 ownId;                     // +0: 0 before entering, -1 while entering
  FixedText<31> ownNick;           // +4
  FixedText<33> sessionToken;      // +36
  std::uint8_t unused70[34];       // +70
  LeU16 ownFace;                   // +104
  LeI32 points;                    // +106 points balance
  LeI32 gold;                      // +110 gold balance
  LeU16 ownRole;                   // +114 UserRole
  LeU16 ownVip;                    // +116 VipLevel
  LeU16 unused118;                 // +118
  LeU32 word1;                     // +120 session word 1
  LeU16 word2;                     // +124 session word 2
  std::uint8_t unused126[6];       // +126
  LeU32 streamAddress;             // +132 IPv4 as stored
  LeU32 altStreamAddress;          // +136 IPv4 as stored
  LeU16 streamPort;                // +140
  LeI16 ownMicType;                // +142 MicType, -1 not on a mic
  LeI16 ownPublicMicIndex;         // +144 -1 not on the public mic
  std::uint8_t unused146;          // +146
  std::uint8_t ownChatBanned;      // +147
  LeU32 word3;                     // +148 session word 3 (from the login reply's header)
  LeU32 lastKeepaliveSentTick;     // +152
  LeU32 lastKeepaliveReplyTick;    // +156
  LeU32 loginTick;                 // +160
  LeU32 giftGuardTick;             // +164
};

// The room and its switches (136 bytes).
struct RoomRecord {
  LeI32 roomId;                    // +0
  FixedText<50> roomName;          // +4
  LeI32 ownerId;                   // +55
  LeI32 deputyIds[4];              // +59
  std::uint8_t hasPassword;        // +75
  FixedText<33> password;          // +76
  std::uint8_t unused110[6];       // +110
  LeU32 giftLinePaceMs;            // +116: 200, 100, 66, 40, 20 or 0
  std::uint8_t unused120;          // +120
  std::uint8_t diceAllowed;        // +121
  std::uint8_t freePublicMic;      // +122
  std::uint8_t freePrivateMic;     // +123
  std::uint8_t chatClosed;         // +124
  std::uint8_t colourWordsAllowed; // +125
  std::uint8_t publicChatAllowed;  // +126
  std::uint8_t privateChatAllowed; // +127
  std::uint8_t tempNoticesAllowed; // +128
  std::uint8_t entryLinesShown;    // +129
  std::uint8_t unused130[6];       // +130
};

inline constexpr std::size_t kNoticeCount = 4;
inline constexpr std::size_t kNoticeBytes = 501;

// Four zero-terminated notices of 501 bytes (2004 bytes): welcome, room notice, two more.
struct RoomNotices {
  char text[kNoticeCount][kNoticeBytes];

  // Notice i up to its first zero byte ("" for an index out of range).
  std::string Get(std::size_t i) const;
  // Stores s cut to 500 bytes on a character boundary, zero-filling the rest; ignored for an index
  // out of range.
  void Set(std::size_t i, std::string_view s);
};

// One room user (55 bytes).
struct UserRecord {
  LeI32 userId;                    // +0
  FixedText<31> nick;              // +4
  LeU16 face;                      // +36
  LeU16 unused38;                  // +38
  LeI16 micType;                   // +40 MicType, -1 not on a mic
  LeU16 role;                      // +42 UserRole
  LeU16 vip;                       // +44 VipLevel
  LeU16 star;                      // +46 StarCode, 0 none
  std::uint8_t hasCamera;          // +48
  std::uint8_t hidden;             // +49 no entry or leave line
  std::uint8_t chatBanned;         // +50
  LeI32 sealId;                    // +51 -1 no seal
};

// The last big gift (157 bytes).
struct GiftBroadcastRecord {
  LeI32 roomId;                    // +0
  LeI32 senderId;                  // +4
  FixedText<31> senderNick;        // +8
  LeI32 receiverId;                // +40 user id or a group code
  FixedText<31> receiverNick;      // +44
  LeI32 giftId;                    // +76
  LeI32 count;                     // +80
  FixedText<20> giftName;          // +84
  LeF64 date;                      // +105 OLE date
  FixedText<40> extraText;         // +113
  LeU16 platformType;              // +154
  std::uint8_t otherPlatform;      // +156
};

// The castle's lord and queen (84 bytes).
struct CastleRecord {
  LeI32 lordId;                    // +0 <= 0: no lord
  FixedText<31> lordNick;          // +4
  LeI32 queenId;                   // +36
  FixedText<31> queenNick;         // +40
  LeF64 date;                      // +72 OLE date of the capture
  LeI32 cavalry;                   // +80
};

// The last cheque (88 bytes).
struct ChequeRecord {
  LeU32 unused0;                   // +0
  LeI16 pictureId;                 // +4
  LeI16 amount;                    // +6 in units of ten thousand
  LeI32 senderId;                  // +8
  FixedText<31> senderNick;        // +12
  LeI32 receiverId;                // +44
  FixedText<31> receiverNick;      // +48
  LeF64 date;                      // +80 OLE date
};

#pragma pack(pop)

static_assert(alignof(SessionRecord) == 1 && alignof(UserRecord) == 1 && alignof(LeF64) == 1);
// Sizes are the wire format (every offset is checked in Records.cpp).
static_assert(sizeof(SessionRecord) == 168 && sizeof(RoomRecord) == 136 && sizeof(RoomNotices) == 2004);
static_assert(sizeof(UserRecord) == 55 && sizeof(GiftBroadcastRecord) == 157);
static_assert(sizeof(CastleRecord) == 84 && sizeof(ChequeRecord) == 88);

template <typename T>
inline constexpr bool kIsWireRecord =
    std::is_same_v<T, SessionRecord> || std::is_same_v<T, RoomRecord> || std::is_same_v<T, RoomNotices> ||
    std::is_same_v<T, UserRecord> || std::is_same_v<T, GiftBroadcastRecord> || std::is_same_v<T, CastleRecord> ||
    std::is_same_v<T, ChequeRecord>;

// Copies the record's bytes from msg at offset; false (out left as it was) when the message is too short.
template <typename T>
  requires kIsWireRecord<T>
bool ReadRecord(PacketReader& msg, std::size_t offset, T& out) {
  return msg.Bytes(offset, &out, sizeof(T));
}

// Writes the record's bytes into w at offset (the writer fails when it does not fit).
template <typename T>
  requires kIsWireRecord<T>
void WriteRecord(PacketWriter& w, std::size_t offset, const T& record) {
  w.Bytes(offset, &record, sizeof(T));
}

// A record with every byte zero.
template <typename T>
  requires kIsWireRecord<T>
T ZeroRecord() {
  T r;
  std::memset(&r, 0, sizeof r);
  return r;
}

}  // namespace rk
