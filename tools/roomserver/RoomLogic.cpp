/*
 * Holds the rooms and their users and answers the packets clients send. OnMessage checks a packet,
 * lets a login through to Login and passes other requests of logged-in users to a handler, which
 * reads fields at fixed offsets, checks the sender's role, changes the Member or Room and sends
 * packets built with Reply and Bytes. Connections and scripted users share clients_: connections
 * have ids above zero, scripted users below, and 0 means nobody. The entry points OnMessage and
 * OnClosed take mutex_; the handlers and helpers expect it to be held already and must not lock it
 * again.
 */
#include "tools/roomserver/RoomLogic.h"

#include <algorithm>

#include "shared/MessageTypes.h"

namespace rk::roomserver {

namespace {

constexpr std::size_t kNick = 31;
constexpr std::uint32_t kLoopback = 0x0100007F;  // 127.0.0.1 as the wire holds it

PacketReader Reader(const std::string& m) { return PacketReader(m); }

}  // namespace

// Starts a packet with its magic and type. The size asked for is raised to the type's fixed size
// where that is larger, so a caller may pass just the part it fills in.
PacketWriter Reply(std::uint32_t type, std::size_t size) {
  if (const ReceivedType* t = FindReceivedType(type)) size = std::max<std::size_t>(size, t->fixedSize);
  PacketWriter w(size);
  w.U32(0, PACKET_MAGIC);
  w.U32(4, type);
  return w;
}

std::string Bytes(PacketWriter& w) {
  auto v = w.Take();
  return std::string(v.begin(), v.end());
}

RoomLogic::RoomLogic(SendFn send, DropFn drop, RoomOptions options)
    : send_(std::move(send)), drop_(std::move(drop)), options_(std::move(options)) {
  // The default room goes into options_ before the loop copies the configurations to rooms_. Login
  // later counts options_.rooms, so both maps must hold the same rooms.
  if (options_.rooms.empty()) options_.rooms[kRoomId] = RoomConfig{};
  for (const auto& [id, config] : options_.rooms) rooms_[id].config = config;
}

void RoomLogic::OnMessage(int client, const std::string& message) {
  // The lock is held while send_ and drop_ run. Those callbacks must not call OnMessage, OnClosed
  // or Execute on the same thread, since std::mutex cannot be locked twice.
  std::lock_guard<std::mutex> lock(mutex_);
  PacketReader r = Reader(message);
  if (!r.Has(0, 8) || r.U32(0) != PACKET_MAGIC) return;
  const std::uint32_t type = r.U32(4);
  // A request shorter than its fixed part is not one.
  if (const SentType* t = FindSentType(type); t && message.size() < t->size) return;
  // A login is handled before the check for a logged-in user, as the connection has no Member yet.
  if (type == MSG_ROOM_LOGIN) {
    Journal(client, Describe(client, message));
    // A held login is already in the journal; Execute answers it later, in order of arrival, when
    // HOLD 0 comes.
    if (holding_) return heldLogins_.emplace_back(client, message), void();
    return Login(client, message);
  }
  auto it = clients_.find(client);
  if (it == clients_.end() || !it->second.loggedIn) return;
  // Journalled before the handler runs, because Describe looks the user up in clients_ and a leave
  // or "/drop" removes that entry.
  if (type != MSG_KEEPALIVE) Journal(client, Describe(client, message));
  switch (type) {
    case MSG_KEEPALIVE:
      if (!it->second.silent) {
        PacketWriter w = Reply(MSG_KEEPALIVE_REPLY, 28);
        SendTo(client, Bytes(w));
      }
      return;
    case MSG_CHAT_SEND: return Chat(client, message);
    case MSG_MIC_REQUEST: return MicRequest(client, message);
    case MSG_RELEASE_MIC: return ReleaseMic(client);
    case MSG_SEND_GIFT: return Gift(client, message);
    case MSG_ADD_TEMP_ADMIN: return AdminChange(client, message, true);
    case MSG_CANCEL_TEMP_ADMIN: return AdminChange(client, message, false);
    case MSG_KICK: return Kick(client, message);
    case MSG_SET_NOTICE: return SetNotice(client, message);
    case MSG_ROOM_SETTINGS: return Settings(client, message);
    case MSG_QUERY_USER_INFO: return QueryInfo(client, message);
    case MSG_BAN_CHAT: return BanChat(client, message);
    case MSG_APPLY_SEAL: return Seal(client, message, true);
    case MSG_CLEAR_SEAL: return Seal(client, message, false);
    case MSG_HORN: return Horn(client, message);
    case MSG_SEND_SYSTEM_NOTICE: return SystemNotice(client, message);
    case MSG_SEND_TEMP_NOTICE: return TempNotice(client, message);
    case MSG_SEND_CHEQUE: return Cheque(client, message);
    case MSG_EXCHANGE_POINTS: return Exchange(client, message);
    case MSG_SHAKE: return Shake(client, message);
    case MSG_DICE: return Dice(client, message);
    case MSG_FAVORITE_ROOM: return Favorite(client);
    case MSG_LEAVE_ROOM: return Leave(client);
    // Requests without a case here are journalled but get no answer.
    default: return;
  }
}

void RoomLogic::OnClosed(int client) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Without this, HOLD 0 would log in a connection that is already gone and leave its user
  // standing in the room.
  std::erase_if(heldLogins_, [&](const auto& h) { return h.first == client; });
  // Does nothing when a kick, drop or leave has removed the user before, so the room is not told
  // twice.
  Remove(client, true);
}

void RoomLogic::Journal(int client, const std::string& item) {
  (void)client;
  constexpr std::size_t kMaxJournal = 10000;  // a flooding client cannot grow it without bound
  // Once full, the oldest item makes way: item 10001 pushes out the first.
  if (journal_.size() >= kMaxJournal) journal_.erase(journal_.begin());
  journal_.push_back(item);
}

// The pointer leads into rooms_, so changes made through it are changes to the live room. Handlers
// reached through OnMessage have a logged-in client and use the result without a null check.
RoomLogic::Room* RoomLogic::RoomOf(int client) {
  auto it = clients_.find(client);
  if (it == clients_.end()) return nullptr;
  auto r = rooms_.find(it->second.roomId);
  return r == rooms_.end() ? nullptr : &r->second;
}

// Finds a logged-in user by user ID, in one room or, with roomId 0, in any. A result below zero is
// a scripted user, so callers test for 0 and not for a negative number.
int RoomLogic::ClientOf(std::int32_t userId, std::int32_t roomId) const {
  for (const auto& [id, c] : clients_) {
    if (c.loggedIn && c.user.userId == userId && (roomId == 0 || c.roomId == roomId)) return id;
  }
  return 0;
}

void RoomLogic::SendTo(int client, const std::string& message) {
  // Scripted users have no connection; skipping them here lets ToRoom and the other loops run over
  // all members alike.
  if (client > 0) send_(client, message);
}

void RoomLogic::ToRoom(std::int32_t roomId, const std::string& message, int except) {
  for (const auto& [id, c] : clients_) {
    if (c.loggedIn && c.roomId == roomId && id != except) SendTo(id, message);
  }
}

// The test for oneself compares addresses, so both arguments must be the entries in clients_. With
// a copy, a hidden user of low role would be missing from their own user list.
bool RoomLogic::Sees(const Member& viewer, const Member& m) const {
  return !m.user.hidden || &viewer == &m || viewer.user.role >= 235;
}

void RoomLogic::NoPermission(int client) {
  PacketWriter w = Reply(MSG_NO_PERMISSION, 28);
  SendTo(client, Bytes(w));
}

// Takes the user out first and tells the room afterwards, so the one who leaves gets no notice.
// Kicks pass false for tellOthers because MSG_KICKED has already told the room. References to this
// Member are invalid after the call.
void RoomLogic::Remove(int client, bool tellOthers) {
  auto it = clients_.find(client);
  if (it == clients_.end()) return;
  const bool was = it->second.loggedIn;
  // Copied because the erase below destroys the entry while the notice still needs the ID and
  // nick.
  const UserRecord user = it->second.user;
  const std::int32_t roomId = it->second.roomId;
  clients_.erase(it);
  if (!was || !tellOthers) return;
  PacketWriter w = Reply(MSG_USER_LEFT, 62);
  w.I32(20, user.userId);
  w.FixedText(30, kNick, user.nick.Get());
  ToRoom(roomId, Bytes(w));
}

// A user without an account gets the defaults of Account and a made-up nick: ID 77 enters as
// "用户77" with role 1 and 1000 gold. The result is a copy, so changing it leaves the configured
// account alone.
Account RoomLogic::AccountOf(std::int32_t userId) const {
  auto it = options_.accounts.find(userId);
  Account a = it != options_.accounts.end() ? it->second : Account{};
  a.userId = userId;
  if (a.nick.empty()) a.nick = "用户" + std::to_string(userId);
  return a;
}

int RoomLogic::AddScripted(std::int32_t roomId, const Account& a, bool hidden) {
  // Counting down keeps these ids apart from those of connections.
  const int id = nextScripted_--;
  Member& m = clients_[id];
  m.loggedIn = true;
  m.scripted = true;
  m.roomId = roomId;
  m.user = ZeroRecord<UserRecord>();
  m.user.userId = a.userId;
  m.user.nick.Set(a.nick);
  m.user.face = a.face;
  m.user.role = a.role;
  m.user.vip = a.vip;
  // ZeroRecord leaves 0 in these fields, but "no mic" and "no seal" are -1 and have to be set.
  m.user.micType = -1;
  m.user.sealId = -1;
  m.user.hidden = hidden;
  m.gold = a.gold;
  m.points = a.points;
  // Comes last, since Announce sends the record as it stands at that moment.
  Announce(id);
  return id;
}

// Tells those in the room who may see the user. The Member must be in clients_ with its room set,
// as the lookup by index would otherwise create an empty entry.
void RoomLogic::Announce(int client) {
  const Member& m = clients_[client];
  PacketWriter w = Reply(MSG_USER_ENTERED, 83);
  WriteRecord(w, 28, m.user);
  const std::string bytes = Bytes(w);
  for (const auto& [id, c] : clients_) {
    if (c.loggedIn && c.roomId == m.roomId && id != client && Sees(c, m)) SendTo(id, bytes);
  }
}

// Fills a room with its residents and bot at the first login to it. The flag keeps later logins
// from adding them again.
void RoomLogic::Seat(std::int32_t roomId) {
  Room& room = rooms_[roomId];
  if (room.seated) return;
  room.seated = true;
  auto resident = [&](std::int32_t id, const char* nick, std::uint16_t role, std::uint16_t vip, bool hidden) {
    Account a = AccountOf(id);
    // An account from the file wins as a whole; the built-in nick, role and vip apply when the ID
    // has none.
    if (!options_.accounts.count(id)) {
      a.nick = nick;
      a.role = role;
      a.vip = vip;
    }
    AddScripted(roomId, a, hidden);
  };
  if (options_.residents) {
    resident(kResidentIds[0], "主持小美", 30, 2012, false);
    resident(kResidentIds[1], "管理员阿强", 30, 1010, false);
    resident(kResidentIds[2], "VIP会员", 10, 1050, false);
    resident(kResidentIds[3], "注册用户", 1, 0, false);
    resident(kResidentIds[4], "隐身巡管", 235, 0, true);
  }
  if (options_.bot) resident(kBotId, "小助手", 30, 1010, false);
}

// Checks the request, seats the residents, replaces the connection's user and then sends, in this
// order, the login reply, the user list, the mic list and the notices before the room hears of the
// newcomer. A refusal returns before Remove, so a user already on the connection stays.
void RoomLogic::Login(int client, const std::string& m) {
  PacketReader r = Reader(m);
  if (!r.Has(0, 125)) return;
  const std::int32_t userId = r.I32(24), roomId = r.I32(85);
  const std::string password = r.FixedText(89, 33);
  auto refuse = [&](const std::string& text) {
    PacketWriter w = Reply(MSG_ROOM_LOGIN_REPLY, 129);
    w.FixedText(28, 100, text);
    SendTo(client, Bytes(w));
  };
  if (!refusal_.empty()) return refuse(refusal_);
  // This password is turned down in any room, even one that asks for none.
  if (password == "refuse") return refuse("房间密码错误");
  auto found = rooms_.find(roomId);
  if (found == rooms_.end()) {
    if (options_.rooms.size() > 1) return refuse("房间不存在");
    found = rooms_.begin();  // one room: every ID enters it
  }
  Room& room = found->second;
  if (!room.config.password.empty() && password != room.config.password) return refuse("房间密码错误");
  // Seated before the newcomer is added, the residents reach the new client in the user list and
  // not as separate entry messages.
  Seat(found->first);

  const Account a = AccountOf(userId);
  Remove(client, true);  // a second login on a connection replaces its user
  Member& c = clients_[client];
  c = Member{};
  c.loggedIn = true;
  // The room actually found, not the ID asked for; the two differ when a single room takes in
  // every ID.
  c.roomId = found->first;
  c.user = ZeroRecord<UserRecord>();
  c.user.userId = userId;
  c.user.nick.Set(a.nick);
  c.user.face = a.face;
  // The owner gets at least role 50: an account with role 1 is raised to 50, one with 235 keeps
  // 235.
  c.user.role = userId == room.config.ownerId ? std::max<std::uint16_t>(a.role, 50) : a.role;
  c.user.vip = a.vip;
  c.user.micType = -1;
  c.user.sealId = -1;
  c.user.hasCamera = r.U8(123);
  c.user.hidden = r.U8(124);
  c.gold = a.gold;
  c.points = a.points;
  c.token = "T" + std::to_string(userId);

  const RoomRecord record = room.config.Record();
  auto s = ZeroRecord<SessionRecord>();
  s.ownId = userId;
  s.ownNick = c.user.nick;
  s.ownFace = c.user.face;
  s.sessionToken.Set(c.token);
  s.points = c.points;
  s.gold = c.gold;
  s.ownRole = c.user.role;
  s.ownVip = c.user.vip;
  s.word1 = 0x1000u + static_cast<std::uint32_t>(client);
  s.word2 = 7;
  s.ownMicType = -1;
  s.ownPublicMicIndex = -1;
  PacketWriter reply = Reply(MSG_ROOM_LOGIN_REPLY, 435);
  // The client id makes this word differ between connections: client 3 gives 0x5EED0003.
  reply.U32(20, 0x5EED0000u + static_cast<std::uint32_t>(client));
  WriteRecord(reply, 131, record);
  WriteRecord(reply, 267, s);
  SendTo(client, Bytes(reply));

  // These pointers lead into clients_, so nothing may be added or removed there until both lists
  // are written. The newcomer is already in clients_ and therefore appears in the list too.
  std::vector<const Member*> listed, onMic;
  for (const auto& [id, other] : clients_) {
    if (!other.loggedIn || other.roomId != c.roomId || !Sees(c, other)) continue;
    listed.push_back(&other);
    if (other.user.micType > 0) onMic.push_back(&other);
  }
  // 32 bytes come before the entries and each user takes 55, so three listed users need 32 + 165 =
  // 197 bytes.
  PacketWriter list = Reply(MSG_USER_LIST, 32 + 55 * listed.size());
  list.I32(28, static_cast<std::int32_t>(listed.size()));
  for (std::size_t i = 0; i < listed.size(); ++i) WriteRecord(list, 32 + 55 * i, listed[i]->user);
  PacketWriter mics = Reply(MSG_MIC_LIST, 32 + 62 * onMic.size());
  mics.I32(28, static_cast<std::int32_t>(onMic.size()));
  for (std::size_t j = 0; j < onMic.size(); ++j) {
    const UserRecord& u = onMic[j]->user;
    // Entries are 62 bytes apart: for j = 1 the entry starts at 94, its nick at 98 and its port at
    // 146.
    const std::size_t e = 32 + 62 * j;
    mics.I32(e, u.userId);
    mics.FixedText(e + 4, kNick, u.nick.Get());
    mics.I16(e + 38, u.micType);
    // Type 1, the public mic, has index 0; other types carry -1.
    mics.I16(e + 42, u.micType == 1 ? 0 : -1);
    mics.U32(e + 44, kLoopback);
    mics.U16(e + 52, options_.StreamPort(u.userId));
  }
  SendTo(client, Bytes(list));
  SendTo(client, Bytes(mics));
  for (std::size_t i = 0; i < kNoticeCount; ++i) {
    const std::string text = room.notices.Get(i);
    if (text.empty()) continue;
    PacketWriter n = Reply(MSG_NOTICE_CHANGED, 34 + text.size());
    n.I16(28, static_cast<std::int16_t>(i));
    n.LongText(30, text);
    SendTo(client, Bytes(n));
  }
  Announce(client);
  if (options_.bot && !c.user.hidden) {
    // A scripted bot has an id below zero. This passes over both 0, no bot in the room, and a
    // connection that logged in with the bot's ID.
    if (const int bot = ClientOf(kBotId, c.roomId); bot < 0) {
      Route(bot, userId, c.user.nick.Get(), false, false,
            "欢迎 " + c.user.nick.Get() + " 来到" + room.config.name + "！有事可以对我说，或者悄悄告诉我。");
    }
  }
}

// Sends a chat line in the name of from, which must be in clients_. It checks no bans or switches;
// Chat does that beforehand, while the bot and the control commands come here directly.
void RoomLogic::Route(int from, std::int32_t toId, const std::string& toNick, bool isPrivate, bool autoReply,
                      const std::string& text) {
  const Member& c = clients_[from];
  PacketWriter w = Reply(MSG_CHAT, 98 + text.size());
  w.I32(20, c.user.userId);
  w.FixedText(24, kNick, c.user.nick.Get());
  w.I32(56, toId);
  w.FixedText(60, kNick, toNick);
  w.U8(92, isPrivate);
  w.U8(93, autoReply);
  w.LongText(94, text);
  const std::string line = Bytes(w);
  if (!isPrivate) return ToRoom(c.roomId, line);
  // Private lines reach both ends, and the staff and owner of the room, who see private lines.
  for (const auto& [id, m] : clients_) {
    if (!m.loggedIn || m.roomId != c.roomId) continue;
    // One test per member means one copy each, even for a sender who is also staff. Role 30 sees
    // the line just when it is one of the two ends.
    if (id == from || m.user.userId == toId || m.user.role >= 235 || m.user.role == 50) SendTo(id, line);
  }
}

void RoomLogic::Chat(int client, const std::string& m) {
  PacketReader r = Reader(m);
  if (!r.Has(0, 70)) return;
  Member& c = clients_[client];
  const std::string text = r.LongText(66);
  // LongText reads a length out of the message itself, so the earlier size check does not cover
  // it; ok() tells whether the text was really there.
  if (!r.ok()) return;
  // The three slash texts act on the sender's own connection and are not shown to the room. They
  // come before the ban check, so a banned user can use them too.
  if (text == "/silence") {
    c.silent = true;
    return;
  }
  if (text == "/drop") {
    // Removed before the drop, so the OnClosed that follows finds no user. The reference c must
    // not be used after this.
    Remove(client, true);
    drop_(client);
    return;
  }
  if (text == "/kickme") {
    PacketWriter w = Reply(MSG_KICKED, 95);
    w.I32(20, -1);
    w.FixedText(24, kNick, "系统");
    w.U8(56, 1);
    w.I32(57, c.user.userId);
    w.FixedText(63, kNick, c.user.nick.Get());
    // Sent while the user is still in clients_, so that the kicked client receives it as well.
    ToRoom(c.roomId, Bytes(w));
    Remove(client, false);
    drop_(client);
    return;
  }
  const std::int32_t toId = r.I32(28);
  const bool isPrivate = r.U8(64) != 0;
  const RoomConfig& room = RoomOf(client)->config;
  const bool staff = c.user.role >= 29;
  const bool colour = text.find("\\ColorWord") != std::string::npos;
  // A chat ban stops any role, while the room's switches bind roles below 29. With privateChat
  // off, role 10 is refused a private line but may still speak in public.
  if (c.user.chatBanned || (!staff && (room.chatClosed || (isPrivate ? !room.privateChat : !room.publicChat) ||
                                       (colour && !room.colourWords)))) {
    return NoPermission(client);
  }
  Route(client, toId, r.FixedText(32, kNick), isPrivate, r.U8(65) != 0, text);
  // A line marked as automatic gets no answer, or a client's auto-reply to the bot would bring on
  // another bot line, and so on.
  if (options_.bot && toId == kBotId && r.U8(65) == 0) BotHears(client, toId, isPrivate, text);
}

// Answers in the manner it was addressed, privately or to the room, by repeating the text. The
// answer goes straight to Route, so the room's switches do not hold it back.
void RoomLogic::BotHears(int client, std::int32_t, bool isPrivate, const std::string& text) {
  const Member& c = clients_[client];
  const int bot = ClientOf(kBotId, c.roomId);
  if (bot >= 0) return;
  const std::string answer = isPrivate ? "收到你的悄悄话：" + text : c.user.nick.Get() + "，你说：" + text;
  Route(bot, c.user.userId, c.user.nick.Get(), isPrivate, false, answer);
}

void RoomLogic::MicRequest(int client, const std::string& m) {
  PacketReader r = Reader(m);
  if (!r.Has(0, 30)) return;
  Member& c = clients_[client];
  const std::int16_t type = r.I16(28);
  // Types outside 1 to 4 are ignored without an answer.
  if (type <= 0 || type > 4) return;
  PacketWriter w = Reply(MSG_MIC_STATUS, 110);
  w.I32(20, c.user.userId);
  w.FixedText(24, kNick, c.user.nick.Get());
  w.I32(56, c.user.userId);
  w.FixedText(60, kNick, c.user.nick.Get());
  // The packet carries the old type here and the new one at 96, so the member's micType may be
  // changed only after this.
  w.I16(94, c.user.micType);
  w.I16(96, type);
  w.I16(98, type == 1 ? 0 : -1);
  w.U32(100, kLoopback);
  w.U32(104, kLoopback);
  w.U16(108, options_.StreamPort(c.user.userId));
  c.user.micType = type;
  ToRoom(c.roomId, Bytes(w));
}

void RoomLogic::ReleaseMic(int client) {
  Member& c = clients_[client];
  PacketWriter w = Reply(MSG_MIC_DOWN, 96);
  w.I32(20, c.user.userId);
  w.FixedText(24, kNick, c.user.nick.Get());
  w.I32(56, c.user.userId);
  w.FixedText(60, kNick, c.user.nick.Get());
  // Worked out from the type being given up, hence before micType is reset.
  w.I16(92, c.user.micType == 1 ? 0 : -1);
  c.user.micType = -1;
  ToRoom(c.roomId, Bytes(w));
}

void RoomLogic::AdminChange(int client, const std::string& m, bool add) {
  PacketReader r = Reader(m);
  if (!r.Has(0, 32)) return;
  Member& owner = clients_[client];
  // Role 49 and up may appoint and dismiss. The target's role is set outright to 29 or 1, so an
  // earlier role does not come back on cancelling.
  if (owner.user.role < 49) return NoPermission(client);
  const int target = ClientOf(r.I32(28), owner.roomId);
  if (target == 0) return;
  Member& t = clients_[target];
  t.user.role = add ? 29 : 1;
  PacketWriter w = Reply(add ? MSG_TEMP_ADMIN_ADDED : MSG_TEMP_ADMIN_CANCELLED, 94);
  w.I32(20, owner.user.userId);
  w.FixedText(24, kNick, owner.user.nick.Get());
  w.I32(56, t.user.userId);
  w.FixedText(60, kNick, t.user.nick.Get());
  w.U16(92, t.user.role);
  ToRoom(owner.roomId, Bytes(w));
}

void RoomLogic::Kick(int client, const std::string& m) {
  PacketReader r = Reader(m);
  if (!r.Has(0, 33)) return;
  const Member& actor = clients_[client];
  const int target = ClientOf(r.I32(29), actor.roomId);
  if (target == client) return;
  // The target must rank strictly lower: role 30 cannot kick another 30. An actor below 29 gets
  // the error even if the target is not in the room; with enough rights, a missing target is
  // passed over in silence.
  if (actor.user.role < 29 || (target != 0 && clients_[target].user.role >= actor.user.role)) {
    PacketWriter w = Reply(MSG_ROOM_ERROR, 29);
    w.U32(24, 3);
    SendTo(client, Bytes(w));
    return;
  }
  if (target == 0) return;
  const Member& t = clients_[target];
  PacketWriter w = Reply(MSG_KICKED, 95);
  w.I32(20, actor.user.userId);
  w.FixedText(24, kNick, actor.user.nick.Get());
  w.U8(56, r.U8(28));
  w.I32(57, t.user.userId);
  w.FixedText(63, kNick, t.user.nick.Get());
  // The order matters: the target must still be a member to receive the packet, and t is invalid
  // once Remove has run.
  ToRoom(actor.roomId, Bytes(w));
  Remove(target, false);
  // A scripted target has no connection to close.
  if (target > 0) drop_(target);
}

void RoomLogic::SetNotice(int client, const std::string& m) {
  PacketReader r = Reader(m);
  if (!r.Has(0, 38)) return;
  const std::string text = r.LongText(34);
  const std::int16_t index = r.I16(32);
  if (!r.ok()) return;
  if (clients_[client].user.role < 49) return NoPermission(client);
  // A stored notice is sent again to later arrivals by Login. An index outside the range is not
  // stored.
  if (index >= 0 && index < static_cast<std::int16_t>(kNoticeCount)) {
    RoomOf(client)->notices.Set(static_cast<std::size_t>(index), text);
  }
  PacketWriter w = Reply(MSG_NOTICE_CHANGED, 34 + text.size());
  w.I16(28, index);
  w.LongText(30, text);
  ToRoom(clients_[client].roomId, Bytes(w));
}

void RoomLogic::Settings(int client, const std::string& m) {
  PacketReader r = Reader(m);
  auto record = ZeroRecord<RoomRecord>();
  if (!ReadRecord(r, 28, record)) return;
  if (clients_[client].user.role < 49) return NoPermission(client);
  Room& room = *RoomOf(client);
  room.config.Apply(record);
  PacketWriter w = Reply(MSG_ROOM_INFO_CHANGED, 20 + sizeof(RoomRecord));
  // Built from the room's own configuration after Apply, not from the client's record, so the
  // announcement has the server's room and owner IDs and no password text.
  WriteRecord(w, 20, room.config.Record());
  ToRoom(clients_[client].roomId, Bytes(w));
}

void RoomLogic::QueryInfo(int client, const std::string& m) {
  PacketReader r = Reader(m);
  if (!r.Has(0, 36)) return;
  const std::int32_t userId = r.I32(32);
  const int target = ClientOf(userId, clients_[client].roomId);
  PacketWriter w = Reply(MSG_USER_INFO, 40);
  // A code set by INFO overrides the result. Otherwise it is 0 for a user in the asker's room and
  // 2 for one who is not there.
  w.I32(20, infoCode_ != 0 ? infoCode_ : target == 0 ? 2 : 0);
  w.I32(24, userId);
  if (target != 0) {
    w.I32(28, clients_[target].points);
    w.I32(32, clients_[target].gold);
    w.U32(36, kLoopback);
  }
  SendTo(client, Bytes(w));
}

void RoomLogic::BanChat(int client, const std::string& m) {
  PacketReader r = Reader(m);
  if (!r.Has(0, 41)) return;
  const Member& actor = clients_[client];
  const int target = ClientOf(r.I32(28), actor.roomId);
  if (actor.user.role < 29) return NoPermission(client);
  if (target == 0) return;
  Member& t = clients_[target];
  // The flag is what Chat tests on later lines, and it stays until another request or the MUTE
  // command changes it.
  t.user.chatBanned = r.U8(40) != 0;
  PacketWriter w = Reply(MSG_CHAT_BAN, 101);
  w.I32(20, actor.user.userId);
  w.FixedText(24, kNick, actor.user.nick.Get());
  w.I32(56, t.user.userId);
  w.FixedText(60, kNick, t.user.nick.Get());
  w.I32(92, r.I32(32));
  w.U8(100, t.user.chatBanned);
  ToRoom(actor.roomId, Bytes(w));
}

// The connection stays open without a user, and OnMessage still accepts a new login on it.
void RoomLogic::Leave(int client) { Remove(client, true); }

}  // namespace rk::roomserver
