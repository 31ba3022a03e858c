// The room server's control commands and its journal of requests.
//
// One command a line, one reply line: "OK ..." or "ERR <reason>". <id> is a user ID (the first such
// user in any room), texts run to the end of the line (GBK bytes as they stand).
//   ENTER <room> <id> [nick=<t>] [role=<n>] [vip=<n>] [face=<n>] [gold=<n>] [points=<n>] [hidden=1] [camera=1]
//                                 a scripted user enters (hidden: listed only to rights 235 and up)
//   LEAVE <id>                    a scripted user leaves
//   CHAT <from> <to> <text>       a public line (to 0: to everyone)
//   WHISPER <from> <to> <text>    a private line
//   COLOUR <from> <to> <n>        colour word n (two digits)
//   MIC <id> <type>               goes on a mic (1 public, 2-4 private)
//   MICDOWN <id> [<reason>]       leaves its mic
//   ROLE <id> <role> [<actor>]    a new role, announced as an administrator change
//   RENAME <id> <nick> [<face>]   a new nick (and face)
//   SEAL <id> <number> [<actor>]  stamps seal number (Type x 1000 + ID) on the user
//   UNSEAL <id> [<actor>]         clears it; actor -1 (the default): the seal expired
//   MUTE <id> <0|1> [<actor>]     chat ban on or off
//   INFO <code>                   code of the replies to user-info queries (0: the details)
//   KICK <id> [<kind>] [<actor>]  kicks (kind 1-3; actor -1 "系统") and drops a connection
//   ERROR <id> <code> [<kind>]    a room error to the user (kind 10: logged in elsewhere, 4: room closed)
//   HOLD <0|1>                    1: logins wait unanswered; 0: the waiting ones are answered
//   REFUSE [<text>]               every login refused with text; "REFUSE" alone ends it
//   SILENT <id> <0|1>             1: its keepalives are no longer answered
//   DROP <id>                     the server closes the user's connection
//   BALANCE <id> <gold> <points>  new balances, told to the user
//   TEMPNOTICE <from> <text>      a temporary notice
//   SYSNOTICE <text>              a system notice to every room
//   NOTICE <room> <index> <text>  a room notice (0 the welcome line)
//   ROOM <room> <key>=<value>...  switches and name (as in the rooms file), announced to the room
//   SHAKE <from> <to>             a window shake
//   GIFT <from> <to> <gift> <count>  a gift as if the user had sent it (price, balances and lines)
//   USERS <room>                  OK <id>,<id>,...  who is in the room, by ID
//   LIST                          OK <item>;<item>;...  the requests received, oldest first
//   CLEAR                         empties the journal
//   QUIT                          ends the control session
// Journal items: "<request> user=<id> <field>=<value> ...", the request named as its type in lower case
// without "MSG_", e.g. "chat_send user=7 to=0 private=0 auto=0 text=hello", "room_login user=7
// room=10086 password=right hidden=0 camera=0" (password: none, right (or not asked for) or wrong;
// never the text),
// "other type=<hex> size=<n>" for what is no request. Every request but keepalives is journalled.
#include <algorithm>
#include <cctype>
#include <sstream>

#include "shared/MessageTypes.h"
#include "shared/TextNumber.h"
#include "tools/roomserver/RoomLogic.h"

namespace rk::roomserver {

namespace {

constexpr std::size_t kNick = 31;

std::vector<std::string> Tokens(std::string_view line, std::vector<std::size_t>& starts) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t s = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > s) {
      out.emplace_back(line.substr(s, i - s));
      starts.push_back(s);
    }
  }
  return out;
}

bool Int(const std::string& s, std::int32_t& v) {
  const TextNumber n = ParseTextNumber(s);
  if (!n) return false;
  v = n.value;
  return true;
}

std::string Name(std::string s) {
  if (s.rfind("MSG_", 0) == 0) s.erase(0, 4);
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

}  // namespace

std::string RoomLogic::Describe(int client, const std::string& m) const {
  PacketReader r(m);
  const std::uint32_t type = r.U32(4);
  const SentType* t = FindSentType(type);
  std::ostringstream o;
  if (!t) {
    o << "other type=" << std::hex << type << std::dec << " size=" << m.size();
    return o.str();
  }
  auto it = clients_.find(client);
  const std::int32_t user = type == MSG_ROOM_LOGIN || it == clients_.end() ? r.I32(24) : it->second.user.userId;
  o << Name(t->name) << " user=" << user;
  switch (type) {
    case MSG_ROOM_LOGIN: {
      const std::int32_t roomId = r.I32(85);
      auto room = rooms_.find(roomId);
      if (room == rooms_.end() && options_.rooms.size() <= 1) room = rooms_.begin();
      const std::string given = r.FixedText(89, 33);
      const std::string want = room == rooms_.end() ? std::string() : room->second.config.password;
      o << " room=" << roomId << " password=" << (given.empty() ? "none" : want.empty() || given == want ? "right" : "wrong")
        << " hidden=" << int(r.U8(124)) << " camera=" << int(r.U8(123));
      break;
    }
    case MSG_CHAT_SEND:
      o << " to=" << r.I32(28) << " private=" << int(r.U8(64)) << " auto=" << int(r.U8(65))
        << " text=" << r.LongText(66);
      break;
    case MSG_SEND_GIFT:
      o << " to=" << r.I32(28) << " gift=" << r.I32(32) << " count=" << r.I32(36) << " world=" << int(r.U8(42))
        << " message=" << r.LongText(43);
      break;
    case MSG_MIC_REQUEST: o << " type=" << r.I16(28); break;
    case MSG_KICK: o << " kind=" << int(r.U8(28)) << " target=" << r.I32(29); break;
    case MSG_ADD_TEMP_ADMIN:
    case MSG_CANCEL_TEMP_ADMIN:
    case MSG_QUERY_USER_IP: o << " target=" << r.I32(28); break;
    case MSG_ADD_ROOM_ADMIN: o << " target=" << r.I32(30); break;
    case MSG_QUERY_USER_INFO: o << " target=" << r.I32(32); break;
    case MSG_SET_NOTICE: o << " index=" << r.I16(32) << " text=" << r.LongText(34); break;
    case MSG_ROOM_SETTINGS: {
      auto rec = ZeroRecord<RoomRecord>();
      ReadRecord(r, 28, rec);
      o << " name=" << rec.roomName.Get() << " pace=" << rec.giftLinePaceMs << " public=" << int(rec.publicChatAllowed)
        << " private=" << int(rec.privateChatAllowed) << " colour=" << int(rec.colourWordsAllowed)
        << " temp=" << int(rec.tempNoticesAllowed);
      break;
    }
    case MSG_BAN_CHAT:
      o << " target=" << r.I32(28) << " kind=" << r.I32(32) << " duration=" << r.I32(36) << " on=" << int(r.U8(40));
      break;
    case MSG_APPLY_SEAL: o << " target=" << r.I32(64) << " seal=" << r.I32(100); break;
    case MSG_CLEAR_SEAL: o << " target=" << r.I32(64); break;
    case MSG_HORN: o << " world=" << r.U16(40) << " text=" << r.FixedText(74, 250); break;
    case MSG_SEND_SYSTEM_NOTICE: o << " text=" << r.FixedText(32, 250); break;
    case MSG_SEND_TEMP_NOTICE: o << " text=" << r.LongText(64); break;
    case MSG_SEND_CHEQUE: o << " to=" << r.I32(68) << " picture=" << r.I16(32) << " amount=" << r.U16(34); break;
    case MSG_EXCHANGE_POINTS: o << " points=" << r.I32(62); break;
    case MSG_SHAKE: o << " target=" << r.I32(56); break;
    case MSG_DICE: o << " kind=" << r.I16(24); break;
    case MSG_FAVORITE_ROOM: o << " room=" << r.I32(24); break;
    case MSG_DROP_FROM_MIC: o << " target=" << r.I32(60); break;
    case MSG_INVITE_TO_MIC: o << " target=" << r.I32(60) << " type=" << r.I16(64); break;
    case MSG_VIDEO_REQUEST: o << " target=" << r.I32(64); break;
    case MSG_STOP_VIDEO: o << " target=" << r.I32(24); break;
    case MSG_DROP_VIEWER: o << " target=" << r.I32(56); break;
    case MSG_VIDEO_ANSWER: o << " target=" << r.I32(56) << " accept=" << int(r.U8(72)); break;
    case MSG_PROFILE_CHANGE: o << " text1=" << r.FixedText(28, 33) << " text2=" << r.FixedText(62, 31); break;
    default: break;
  }
  return o.str();
}

std::string RoomLogic::Execute(std::string_view line) {
  std::lock_guard<std::mutex> lock(mutex_);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  std::vector<std::size_t> starts;
  const auto a = Tokens(line, starts);
  if (a.empty()) return "ERR empty";
  // The text that starts at token k runs to the end of the line.
  auto rest = [&](std::size_t k) { return k < a.size() ? std::string(line.substr(starts[k])) : std::string(); };
  const std::string& cmd = a[0];
  std::vector<std::int32_t> n(a.size(), 0);
  auto nums = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < a.size(); ++i) {
      if (!Int(a[i], n[i])) return false;
    }
    return a.size() >= to;
  };
  auto user = [&](std::size_t i) { return ClientOf(n[i]); };
  auto actorOf = [&](std::size_t i, std::int32_t fallback, std::string& nick) {
    std::int32_t id = fallback;
    if (i < a.size()) Int(a[i], id);
    const int c = ClientOf(id);
    nick = c != 0 ? clients_[c].user.nick.Get() : id > 0 ? AccountOf(id).nick : std::string("系统");
    return id;
  };

  if (cmd == "LIST") {
    std::string out = "OK ";
    for (std::size_t i = 0; i < journal_.size(); ++i) out += (i ? ";" : "") + journal_[i];
    return out;
  }
  if (cmd == "CLEAR") return journal_.clear(), "OK";
  if (cmd == "QUIT") return "OK";
  if (cmd == "INFO") return nums(1, 2) ? (infoCode_ = n[1], "OK") : "ERR usage: INFO <code>";
  if (cmd == "REFUSE") return refusal_ = rest(1), "OK";
  if (cmd == "HOLD") {
    if (!nums(1, 2)) return "ERR usage: HOLD <0|1>";
    holding_ = n[1] != 0;
    if (!holding_) {
      auto held = std::move(heldLogins_);
      heldLogins_.clear();
      for (const auto& [client, message] : held) Login(client, message);
    }
    return "OK";
  }
  if (cmd == "SYSNOTICE") {
    PacketWriter w = Reply(MSG_SYSTEM_NOTICE, 20 + 512);
    w.ZeroTerminated(20, 512, rest(1));
    const std::string bytes = Bytes(w);
    for (const auto& [id, c] : clients_) {
      if (c.loggedIn) SendTo(id, bytes);
    }
    return "OK";
  }
  if (cmd == "USERS" || cmd == "ENTER" || cmd == "NOTICE" || cmd == "ROOM") {
    if (!nums(1, 2) || !rooms_.count(n[1])) return "ERR no such room";
    const std::int32_t roomId = n[1];
    Room& room = rooms_[roomId];
    if (cmd == "USERS") {
      std::vector<std::int32_t> ids;
      for (const auto& [id, c] : clients_) {
        if (c.loggedIn && c.roomId == roomId) ids.push_back(c.user.userId);
      }
      std::sort(ids.begin(), ids.end());
      std::string out = "OK ";
      for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + std::to_string(ids[i]);
      return out;
    }
    if (cmd == "NOTICE") {
      if (!nums(2, 3) || n[2] < 0 || n[2] >= static_cast<std::int32_t>(kNoticeCount)) return "ERR usage: NOTICE <room> <0-3> <text>";
      const std::string text = rest(3);
      room.notices.Set(static_cast<std::size_t>(n[2]), text);
      PacketWriter w = Reply(MSG_NOTICE_CHANGED, 34 + text.size());
      w.I16(28, static_cast<std::int16_t>(n[2]));
      w.LongText(30, text);
      ToRoom(roomId, Bytes(w));
      return "OK";
    }
    if (cmd == "ROOM") {
      for (std::size_t i = 2; i < a.size(); ++i) {
        const std::size_t eq = a[i].find('=');
        if (eq == std::string::npos || !SetRoomField(room.config, a[i].substr(0, eq), a[i].substr(eq + 1))) {
          return "ERR bad setting " + a[i];
        }
      }
      PacketWriter w = Reply(MSG_ROOM_INFO_CHANGED, 20 + sizeof(RoomRecord));
      WriteRecord(w, 20, room.config.Record());
      ToRoom(roomId, Bytes(w));
      return "OK";
    }
    // ENTER
    if (!nums(2, 3) || n[2] <= 0) return "ERR usage: ENTER <room> <id> [key=value]...";
    Account acc = AccountOf(n[2]);
    bool hidden = false, camera = false;
    for (std::size_t i = 3; i < a.size(); ++i) {
      const std::size_t eq = a[i].find('=');
      const std::string key = a[i].substr(0, eq == std::string::npos ? a[i].size() : eq);
      const std::string value = eq == std::string::npos ? "" : a[i].substr(eq + 1);
      if (key == "hidden") {
        hidden = value == "1";
      } else if (key == "camera") {
        camera = value == "1";
      } else if (!SetAccountField(acc, key, value)) {
        return "ERR bad field " + a[i];
      }
    }
    const int id = AddScripted(roomId, acc, hidden);
    if (camera) clients_[id].user.hasCamera = 1;
    return "OK";
  }

  // Commands on a user.
  if (a.size() < 2 || !nums(1, 2)) return "ERR usage: " + cmd + " <id> ...";
  const int who = user(1);
  if (who == 0) return "ERR no such user";
  Member& u = clients_[who];
  if (cmd == "LEAVE") {
    if (!u.scripted) return "ERR not a scripted user";
    Remove(who, true);
    return "OK";
  }
  if (cmd == "CHAT" || cmd == "WHISPER" || cmd == "COLOUR") {
    if (!nums(2, 3)) return "ERR usage: " + cmd + " <from> <to> <text>";
    const int to = ClientOf(n[2], u.roomId);
    const std::string toNick = to != 0 ? clients_[to].user.nick.Get() : std::string();
    std::string text = rest(3);
    if (cmd == "COLOUR") {
      std::int32_t index = 0;
      if (a.size() < 4 || !Int(a[3], index) || index < 0 || index > 99) return "ERR usage: COLOUR <from> <to> <0-99>";
      text = std::string("\\ColorWord") + char('0' + index / 10) + char('0' + index % 10);
    }
    Route(who, n[2], toNick, cmd == "WHISPER", false, text);
    return "OK";
  }
  if (cmd == "MIC") {
    if (!nums(2, 3) || n[2] < 1 || n[2] > 4) return "ERR usage: MIC <id> <1-4>";
    PacketWriter w = Reply(MSG_MIC_STATUS, 110);
    w.I32(20, u.user.userId);
    w.FixedText(24, kNick, u.user.nick.Get());
    w.I32(56, u.user.userId);
    w.FixedText(60, kNick, u.user.nick.Get());
    w.I16(94, u.user.micType);
    w.I16(96, static_cast<std::int16_t>(n[2]));
    w.I16(98, n[2] == 1 ? 0 : -1);
    w.U32(100, 0x0100007F);
    w.U32(104, 0x0100007F);
    w.U16(108, options_.StreamPort(u.user.userId));
    u.user.micType = static_cast<std::int16_t>(n[2]);
    ToRoom(u.roomId, Bytes(w));
    return "OK";
  }
  if (cmd == "MICDOWN") {
    std::int32_t reason = 0;
    if (a.size() > 2 && !Int(a[2], reason)) return "ERR usage: MICDOWN <id> [reason]";
    PacketWriter w = Reply(MSG_MIC_DOWN, 96);
    w.I32(20, u.user.userId);
    w.FixedText(24, kNick, u.user.nick.Get());
    w.I32(56, u.user.userId);
    w.FixedText(60, kNick, u.user.nick.Get());
    w.I16(92, u.user.micType == 1 ? 0 : -1);
    w.I16(94, static_cast<std::int16_t>(reason));
    u.user.micType = -1;
    ToRoom(u.roomId, Bytes(w));
    return "OK";
  }
  if (cmd == "ROLE") {
    if (!nums(2, 3) || n[2] < 0 || n[2] > 65535) return "ERR usage: ROLE <id> <role> [actor]";
    std::string actorNick;
    const std::int32_t actor = actorOf(3, rooms_[u.roomId].config.ownerId, actorNick);
    u.user.role = static_cast<std::uint16_t>(n[2]);
    PacketWriter w = Reply(MSG_ROOM_ADMIN_ADDED, 96);
    w.I32(20, actor);
    w.FixedText(24, kNick, actorNick);
    w.I32(58, u.user.userId);
    w.FixedText(62, kNick, u.user.nick.Get());
    w.U16(94, u.user.role);
    ToRoom(u.roomId, Bytes(w));
    return "OK";
  }
  if (cmd == "RENAME") {
    if (a.size() < 3) return "ERR usage: RENAME <id> <nick> [face]";
    std::int32_t face = u.user.face;
    if (a.size() > 3 && (!Int(a[3], face) || face < 0 || face > 65535)) return "ERR bad face";
    u.user.nick.Set(a[2]);
    u.user.face = static_cast<std::uint16_t>(face);
    PacketWriter w = Reply(MSG_USER_RENAMED, 58);
    w.I32(20, u.user.userId);
    w.FixedText(24, kNick, u.user.nick.Get());
    w.U16(56, u.user.face);
    ToRoom(u.roomId, Bytes(w));
    return "OK";
  }
  if (cmd == "SEAL" || cmd == "UNSEAL") {
    const bool apply = cmd == "SEAL";
    if (apply && !nums(2, 3)) return "ERR usage: SEAL <id> <number> [actor]";
    std::string actorNick;
    const std::int32_t actor = actorOf(apply ? 3 : 2, -1, actorNick);
    u.user.sealId = apply ? n[2] : -1;
    PacketWriter w = Reply(apply ? MSG_SEAL_APPLIED : MSG_SEAL_CLEARED, 102);
    w.I32(20, actor);
    w.FixedText(24, kNick, actorNick);
    w.I32(60, u.user.userId);
    w.FixedText(64, kNick, u.user.nick.Get());
    w.I32(98, apply ? n[2] : 0);
    ToRoom(u.roomId, Bytes(w));
    return "OK";
  }
  if (cmd == "MUTE") {
    if (!nums(2, 3)) return "ERR usage: MUTE <id> <0|1> [actor]";
    std::string actorNick;
    const std::int32_t actor = actorOf(3, rooms_[u.roomId].config.ownerId, actorNick);
    u.user.chatBanned = n[2] != 0;
    PacketWriter w = Reply(MSG_CHAT_BAN, 101);
    w.I32(20, actor);
    w.FixedText(24, kNick, actorNick);
    w.I32(56, u.user.userId);
    w.FixedText(60, kNick, u.user.nick.Get());
    w.U8(100, u.user.chatBanned);
    ToRoom(u.roomId, Bytes(w));
    return "OK";
  }
  if (cmd == "KICK") {
    std::int32_t kind = 1;
    if (a.size() > 2 && (!Int(a[2], kind) || kind < 0 || kind > 255)) return "ERR bad kind";
    std::string actorNick;
    const std::int32_t actor = actorOf(3, -1, actorNick);
    PacketWriter w = Reply(MSG_KICKED, 95);
    w.I32(20, actor);
    w.FixedText(24, kNick, actorNick);
    w.U8(56, static_cast<std::uint8_t>(kind));
    w.I32(57, u.user.userId);
    w.FixedText(63, kNick, u.user.nick.Get());
    ToRoom(u.roomId, Bytes(w));
    Remove(who, false);
    if (who > 0) drop_(who);
    return "OK";
  }
  if (cmd == "ERROR") {
    std::int32_t kind = 0;
    if (!nums(2, 3) || (a.size() > 3 && !Int(a[3], kind))) return "ERR usage: ERROR <id> <code> [kind]";
    PacketWriter w = Reply(MSG_ROOM_ERROR, 29);
    w.U32(24, static_cast<std::uint32_t>(n[2]));
    w.U8(28, static_cast<std::uint8_t>(kind));
    SendTo(who, Bytes(w));
    return "OK";
  }
  if (cmd == "SILENT") {
    if (!nums(2, 3)) return "ERR usage: SILENT <id> <0|1>";
    u.silent = n[2] != 0;
    return "OK";
  }
  if (cmd == "DROP") {
    if (who < 0) return "ERR not a connection";
    Remove(who, true);
    drop_(who);
    return "OK";
  }
  if (cmd == "BALANCE") {
    if (!nums(2, 4)) return "ERR usage: BALANCE <id> <gold> <points>";
    u.gold = n[2];
    u.points = n[3];
    SendBalance(who);
    return "OK";
  }
  if (cmd == "TEMPNOTICE") {
    const std::string text = rest(2);
    PacketWriter w = Reply(MSG_TEMP_NOTICE, 64 + text.size());
    w.I32(20, u.user.userId);
    w.FixedText(28, kNick, u.user.nick.Get());
    w.LongText(60, text);
    ToRoom(u.roomId, Bytes(w));
    return "OK";
  }
  if (cmd == "GIFT") {
    if (!nums(2, 5) || n[4] <= 0) return "ERR usage: GIFT <from> <to> <gift> <count>";
    const int to = ClientOf(n[2], u.roomId);
    if (to == 0 || to == who) return "ERR no such receiver";
    return DeliverGift(who, to, n[3], n[4], false) ? "OK" : "ERR short of gold";
  }
  if (cmd == "SHAKE") {
    if (!nums(2, 3)) return "ERR usage: SHAKE <from> <to>";
    const int to = ClientOf(n[2], u.roomId);
    if (to == 0) return "ERR no such user";
    PacketWriter w = Reply(MSG_SHAKE, 56);
    w.I32(20, u.user.userId);
    w.FixedText(24, kNick, u.user.nick.Get());
    SendTo(to, Bytes(w));
    return "OK";
  }
  return "ERR unknown command " + cmd;
}

}  // namespace rk::roomserver
