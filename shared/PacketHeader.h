// The 28-byte header that opens every room message, its request forms, and header parsing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "shared/PacketIO.h"

namespace rk {

inline constexpr std::uint32_t PACKET_MAGIC = 0x2018;
inline constexpr std::size_t kPacketHeaderSize = 28;

// The header as laid out in the standard form (fields named by their standard use).
struct PacketHeader {
  std::uint32_t magic = 0;   // +0
  std::uint32_t type = 0;    // +4
  std::uint32_t word1 = 0;   // +8
  std::uint16_t word2 = 0;   // +12
  std::uint32_t word3 = 0;   // +20
  std::uint32_t ownId = 0;   // +24
  std::size_t present = 0;   // bytes of the header that the message holds (8..28)
};

// What a request header is made of: the session words, the own user id and the room id.
struct SessionWords {
  std::uint32_t word1 = 0;   // SessionRecord +120
  std::uint16_t word2 = 0;   // SessionRecord +124
  std::uint32_t word3 = 0;   // SessionRecord +148
  std::int32_t ownId = 0;    // SessionRecord +0 (for the login form: the user id logging in)
  std::int32_t roomId = 0;   // RoomRecord +0
};

// The seven layouts of +8..+31 in requests. Every form writes magic at +0 and the type at +4;
// the bytes it does not name stay zero.
enum class HeaderForm : std::uint8_t {
  Standard,      // +8 word 1, +12 word 2, +20 word 3, +24 own id
  Login,         // +24 user id
  OwnIdFirst,    // +20 own id; payload from +24
  OwnIdWord3,    // +20 own id, +24 word 3
  RoomInHeader,  // +8 word 1, +12 word 2, +20 own id, +24 room id, +28 word 3
  RoomFirst,     // +20 room id, +24 own id, +28 word 3
  Word3First,    // +20 word 3, +24 own id
};

// Writes the header of a request of the given form at the start of w (w must be zero-filled there).
void WriteHeader(PacketWriter& w, HeaderForm form, std::uint32_t type, const SessionWords& s);
inline void WriteStandardHeader(PacketWriter& w, std::uint32_t type, const SessionWords& s) { WriteHeader(w, HeaderForm::Standard, type, s); }
inline void WriteLoginHeader(PacketWriter& w, std::uint32_t type, const SessionWords& s) { WriteHeader(w, HeaderForm::Login, type, s); }
inline void WriteOwnIdFirstHeader(PacketWriter& w, std::uint32_t type, const SessionWords& s) { WriteHeader(w, HeaderForm::OwnIdFirst, type, s); }
inline void WriteOwnIdWord3Header(PacketWriter& w, std::uint32_t type, const SessionWords& s) { WriteHeader(w, HeaderForm::OwnIdWord3, type, s); }
inline void WriteRoomInHeader(PacketWriter& w, std::uint32_t type, const SessionWords& s) { WriteHeader(w, HeaderForm::RoomInHeader, type, s); }
inline void WriteRoomFirstHeader(PacketWriter& w, std::uint32_t type, const SessionWords& s) { WriteHeader(w, HeaderForm::RoomFirst, type, s); }
inline void WriteWord3FirstHeader(PacketWriter& w, std::uint32_t type, const SessionWords& s) { WriteHeader(w, HeaderForm::Word3First, type, s); }

// Offset of the first payload byte after the header of the given form.
std::size_t PayloadOffset(HeaderForm form);

// Reads magic and type (needs 8 bytes) and whatever else of the standard header is present;
// nothing when the message is shorter than 8 bytes. The magic is reported, not checked.
std::optional<PacketHeader> ParseHeader(const PacketReader& msg);

}  // namespace rk
