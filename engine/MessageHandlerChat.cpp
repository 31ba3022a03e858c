// The handlers of chat, gifts, horns, video, seals, dice and balances.
#include <algorithm>
#include <limits>
#include <string>

#include "engine/EngineText.h"
#include "engine/MessageHandler.h"
#include "engine/SinkCall.h"
#include "shared/APIUtils.h"
#include "shared/DelphiFormat.h"
#include "shared/Debug.h"
#include "shared/FormatInfo.h"
#include "shared/HtmlSanitizer.h"
#include "shared/MessageTypes.h"

namespace rk {

namespace {

// Turns received chat, gift, horn, video, seal, dice and balance messages into lines in the room
// window, calls on the view sink and changes to the session. A handler reads its fields at fixed
// byte offsets, looks up users where it needs them, updates shared state, then shows the result
// through Line, SystemLine or WithSink. Handlers that store gold or points in session_ call
// BalanceChanged afterwards and before any display switch is tested, so hiding a line does not
// lose a balance. Video runs both ways: OnVideoRequest may answer through SendVideoAnswer, and
// OnVideoAnswer reads the same layout from the other side.
constexpr std::size_t kNick = 31;
// These limits are one less than the room the text takes in the message: a nick at 24 is followed
// by the next field at 56, and a gift name at 96 by the next at 117. Changing a limit does not
// move the offsets, which are written out in each handler.
constexpr std::size_t kGiftName = 20;

// Adds in 64 bits and clamps, because signed 32-bit overflow is undefined in C++. With 2147483000
// and 1000 the sum 2147484000 is cut to 2147483647.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// The defaults stand for a user who is not in the table. A seal of -1 means no seal, the same
// value OnSeal stores when one is removed.
struct UserLook {
  std::int32_t role = 0, vip = 0, seal = -1;
};

// Accepts null and copies the values out, so the caller keeps no pointer into the user table while
// it formats and calls the sink.
UserLook Look(const UserRecord* u) {
  UserLook l;
  if (u) {
    l.role = u->role;
    l.vip = u->vip;
    l.seal = u->sealId;
  }
  return l;
}

}  // namespace

// Decides by sender, receiver and privacy where a chat message goes. Lines to this user go out as
// (0, 2) and public ones as (1, 1). The receiver test comes before the privacy test, so a public
// line addressed to this user takes the first form.
void TMessageHandler::OnChat(Msg& m) {
  ChatLineInfo a;
  a.fromId = m.I32(20);
  a.fromNick = m.FixedText(24, kNick);
  a.toId = m.I32(56);
  a.toNick = m.FixedText(60, kNick);
  a.isPrivate = m.U8(92) != 0;
  const bool autoReply = m.U8(93) != 0;
  a.text = m.LongText(94);
  a.ownId = Me();
  const UserLook from = Look(FindUser(a.fromId)), to = Look(FindUser(a.toId));
  a.senderRole = from.role;
  a.senderVip = from.vip;
  a.senderSeal = from.seal;
  a.receiverRole = to.role;
  a.receiverVip = to.vip;
  a.receiverSeal = to.seal;
  const std::string fromNick = EscapeHtmlLine(a.fromNick), toNick = EscapeHtmlLine(a.toNick);

  // Tested before the check for own messages, so a colour word sent by this user reaches the sink
  // as well. The sink gets escaped nicks but the text as received.
  if (ParseColorWordIndex(a.text) >= 0) {
    WithSink(sinkRef_, [&](IClientViewSink& s) {
      s.OnColorWordText(fromNick.c_str(), toNick.c_str(), a.text.c_str(), a.fromId, a.toId, a.senderRole,
                        a.senderVip, a.receiverRole, a.receiverVip, a.senderSeal, a.receiverSeal);
    });
    return;
  }
  const std::string line = FormatChatLine(Ctx(), a);
  if (a.fromId == Me()) return;  // the room window showed it when it was sent
  if (a.toId == Me()) {
    Line(line, 0, 2);
    // Only a message that is not itself an automatic reply is reported for answering. Without this
    // test two clients that both reply automatically could go on answering each other.
    if (!autoReply) {
      const std::int32_t isPrivate = a.isPrivate ? 1 : 0;
      WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnAutoReply(a.fromId, fromNick.c_str(), isPrivate); });
    }
    return;
  }
  if (!a.isPrivate) return Line(line, 1, 1);
  // Staff and owners see private lines between others.
  const int role = session_.ownRole;
  // The role must be exactly 50 or at least 235; 51 or 234 shows nothing. Automatic replies
  // between others stay hidden even from these roles.
  if ((role >= 235 || role == 50) && !autoReply) Line(line, 1, 1);
}

// Explains a refused or reduced gift; a code of zero or less shows nothing. Code 6 is a partial
// success, and the number really sent is read from offset 68 only in that case.
void TMessageHandler::OnGiftResult(Msg& m) {
  const std::int32_t code = m.I32(24);
  if (code <= 0) return;
  // Built ahead of the switch because codes 5 and 7 share it. The payPage callback may be unset,
  // so it is tested before it is called.
  const std::string link =
      Format("<a href=\"%s\" target=\"_blank\">点击充值</a>", {EscapeHtmlAttr(Ctx().payPage ? Ctx().payPage() : "")});
  std::string text;
  switch (code) {
    case 1: text = "房间禁止送礼"; break;
    case 2: text = "不能给自己送礼"; break;
    case 3: text = "收礼用户不存在"; break;
    case 4: text = "送礼速度太快了"; break;
    case 5: text = "您的帐户的余额为0, " + link; break;
    case 6: text = "您的帐户的余额不足送指定数量的礼品，实际送出的礼品数为" + std::to_string(m.I32(68)); break;
    case 7: text = "您的帐户余额不足送1份礼品, " + link; break;
    case 8: text = "您送的礼品还没有显示完"; break;
    case 9: text = "您刷的太多了,是不是点错了?"; break;
    case 15: text = "对方今天被刷臭蛋扣除礼品值已满20万, 今天将不再扣除礼品值"; break;
    default: text = "无法识别的错误号:" + std::to_string(code); break;
  }
  SystemLine(text);
}

// Queues the gift only if both users are in the table, but takes over the balances either way. The
// message carries full balances, not differences, so they overwrite the old ones.
void TMessageHandler::OnGiftDelivered(Msg& m) {
  const std::int32_t sender = m.I32(20), receiver = m.I32(24), giftId = m.I32(92);
  if (gifts_ && FindUser(sender) && FindUser(receiver)) {
    gifts_->AddGift(sender, receiver, m.FixedText(96, kGiftName), m.I16(129), m.I32(117), m.I32(121),
                    m.I32(125), giftId);
  }
  if (sender == Me()) session_.gold = m.I32(131);
  if (receiver == Me()) {
    session_.gold = m.I32(135);
    session_.points = m.I32(139);
  }
  BalanceChanged();
}

// Handles gifts with a zero at offset 20 in which this user is sender or receiver. Escaped names
// go into the displayed line, while the raw ones are kept for OnGiftRecord. Switch 5 hides only
// the line; the balance and the sink's record are still updated.
void TMessageHandler::OnGiftLine(Msg& m) {
  const std::int32_t sender = m.I32(24), receiver = m.I32(60);
  if (m.I32(20) != 0 || (sender != Me() && receiver != Me())) return;
  const std::string senderNickRaw = m.FixedText(28, kNick), receiverNickRaw = m.FixedText(64, kNick);
  const std::string giftNameRaw = m.FixedText(116, kGiftName);
  const std::int32_t cost = m.I32(108), count = m.I32(112), giftId = m.I32(137), gain = m.I32(143);
  const std::int16_t kind = m.I16(141);
  const std::string unitRaw = Unit(giftId);
  const std::string unit = EscapeHtmlLine(unitRaw), giftName = EscapeHtmlLine(giftNameRaw);
  std::string text;
  if (sender == Me()) {
    session_.gold = m.I32(96);
    text = FormatSystemMessage(Format("您赠送给 %s(%d) %d %s %s, 价值 %d 金币",
                                        {EscapeHtmlLine(receiverNickRaw), receiver, count, unit, giftName, cost}));
  }
  // Not an else branch: if sender and receiver are both this user, the receiver's balance and text
  // replace those set above.
  if (receiver == Me()) {
    session_.gold = m.I32(100);
    session_.points = m.I32(104);
    const char* pattern = "%s(%d)赠送给您%d%s%s";
    const std::string t = Format(pattern, {EscapeHtmlLine(senderNickRaw), sender, count, unit, giftName});
    // The same sentence is built a second time with attribute escaping, because it becomes part of
    // the href of the relay link below. The line-escaped form is only for visible text.
    const std::string tAttr = Format(pattern, {EscapeHtmlAttr(senderNickRaw), sender, count, EscapeHtmlAttr(unitRaw),
                                               EscapeHtmlAttr(giftNameRaw)});
    text = Format("%s  <SPAN ID=\"action_%d\"><a href=\"zb:recvgift_%s\" class=\"red\">转播</a></SPAN>",
                  {FormatSystemMessage(t), Me(), tAttr});
  }
  BalanceChanged();
  if (!Masked(5)) Line(text, 0, 0);
  WithSink(sinkRef_, [&](IClientViewSink& s) {
    s.OnGiftRecord(sender, receiver, senderNickRaw.c_str(), receiverNickRaw.c_str(), giftId, kind, count,
                   giftNameRaw.c_str(), cost, gain);
  });
}

// Gift 12 plays sound\12.wav below programDir, which must already end in a separator since none is
// added here. A missing file or an absent service means no sound and no error.
void TMessageHandler::PlayGiftSound(std::int32_t giftId) {
  if (!env_.files || !env_.sound) return;
  const std::string path = env_.programDir + "sound\\" + std::to_string(giftId) + ".wav";
  if (env_.files->FileExists(path)) env_.sound->PlayAsync(path);
}

// Shows one large gift in several ways, each with its own switch: 6 for the sound, 7 for the
// shake, 8 for the line and 10 for the flash. The rolling tip at the end has no switch.
void TMessageHandler::OnBigGift(Msg& m) {
  auto gift = ZeroRecord<GiftBroadcastRecord>();
  ReadRecord(m, 30, gift);
  const std::string unit = Unit(gift.giftId);
  const std::string tip = FormatRollingTip(Ctx(), TEngineFormat::Info(gift), unit);
  if (!Masked(6)) PlayGiftSound(gift.giftId);
  // Only the low 16 bits of the id are used for this question, so 65537 is asked about as 1; the
  // sound and flash calls get the full id. With no sink the answer is false and nothing shakes.
  if (SinkTopValueGift(sinkRef_, gift.giftId & 0xFFFF) && !Masked(7)) {
    WithSink(sinkRef_, [](IClientViewSink& s) { s.OnShake(); });
  }
  const std::string line = FormatGroupGiftLine(Ctx(), TEngineFormat::Info(gift), unit);
  if (!Masked(8)) Line(line, 0, 0);
  if (!Masked(10) && gifts_) gifts_->PlayFlashGift(gift.giftId);
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnRollingTip(tip.c_str()); });
}

void TMessageHandler::OnGroupGiftBroadcast(Msg& m) {
  if (Masked(4)) return;
  const std::int32_t giftId = m.I32(92);
  const std::string unit = Unit(giftId);
  const std::string html =
      FormatGroupGiftBroadcast(m.FixedText(28, kNick), m.FixedText(60, kNick), m.FixedText(96, kGiftName),
                                 m.I32(121), m.I32(125), m.I32(24), m.I32(20), unit);
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnHornText(html.c_str()); });
}

// The broadcast form only produces horn text and leaves the balance alone. The other form credits
// this user's win first and tests switch 9 afterwards, so a hidden line still counts.
void TMessageHandler::OnLuckyGift(Msg& m, bool broadcast) {
  const std::int32_t user = m.I32(20), coins = m.I32(85);
  const std::string nick = m.FixedText(24, kNick), giftName = m.FixedText(62, kGiftName);
  const std::int16_t multiple = m.I16(83);
  if (broadcast) {
    if (Masked(9)) return;
    const std::string html = FormatLuckyGiftBroadcast(user, m.I32(56), nick, coins, multiple, giftName);
    WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnHornText(html.c_str()); });
    return;
  }
  if (user == Me()) {
    // The message gives the coins won, not a new balance, so they are added here where other
    // handlers overwrite.
    session_.gold = SaturatingAdd(session_.gold, coins);
    BalanceChanged();
  }
  if (Masked(9)) return;
  Line(FormatLuckyGiftLine(user, nick, giftName, user == Me(), coins, multiple), 0, 0);
}

void TMessageHandler::OnChequeNotice(Msg& m) {
  auto cheque = ZeroRecord<ChequeRecord>();
  ReadRecord(m, 20, cheque);
  Line(FormatChequeLine(Ctx(), TEngineFormat::Info(cheque)), 0, 0);
}

void TMessageHandler::OnWorldHorn(Msg& m) {
  const std::string html = FormatHornLine(Ctx(), m.FixedText(28, kNick), m.TextToEnd(72), m.I32(20), m.I16(70),
                                            m.I16(68), m.I16(62), m.I16(60), m.I32(64), m.I32(24));
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnHornText(html.c_str()); });
}

// Server text may carry markup, so it is filtered by the sanitizer's server rules instead of being
// escaped whole.
void TMessageHandler::OnSystemBroadcast(Msg& m) {
  const std::string text = m.TextToEnd(28);
  if (text.empty()) return;
  Line(CopyText(SanitizePeerHtml(text, HtmlSource::Server)), 0, 0);
}

void TMessageHandler::OnSystemNotice(Msg& m) {
  const std::string text = m.ZeroTerminated(20, 512);
  if (text.empty()) return;
  const std::string html = FormatSystemNotice(Ctx(), text);
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnHornText(html.c_str()); });
}

// Serves two layouts. With userFirst the user is at 20 and the result at 28; otherwise the result
// is at 20 and the user at 24. Gold is at 32 in both, and is taken only for this user with result
// 0.
void TMessageHandler::OnBalanceReply(Msg& m, bool userFirst) {
  const std::int32_t user = m.I32(userFirst ? 20 : 24), result = m.I32(userFirst ? 28 : 20);
  if (user == Me() && result == 0) {
    session_.gold = m.I32(32);
    BalanceChanged();
  }
  if (result == 7) SystemLine("您的实际余额不足！");
}

void TMessageHandler::OnBalance(Msg& m) {
  if (m.I32(20) != Me()) return;
  session_.gold = m.I32(24);
  session_.points = m.I32(28);
  BalanceChanged();
}

// A non-empty error text is the sign of failure; the balances then stay as they were and the error
// is shown instead.
void TMessageHandler::OnExchangeReply(Msg& m) {
  const std::string error = m.FixedText(24, 100);
  if (!error.empty()) return SystemLine(SanitizePeerHtml(error, HtmlSource::Server));
  session_.gold = m.I32(125);
  session_.points = m.I32(129);
  BalanceChanged();
  const std::int32_t gold = session_.gold, points = session_.points;
  SystemLine(Format("积分兑换成功!您现在拥有金币: %d, 积分: %d", {gold, points}));
}

// Codes 1 to 3 are refusals. Any other code passes the amounts straight to the sink; on the wire
// points (58) come before gold (62), the reverse of the call's order.
void TMessageHandler::OnDiceReply(Msg& m) {
  if (m.I32(20) != Me()) return;
  switch (m.I16(66)) {
    case 1: return SystemLine("每次游戏需要10金币！您的余额不足，请及时充值！");
    case 2: return SystemLine("无法找到您的用户信息！请与客服联系！");
    case 3: return SystemLine("房主禁止在房间掷骰子！");
    default: {
      const std::int32_t gold = m.I32(62), points = m.I32(58);
      WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnMoneyChanged(gold, points); });
    }
  }
}

void TMessageHandler::OnDiceResult(Msg& m) {
  Line(FormatDiceLine(Ctx(), m.I32(58), m.I32(20), m.FixedText(24, kNick)), 1, 0);
}

// The code indexes the table directly, so the range test must match its seven entries. Code 0 and
// unknown codes show nothing.
void TMessageHandler::OnMicReply(Msg& m) {
  static const char* const kTexts[] = {nullptr,
                                       "您的权限不够,无法上麦",
                                       "您已在麦序",
                                       "上麦间隔时间未到",
                                       "麦序已满",
                                       "您已经在私麦上了,并且当前状态和请求的状态一致",
                                       "本房间不能上更多的私麦了"};
  const std::int32_t code = m.I32(24);
  if (code >= 1 && code <= 6) SystemLine(kTexts[code]);
}

// Code 2 has no text. Its null entry keeps the later texts at their own codes, and the extra test
// is needed because a std::string must not be built from a null pointer.
void TMessageHandler::OnInviteMicReply(Msg& m) {
  static const char* const kTexts[] = {nullptr,
                                       "邀请用户上麦操作失败,只能操作比自己等级低的用户",
                                       nullptr,
                                       "麦序已满，请先将麦上用户抱下或有空麦时再邀请用户上麦",
                                       "被邀请用户不在本房间",
                                       "被邀请用户已经在公麦",
                                       "对方已经上了VIP麦"};
  const std::int32_t code = m.I32(24);
  if (code >= 1 && code <= 6 && kTexts[code]) SystemLine(kTexts[code]);
}

// Sends this user's nick, mic type and stream addresses to userId. The offsets from 24 to 72 must
// stay in step with what OnVideoAnswer reads; an accept of 0 is a refusal there.
void TMessageHandler::SendVideoAnswer(std::int32_t userId, std::uint8_t accept) {
  SessionWords words{session_.word1, session_.word2, session_.word3, session_.ownId, room_.roomId};
  PacketWriter w = StartRequest(MSG_VIDEO_ANSWER, words);
  w.FixedTextGbk(24, kNick, session_.ownNick.Get());
  w.I32(56, userId);
  w.I16(60, session_.ownMicType);
  w.U32(62, session_.streamAddress);
  w.U32(66, session_.altStreamAddress);
  w.U16(70, session_.streamPort);
  w.U8(72, accept);
  Send(w);
}

// Decides from this user's mic type whether the asker may watch. Types up to 1 ignore the request,
// and type 4 leaves the choice to the user. A request that fails the rules is dropped without
// sending a refusal.
void TMessageHandler::OnVideoRequest(Msg& m) {
  const std::int32_t asker = m.I32(24);
  const std::int16_t role = m.I16(28), vip = m.I16(30);
  const std::string nick = m.FixedText(32, kNick);
  const std::int16_t mine = session_.ownMicType;
  if (mine <= 1) return;
  bool accept = false;
  // These askers are accepted on any mic type above 1. Integer division limits the vip range to
  // 1050 through 1099: 1100 / 100 is 11 and fails, though such a vip still passes the rules for
  // types 2 and 3 below.
  if ((vip / 100 == 10 && vip >= 1050) || role >= 50) {
    accept = true;
  } else if (mine == 2) {
    accept = vip > 100;
  } else if (mine == 3) {
    accept = vip / 100 >= 10;
  } else if (mine == 4) {
    return Line(FormatVideoRequest(Ctx(), nick, asker), 0, 0);  // the user answers through the line's links
  }
  if (!accept) return;
  SendVideoAnswer(asker, 1);
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnPrivateMicViewer(asker, nick.c_str(), vip, role, 1); });
}

// Handles the reply to this user's own video request. The outer handlers log failures in reading
// the message or in the refusal line, since the three steps of an acceptance catch their own.
void TMessageHandler::OnVideoAnswer(Msg& m) {
  try {
    if (m.I32(56) != Me()) return;
    const std::int32_t answerer = m.I32(20);
    const std::string nickRaw = m.FixedText(24, kNick);
    const std::string nick = EscapeHtmlLine(nickRaw);
    std::string text;
    if (m.U8(72)) {
      text = Format("%s(%d) 同意了您连接视频的请求！", {nick, answerer});
      const std::int16_t micType = m.I16(60);
      const std::uint32_t address = m.U32(62), alt = m.U32(66);
      const std::uint16_t port = m.U16(70);
      // Runs one step and logs what it throws under its tag, so a failure in stopping the old
      // video does not prevent the start or the final line.
      auto step = [](const char* tag, auto&& body) {
        try {
          body();
        } catch (const std::exception& e) {
          WriteLog(std::string(tag) + e.what());
        } catch (...) {
          WriteLog(tag);
        }
      };
      step("DoAnsReqVideo1:", [&] { WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnVideoStop(answerer, -1); }); });
      step("DoAnsReqVideo2:", [&] {
        // Looked up only after the stop call has returned, and the values are copied before the
        // sink is called again. The return leaves this step alone, so the acceptance line still
        // appears for an answerer who is not in the table.
        const UserRecord* u = FindUser(answerer);
        if (!u) return;
        const std::int32_t role = u->role, vip = u->vip;
        WithSink(sinkRef_, [&](IClientViewSink& s) {
          s.OnVideoStart(0, answerer, nickRaw.c_str(), role, vip, micType, -1, address, alt, port);
        });
      });
      step("DoAnsReqVideo3:", [&] { SystemLine(text); });
    } else {
      SystemLine(Format("%s(%d) 拒绝了您连接视频的请求！", {nick, answerer}));
    }
  } catch (const std::exception& e) {
    WriteLog(std::string("DoAnsReqVideo4:") + e.what());
  } catch (...) {
    WriteLog("DoAnsReqVideo4:");
  }
}

// The counterpart of the report in OnVideoRequest: the same sink call, with 0 instead of 1 as the
// last argument.
void TMessageHandler::OnStopVideo(Msg& m) {
  const std::int32_t user = m.I32(20);
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnPrivateMicViewer(user, "", 0, 0, 0); });
}

void TMessageHandler::OnDropViewer(Msg& m) {
  const std::int32_t user = m.I32(20);
  const std::string nick = m.FixedText(24, kNick);
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnPrivateMicDropped(user, nick.c_str()); });
}

// Applies or removes a seal on the target, then words the line by who acted and who is looking. If
// the target is not in the table, nothing is changed or shown.
void TMessageHandler::OnSeal(Msg& m, bool applied) {
  const std::int32_t actor = m.I32(20), target = m.I32(60), sealId = m.I32(98);
  UserRecord* u = FindUser(target);
  if (!u) return;
  const std::string actorRaw = m.FixedText(24, kNick), targetRaw = m.FixedText(64, kNick);
  const std::string an = EscapeHtmlLine(actorRaw), aAttr = EscapeHtmlAttr(actorRaw);
  const std::string tn = EscapeHtmlLine(targetRaw), tAttr = EscapeHtmlAttr(targetRaw);
  // The image comes from the id in the message, not from the stored value, because a removal
  // stores -1 while its line still shows the seal that was taken off.
  const std::string s = FormatSealImage(Ctx(), sealId), h = format_.TimeText();
  const std::int32_t seal = applied ? sealId : -1;
  // The record is updated before the sink is told, so a sink that looks the user up sees the new
  // seal. The pointer is not used after that call.
  u->sealId = seal;
  WithSink(sinkRef_, [&](IClientViewSink& sink) { sink.OnUserSeal(target, seal); });
  const bool meTarget = target == Me();
  std::string line;
  if (applied) {
    // The tip wrapper is applied to the bare pattern and the values are filled in afterwards, so
    // it must leave the placeholders intact and in order.
    line = meTarget
               ? Format(FormatTipMessage("您被 <a href=\"id:%d:%s\" class=\"nickrgb\">%s(%d)</a> 顽皮的鉴定为 "
                                           "%s,选择印章道具,也给他盖上一个吧(%s)"),
                        {actor, aAttr, an, actor, s, h})
               : Format("<a href=\"id:%d:%s\" class=\"nickrgb\">%s(%d)</a> 鉴定 <a href=\"id:%d:%s\" "
                        "class=\"nickrgb\">%s</a> 为: %s(%s)",
                        {actor, aAttr, an, actor, target, tAttr, tn, s, h});
  } else if (meTarget) {
    // An actor of -1 means the seal ran out, so the wording names the system and has no link to an
    // actor.
    line = actor == -1 ? Format(FormatTipMessage("印章有效时间到，系统为您清除了印章%s(%s)"), {s, h})
                       : Format(FormatTipMessage("<a href=\"id:%d:%s\" class=\"nickrgb\">%s(%d)</a> "
                                                   "为您清除了印章%s(%s)"),
                                {actor, aAttr, an, actor, s, h});
  } else {
    line = actor == -1 ? Format(FormatTipMessage("印章有效时间到，系统为<a href=\"id:%d:%s\" "
                                                   "class=\"nickrgb\">%s(%d)</a>清除了印章%s(%s)"),
                                {target, tAttr, tn, target, s, h})
                       : Format("<a href=\"id:%d:%s\" class=\"nickrgb\">%s(%d)</a>为<a href=\"id:%d:%s\" "
                                "class=\"nickrgb\">%s</a>清除了印章 %s(%s)",
                                {actor, aAttr, an, actor, target, tAttr, tn, s, h});
  }
  Line(line, meTarget ? 0 : 1, meTarget ? 2 : 1);
}

// Shakes the window without asking switch 7, which governs only the shake for big gifts.
void TMessageHandler::OnShake(Msg& m) {
  SystemLine(Format("%s(%d)向您发送了一个窗口抖动。", {EscapeHtmlLine(m.FixedText(24, kNick)), m.I32(20)}));
  WithSink(sinkRef_, [](IClientViewSink& s) { s.OnShake(); });
}

}  // namespace rk
