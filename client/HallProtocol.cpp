/*
 * Converts between the hall's fixed-layout messages and plain structs, and parses the small texts
 * they depend on: accounts, dotted addresses, room server entries and versions. The builders write
 * each field at a fixed offset and return the bytes as a string; the parsers check the size before
 * reading any field. ParseAccount decides for both builders whether a user number is sent. Room
 * server texts from ParseLoginReply go on to OrderRoomServers, which turns them into addresses
 * through the caller's resolver.
 */
#include "client/HallProtocol.h"

#include "shared/Debug.h"
#include "shared/DelphiFormat.h"
#include "shared/Md5.h"
#include "shared/PacketIO.h"

namespace rk::hall {

namespace {

// The cast matters: GBK bytes from 0x80 up would be negative in a signed char and be trimmed as
// blanks.
bool IsSpace(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view TrimView(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Decimal digits only, value at most max.
bool ParseDecimal(std::string_view s, std::uint32_t max, std::uint32_t& value) {
  if (s.empty()) return false;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
    // Checking after each digit keeps v small enough that a text of any length cannot overflow 64
    // bits. value stays untouched on failure.
    if (v > max) return false;
  }
  value = static_cast<std::uint32_t>(v);
  return true;
}

void Short(const char* what, std::size_t size) {
  WriteLog(Format("%s ignored: %d bytes", {what, static_cast<long long>(size)}));
}

}  // namespace

// a.b.c.d becomes a | b<<8 | c<<16 | d<<24, the reverse of PackVersion's order. The last part
// takes all remaining text, so a fifth part fails on its dot. address is written only on success.
bool ParseDottedIpv4(std::string_view text, std::uint32_t& address) {
  std::uint32_t out = 0;
  for (int part = 0; part < 4; ++part) {
    std::size_t dot = part < 3 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) return false;
    std::uint32_t v = 0;
    if (dot > 3 || !ParseDecimal(text.substr(0, dot), 255, v)) return false;
    out |= v << (8 * part);
    text.remove_prefix(part < 3 ? dot + 1 : dot);
  }
  address = out;
  return true;
}

std::string TrimAccount(std::string_view account) { return std::string(TrimView(account)); }

Account ParseAccount(std::string_view account) {
  Account a;
  a.name = TrimAccount(account);
  std::uint32_t v = 0;
  // "0123" logs in as number 123, while 2147483648 is over the limit and stays a name with userId
  // 0, as does an empty text.
  if (ParseDecimal(a.name, 0x7FFFFFFF, v)) {
    a.byName = false;
    a.userId = static_cast<std::int32_t>(v);
  }
  return a;
}

std::string BuildVersionCheck(std::uint32_t serverAddress, std::uint16_t port, std::string_view account) {
  PacketWriter w(kVersionCheckSize);
  w.U32(0, kPacketMagic);
  w.U32(4, MSG_VERSION_CHECK);
  w.Ipv4(8, serverAddress);
  w.Port(12, port);
  w.I32(14, ParseAccount(account).userId);
  return std::string(reinterpret_cast<const char*>(w.data()), w.size());
}

// A text field takes one length byte plus its width: the name at 30 with width 31 ends where the
// tick starts at 62, and the last field, 134 + 1 + 18, gives the 153 bytes. Changing a width moves
// every later offset.
std::string BuildHallLogin(const LoginRequest& request) {
  const Account account = ParseAccount(request.account);
  PacketWriter w(kHallLoginSize);
  w.U32(0, kPacketMagic);
  w.U32(4, MSG_HALL_LOGIN);
  w.U16(24, account.byName ? 1 : 0);
  w.I32(26, account.userId);
  if (account.byName) w.FixedTextGbk(30, 31, account.name);
  w.U32(62, request.tick);
  w.FixedText(66, 33, Md5::HexOf(request.password));
  w.FixedTextGbk(100, 33, request.password);
  w.FixedTextGbk(134, 18, request.macText);
  return std::string(reinterpret_cast<const char*>(w.data()), w.size());
}

std::uint32_t MessageType(std::string_view message) {
  if (message.size() < kMinMessageSize) {
    Short("hall message", message.size());
    // 0 matches none of the message constants, so a dispatcher drops the short message.
    return 0;
  }
  return PacketReader(message).U32(4);
}

bool ParseVersionReply(std::string_view message, VersionReply& reply) {
  if (message.size() < kVersionReplySize) {
    Short("version reply", message.size());
    return false;
  }
  PacketReader r(message);
  reply.replyValue = r.U32(18);
  reply.requiredVersion = r.U32(26);
  return true;
}

bool ParseLoginReply(std::string_view message, LoginReply& reply) {
  if (message.size() < kLoginReplySize) {
    Short("login reply", message.size());
    return false;
  }
  PacketReader r(message);
  reply = LoginReply{};
  reply.userId = r.I32(20);
  // The error text's own length byte serves as the refusal flag, so offset 24 is read twice.
  reply.refused = r.U8(24) != 0;
  reply.error = r.FixedText(24, 175 - 24);
  reply.nick = r.FixedText(176, 31);
  reply.face = r.I16(208);
  reply.points = r.U32(212);
  reply.gold = r.U32(216);
  reply.role = r.U16(220);
  reply.vipLevel = r.U16(222);
  reply.starCode = r.U16(224);
  reply.preferredPort = r.U16(226);
  // Entry i starts at 228 + 21 * i; the twentieth ends at 648, the minimum size checked above.
  // Blank entries are kept here.
  for (std::size_t i = 0; i < kRoomServerEntries; ++i)
    reply.entries.push_back(r.FixedText(228 + i * (kRoomServerEntryWidth + 1), kRoomServerEntryWidth));
  return r.ok();
}

bool ParseRoomServerEntry(std::string_view entry, const Resolver& resolve, RoomServer& server) {
  entry = TrimView(entry);
  if (entry.empty()) return false;
  const std::size_t comma = entry.find(',');
  if (comma == std::string_view::npos) return false;
  const std::string host(TrimView(entry.substr(0, comma)));
  std::uint32_t port = 0;
  if (host.empty() || !ParseDecimal(TrimView(entry.substr(comma + 1)), 65535, port) || port == 0) return false;
  std::uint32_t address = 0;
  // The resolver is asked only when the host is not a dotted address. Without a resolver a name
  // gives 0 and the entry is refused, leaving server unchanged.
  if (!ParseDottedIpv4(host, address)) address = resolve ? resolve(host) : 0;
  if (address == 0) return false;
  server.address = address;
  server.port = static_cast<std::uint16_t>(port);
  return true;
}

std::vector<RoomServer> OrderRoomServers(const std::vector<std::string>& entries, std::uint16_t preferredPort,
                                         const Resolver& resolve) {
  std::vector<RoomServer> list;
  for (const auto& entry : entries) {
    RoomServer s;
    // Unused slots of the reply are blank, so they are passed over without a log line.
    if (TrimView(entry).empty()) continue;
    if (!ParseRoomServerEntry(entry, resolve, s)) {
      WriteLog("room server entry skipped: " + entry);
      continue;
    }
    // With 90 preferred, X on 80, Y on 90 and Z on 90 come out as Z, Y, X.
    if (s.port == preferredPort) list.insert(list.begin(), s);
    else list.push_back(s);
  }
  return list;
}

std::uint32_t PackVersion(std::string_view text) {
  std::uint32_t packed = 0;
  std::string_view rest = text;
  bool ok = true;
  for (int part = 0; part < 4 && ok; ++part) {
    std::size_t dot = part < 3 ? rest.find('.') : rest.size();
    std::uint32_t v = 0;
    ok = dot != std::string_view::npos && ParseDecimal(rest.substr(0, dot), 255, v);
    if (!ok) break;
    packed |= v << (8 * (3 - part));
    rest.remove_prefix(part < 3 ? dot + 1 : dot);
  }
  if (ok) return packed;
  WriteLog(text);
  WriteLog("版本号得到错误");
  return 0;
}

}  // namespace rk::hall
