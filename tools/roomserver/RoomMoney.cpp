// Gifts, cheques, exchange, seals, horns, notices, shake, dice and favourites.
#include <algorithm>
#include <limits>

#include "shared/MessageTypes.h"
#include "tools/roomserver/RoomLogic.h"

namespace rk::roomserver {

namespace {

// Longest nickname text in the messages. The layouts leave one byte more: a nickname at 28 takes
// up to 31 bytes and the next field starts at 60.
constexpr std::size_t kNick = 31;
constexpr std::int32_t kChequeUnit = 10000;  // a cheque's amount counts ten thousands of gold

// Clamps a 64-bit sum to the 32-bit range of the balances, so a rich receiver stays at 2147483647
// instead of wrapping to a negative balance.
std::int32_t Saturate(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Whether a member belongs to a group target of gifts.
bool InGroup(std::int32_t target, const UserRecord& u) {
  // The groups overlap: a host with VIP 2020 matches -2 and also -4, and an administrator with
  // role 29 matches -3, -4 and -5. Roles from 235 up are outside -3 but inside -4 and -5.
  switch (target) {
    case -2: return u.vip >= 2011 && u.vip <= 2030;  // hosts
    case -3: return u.role >= 29 && u.role < 235;    // administrators
    case -4: return u.vip >= 1010 || u.role >= 10;   // VIP users and above
    case -5: return u.role >= 1;                      // registered users and above
    default: return false;
  }
}

// The gift of that number (the file's IDs may carry leading zeros); nullptr when not listed.
const GiftInfo* FindGift(const std::shared_ptr<const GiftCatalog>& catalog, std::int32_t giftId) {
  // Callers take nullptr, from a null catalog or an unlisted gift, as the default: price
  // kDefaultGiftPrice, kind 1 and the name "玫瑰".
  if (!catalog) return nullptr;
  for (const auto& g : catalog->gifts) {
    if (g.giftId == giftId) return &g;
  }
  return nullptr;
}

}  // namespace

// Sends a member its own gold and points. Cheque uses it for the receiver, whose balance changed
// without a request of its own.
void RoomLogic::SendBalance(int client) {
  const Member& c = clients_[client];
  PacketWriter w = Reply(MSG_BALANCE, 32);
  w.I32(20, c.user.userId);
  w.I32(24, c.gold);
  w.I32(28, c.points);
  SendTo(client, Bytes(w));
}

void RoomLogic::Gift(int client, const std::string& m) {
  PacketReader r(m);
  if (!r.Has(0, 70)) return;
  const std::int32_t toId = r.I32(28), giftId = r.I32(32), count = r.I32(36);
  const bool world = r.U8(42) != 0;
  Member& c = clients_[client];
  // Carries refusals only: 2 for a gift to oneself, 3 for no receiver, 7 for a bad count or short
  // funds. After a successful gift the sender hears from DeliverGift instead.
  auto result = [&](std::int32_t code) {
    PacketWriter w = Reply(MSG_GIFT_RESULT, 72);
    w.I32(24, code);
    SendTo(client, Bytes(w));
  };
  // Must come before any cost is worked out: a count of -5 at price 10 would cost -50, pass the
  // funds check and add 50 gold to the sender.
  if (count <= 0) return result(7);
  if (toId >= -5 && toId <= -2) {
    // Receivers are collected before anything is paid, without the sender, so that an empty group
    // (result 3) can be told from a sender who cannot pay even one delivery (result 7).
    std::vector<int> members;
    for (const auto& [id, other] : clients_) {
      if (other.loggedIn && other.roomId == c.roomId && id != client && InGroup(toId, other.user)) {
        members.push_back(id);
      }
    }
    std::size_t delivered = 0;
    // Every delivery costs the same, so the first failure ends the loop. With 25 gold and one
    // piece at price 10 for three members, two are served and 5 gold remains; the broadcast still
    // follows. The world flag is passed as false, so a group gift is not announced in other rooms.
    for (int to : members) {
      if (!DeliverGift(client, to, giftId, count, false)) break;
      ++delivered;
    }
    if (delivered == 0) return result(members.empty() ? 3 : 7);
    const GiftInfo* info = FindGift(options_.gifts, giftId);
    PacketWriter b = Reply(MSG_GROUP_GIFT_BROADCAST, 129);
    b.I32(20, c.user.userId);
    b.I32(24, toId);
    b.FixedText(28, kNick, c.user.nick.Get());
    b.I32(92, giftId);
    b.FixedText(96, 20, info ? info->name : "玫瑰");
    // This is the count each member received, not the sum over the group.
    b.I32(121, count);
    b.I32(125, c.roomId);
    ToRoom(c.roomId, Bytes(b));
    return;
  }
  // ClientOf gives 0 when the user is not in this room; 0 is free for that because connections
  // have positive numbers and scripted users negative ones.
  const int to = ClientOf(toId, c.roomId);
  if (to == 0) return result(3);
  if (to == client) return result(2);
  if (!DeliverGift(client, to, giftId, count, world)) return result(7);
}

// Pays for and announces one gift to one member. It returns false before any balance changes if
// the sender cannot pay. The caller must have checked that count is positive and that the receiver
// is another member of the room.
bool RoomLogic::DeliverGift(int client, int to, std::int32_t giftId, std::int32_t count, bool world) {
  Member& c = clients_[client];
  Member& receiver = clients_[to];
  const GiftInfo* info = FindGift(options_.gifts, giftId);
  const std::int64_t price = info ? info->value : kDefaultGiftPrice;
  const std::string name = info ? info->name : "玫瑰";
  const std::int16_t kind = info ? info->type : 1;
  // The product needs 64 bits: 300000000 pieces at price 10 cost 3000000000, which does not fit in
  // 32 bits and could slip past the funds check.
  const std::int64_t cost = static_cast<std::int64_t>(count) * price;
  if (cost > c.gold) return false;
  c.gold = Saturate(c.gold - cost);
  // Kinds 3 and 5 give the receiver gold, the others points: one for each gift.
  const std::int32_t gain = count;
  if (kind == 3 || kind == 5) {
    receiver.gold = Saturate(static_cast<std::int64_t>(receiver.gold) + gain);
  } else {
    receiver.points = Saturate(static_cast<std::int64_t>(receiver.points) + gain);
  }
  // A pair's first gift creates its entry with 0. The reference stays valid while the messages are
  // built, and the new pieces are added only after MSG_GIFT_DELIVERED is filled. Gifts of 5 and
  // then 3 therefore carry totals 0 and 5, and 8 is stored.
  std::int32_t& total = giftTotals_[{receiver.user.userId, giftId}];
  PacketWriter d = Reply(MSG_GIFT_DELIVERED, 143);
  d.I32(20, c.user.userId);
  d.I32(24, receiver.user.userId);
  d.I32(92, giftId);
  d.FixedText(96, 20, name);
  d.I32(121, count);
  d.I32(125, total);
  d.I16(129, kind);
  d.I32(131, c.gold);
  d.I32(135, receiver.gold);
  d.I32(139, receiver.points);
  ToRoom(c.roomId, Bytes(d));
  total = Saturate(static_cast<std::int64_t>(total) + count);
  // Unlike the delivery message, this line goes to the sender and the receiver only, and it adds
  // the cost and the gain.
  PacketWriter line = Reply(MSG_GIFT_LINE, 147);
  line.I32(24, c.user.userId);
  line.FixedText(28, kNick, c.user.nick.Get());
  line.I32(60, receiver.user.userId);
  line.FixedText(64, kNick, receiver.user.nick.Get());
  line.I32(96, c.gold);
  line.I32(100, receiver.gold);
  line.I32(104, receiver.points);
  line.I32(108, Saturate(cost));
  line.I32(112, count);
  line.FixedText(116, 20, name);
  line.I32(137, giftId);
  line.I16(141, kind);
  line.I32(143, gain);
  const std::string bytes = Bytes(line);
  SendTo(client, bytes);
  SendTo(to, bytes);
  if (world) {
    // The record starts zeroed, so fields not set here go out as zero.
    auto g = ZeroRecord<GiftBroadcastRecord>();
    g.roomId = c.roomId;
    g.senderId = c.user.userId;
    g.senderNick = c.user.nick;
    g.receiverId = receiver.user.userId;
    g.receiverNick = receiver.user.nick;
    g.giftId = giftId;
    g.count = count;
    g.giftName.Set(name);
    PacketWriter b = Reply(MSG_BIG_GIFT, 30 + sizeof(GiftBroadcastRecord));
    WriteRecord(b, 30, g);
    const std::string big = Bytes(b);
    for (const auto& [id, other] : clients_) {
      if (other.loggedIn) SendTo(id, big);  // every room
    }
  }
  return true;
}

void RoomLogic::Seal(int client, const std::string& m, bool apply) {
  PacketReader r(m);
  // A clearing request has no seal ID at its end, so it may be four bytes shorter; offset 100 is
  // read only when a seal is applied.
  if (!r.Has(0, apply ? 104 : 100)) return;
  Member& c = clients_[client];
  const std::int32_t targetId = r.I32(64), sealId = apply ? r.I32(100) : 0;
  const int target = ClientOf(targetId, c.roomId);
  // Captures the member by reference, so the gold sent is the balance at the time of the call:
  // unchanged on a refusal, reduced after the charge.
  auto reply = [&](std::int32_t result) {
    PacketWriter w = Reply(apply ? MSG_SEAL_REPLY : MSG_CLEAR_SEAL_REPLY, 36);
    w.I32(20, result);
    w.I32(24, c.user.userId);
    w.I32(32, c.gold);
    SendTo(client, Bytes(w));
  };
  // Refusals are 2 for a target not in this room, 1 for a seal not in the table, 3 for nothing to
  // clear and 7 for short funds. Each returns before gold is taken.
  if (target == 0) return reply(2);
  Member& t = clients_[target];
  std::int32_t announced = -1;
  if (apply) {
    std::int16_t type = 1;
    std::int32_t price = 0;
    if (!options_.seals.empty()) {
      auto it = options_.seals.find(sealId);
      if (it == options_.seals.end()) return reply(1);
      type = it->second.type;
      price = it->second.price;
    }
    if (c.gold < price) return reply(7);
    c.gold -= price;
    // Type 2 with seal 15 gives 2015. With an empty table seal 12 gives 1012 and costs nothing.
    announced = type * 1000 + sealId;
  } else {
    // A negative ID means the member wears no seal; clearing puts -1 back.
    if (t.user.sealId < 0) return reply(3);
    if (c.gold < kClearSealCost) return reply(7);
    c.gold -= kClearSealCost;
  }
  reply(0);
  // The seal is kept in the member's record, so later horns from this user carry it too.
  t.user.sealId = apply ? announced : -1;
  PacketWriter w = Reply(apply ? MSG_SEAL_APPLIED : MSG_SEAL_CLEARED, 102);
  w.I32(20, c.user.userId);
  w.FixedText(24, kNick, c.user.nick.Get());
  w.I32(60, t.user.userId);
  w.FixedText(64, kNick, t.user.nick.Get());
  w.I32(98, apply ? announced : 0);
  ToRoom(c.roomId, Bytes(w));
}

void RoomLogic::Horn(int client, const std::string& m) {
  PacketReader r(m);
  if (!r.Has(0, 325)) return;
  Member& c = clients_[client];
  // Any value other than 1 keeps the horn in the sender's room; the price is the same for both.
  const bool world = r.U16(40) == 1;
  const std::string text = r.FixedText(74, 250);
  auto reply = [&](std::int32_t result) {
    PacketWriter w = Reply(MSG_HORN_REPLY, 36);
    w.I32(20, c.user.userId);
    w.I32(28, result);
    w.I32(32, c.gold);
    SendTo(client, Bytes(w));
  };
  if (c.gold < kHornCost) return reply(7);
  c.gold -= kHornCost;
  reply(0);
  PacketWriter w = Reply(MSG_WORLD_HORN, 72 + 251);
  w.I32(20, c.user.userId);
  w.I32(24, c.roomId);
  w.FixedText(28, kNick, c.user.nick.Get());
  w.I16(60, static_cast<std::int16_t>(c.user.role));
  w.I16(62, static_cast<std::int16_t>(c.user.vip));
  w.I32(64, c.user.sealId);
  w.I16(70, world ? 1 : 0);
  w.FixedText(72, 250, text);
  const std::string bytes = Bytes(w);
  // The sender is not left out, so it receives its own horn after the reply.
  for (const auto& [id, other] : clients_) {
    if (other.loggedIn && (world || other.roomId == c.roomId)) SendTo(id, bytes);
  }
}

void RoomLogic::SystemNotice(int client, const std::string& m) {
  PacketReader r(m);
  if (!r.Has(0, 283)) return;
  // Exactly 255 is required here, not a minimum as for the other notices.
  if (clients_[client].user.role != 255) return NoPermission(client);
  const std::string text = r.FixedText(32, 250);
  PacketWriter w = Reply(MSG_SYSTEM_NOTICE, 20 + 512);
  w.ZeroTerminated(20, 512, text);
  const std::string bytes = Bytes(w);
  for (const auto& [id, other] : clients_) {
    if (other.loggedIn) SendTo(id, bytes);  // every room
  }
}

void RoomLogic::TempNotice(int client, const std::string& m) {
  PacketReader r(m);
  if (!r.Has(0, 68)) return;
  const Member& c = clients_[client];
  const std::string text = r.LongText(64);
  // The size check above covers only the fixed part; the text has its own length, so the reader's
  // state must be checked again once it is read.
  if (!r.ok()) return;
  // Role 235 passes whatever the room's switch says; role 29 passes only with it on, and role 28
  // never does.
  const bool allowed = c.user.role >= 235 || (c.user.role > 28 && RoomOf(client)->config.tempNotices);
  if (!allowed) return NoPermission(client);
  PacketWriter w = Reply(MSG_TEMP_NOTICE, 64 + text.size());
  w.I32(20, c.user.userId);
  w.FixedText(28, kNick, c.user.nick.Get());
  w.LongText(60, text);
  ToRoom(c.roomId, Bytes(w));
}

void RoomLogic::Cheque(int client, const std::string& m) {
  PacketReader r(m);
  if (!r.Has(0, 104)) return;
  Member& c = clients_[client];
  const std::int16_t picture = r.I16(32);
  // Read as unsigned, so the amount is 0 to 65535 and the check below for amounts not above zero
  // catches just 0.
  const std::int32_t amount = r.U16(34), toId = r.I32(68);
  const int to = ClientOf(toId, c.roomId);
  auto reply = [&](std::int32_t result) {
    PacketWriter w = Reply(MSG_CHEQUE_REPLY, 36);
    w.I32(20, c.user.userId);
    w.I32(28, result);
    w.I32(32, c.gold);
    SendTo(client, Bytes(w));
  };
  if (to == 0 || to == client) return reply(2);
  // An amount of 3 moves 30000 gold.
  const std::int64_t cost = static_cast<std::int64_t>(amount) * kChequeUnit;
  if (amount <= 0 || cost > c.gold) return reply(7);
  Member& receiver = clients_[to];
  c.gold = Saturate(c.gold - cost);
  receiver.gold = Saturate(static_cast<std::int64_t>(receiver.gold) + cost);
  // Both balances are already changed here, so the sender's reply and the receiver's balance
  // message show the result. The room's notice names both users but is given no balances.
  reply(0);
  SendBalance(to);
  auto cheque = ZeroRecord<ChequeRecord>();
  cheque.pictureId = picture;
  cheque.amount = static_cast<std::int16_t>(amount);
  cheque.senderId = c.user.userId;
  cheque.senderNick = c.user.nick;
  cheque.receiverId = receiver.user.userId;
  cheque.receiverNick = receiver.user.nick;
  PacketWriter w = Reply(MSG_CHEQUE_NOTICE, 20 + sizeof(ChequeRecord));
  WriteRecord(w, 20, cheque);
  ToRoom(c.roomId, Bytes(w));
}

void RoomLogic::Exchange(int client, const std::string& m) {
  PacketReader r(m);
  if (!r.Has(0, 66)) return;
  Member& c = clients_[client];
  const std::int32_t points = r.I32(62);
  PacketWriter w = Reply(MSG_EXCHANGE_REPLY, 133);
  // The upper limit keeps points from going below zero. From 500 points and 1000 gold, exchanging
  // 200 leaves 300 and 1200; asking for 600 changes nothing and returns the text.
  if (points <= 0 || points > c.points) {
    w.FixedText(24, 100, "积分不足，兑换失败！");
  } else {
    c.points -= points;  // one gold for each point
    c.gold = Saturate(static_cast<std::int64_t>(c.gold) + points);
  }
  // Written after the branch, so a refusal reports the unchanged balances and a success the new
  // ones.
  w.I32(125, c.gold);
  w.I32(129, c.points);
  SendTo(client, Bytes(w));
}

void RoomLogic::Shake(int client, const std::string& m) {
  PacketReader r(m);
  if (!r.Has(0, 60)) return;
  const Member& c = clients_[client];
  const int to = ClientOf(r.I32(56), c.roomId);
  // A shake at oneself or at someone not in the room is dropped without an answer; a valid one
  // reaches the target alone.
  if (to == 0 || to == client) return;
  PacketWriter w = Reply(MSG_SHAKE, 56);
  w.I32(20, c.user.userId);
  w.FixedText(24, kNick, c.user.nick.Get());
  SendTo(to, Bytes(w));
}

void RoomLogic::Dice(int client, const std::string&) {
  Member& c = clients_[client];
  PacketWriter w = Reply(MSG_DICE_REPLY, 68);
  w.I32(20, c.user.userId);
  std::int16_t code = 0;
  // The room's switch is tested before the gold, so code 3 wins over code 1, and neither refusal
  // costs anything.
  if (!RoomOf(client)->config.dice) {
    code = 3;
  } else if (c.gold < kDiceCost) {
    code = 1;
  } else {
    c.gold -= kDiceCost;
  }
  w.I32(58, c.points);
  w.I32(62, c.gold);
  w.I16(66, code);
  SendTo(client, Bytes(w));
  // Refused throws leave before the counter moves, so they do not disturb the sequence. All rooms
  // share the one counter: the seventh paid throw shows 1 again, whoever makes it.
  if (code != 0) return;
  // The throws go round 1-6, so that tests know each value.
  const std::int32_t value = static_cast<std::int32_t>(diceThrows_++ % 6) + 1;
  PacketWriter d = Reply(MSG_DICE_RESULT, 62);
  d.I32(20, c.user.userId);
  d.FixedText(24, kNick, c.user.nick.Get());
  d.I32(58, value);
  ToRoom(c.roomId, Bytes(d));
}

// Answers with the user's own ID; nothing is stored and no message is read.
void RoomLogic::Favorite(int client) {
  PacketWriter w = Reply(MSG_FAVORITE_REPLY, 24);
  w.I32(20, clients_[client].user.userId);
  SendTo(client, Bytes(w));
}

}  // namespace rk::roomserver
