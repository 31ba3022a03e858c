// The dispatcher and the handlers of the session, the room, its users, the mics and the notices.
#include "engine/MessageHandler.h"

#include <string>

#include "engine/EngineText.h"
#include "engine/SinkCall.h"
#include "shared/APIUtils.h"
#include "shared/DelphiFormat.h"
#include "shared/FormatInfo.h"
#include "shared/HtmlSanitizer.h"
#include "shared/MessageTypes.h"

namespace rk {

namespace {

// Longest nick read from a message. The field itself takes 32 bytes: in OnVideoList the nick
// starts at 60 and the next value at 92.
constexpr std::size_t kNick = 31;
constexpr std::size_t kLoginRefusalSize = 129;  // header, error text, two bytes
constexpr std::size_t kLoginReplySize = 435;

// Does no escaping, so a nick bound for an HTML line must come from Nick() or EscapeHtmlLine. Nick
// Tom with id 42 gives Tom(42).
std::string Name(const std::string& escapedNick, std::int32_t id) {
  return escapedNick + "(" + std::to_string(id) + ")";
}

// For nicks that go into HTML lines. Sink calls that take a nick as its own argument get the raw
// FixedText instead.
std::string Nick(PacketReader& m, std::size_t offset) { return EscapeHtmlLine(m.FixedText(offset, kNick)); }

}  // namespace

TMessageHandler::TMessageHandler(SessionRecord& session, RoomRecord& room, RoomNotices& notices,
                                 IUserManager** users, const EngineEnv& env)
    : session_(session), room_(room), notices_(notices), users_(users), env_(env), format_(env) {}

// Null means either no user manager or no such user; callers handle both the same way. Handlers
// copy role and vip out of the record before they call the sink, so they do not depend on the
// record staying in place.
UserRecord* TMessageHandler::FindUser(std::int32_t id) const {
  IUserManager* users = Users();
  return users ? users->Find(id) : nullptr;
}

// Without a clock each tick reads as 0, so differences between stored ticks stay 0 as well.
std::uint32_t TMessageHandler::Now() const { return env_.clock ? env_.clock->TickCount() : 0; }

// Reads the current link through link_ for each packet, so a replaced link is picked up. With no
// link, a failed writer or an empty packet, the request is dropped and the caller is not told.
void TMessageHandler::Send(const PacketWriter& w) {
  IWireLink* link = link_ ? *link_ : nullptr;
  if (!link || !w.ok() || w.size() == 0) return;
  link->Send(w.data(), static_cast<std::int32_t>(w.size()));
}

// Passes the HTML on unchanged; text from other users must be escaped or sanitized before it gets
// here.
void TMessageHandler::Line(const std::string& html, std::int32_t toPublic, std::int32_t kind) {
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnChatText(html.c_str(), toPublic, kind); });
}

void TMessageHandler::SystemLine(const std::string& text, std::int32_t toPublic, std::int32_t kind) {
  Line(FormatSystemMessage(text), toPublic, kind);
}

// Copies both amounts first, so the sink gets a matching pair even if the session changes during
// the call.
void TMessageHandler::BalanceChanged() {
  const std::int32_t gold = session_.gold, points = session_.points;
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnMoneyChanged(gold, points); });
}

bool TMessageHandler::Masked(int sw) const { return SinkKindMasked(sinkRef_, sw); }

std::string TMessageHandler::Unit(std::int32_t giftId) const { return SinkGiftUnit(sinkRef_, giftId); }

// Empties the gift queue of the user's entries and totals. The queue holds only ids, so entries
// left behind would name a user who can no longer be looked up.
void TMessageHandler::DrainUser(std::int32_t userId) {
  if (gifts_) gifts_->DrainUser(userId);
}

void TMessageHandler::LoginFailed(const std::string& text) {
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnLoginFailed(text.c_str()); });
}

std::string TMessageHandler::NoticeLine(const std::string& text, const std::string& author,
                                        std::int32_t authorId) const {
  return FormatNoticeLine(Ctx(), text, author, authorId);
}

// Joins a queue entry, which knows only ids, with the two users' records. Nicks go in raw because
// the formatter escapes them. pictures is this line's share, count the opening delivery, total the
// running sum: a delivery of 3 starting at total 10, taken one picture at a time, gives totals 11,
// 12 and 13, each with count 3.
std::string TMessageHandler::GiftLine(const UserRecord& sender, const UserRecord& receiver,
                                      const GiftBatch& batch, const std::string& unit) const {
  GiftLineInfo g;
  g.senderNick = sender.nick.Get();
  g.senderId = sender.userId;
  g.senderRole = sender.role;
  g.senderVip = sender.vip;
  g.senderSeal = sender.sealId;
  g.receiverNick = receiver.nick.Get();
  g.receiverId = receiver.userId;
  g.receiverRole = receiver.role;
  g.receiverVip = receiver.vip;
  g.receiverSeal = receiver.sealId;
  g.giftId = batch.giftId;
  g.giftName = batch.giftName;
  g.giftKind = batch.kind;
  g.pictures = batch.pictures;
  g.count = batch.count;
  g.total = batch.total;
  g.unit = unit;
  return FormatGiftLine(Ctx(), g);
}

void TMessageHandler::Dispatch(const std::uint8_t* data, std::size_t size) {
  // The type is a 32-bit value at offset 4, so fewer than 8 bytes cannot even be classified.
  if (!data || size < 8) return;
  PacketReader m(data, size);
  const std::uint32_t type = m.U32(4);
  if (type < MSG_KEEPALIVE_REPLY || type > MSG_BALANCE) return;
  // The login reply has two valid lengths, a short refusal and a full success, so it is checked
  // here and in its handler rather than by MessageLongEnough.
  if (type == MSG_ROOM_LOGIN_REPLY) {
    if (size >= kLoginRefusalSize) OnLoginReply(m);
    return;
  }
  // This check comes before the switch because the handlers read their fixed offsets without
  // testing the size. Handlers of lists still check each entry, since the count comes from the
  // message.
  if (!MessageLongEnough(type, m)) return;
  switch (type) {
    case MSG_KEEPALIVE_REPLY: return OnKeepaliveReply(m);
    case MSG_PROFILE_REPLY: return OnProfileReply(m);
    case MSG_ROOM_STATE: return OnRoomState(m);
    case MSG_USER_TIP: return;
    case MSG_ROOM_ERROR: return OnRoomError(m);
    case MSG_KICKED: return OnKicked(m);
    case MSG_CHAT: return OnChat(m);
    case MSG_TEMP_ADMIN_ADDED:
    case MSG_TEMP_ADMIN_CANCELLED:
    // The three messages share one handler; the type selects the field offsets and the wording.
    case MSG_ROOM_ADMIN_ADDED: return OnAdminChange(m, type);
    case MSG_USER_ENTERED: return OnUserEntered(m);
    case MSG_USER_LIST: return OnUserList(m);
    case MSG_MIC_LIST: return OnMicList(m, false);
    case MSG_MIC_LIST_2: return OnMicList(m, true);
    case MSG_USER_LEFT: return OnUserLeft(m);
    case MSG_GIFT_RESULT: return OnGiftResult(m);
    case MSG_EXCHANGE_REPLY: return OnExchangeReply(m);
    case MSG_VIDEO_REQUEST: return OnVideoRequest(m);
    case MSG_VIDEO_ANSWER: return OnVideoAnswer(m);
    case MSG_ROOM_INFO_CHANGED: return OnRoomInfoChanged(m);
    case MSG_BIG_GIFT: return OnBigGift(m);
    case MSG_HORN_REPLY:
    case MSG_CHEQUE_REPLY: return OnBalanceReply(m, true);
    case MSG_SEAL_REPLY:
    case MSG_CLEAR_SEAL_REPLY: return OnBalanceReply(m, false);
    case MSG_WORLD_HORN: return OnWorldHorn(m);
    case MSG_SYSTEM_BROADCAST: return OnSystemBroadcast(m);
    case MSG_GIFT_DELIVERED: return OnGiftDelivered(m);
    case MSG_MIC_REPLY: return OnMicReply(m);
    case MSG_MIC_DOWN: return OnMicDown(m);
    case MSG_INVITE_MIC_REPLY: return OnInviteMicReply(m);
    case MSG_MIC_STATUS: return OnMicStatus(m);
    case MSG_TEMP_NOTICE: return OnTempNotice(m);
    case MSG_NO_PERMISSION: return SystemLine("对不起，您的权限不够，无法进行此操作！");
    case MSG_CHAT_BAN: return OnChatBan(m);
    case MSG_DICE_REPLY: return OnDiceReply(m);
    case MSG_DICE_RESULT: return OnDiceResult(m);
    case MSG_FAVORITE_REPLY: return OnFavoriteReply(m);
    case MSG_GIFT_LINE: return OnGiftLine(m);
    case MSG_USER_INFO: return OnUserInfo(m);
    case MSG_STOP_VIDEO: return OnStopVideo(m);
    case MSG_DROP_VIEWER: return OnDropViewer(m);
    case MSG_VIDEO_LIST: return OnVideoList(m);
    case MSG_NOTICE_CHANGED: return OnNoticeChanged(m);
    case MSG_SEAL_APPLIED: return OnSeal(m, true);
    case MSG_SEAL_CLEARED: return OnSeal(m, false);
    case MSG_USER_IP: return OnUserIp(m);
    case MSG_USER_RENAMED: return OnUserRenamed(m);
    case MSG_CASTLE_INFO: return OnCastleInfo(m);
    case MSG_LUCKY_GIFT: return OnLuckyGift(m, false);
    case MSG_LUCKY_BROADCAST: return OnLuckyGift(m, true);
    case MSG_CHEQUE_NOTICE: return OnChequeNotice(m);
    case MSG_SYSTEM_NOTICE: return OnSystemNotice(m);
    case MSG_GROUP_GIFT_BROADCAST: return OnGroupGiftBroadcast(m);
    case MSG_SHAKE: return OnShake(m);
    case MSG_BALANCE: return OnBalance(m);
    default: return;  // 0x2075, 0x207D and the codes without a handler
  }
}

// Ends in one of three session events: Refused when an error text is present, Incomplete when the
// reply is too short, Entered otherwise. The error is tested first because a refusal is shorter
// than a success and would otherwise count as incomplete.
void TMessageHandler::OnLoginReply(Msg& m) {
  const std::string error = m.FixedText(28, 100);
  if (!error.empty()) {
    Tell(SessionEvent::Refused);
    return LoginFailed(error);
  }
  // Success needs the whole reply; a shorter one carries nothing to copy, and the engine goes on
  // as when no reply came.
  if (m.size() < kLoginReplySize) return Tell(SessionEvent::Incomplete);
  ReadRecord(m, 131, room_);
  ReadRecord(m, 267, session_);
  // Must follow ReadRecord, which fills the session record that word3 belongs to; this value comes
  // from the message header instead.
  session_.word3 = m.U32(20);
  // One reading starts all four timers, so keepalive ages and the gift guard count from this login
  // and not from values that arrived in the record.
  const std::uint32_t now = Now();
  session_.lastKeepaliveSentTick = now;
  session_.lastKeepaliveReplyTick = now;
  session_.loginTick = now;
  session_.giftGuardTick = now;
  // The confirmation repeats the ids and words just received, so both records have to be read
  // before it is built.
  SessionWords words{session_.word1, session_.word2, session_.word3, session_.ownId, room_.roomId};
  PacketWriter confirm = StartRequest(MSG_LOGIN_CONFIRM, words);
  confirm.FixedText(28, 33, session_.sessionToken.Get());
  Send(confirm);
  // Copied before Tell, so the sink reports the values of this reply even if handling the event
  // changes the records.
  const std::string name = room_.roomName.Get();
  const std::int32_t roomId = room_.roomId, gold = session_.gold, points = session_.points;
  const std::int32_t role = session_.ownRole, vip = session_.ownVip;
  Tell(SessionEvent::Entered);
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnRoomEntered(name.c_str(), "", roomId, gold, points, role, vip); });
}

// Only the arrival time matters; the content is not read.
void TMessageHandler::OnKeepaliveReply(Msg&) { session_.lastKeepaliveReplyTick = Now(); }

void TMessageHandler::OnProfileReply(Msg& m) {
  const std::string text = m.TextToEnd(24);
  // An empty text means success and shows the fixed line. Text from the server may carry markup,
  // so it is sanitized rather than escaped.
  SystemLine(text.empty() ? std::string("您的个人资料修改成功!") : SanitizePeerHtml(text, HtmlSource::Server));
}

void TMessageHandler::OnRoomState(Msg& m) {
  // The session words and the own role are refreshed before the early return, so they take effect
  // even when the message brings no records to show.
  session_.word1 = m.U32(8);
  session_.word2 = m.U16(12);
  session_.ownRole = m.U16(32);
  // A zero or negative value here ends the handling; only a positive one leads to the gift, castle
  // and cheque records at 38, 195 and 279.
  if (m.I32(34) <= 0) return;
  auto gift = ZeroRecord<GiftBroadcastRecord>();
  auto castle = ZeroRecord<CastleRecord>();
  auto cheque = ZeroRecord<ChequeRecord>();
  ReadRecord(m, 38, gift);
  ReadRecord(m, 195, castle);
  ReadRecord(m, 279, cheque);
  // Asked from the sink once and used for both the rolling tip and the gift line, so the two
  // agree.
  const std::string unit = Unit(gift.giftId);
  const std::string tip = FormatRollingTip(Ctx(), TEngineFormat::Info(gift), unit);
  const std::string page = FormatRoomNotePage(Ctx(), TEngineFormat::Info(castle));
  // A cheque record without a positive sender id is empty and gets no line.
  if (cheque.senderId > 0) Line(FormatChequeLine(Ctx(), TEngineFormat::Info(cheque)), 0, 0);
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnRollingTip(tip.c_str()); });
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnRoomNote(page.c_str()); });
  Line(FormatGroupGiftLine(Ctx(), TEngineFormat::Info(gift), unit), 0, 0);
}

void TMessageHandler::OnRoomError(Msg& m) {
  // code and kind are independent, and one message can act on both. The same number differs
  // between them: kind 4 says the room is closed and ends the session, while code 4 only reports
  // that a guest cannot be blacklisted.
  const std::uint32_t code = m.U32(24);
  const std::uint8_t kind = m.U8(28);
  const char* text = kind == 10 ? "★系统提示★: 您已在其它地方登录此房间"
                     : kind == 4 ? "★系统提示★: 房间关闭，请退出房间"
                                 : nullptr;
  if (text) {
    // The session is marked as ended before the sink hears of the disconnect, so anything the sink
    // does in response already meets an ended session. OnKicked keeps the same order.
    Tell(SessionEvent::Ended);
    WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnDisconnected(text, 0); });
  }
  if (code == 3) SystemLine("踢人操作失败,不能踢和自己权限相等或比自己权限高的用户");
  if (code == 4) SystemLine("黑用户失败,游客不能被黑用户");
}

void TMessageHandler::OnKicked(Msg& m) {
  const std::int32_t actor = m.I32(20), target = m.I32(57);
  // Kept raw because the disconnect text takes the nick as sent; the chat line further down
  // escapes it.
  const std::string actorNickRaw = m.FixedText(24, kNick);
  const std::uint8_t kind = m.U8(56);
  // Being kicked oneself ends the session, so the user list and the gift queue are left alone
  // here.
  if (target == Me()) {
    const std::string text = "系统提示: 您被 " + Name(actorNickRaw, actor) + " 请出房间";
    Tell(SessionEvent::Ended);
    WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnDisconnected(text.c_str(), 0); });
    return;
  }
  std::string text = Name(Nick(m, 63), target) + " 被 ";
  text += actor == Me() ? std::string("您 ") : Name(EscapeHtmlLine(actorNickRaw), actor) + " ";
  // Kind 1 is a plain kick, 2 adds the user to the room's blacklist, 3 adds the IP address to it.
  if (kind == 1) text += "请出房间";
  if (kind == 2) text += "请出房间并加入房间黑名单列表";
  if (kind == 3) text += "请出房间并加入房间黑IP列表";
  // Pending gifts go before the user does, because the lookup that guards this call would fail
  // after Remove.
  if (FindUser(target)) DrainUser(target);
  if (IUserManager* users = Users()) users->Remove(target);
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnUserLeave(target); });
  // One's own action is reported with toPublic 0, someone else's with 1.
  SystemLine(text, actor == Me() ? 0 : 1, 3);
}

void TMessageHandler::OnAdminChange(Msg& m, std::uint32_t type) {
  const bool roomAdmin = type == MSG_ROOM_ADMIN_ADDED;
  const std::int32_t actor = m.I32(20);
  const std::string actorNick = Nick(m, 24);
  // From here on the room admin message has its fields two bytes later: target id at 58 instead of
  // 56, nick at 62 instead of 60, role at 94 instead of 92.
  const std::int32_t target = m.I32(roomAdmin ? 58 : 56);
  const std::string targetNick = Nick(m, roomAdmin ? 62 : 60);
  const std::uint16_t role = m.U16(roomAdmin ? 94 : 92);
  // x1 follows the actor's id and x2 the target's id when the own user acted. Both begin with the
  // bracket that closes the id, which is why these lines are not built with Name(). For target Tom
  // with id 42, x2 continues the text "Tom(42".
  const char* x1 = type == MSG_TEMP_ADMIN_ADDED       ? ") 加为本房间的临时管理员!"
                   : type == MSG_TEMP_ADMIN_CANCELLED ? ") 取消临时管理员身份!"
                                                      : ") 加为本房间的管理员!";
  const char* x2 = type == MSG_TEMP_ADMIN_ADDED       ? ") 被您加为本房间的临时管理员!"
                   : type == MSG_TEMP_ADMIN_CANCELLED ? ") 被您取消临时管理员身份!"
                                                      : ") 被您加为本房间的管理员!";
  if (IUserManager* users = Users()) users->SetRole(target, role);
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnUserRoleChanged(target, role); });
  const std::string actorPart = actorNick + "(" + std::to_string(actor) + x1;
  // Tested before the actor, so a user who is both target and actor gets the target's wording. The
  // own role is also kept in the session, apart from the user list.
  if (target == Me()) {
    session_.ownRole = role;
    SystemLine("您被 " + actorPart, 0);
  } else if (actor == Me()) {
    SystemLine(targetNick + "(" + std::to_string(target) + x2, 0);
  } else {
    SystemLine(targetNick + "(" + std::to_string(target) + ") 被 " + actorPart, 1);
  }
}

namespace {

void ReportUserEnter(IClientViewSink* const* sinkRef, const UserRecord& u) {
  // This copy keeps the pointer from c_str valid for the whole sink call.
  const std::string nick = u.nick.Get();
  WithSink(sinkRef, [&](IClientViewSink& s) {
    s.OnUserEnter(u.userId, nick.c_str(), u.face, u.role, u.vip, u.star, u.micType, u.hasCamera, u.hidden,
                  u.chatBanned, u.sealId);
  });
}

// Other users' entries of the list get a line only when they carry a title.
bool ListEntryHasTitle(const UserRecord& u) {
  // Only the low byte decides: role 356 (0x164) gives 100 and counts. 100 and 200 are the roles
  // OnCastleInfo gives to the lord and the queen.
  const int role = u.role & 0xFF;
  return role == 100 || role == 200 || (u.vip >= 1030 && u.vip <= 1070) || (u.vip >= 2012 && u.vip <= 2030) ||
         (u.star >= 2016 && u.star <= 2023);
}

}  // namespace

void TMessageHandler::OnUserEntered(Msg& m) {
  auto u = ZeroRecord<UserRecord>();
  ReadRecord(m, 28, u);
  if (IUserManager* users = Users()) users->Add(&u);
  ReportUserEnter(sinkRef_, u);
  // A hidden user is still added and reported to the sink with the hidden flag; only the chat line
  // is left out.
  if (room_.entryLinesShown && u.userId != Me() && !u.hidden) {
    Line(FormatVipEnterTip(Ctx(), u.nick.Get(), u.userId, u.role, u.star, u.vip), 1, 3);
  }
}

void TMessageHandler::OnUserList(Msg& m) {
  const std::int32_t count = m.I32(28);
  for (std::int32_t i = 0; i < count; ++i) {
    auto u = ZeroRecord<UserRecord>();
    // The count comes from the message, so it is not trusted to match the size: the first entry
    // that cannot be read ends the loop, and those before it stay added. A zero or negative count
    // adds nobody.
    if (!ReadRecord(m, 32 + static_cast<std::size_t>(i) * sizeof(UserRecord), u)) return;
    if (IUserManager* users = Users()) users->Add(&u);
    ReportUserEnter(sinkRef_, u);
    if (!room_.entryLinesShown || u.hidden) continue;
    // The own entry is announced whatever its title; others need one, so joining a full room does
    // not print a line per user.
    if (u.userId == Me() || ListEntryHasTitle(u)) {
      Line(FormatVipEnterTip(Ctx(), u.nick.Get(), u.userId, u.role, u.star, u.vip), 1, 3);
    }
  }
}

void TMessageHandler::OnUserLeft(Msg& m) {
  const std::int32_t id = m.I32(20);
  const std::string nick = Nick(m, 30);
  const UserRecord* rec = FindUser(id);
  // Taken before the sink call and Remove, after which the record may be gone. An unknown user
  // gets no line, because there is no telling whether they were hidden.
  const bool known = rec != nullptr, hidden = rec && rec->hidden;
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnUserLeave(id); });
  if (room_.entryLinesShown && known && !hidden) {
    Line(Format("<FONT STYLE=\"FONT:bold; color: #9FA3AD\">【系统消息】%s</FONT>",
                {Name(nick, id) + "离开房间"}),
         1, 3);
  }
  if (known) DrainUser(id);
  if (IUserManager* users = Users()) users->Remove(id);
}

// Serves both mic list messages; the second form passes skipOwn and leaves out the own entry.
void TMessageHandler::OnMicList(Msg& m, bool skipOwn) {
  constexpr std::size_t kEntry = 62;
  const std::int32_t count = m.I32(28);
  for (std::int32_t i = 0; i < count; ++i) {
    // Entries of 62 bytes start at 32, so entry 2 starts at 156. An entry that does not fit whole
    // ends the loop.
    const std::size_t e = 32 + static_cast<std::size_t>(i) * kEntry;
    if (!m.Has(e, kEntry)) return;
    const std::int32_t id = m.I32(e);
    if (skipOwn && id == Me()) continue;
    const UserRecord* u = FindUser(id);
    // Role and vip are not taken from the entry but from the user list, so a user missing there is
    // skipped.
    if (!u) continue;
    const std::int32_t role = u->role, vip = u->vip;
    const std::string nick = m.FixedText(e + 4, kNick);
    const std::int16_t micType = m.I16(e + 38), micIndex = m.I16(e + 42);
    const std::uint32_t address = m.U32(e + 44), alt = m.U32(e + 48);
    const std::uint16_t port = m.U16(e + 52);
    WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnUserMicState(id, nick.c_str(), role, vip, micType); });
    WithSink(sinkRef_, [&](IClientViewSink& s) {
      s.OnVideoStart(0, id, nick.c_str(), role, vip, micType, micIndex, address, alt, port);
    });
  }
}

void TMessageHandler::OnVideoList(Msg& m) {
  const std::int32_t id = m.I32(56);
  if (id == Me()) return;
  const UserRecord* u = FindUser(id);
  if (!u) return;
  const std::int32_t role = u->role, vip = u->vip;
  const std::string nick = m.FixedText(60, kNick);
  const std::int16_t micType = m.I16(92);
  const std::uint32_t address = m.U32(94), alt = m.U32(98);
  const std::uint16_t port = m.U16(102);
  WithSink(sinkRef_, [&](IClientViewSink& s) {
    // This message gives no mic index, so -1 goes to the sink in its place.
    s.OnVideoStart(0, id, nick.c_str(), role, vip, micType, -1, address, alt, port);
  });
}

// Works in three steps: a chat line worded by who acted, the video streams to stop and start, and
// finally the stored mic type with its report to the sink. A target missing from the user list
// ends it before any of these.
void TMessageHandler::OnMicStatus(Msg& m) {
  const std::int32_t actor = m.I32(20), target = m.I32(56);
  const UserRecord* t = FindUser(target);
  if (!t) return;
  const std::int32_t role = t->role, vip = t->vip;
  const std::string actorNickRaw = m.FixedText(24, kNick), targetNickRaw = m.FixedText(60, kNick);
  const std::string actorNick = EscapeHtmlLine(actorNickRaw), targetNick = EscapeHtmlLine(targetNickRaw);
  const std::int16_t previous = m.I16(94), micType = m.I16(96), micIndex = m.I16(98);
  const std::uint32_t address = m.U32(100), alt = m.U32(104);
  const std::uint16_t port = m.U16(108);
  const bool meActor = actor == Me(), meTarget = target == Me();

  // Actor and target are equal when a user changes mic without an invitation. The own user then
  // sees the previous and the new mic type, while others get the private mic tip.
  if (actor == target) {
    if (meActor) {
      SystemLine("您 由 " + MicTypeName(previous) + " 转为上 " + MicTypeName(micType));
    } else {
      Line(FormatPrivateMicTip(Ctx(), actor, actorNickRaw, session_.ownVip, micType), 0, 0);
    }
  } else if (meActor || meTarget) {
    const std::string a = meActor ? std::string("您") : Name(actorNick, actor);
    const std::string tn = meTarget ? std::string("您") : Name(targetNick, target);
    SystemLine(tn + " 被 " + a + " 邀请上" + MicTypeName(micType));
  } else {
    Line(FormatPrivateMicTip(Ctx(), target, targetNickRaw, session_.ownVip, micType), 0, 0);
  }

  // Records where the own stream goes. It runs only when the own user is the target, for a public
  // mic and for the other types above 1 alike.
  auto ownStream = [&] {
    session_.ownMicType = micType;
    session_.streamAddress = address;
    session_.altStreamAddress = alt;
    session_.streamPort = port;
  };
  const char* nick = targetNickRaw.c_str();
  if (micType == 1) {
    // Order matters: first the slot is freed whoever holds it, then the target's earlier stream is
    // stopped, then the new one starts. Stopping after the start would end the new stream too.
    WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnVideoStop(-1, micIndex); });
    WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnVideoStop(target, -1); });
    WithSink(sinkRef_, [&](IClientViewSink& s) {
      s.OnVideoStart(meTarget ? 1 : 0, target, nick, role, vip, micType, micIndex, address, alt, port);
    });
    if (meTarget) {
      ownStream();
      session_.ownPublicMicIndex = micIndex;
    }
  } else if (micType > 1) {
    WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnVideoStop(target, -1); });
    if (meTarget) {
      WithSink(sinkRef_, [&](IClientViewSink& s) {
        s.OnVideoStart(1, target, nick, role, vip, micType, micIndex, address, alt, port);
      });
      ownStream();
      session_.ownPublicMicIndex = -1;
    }
  }
  // Looked up again instead of reusing t, because the sink calls in between could have changed the
  // user list.
  if (UserRecord* u = FindUser(target)) u->micType = micType;
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnUserMicState(target, nick, role, vip, micType); });
}

void TMessageHandler::OnMicDown(Msg& m) {
  const std::int32_t actor = m.I32(20), target = m.I32(56);
  const std::string targetNickRaw = m.FixedText(60, kNick);
  const std::int16_t micIndex = m.I16(92), reason = m.I16(94);
  const bool meActor = actor == Me(), meTarget = target == Me();
  // -1 for role, vip and mic type: the message carries neither role nor vip, and the target is off
  // the mic. This is sent even for a user missing from the list.
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnUserMicState(target, targetNickRaw.c_str(), -1, -1, -1); });
  if (meTarget) {
    // Clears everything OnMicStatus stored for the own stream, so no old address or port outlives
    // the mic.
    session_.ownMicType = -1;
    session_.ownPublicMicIndex = -1;
    session_.streamAddress = 0;
    session_.altStreamAddress = 0;
    session_.streamPort = 0;
  }
  if (UserRecord* u = FindUser(target)) u->micType = -1;

  // a names the actor and t the target in the sentence below; when they are the same user both
  // hold the same text.
  std::string a, t;
  if (actor == target) {
    a = t = meActor ? std::string("您") : Name(Nick(m, 24), actor);
  } else {
    // Actor ids -2 and -3 stand for the system, not for a user. With -2 the target's part also
    // gets the login reason, so Tom(42) with reason 3 reads "Tom(42) 因重新登陆房间 被 系统 取消麦序".
    a = meActor ? std::string("您") : (actor == -2 || actor == -3) ? std::string("系统") : Name(Nick(m, 24), actor);
    t = meTarget ? std::string("您") : Name(EscapeHtmlLine(targetNickRaw), target);
    if (actor == -2) t += " 因重新登陆房间";
  }
  std::string text;
  switch (reason) {
    case 1: text = t + " 因上麦时间到下麦"; break;
    case 2: text = t + " 因网络通讯差下麦"; break;
    case 3: text = t + " 被 " + a + " 取消麦序"; break;
    case 4: text = t + " 因 " + a + " 上麦而下麦"; break;
    case 5: text = t + " 因为上私麦而下公麦"; break;
    case 6: text = t + " 因为上公麦而下私麦"; break;
    case 7: text = t + " 被 " + a + " 取消私麦，邀请上公麦"; break;
    case 8: text = t + " 被 " + a + " 取消公麦，邀请上VIP麦"; break;
    // Reasons outside 1 to 8 get the plain text that the user left the mic.
    default: text = t + " 下麦成功"; break;
  }
  SystemLine(text, meActor || meTarget ? 0 : 1);
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnVideoStop(target, micIndex); });
}

void TMessageHandler::OnTempNotice(Msg& m) {
  const std::int32_t author = m.I32(20);
  Line(FormatNoticeLine(Ctx(), m.LongText(60), m.FixedText(28, kNick), author), 0, 0);
}

void TMessageHandler::OnChatBan(Msg& m) {
  const std::int32_t actor = m.I32(20), target = m.I32(56), kind = m.I32(92);
  const std::string actorNick = Nick(m, 24), targetNick = Nick(m, 60);
  const std::uint8_t on = m.U8(100);
  const bool meActor = actor == Me(), meTarget = target == Me();
  // The flag is kept on the user's record and, for the own user, in the session as well, so the
  // own state is known even without a user list entry.
  if (UserRecord* u = FindUser(target)) u->chatBanned = on;
  if (meTarget) session_.ownChatBanned = on;
  std::string text;
  if (on) {
    // The actor's wording comes first, so someone who is both actor and target reads the text for
    // the one who acted.
    text = meActor    ? Format("您已经暂时禁止了用户%s(%d)的发言权！", {targetNick, target})
           : meTarget ? Format("您被%s(%d)设置了禁止发言！", {actorNick, actor})
                      : Format("%s(%d)已经暂时禁止了用户%s(%d)的发言权！", {actorNick, actor, targetNick, target});
  } else {
    text = meActor    ? Format("您恢复了用户%s(%d)的发言权！", {targetNick, target})
           : meTarget ? Format("您的发言权已被%s(%d)恢复！", {actorNick, actor})
                      : Format("%s(%d)的发言权已经恢复！", {targetNick, target});
  }
  // Lines that concern the own user go out with toPublic 0, those between others with 1.
  SystemLine(text, meActor || meTarget ? 0 : 1);
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnUserFlag(target, kind, on); });
}

void TMessageHandler::OnFavoriteReply(Msg& m) {
  if (m.I32(20) == Me()) SystemLine("您成功收藏了本房间！");
}

void TMessageHandler::OnUserInfo(Msg& m) {
  const std::int32_t code = m.I32(20), user = m.I32(24), score = m.I32(28), gold = m.I32(32);
  const std::uint32_t ip = m.U32(36);
  // Code 0 brings the data, 1 means no permission and 2 that the user has left the room. Other
  // codes show nothing.
  if (code == 0) {
    WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnShowUserInfo(user, score, gold, ip); });
  } else if (code == 1) {
    SystemLine("查询用户信息失败，可能是您没有权限进行此操作！");
  } else if (code == 2) {
    SystemLine("查询用户信息失败，该用户已经不在此房间内！");
  }
}

void TMessageHandler::OnNoticeChanged(Msg& m) {
  const std::int16_t index = m.I16(28);
  // The value becomes an index into the notices, so a negative one must be dropped before the cast
  // turns it into a huge number.
  if (index < 0 || index > 3) return;
  const std::string text = m.LongText(30);
  notices_.Set(static_cast<std::size_t>(index), text);  // stores at most 500 bytes
  // Tested after storing: a blank notice replaces the old one but prints no line.
  if (Trim(text).empty()) return;
  // Notices 1 to 3 appear as notice lines without an author. Notice 0 appears as a private chat
  // message from the room's owner to the own user, which needs the owner in the user list and is
  // skipped for the owner.
  if (index != 0) return Line(FormatNoticeLine(Ctx(), text, "", 0), 0, 0);
  const std::int32_t owner = room_.ownerId;
  const UserRecord* o = FindUser(owner);
  if (!o || owner == Me()) return;
  ChatLineInfo a;
  a.fromNick = o->nick.Get();
  a.text = ApplyFontStyle(text);
  a.fromId = owner;
  a.toId = Me();
  a.ownId = Me();
  // A fixed role for this line, whatever role the owner's record holds.
  a.senderRole = 50;
  a.isPrivate = true;
  Line(FormatChatLine(Ctx(), a) + "<BR>", 0, 2);
}

void TMessageHandler::OnUserIp(Msg& m) {
  // Answers meant for another user are ignored.
  if (m.I32(24) != Me()) return;
  const std::int32_t code = m.I32(20), user = m.I32(28);
  // The address is masked before it enters any text, so the full one is never shown here.
  const std::string masked = MaskIp(IpToStr(m.U32(32)));
  std::string text;
  if (code == 0) {
    // The location runs from offset 36 to the end of the message; it is trimmed and then escaped,
    // as it goes into an HTML line.
    text = Format("用户%d的IP：%s(%s)", {user, masked, EscapeHtmlLine(Trim(m.TextToEnd(36)))});
  } else if (code == 1) {
    text = Format("用户%d已经离开了房间。", {user});
  } else if (code == 2) {
    text = Format("用户%d的IP：%s(未知)", {user, masked});
  }
  SystemLine(text);
}

void TMessageHandler::OnUserRenamed(Msg& m) {
  const std::int32_t id = m.I32(20);
  const std::string nick = m.FixedText(24, kNick);
  const std::uint16_t face = m.U16(56);
  if (id == Me()) {
    // The session keeps its own copy of nick and face, so it has to follow the change as well.
    session_.ownNick.Set(nick);
    session_.ownFace = face;
  }
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnUserRenamed(id, nick.c_str(), face); });
}

void TMessageHandler::OnCastleInfo(Msg& m) {
  auto castle = ZeroRecord<CastleRecord>();
  ReadRecord(m, 30, castle);
  const std::string page = FormatRoomNotePage(Ctx(), TEngineFormat::Info(castle));
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnRoomNote(page.c_str()); });
  // The previous castle roles are taken back before the new ones are set; otherwise the former
  // lord and queen would keep 100 and 200. The list reset comes after this and before the new
  // roles, so those reports land on the rebuilt list.
  if (IUserManager* users = Users()) users->RevertCastleRoles();
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnUserListReset(); });
  // With a nonzero value the page has been shown and the old roles are gone, but no new lord or
  // queen is set.
  if (m.U16(28) != 0) return;
  if (IUserManager* users = Users()) {
    users->SetRole(castle.lordId, 100);
    users->SetRole(castle.queenId, 200);
  }
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnUserRoleChanged(castle.lordId, 100); });
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnUserRoleChanged(castle.queenId, 200); });
}

void TMessageHandler::OnRoomInfoChanged(Msg& m) {
  auto room = ZeroRecord<RoomRecord>();
  // Read into a local record first, so a failed read leaves the current room as it was.
  if (!ReadRecord(m, 20, room)) return;
  const std::string name = room.roomName.Get();
  // Compared before room_ is overwritten, since afterwards both names would be equal and the sink
  // would not hear of a change.
  if (name != room_.roomName.Get()) {
    const std::int32_t id = room.roomId;
    WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnRoomName(id, name.c_str()); });
  }
  room_ = room;
  SystemLine("房间信息改变了!");
}

}  // namespace rk
