#include "tools/roomserver/RoomLogic.h"

#include "shared/MessageTypes.h"
#include "shared/PacketIO.h"

namespace rk::roomserver {

namespace {

constexpr std::size_t kNick = 31;
constexpr std::uint32_t kLoopback = 0x0100007F;  // 127.0.0.1 as the wire holds it

PacketWriter Reply(std::uint32_t type, std::size_t size) {
  PacketWriter w(size);
  w.U32(0, PACKET_MAGIC);
  w.U32(4, type);
  return w;
}

std::string Bytes(PacketWriter& w) {
  auto v = w.Take();
  return std::string(v.begin(), v.end());
}

PacketReader Reader(const std::string& m) { return PacketReader(m); }

}  // namespace

void RoomLogic::OnMessage(int client, const std::string& message) {
  std::lock_guard<std::mutex> lock(mutex_);
  PacketReader r = Reader(message);
  if (!r.Has(0, 8) || r.U32(0) != PACKET_MAGIC) return;
  const std::uint32_t type = r.U32(4);
  if (type == MSG_ROOM_LOGIN) return Login(client, message);
  auto it = clients_.find(client);
  if (it == clients_.end() || !it->second.loggedIn) return;
  switch (type) {
    case MSG_KEEPALIVE:
      if (!it->second.silent) {
        PacketWriter w = Reply(MSG_KEEPALIVE_REPLY, 28);
        send_(client, Bytes(w));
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
    case MSG_LEAVE_ROOM: return Leave(client);
    default: return;
  }
}

void RoomLogic::OnClosed(int client) {
  std::lock_guard<std::mutex> lock(mutex_);
  Remove(client, true);
}

bool RoomLogic::IsOwner(int client) const {
  auto it = clients_.find(client);
  return it != clients_.end() && it->second.user.userId == kRoomOwner;
}

int RoomLogic::ClientOf(std::int32_t userId) const {
  for (const auto& [id, c] : clients_) {
    if (c.loggedIn && c.user.userId == userId) return id;
  }
  return -1;
}

void RoomLogic::ToAll(const std::string& message, int except) {
  for (const auto& [id, c] : clients_) {
    if (c.loggedIn && id != except) send_(id, message);
  }
}

void RoomLogic::Remove(int client, bool tellOthers) {
  auto it = clients_.find(client);
  if (it == clients_.end()) return;
  const bool was = it->second.loggedIn;
  const UserRecord user = it->second.user;
  clients_.erase(it);
  if (!was || !tellOthers) return;
  PacketWriter w = Reply(MSG_USER_LEFT, 62);
  w.I32(20, user.userId);
  w.FixedText(30, kNick, user.nick.Get());
  ToAll(Bytes(w));
}

void RoomLogic::Login(int client, const std::string& m) {
  PacketReader r = Reader(m);
  if (!r.Has(0, 125)) return;
  const std::int32_t userId = r.I32(24);
  if (r.FixedText(89, 33) == "refuse") {
    PacketWriter w = Reply(MSG_ROOM_LOGIN_REPLY, 129);
    w.FixedText(28, 100, "房间密码错误");
    send_(client, Bytes(w));
    return;
  }
  Client& c = clients_[client];
  c = Client{};
  c.loggedIn = true;
  c.user = ZeroRecord<UserRecord>();
  c.user.userId = userId;
  c.user.nick.Set("用户" + std::to_string(userId));
  c.user.role = userId == kRoomOwner ? 50 : 1;
  c.user.vip = 1010;
  c.user.micType = -1;
  c.user.sealId = -1;
  c.user.hasCamera = r.U8(123);
  c.user.hidden = r.U8(124);
  c.token = "T" + std::to_string(userId);

  auto room = ZeroRecord<RoomRecord>();
  room.roomId = kRoomId;
  room.roomName.Set("测试房间");
  room.ownerId = kRoomOwner;
  room.giftLinePaceMs = 20;
  room.freePublicMic = 1;
  room.freePrivateMic = 1;
  room.publicChatAllowed = 1;
  room.privateChatAllowed = 1;
  room.entryLinesShown = 1;
  auto s = ZeroRecord<SessionRecord>();
  s.ownId = userId;
  s.ownNick = c.user.nick;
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
  reply.U32(20, 0x5EED0000u + static_cast<std::uint32_t>(client));
  WriteRecord(reply, 131, room);
  WriteRecord(reply, 267, s);
  send_(client, Bytes(reply));

  std::int32_t count = 0, onMic = 0;
  for (const auto& [id, other] : clients_) {
    count += other.loggedIn;
    onMic += other.loggedIn && other.user.micType > 0;
  }
  PacketWriter list = Reply(MSG_USER_LIST, 32 + 55 * static_cast<std::size_t>(count));
  list.I32(28, count);
  PacketWriter mics = Reply(MSG_MIC_LIST, 32 + 62 * static_cast<std::size_t>(onMic));
  mics.I32(28, onMic);
  std::size_t i = 0, j = 0;
  for (const auto& [id, other] : clients_) {
    if (!other.loggedIn) continue;
    WriteRecord(list, 32 + 55 * i++, other.user);
    if (other.user.micType <= 0) continue;
    const std::size_t e = 32 + 62 * j++;
    mics.I32(e, other.user.userId);
    mics.FixedText(e + 4, kNick, other.user.nick.Get());
    mics.I16(e + 38, other.user.micType);
    mics.I16(e + 42, other.user.micType == 1 ? 0 : -1);
    mics.U32(e + 44, kLoopback);
    mics.U16(e + 52, static_cast<std::uint16_t>(9000 + other.user.userId % 1000));
  }
  send_(client, Bytes(list));
  send_(client, Bytes(mics));
  PacketWriter entered = Reply(MSG_USER_ENTERED, 83);
  WriteRecord(entered, 28, c.user);
  ToAll(Bytes(entered), client);
}

void RoomLogic::Chat(int client, const std::string& m) {
  PacketReader r = Reader(m);
  if (!r.Has(0, 70)) return;
  Client& c = clients_[client];
  const std::string text = r.LongText(66);
  if (!r.ok()) return;
  if (text == "/silence") {
    c.silent = true;
    return;
  }
  if (text == "/drop") {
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
    ToAll(Bytes(w));
    Remove(client, false);
    drop_(client);
    return;
  }
  const std::int32_t toId = r.I32(28);
  const bool isPrivate = r.U8(64) != 0;
  PacketWriter w = Reply(MSG_CHAT, 98 + text.size());
  w.I32(20, c.user.userId);
  w.FixedText(24, kNick, c.user.nick.Get());
  w.I32(56, toId);
  w.FixedText(60, kNick, r.FixedText(32, kNick));
  w.U8(92, r.U8(64));
  w.U8(93, r.U8(65));
  w.LongText(94, text);
  const std::string line = Bytes(w);
  if (!isPrivate) return ToAll(line);
  send_(client, line);
  const int to = ClientOf(toId);
  if (to >= 0 && to != client) send_(to, line);
}

void RoomLogic::MicRequest(int client, const std::string& m) {
  PacketReader r = Reader(m);
  if (!r.Has(0, 30)) return;
  Client& c = clients_[client];
  const std::int16_t type = r.I16(28);
  if (type <= 0 || type > 4) return;
  PacketWriter w = Reply(MSG_MIC_STATUS, 110);
  w.I32(20, c.user.userId);
  w.FixedText(24, kNick, c.user.nick.Get());
  w.I32(56, c.user.userId);
  w.FixedText(60, kNick, c.user.nick.Get());
  w.I16(94, c.user.micType);
  w.I16(96, type);
  w.I16(98, type == 1 ? 0 : -1);
  w.U32(100, kLoopback);
  w.U32(104, kLoopback);
  w.U16(108, static_cast<std::uint16_t>(9000 + c.user.userId % 1000));
  c.user.micType = type;
  ToAll(Bytes(w));
}

void RoomLogic::ReleaseMic(int client) {
  Client& c = clients_[client];
  PacketWriter w = Reply(MSG_MIC_DOWN, 96);
  w.I32(20, c.user.userId);
  w.FixedText(24, kNick, c.user.nick.Get());
  w.I32(56, c.user.userId);
  w.FixedText(60, kNick, c.user.nick.Get());
  w.I16(92, c.user.micType == 1 ? 0 : -1);
  c.user.micType = -1;
  ToAll(Bytes(w));
}

void RoomLogic::Gift(int client, const std::string& m) {
  PacketReader r = Reader(m);
  if (!r.Has(0, 70)) return;
  Client& c = clients_[client];
  const std::int32_t toId = r.I32(28), giftId = r.I32(32), count = r.I32(36);
  const int to = ClientOf(toId);
  auto result = [&](std::int32_t code) {
    PacketWriter w = Reply(MSG_GIFT_RESULT, 72);
    w.I32(24, code);
    send_(client, Bytes(w));
  };
  if (to < 0) return result(3);
  if (to == client) return result(2);
  const std::int64_t cost = static_cast<std::int64_t>(count) * 10;
  if (count <= 0 || cost > c.gold) return result(7);
  Client& receiver = clients_[to];
  c.gold -= static_cast<std::int32_t>(cost);
  receiver.points += count;
  std::int32_t& total = giftTotals_[{toId, giftId}];
  PacketWriter d = Reply(MSG_GIFT_DELIVERED, 143);
  d.I32(20, c.user.userId);
  d.I32(24, toId);
  d.I32(92, giftId);
  d.FixedText(96, 20, "玫瑰");
  d.I32(121, count);
  d.I32(125, total);
  d.I16(129, 1);
  d.I32(131, c.gold);
  d.I32(135, receiver.gold);
  d.I32(139, receiver.points);
  ToAll(Bytes(d));
  total += count;
  PacketWriter line = Reply(MSG_GIFT_LINE, 147);
  line.I32(24, c.user.userId);
  line.FixedText(28, kNick, c.user.nick.Get());
  line.I32(60, toId);
  line.FixedText(64, kNick, receiver.user.nick.Get());
  line.I32(96, c.gold);
  line.I32(100, receiver.gold);
  line.I32(104, receiver.points);
  line.I32(108, static_cast<std::int32_t>(cost));
  line.I32(112, count);
  line.FixedText(116, 20, "玫瑰");
  line.I32(137, giftId);
  line.I16(141, 1);
  line.I32(143, count);
  const std::string bytes = Bytes(line);
  send_(client, bytes);
  send_(to, bytes);
}

void RoomLogic::AdminChange(int client, const std::string& m, bool add) {
  PacketReader r = Reader(m);
  if (!r.Has(0, 32)) return;
  if (!IsOwner(client)) {
    PacketWriter w = Reply(MSG_NO_PERMISSION, 28);
    send_(client, Bytes(w));
    return;
  }
  const int target = ClientOf(r.I32(28));
  if (target < 0) return;
  Client& owner = clients_[client];
  Client& t = clients_[target];
  t.user.role = add ? 29 : 1;
  PacketWriter w = Reply(add ? MSG_TEMP_ADMIN_ADDED : MSG_TEMP_ADMIN_CANCELLED, 94);
  w.I32(20, owner.user.userId);
  w.FixedText(24, kNick, owner.user.nick.Get());
  w.I32(56, t.user.userId);
  w.FixedText(60, kNick, t.user.nick.Get());
  w.U16(92, t.user.role);
  ToAll(Bytes(w));
}

void RoomLogic::Kick(int client, const std::string& m) {
  PacketReader r = Reader(m);
  if (!r.Has(0, 33)) return;
  if (!IsOwner(client)) {
    PacketWriter w = Reply(MSG_ROOM_ERROR, 29);
    w.U32(24, 3);
    send_(client, Bytes(w));
    return;
  }
  const int target = ClientOf(r.I32(29));
  if (target < 0 || target == client) return;
  const Client& owner = clients_[client];
  const Client& t = clients_[target];
  PacketWriter w = Reply(MSG_KICKED, 95);
  w.I32(20, owner.user.userId);
  w.FixedText(24, kNick, owner.user.nick.Get());
  w.U8(56, r.U8(28));
  w.I32(57, t.user.userId);
  w.FixedText(63, kNick, t.user.nick.Get());
  ToAll(Bytes(w));
  Remove(target, false);
  drop_(target);
}

void RoomLogic::SetNotice(int client, const std::string& m) {
  PacketReader r = Reader(m);
  if (!r.Has(0, 38) || !IsOwner(client)) return;
  const std::string text = r.LongText(34);
  if (!r.ok()) return;
  PacketWriter w = Reply(MSG_NOTICE_CHANGED, 34 + text.size());
  w.I16(28, r.I16(32));
  w.LongText(30, text);
  ToAll(Bytes(w));
}

void RoomLogic::Leave(int client) { Remove(client, true); }

}  // namespace rk::roomserver
