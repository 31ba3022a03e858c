// The hall server's four messages: the version check and the hall login (built here), the version
// reply and the login reply (read here). All fields little-endian; the socket library frames each
// message. Texts are GBK bytes.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rk::hall {

inline constexpr std::uint32_t kPacketMagic = 0x2018;
inline constexpr std::uint32_t MSG_VERSION_CHECK = 0x2019;
inline constexpr std::uint32_t MSG_VERSION_REPLY = 0x201A;
inline constexpr std::uint32_t MSG_HALL_LOGIN = 0x2025;
inline constexpr std::uint32_t MSG_HALL_LOGIN_REPLY = 0x2026;

inline constexpr std::size_t kVersionCheckSize = 18;
inline constexpr std::size_t kHallLoginSize = 153;
inline constexpr std::size_t kMinMessageSize = 8;
inline constexpr std::size_t kVersionReplySize = 30;
inline constexpr std::size_t kLoginReplySize = 648;
inline constexpr std::size_t kRoomServerEntries = 20;
inline constexpr std::size_t kRoomServerEntryWidth = 20;

// Resolves a host name or dotted address to an IPv4 address as the packets carry it (first octet in
// the lowest byte); 0 when it does not resolve.
using Resolver = std::function<std::uint32_t(const std::string& host)>;

// A dotted IPv4 text of four decimal parts 0..255; false for anything else.
bool ParseDottedIpv4(std::string_view text, std::uint32_t& address);

// The account text without surrounding blanks (blanks, tabs and other control bytes).
std::string TrimAccount(std::string_view account);

// A trimmed account of ASCII digits within signed 32 bits logs in by number; anything else by name.
struct Account {
  bool byName = true;
  std::int32_t userId = 0;
  std::string name;  // the trimmed text
};
Account ParseAccount(std::string_view account);

// MSG_VERSION_CHECK (18 bytes) for the server just connected.
std::string BuildVersionCheck(std::uint32_t serverAddress, std::uint16_t port, std::string_view account);

struct LoginRequest {
  std::string account;   // as typed; trimmed here
  std::string password;  // as typed
  std::string macText;   // "" when the machine has none
  std::uint32_t tick = 0;
};
// MSG_HALL_LOGIN (153 bytes).
std::string BuildHallLogin(const LoginRequest& request);

// Type at offset 4; 0 for a message under 8 bytes.
std::uint32_t MessageType(std::string_view message);

struct VersionReply {
  std::uint32_t replyValue = 0;
  std::uint32_t requiredVersion = 0;
};
// False (and a log line) for a reply under 30 bytes.
bool ParseVersionReply(std::string_view message, VersionReply& reply);

struct LoginReply {
  std::int32_t userId = 0;
  bool refused = false;   // a non-zero length byte of the error text
  std::string error;
  std::string nick;
  std::int16_t face = 0;
  std::uint32_t points = 0;
  std::uint32_t gold = 0;
  std::uint16_t role = 0;
  std::uint16_t vipLevel = 0;
  std::uint16_t starCode = 0;
  std::uint16_t preferredPort = 0;
  std::vector<std::string> entries;  // the 20 room server texts as carried
};
// False (and a log line) for a reply under 648 bytes. Length bytes over their field are clamped.
bool ParseLoginReply(std::string_view message, LoginReply& reply);

struct RoomServer {
  std::uint32_t address = 0;  // as the packets carry it
  std::uint16_t port = 0;
};
// One entry "host,port": false for a blank entry, a port that is not a decimal 1..65535 or a host
// that does not resolve.
bool ParseRoomServerEntry(std::string_view entry, const Resolver& resolve, RoomServer& server);
// The entries in order, skipping blank and bad ones; those on the preferred port go to the front
// (so several of them end up in reverse order before the others).
std::vector<RoomServer> OrderRoomServers(const std::vector<std::string>& entries, std::uint16_t preferredPort,
                                         const Resolver& resolve);

// "a.b.c.d" of four decimal parts 0..255 as a<<24 | b<<16 | c<<8 | d. Anything else gives 0 and
// writes the text and "版本号得到错误" to the log.
std::uint32_t PackVersion(std::string_view text);

}  // namespace rk::hall
