/*
 * Turns the text of the rooms and accounts files into maps keyed by ID, and converts a room's
 * settings to and from the record sent over the wire. ForEachLine splits the text into lines and
 * fields, the two parsers take the ID and name from the first two fields, and KeyValues passes the
 * rest to the field setters. Those setters also serve the control commands, so a new key added
 * there works in both places.
 */
#include "tools/roomserver/RoomConfig.h"

#include <vector>

#include "shared/TextNumber.h"

namespace rk::roomserver {

namespace {

// The pieces are views into the caller's text and live no longer than it does. A carriage return
// counts as a separator, so files with CR LF line ends leave none on the last field.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    // Trailing blanks bring the loop here with i equal to start, and no empty field is stored;
    // ForEachLine relies on that when it reads f[0][0].
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

template <typename Fn>
void ForEachLine(std::string_view text, Fn fn) {
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    const std::string_view line = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    const auto f = Fields(line);
    if (!f.empty() && f[0][0] != '#') fn(f);
  }
}

// The range is checked on the parsed value before the cast narrows it, and out is written only on
// success. So vip=70000 fails against 65535 and leaves the vip at its default of 1010.
template <typename T>
bool Number(std::string_view v, T& out, std::int64_t lo, std::int64_t hi) {
  const TextNumber n = ParseTextNumber(v);
  if (!n || n.value < lo || n.value > hi) return false;
  out = static_cast<T>(n.value);
  return true;
}

bool Switch(std::string_view v, bool& out) {
  if (v != "0" && v != "1") return false;
  out = v == "1";
  return true;
}

}  // namespace

RoomRecord RoomConfig::Record() const {
  auto r = ZeroRecord<RoomRecord>();
  r.roomId = roomId;
  r.roomName.Set(name);
  r.ownerId = ownerId;
  r.hasPassword = !password.empty();
  r.giftLinePaceMs = paceMs;
  r.diceAllowed = dice;
  r.freePublicMic = freePublicMic;
  r.freePrivateMic = freePrivateMic;
  r.chatClosed = chatClosed;
  r.colourWordsAllowed = colourWords;
  r.publicChatAllowed = publicChat;
  r.privateChatAllowed = privateChat;
  r.tempNoticesAllowed = tempNotices;
  r.entryLinesShown = entryLines;
  return r;  // the password itself never goes out
}

// Takes over a settings record but leaves roomId and ownerId alone, so a settings change cannot
// move the room or give it another owner.
void RoomConfig::Apply(const RoomRecord& r) {
  name = r.roomName.Get();
  if (r.hasPassword) {
    // Record sends the flag without the text, so a set flag with an empty password means
    // "unchanged" and must not wipe the current one.
    if (!r.password.Get().empty()) password = r.password.Get();
  } else {
    password.clear();
  }
  paceMs = r.giftLinePaceMs;
  dice = r.diceAllowed;
  freePublicMic = r.freePublicMic;
  freePrivateMic = r.freePrivateMic;
  chatClosed = r.chatClosed;
  colourWords = r.colourWordsAllowed;
  publicChat = r.publicChatAllowed;
  privateChat = r.privateChatAllowed;
  tempNotices = r.tempNoticesAllowed;
  entryLines = r.entryLinesShown;
}

// The password and name are taken as they stand, even empty; an empty password opens the room. A
// number or switch that fails its check leaves its field as it was.
bool SetRoomField(RoomConfig& r, std::string_view key, std::string_view value) {
  if (key == "password") {
    r.password = std::string(value);
    return true;
  }
  if (key == "name") {
    r.name = std::string(value);
    return true;
  }
  if (key == "owner") return Number(value, r.ownerId, 1, INT32_MAX);
  if (key == "pace") return Number(value, r.paceMs, 0, 10000);
  if (key == "public") return Switch(value, r.publicChat);
  if (key == "private") return Switch(value, r.privateChat);
  if (key == "colour") return Switch(value, r.colourWords);
  if (key == "temp") return Switch(value, r.tempNotices);
  if (key == "entry") return Switch(value, r.entryLines);
  if (key == "dice") return Switch(value, r.dice);
  if (key == "freepublic") return Switch(value, r.freePublicMic);
  if (key == "freeprivate") return Switch(value, r.freePrivateMic);
  if (key == "closed") return Switch(value, r.chatClosed);
  return false;
}

bool SetAccountField(Account& a, std::string_view key, std::string_view value) {
  if (key == "nick") {
    if (value.empty()) return false;
    a.nick = std::string(value);
    return true;
  }
  if (key == "role") return Number(value, a.role, 0, 65535);
  if (key == "vip") return Number(value, a.vip, 0, 65535);
  if (key == "face") return Number(value, a.face, 0, 65535);
  if (key == "gold") return Number(value, a.gold, INT32_MIN, INT32_MAX);
  if (key == "points") return Number(value, a.points, INT32_MIN, INT32_MAX);
  return false;
}

namespace {

template <typename T, typename Set>
void KeyValues(const std::vector<std::string_view>& f, std::size_t from, T& target, Set set) {
  for (std::size_t i = from; i < f.size(); ++i) {
    // The first '=' splits the field, so "name=a=b" sets the name to "a=b". The setter's result is
    // dropped, which is how unknown keys and bad numbers get ignored.
    const std::size_t eq = f[i].find('=');
    if (eq != std::string_view::npos) set(target, f[i].substr(0, eq), f[i].substr(eq + 1));
  }
}

}  // namespace

std::map<std::int32_t, RoomConfig> ParseRooms(std::string_view text) {
  std::map<std::int32_t, RoomConfig> rooms;
  ForEachLine(text, [&](const std::vector<std::string_view>& f) {
    RoomConfig r;
    if (f.size() < 2 || !Number(f[0], r.roomId, 1, INT32_MAX)) return;
    r.name = std::string(f[1]);
    KeyValues(f, 2, r, SetRoomField);
    // A later line with the same ID replaces the earlier entry whole; settings of the two are not
    // merged.
    rooms[r.roomId] = r;
  });
  return rooms;
}

std::map<std::int32_t, Account> ParseAccounts(std::string_view text) {
  std::map<std::int32_t, Account> accounts;
  ForEachLine(text, [&](const std::vector<std::string_view>& f) {
    Account a;
    if (f.size() < 2 || !Number(f[0], a.userId, 1, INT32_MAX)) return;
    a.nick = std::string(f[1]);
    KeyValues(f, 2, a, SetAccountField);
    accounts[a.userId] = a;
  });
  return accounts;
}

}  // namespace rk::roomserver
