/*
 * Answers hall messages from settings that control commands can change while connections are open.
 * OnMessage reads the type, lets VersionReply or LoginReply build the answer, and records what
 * came in; Execute changes the settings and lists the records. One mutex guards all of this state.
 * The public methods take it, while the two reply builders run with it already held and must not
 * lock it again.
 */
#include "tools/hallserver/HallLogic.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "client/HallProtocol.h"
#include "shared/APIUtils.h"
#include "shared/Md5.h"
#include "shared/PacketIO.h"

namespace rk::hallserver {

namespace {

using namespace rk::hall;

// Bounds the record list: OnMessage drops the oldest item before a message adds its own.
constexpr std::size_t kMaxArrived = 10000;

// Splits at runs of blanks and tabs, so no field is ever empty.
std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Trailing blanks end the scan with start equal to i, and nothing is added.
    if (i > start) out.emplace_back(line.substr(start, i - start));
  }
  return out;
}

// Decimal (base 10) or, with base 0, also 0x hexadecimal.
bool Number(const std::string& text, long long& value, int base = 10) {
  // strtoll would stop at the terminator of an empty text and pass the check below as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtoll(text.c_str(), &end, base);
  // Anything left after the digits, as in "12a", makes the text no number.
  return end && *end == 0;
}

std::string Bytes(const PacketWriter& w) { return std::string(reinterpret_cast<const char*>(w.data()), w.size()); }

std::string Hex32(std::uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%x", v);
  return b;
}

}  // namespace

std::vector<HallAccount> ParseAccounts(std::string_view text) {
  std::vector<HallAccount> accounts;
  // Counts comment and skipped lines too, so a default user id follows the line's place in the
  // file.
  std::size_t lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // Without a final line end the rest of the text is the last line, and removing all of it ends
    // the loop.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto f = Fields(line);
    // The size test must come first: a blank line has no f[0].
    if (f.size() < 2 || f[0][0] == '#') continue;
    HallAccount a;
    a.account = f[0];
    a.password = f[1];
    long long v = 0;
    const Account parsed = ParseAccount(a.account);
    a.userId = f.size() > 2 && Number(f[2], v) ? static_cast<std::int32_t>(v)
               : !parsed.byName                ? parsed.userId
                                               : static_cast<std::int32_t>(10000 + lineNo);
    a.nick = f.size() > 3 ? f[3] : a.account;
    // Here and below, a missing or unreadable number leaves the default of HallAccount, such as
    // 1000 gold.
    if (f.size() > 4 && Number(f[4], v)) a.face = static_cast<std::int16_t>(v);
    if (f.size() > 5 && Number(f[5], v)) a.gold = static_cast<std::uint32_t>(v);
    if (f.size() > 6 && Number(f[6], v)) a.points = static_cast<std::uint32_t>(v);
    if (f.size() > 7 && Number(f[7], v)) a.role = static_cast<std::uint16_t>(v);
    if (f.size() > 8 && Number(f[8], v)) a.vipLevel = static_cast<std::uint16_t>(v);
    accounts.push_back(std::move(a));
  }
  return accounts;
}

HallLogic::HallLogic() = default;

void HallLogic::SetAccountsFile(std::string path) {
  std::lock_guard<std::mutex> lock(mutex_);
  accountsFile_ = std::move(path);
}

void HallLogic::SetRequiredVersion(std::uint32_t version) {
  std::lock_guard<std::mutex> lock(mutex_);
  required_ = version;
}

void HallLogic::AddRoom(std::string entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Surplus entries are dropped silently here, while the ROOMS command refuses the whole list.
  if (rooms_.size() < kRoomServerEntries) rooms_.push_back(std::move(entry));
}

void HallLogic::SetPreferredPort(std::uint16_t port) {
  std::lock_guard<std::mutex> lock(mutex_);
  preferred_ = port;
}

std::string HallLogic::OnMessage(std::string_view message) {
  std::lock_guard<std::mutex> lock(mutex_);
  PacketReader r(message);
  // The type is at bytes 4 to 7, so a shorter message is given type 0 instead of being read past
  // its end.
  const std::uint32_t type = message.size() >= 8 ? r.U32(4) : 0;
  std::string reply;
  if (arrived_.size() >= kMaxArrived) arrived_.erase(arrived_.begin());
  if (type == MSG_VERSION_CHECK && message.size() >= kVersionCheckSize) {
    reply = VersionReply(message);
  } else if (type == MSG_HALL_LOGIN && message.size() >= kHallLoginSize) {
    reply = LoginReply(message);
  } else {
    // A version check or login that is too short also lands here and gets no reply.
    arrived_.push_back("other type=" + Hex32(type) + " size=" + std::to_string(message.size()));
  }
  // Silence is applied last, so LIST still shows messages that were never answered.
  return silent_ ? std::string() : reply;
}

std::string HallLogic::VersionReply(std::string_view m) {
  PacketReader r(m);
  arrived_.push_back("version user=" + std::to_string(r.I32(14)) + " address=" + IpToStr(r.Ipv4(8)) +
                     " port=" + std::to_string(r.Port(12)));
  PacketWriter w(kVersionReplySize);
  w.U32(0, kPacketMagic);
  w.U32(4, MSG_VERSION_REPLY);
  w.U32(18, 1);
  w.U32(26, required_);
  return Bytes(w);
}

std::string HallLogic::LoginReply(std::string_view m) {
  PacketReader r(m);
  const bool byName = r.U16(24) != 0;
  const std::int32_t id = r.I32(26);
  const std::string name = r.FixedText(30, 31);
  const std::string md5 = r.FixedText(66, 33);
  const std::string password = r.FixedText(100, 33);
  arrived_.push_back("login byname=" + std::to_string(byName ? 1 : 0) + " user=" + std::to_string(id) +
                     " name=" + name + " md5=" + md5 + " password=" + password + " mac=" + r.FixedText(134, 18));

  // A text set by REFUSE decides the login before the accounts file is even opened.
  std::string error = refusal_;
  const HallAccount* found = nullptr;
  // Declared outside the block because found points into it and is used for the reply below.
  std::vector<HallAccount> accounts;
  if (error.empty()) {
    std::ifstream in(accountsFile_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    accounts = ParseAccounts(text.str());
    for (const auto& a : accounts) {
      // A numeric login matches either the user id or the account text: account "1001" with user
      // id 5 can log in as 5 or as 1001.
      const bool same = byName ? a.account == name : (a.userId == id || a.account == std::to_string(id));
      // Only the MD5 text decides; the password field of the message is just recorded. A wrong
      // password does not end the search, so a later line with the same account can still match.
      if (same && Md5::HexOf(a.password) == md5) {
        found = &a;
        break;
      }
    }
    // An unknown account, a wrong password and an unreadable accounts file all give this same
    // text.
    if (!found) error = kBadLogin;
  }

  PacketWriter w(kLoginReplySize);
  w.U32(0, kPacketMagic);
  w.U32(4, MSG_HALL_LOGIN_REPLY);
  if (!found) {
    w.FixedText(24, 151, error);
    return Bytes(w);
  }
  w.I32(20, found->userId);
  w.FixedTextGbk(176, 31, found->nick);
  w.I16(208, found->face);
  w.U32(212, found->points);
  w.U32(216, found->gold);
  w.U16(220, found->role);
  w.U16(222, found->vipLevel);
  w.U16(226, preferred_);
  // Each entry has a slot of 21 bytes from offset 228, so the twentieth starts at 627. AddRoom and
  // ROOMS keep the count within the limit.
  for (std::size_t i = 0; i < rooms_.size(); ++i) w.FixedText(228 + i * 21, 20, rooms_[i]);
  return Bytes(w);
}

// Asked after OnMessage, so the message that triggers the hang-up is already in the list.
bool HallLogic::HangingUp() {
  std::lock_guard<std::mutex> lock(mutex_);
  return hangup_;
}

std::string HallLogic::Execute(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Only the first blank separates the command, so a REFUSE text keeps its own blanks.
  const std::size_t space = line.find(' ');
  const std::string command(line.substr(0, space));
  const std::string rest(space == std::string_view::npos ? std::string_view() : line.substr(space + 1));
  std::lock_guard<std::mutex> lock(mutex_);
  long long v = 0;
  if (command == "VERSION") {
    // The range is checked before the cast, which would otherwise turn 0x100000001 into 1.
    if (!Number(rest, v, 0) || v < 0 || v > 0xFFFFFFFFll) return "ERR bad version";
    required_ = static_cast<std::uint32_t>(v);
  } else if (command == "REFUSE") {
    refusal_ = rest;
  } else if (command == "ROOMS") {
    auto entries = Fields(rest);
    // Checked before the move, so a refused command leaves the old rooms in place.
    if (entries.size() > kRoomServerEntries) return "ERR at most 20 rooms";
    rooms_ = std::move(entries);
  } else if (command == "PREFERRED") {
    if (!Number(rest, v) || v < 0 || v > 65535) return "ERR bad port";
    preferred_ = static_cast<std::uint16_t>(v);
  } else if (command == "ACCOUNTS") {
    if (rest.empty()) return "ERR no path";
    accountsFile_ = rest;
  } else if (command == "SILENT") {
    if (rest != "0" && rest != "1") return "ERR 0 or 1";
    silent_ = rest == "1";
  } else if (command == "HANGUP") {
    if (rest != "0" && rest != "1") return "ERR 0 or 1";
    hangup_ = rest == "1";
  } else if (command == "LIST") {
    std::string out = "OK";
    for (std::size_t i = 0; i < arrived_.size(); ++i) out += (i ? ";" : " ") + arrived_[i];
    // Recorded names and passwords come from the message and may hold line ends, which would break
    // the one-line reply.
    for (char& c : out)
      if (c == '\r' || c == '\n') c = '?';
    return out;
  } else if (command == "CLEAR") {
    arrived_.clear();
  } else if (command == "QUIT") {
  } else {
    return "ERR unknown command";
  }
  return "OK";
}

}  // namespace rk::hallserver
