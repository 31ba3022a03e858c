// The request methods of TClientEngine: each checks its client-side rule, then builds its message.
// Offsets are from the start of the message; bytes not written stay zero.
#include <string>

#include "engine/ClientEngine.h"
#include "engine/EngineText.h"
#include "engine/MessageHandler.h"
#include "engine/SinkCall.h"
#include "shared/APIUtils.h"
#include "shared/DelphiFormat.h"
#include "shared/MessageTypes.h"

namespace rk {

namespace {
// Turns calls on the engine into outgoing messages. A method runs its body through Guarded, opens
// a PacketWriter for one message type with StartRequest, fills in fields at fixed byte offsets and
// hands the writer to Send. Nick, role and mic state come from session_, the room id and mic
// permissions from room_; only ReleaseMic changes any of it here. A refused call ends either with
// a SystemLine or silently, and a return inside the lambda leaves just the lambda. AnswerVideo
// differs: its message goes out through handler_, and the view is then told through the sink.
constexpr std::size_t kNick = 31;
}  // namespace

void STDMETHODCALLTYPE TClientEngine::RequestMic(std::int32_t micType) {
  Guarded("RequestMic", [&] {
    // Only the low 16 bits count, and they are read as signed: 65537 becomes 1, while 65535
    // becomes -1 and is dropped on the next line.
    const auto type = static_cast<std::int16_t>(micType & 0xFFFF);
    if (type < 0) return;
    const bool vip = session_.ownVip > 100;
    // Type 1 depends on freePublicMic and types above 1 on freePrivateMic; an ownVip above 100
    // passes both. Type 0 meets neither rule and is sent.
    if (type == 1 && !room_.freePublicMic && !vip) return SystemLine("本房间不允许注册用户自由上公麦");
    if (type > 1 && !room_.freePrivateMic && !vip) return SystemLine("本房间不允许注册用户自由上私麦");
    PacketWriter w = StartRequest(MSG_MIC_REQUEST, Words());
    w.I16(28, type);
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::InviteToMic(std::int16_t micType, std::int32_t userId) {
  Guarded("InviteToMic", [&] {
    // Unlike RequestMic, this also turns away type 0, without a message to the user.
    if (micType <= 0) return;
    PacketWriter w = StartRequest(MSG_INVITE_TO_MIC, Words());
    // A kNick text takes up 32 bytes of the layout, one more than its width: it starts at 28 and
    // the next field follows at 60. The same step separates a nick from the field after it in the
    // other requests.
    w.FixedTextGbk(28, kNick, session_.ownNick.Get());
    w.I32(60, userId);
    w.I16(64, micType);
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::ReleaseMic() {
  Guarded("ReleaseMic", [&] {
    // A negative value in both fields means there is no mic to release; one that is zero or above
    // is enough to send the request.
    if (session_.ownMicType < 0 && session_.ownPublicMicIndex < 0) return SystemLine("您没有上麦!");
    Send(StartRequest(MSG_RELEASE_MIC, Words()));
    // Both fields are reset right after sending, without waiting for an answer, so a second call
    // ends in the SystemLine above instead of sending again.
    session_.ownMicType = -1;
    session_.ownPublicMicIndex = -1;
  });
}

void STDMETHODCALLTYPE TClientEngine::DropFromMic(std::int32_t userId) {
  Guarded("DropFromMic", [&] {
    PacketWriter w = StartRequest(MSG_DROP_FROM_MIC, Words());
    w.FixedTextGbk(28, kNick, session_.ownNick.Get());
    w.I32(60, userId);
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::SendChat(std::int32_t toId, const char* toName, std::uint8_t isPrivate,
                                               std::uint8_t isAutoReply, const char* text) {
  Guarded("SendChat", [&] {
    // The role matters only for private messages; a public one goes out whatever ownRole is.
    if (isPrivate && session_.ownRole == 1) return SystemLine("注册用户和游客不能使用私聊功能！请购买会员！");
    const std::string_view body = CText(text);
    // The text's length is given to StartRequest because the text comes on top of the fixed
    // fields. Requests that end in LongText all do this, and write that text last.
    PacketWriter w = StartRequest(MSG_CHAT_SEND, Words(), body.size());
    w.I32(28, toId);
    w.FixedTextGbk(32, kNick, CText(toName));
    w.U8(64, isPrivate);
    w.U8(65, isAutoReply);
    w.LongText(66, body);
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::SendGift(std::int32_t toId, std::int32_t giftId, std::int32_t count,
                                               const char* message, std::uint8_t isWorld) {
  Guarded("SendGift", [&] {
    // Measured from the login: gifts in quick succession after that all go out.
    if (Now() - session_.giftGuardTick <= 200) return SystemLine("您送礼的速度太快了,请休息一会");
    const std::string_view body = CText(message);
    PacketWriter w = StartRequest(MSG_SEND_GIFT, Words(), body.size());
    w.I32(28, toId);
    w.I32(32, giftId);
    w.I32(36, count);
    w.U16(40, 1);
    w.U8(42, isWorld);
    // The text starts directly after the single byte at 42. Offsets are packed, so an odd one must
    // not be rounded up for alignment.
    w.LongText(43, body);
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::SendCheque(std::int32_t toId, std::int16_t pictureId, std::int32_t amount,
                                                 const char* toName) {
  Guarded("SendCheque", [&] {
    PacketWriter w = StartRequest(MSG_SEND_CHEQUE, Words());
    w.I32(28, room_.roomId);
    w.I16(32, pictureId);
    w.U16(34, static_cast<std::uint16_t>(amount & 0xFFFF));
    w.FixedTextGbk(36, kNick, session_.ownNick.Get());
    w.I32(68, toId);
    w.FixedTextGbk(72, kNick, CText(toName));
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::UpdateProfile(const char* text1, const char* text2, const char* text3,
                                                    std::int16_t value) {
  Guarded("UpdateProfile", [&] {
    PacketWriter w = StartRequest(MSG_PROFILE_CHANGE, Words());
    // The widths differ here: 33 takes 34 bytes and 31 takes 32, which gives 28 + 34 = 62, 62 + 32
    // = 94 and 94 + 34 = 128.
    w.FixedTextGbk(28, 33, CText(text1));
    w.FixedTextGbk(62, 31, CText(text2));
    w.FixedTextGbk(94, 33, CText(text3));
    w.I16(128, value);
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::ExchangePoints(std::int32_t points) {
  Guarded("ExchangePoints", [&] {
    PacketWriter w = StartRequest(MSG_EXCHANGE_POINTS, Words());
    w.I32(62, points);  // +28 is an empty SS[33]
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::RollDice(std::int16_t kind) {
  Guarded("RollDice", [&] {
    PacketWriter w = StartRequest(MSG_DICE, Words());
    // The fields of this message start at 24, not at 28 as in many others. The start depends on
    // the message type, so an offset cannot be carried over from a neighbouring method.
    w.I16(24, kind);
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::AddFavoriteRoom() {
  Guarded("AddFavoriteRoom", [&] {
    PacketWriter w = StartRequest(MSG_FAVORITE_ROOM, Words());
    w.I32(24, room_.roomId);
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::QueryUserInfo(std::int32_t userId) {
  Guarded("QueryUserInfo", [&] {
    PacketWriter w = StartRequest(MSG_QUERY_USER_INFO, Words());
    w.I32(32, userId);
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::ApplySeal(std::int32_t userId, std::int32_t sealId, const char* userName) {
  Guarded("ApplySeal", [&] {
    PacketWriter w = StartRequest(MSG_APPLY_SEAL, Words());
    w.FixedTextGbk(24, kNick, session_.ownNick.Get());
    w.I32(56, room_.roomId);
    w.U32(60, session_.word3);
    w.I32(64, userId);
    w.FixedTextGbk(68, kNick, CText(userName));
    // Follows the second nick, 68 + 32 = 100. Up to there the layout is the same as in ClearSeal,
    // which has no seal id.
    w.I32(100, sealId);
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::ClearSeal(std::int32_t userId, const char* userName) {
  Guarded("ClearSeal", [&] {
    PacketWriter w = StartRequest(MSG_CLEAR_SEAL, Words());
    w.FixedTextGbk(24, kNick, session_.ownNick.Get());
    w.I32(56, room_.roomId);
    w.U32(60, session_.word3);
    w.I32(64, userId);
    w.FixedTextGbk(68, kNick, CText(userName));
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::QueryUserIp(std::int32_t userId) {
  Guarded("QueryUserIp", [&] {
    PacketWriter w = StartRequest(MSG_QUERY_USER_IP, Words());
    w.I32(28, userId);
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::AddTempAdmin(std::int32_t userId) {
  Guarded("AddTempAdmin", [&] {
    PacketWriter w = StartRequest(MSG_ADD_TEMP_ADMIN, Words());
    w.I32(28, userId);
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::CancelTempAdmin(std::int32_t userId) {
  Guarded("CancelTempAdmin", [&] {
    PacketWriter w = StartRequest(MSG_CANCEL_TEMP_ADMIN, Words());
    w.I32(28, userId);
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::AddRoomAdmin(std::int32_t userId) {
  Guarded("AddRoomAdmin", [&] {
    PacketWriter w = StartRequest(MSG_ADD_ROOM_ADMIN, Words());
    // This 16-bit value pushes the user id to 30, whereas the two temporary admin requests have it
    // at 28.
    w.U16(28, 1);
    w.I32(30, userId);
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::KickUser(std::uint8_t kind, std::int32_t userId) {
  Guarded("KickUser", [&] {
    PacketWriter w = StartRequest(MSG_KICK, Words());
    w.U8(28, kind);
    // The id follows the one-byte kind without padding, hence the odd offset.
    w.I32(29, userId);
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::SendTempNotice(const char* html) {
  Guarded("SendTempNotice", [&] {
    // Roles up to 28 are turned away silently; 29 is the lowest that sends.
    if (session_.ownRole <= 28) return;
    const std::string_view body = CText(html);
    PacketWriter w = StartRequest(MSG_SEND_TEMP_NOTICE, Words(), body.size());
    w.FixedTextGbk(32, kNick, session_.ownNick.Get());
    w.LongText(64, body);
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::SendSystemNotice(const char* html) {
  Guarded("SendSystemNotice", [&] {
    // Only the exact role 255 may send this; any other returns without a message.
    if (session_.ownRole != 255) return;
    PacketWriter w = StartRequest(MSG_SEND_SYSTEM_NOTICE, Words());
    // A fixed field of width 250, not a LongText, so no text length is passed to StartRequest.
    w.FixedTextGbk(32, 250, CText(html));
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::SendHorn(const char* html, std::int32_t isWorld) {
  Guarded("SendHorn", [&] {
    PacketWriter w = StartRequest(MSG_HORN, Words());
    w.U16(38, 1);
    w.U16(40, static_cast<std::uint16_t>(isWorld & 0xFFFF));
    w.FixedTextGbk(42, kNick, session_.ownNick.Get());
    w.FixedTextGbk(74, 250, CText(html));
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::UpdateRoomSettings(const RoomRecord* room, std::uint8_t sendRoom,
                                                         const RoomNotices* notices, std::uint8_t sendNotices) {
  Guarded("UpdateRoomSettings", [&] {
    // The two halves are independent: either can be sent alone, and a set flag with a null pointer
    // skips its half. The room record goes out before the notices.
    if (sendRoom && room) {
      PacketWriter w = StartRequest(MSG_ROOM_SETTINGS, Words());
      WriteRecord(w, 28, *room);
      Send(w);
    }
    if (!sendNotices || !notices) return;
    // Sends one message per notice, with its index at 32. Nothing is compared with earlier texts,
    // so unchanged and empty notices are sent too.
    for (std::uint16_t i = 0; i < kNoticeCount; ++i) {
      // Trimmed before the message is opened, so that the size reserved and the text written
      // agree.
      const std::string text = Trim(notices->Get(i));
      PacketWriter w = StartRequest(MSG_SET_NOTICE, Words(), text.size());
      w.U16(32, i);
      w.LongText(34, text);
      Send(w);
    }
  });
}

void STDMETHODCALLTYPE TClientEngine::RequestVideo(std::int32_t userId) {
  Guarded("RequestVideo", [&] {
    const UserRecord* user = Users()->Find(userId);
    // A user who is not in the list ends the request silently; one who is listed but has a
    // negative micType gets the SystemLine below.
    if (!user) return;
    if (user->micType < 0) {
      const std::int32_t id = user->userId;
      // The nick is text chosen by another user, so it is escaped before it becomes part of the
      // line.
      return SystemLine(Format("%s(%d) 没有上私麦, 视频无法连接!", {EscapeHtmlLine(user->nick.Get()), id}));
    }
    PacketWriter w = StartRequest(MSG_VIDEO_REQUEST, Words());
    w.FixedTextGbk(32, kNick, session_.ownNick.Get());
    w.I32(64, userId);
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::StopVideo(std::int32_t userId) {
  Guarded("StopVideo", [&] {
    PacketWriter w = StartRequest(MSG_STOP_VIDEO, Words());
    w.I32(24, userId);
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::DropViewer(std::int32_t userId) {
  Guarded("DropViewer", [&] {
    PacketWriter w = StartRequest(MSG_DROP_VIEWER, Words());
    w.FixedTextGbk(24, kNick, session_.ownNick.Get());
    w.I32(56, userId);
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::AnswerVideo(std::int32_t userId, std::uint8_t accept) {
  Guarded("AnswerVideo", [&] {
    // The answer goes out first, for a refusal as well and even if the user is no longer in the
    // list. Only the notice to the view depends on the lookup below.
    handler_->SendVideoAnswer(userId, accept);
    if (!accept) return;
    const UserRecord* user = Users()->Find(userId);
    if (!user) return;
    // The values are copied out of the record before the sink is called. The callback then uses no
    // pointer into the user list, and nick stays alive for as long as c_str() is needed.
    const std::string nick = user->nick.Get();
    const std::int32_t vip = user->vip, role = user->role;
    WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnPrivateMicViewer(userId, nick.c_str(), vip, role, 1); });
  });
}

void STDMETHODCALLTYPE TClientEngine::BanChat(std::int32_t userId, std::int32_t kind, std::int32_t durationMs,
                                              std::uint8_t on) {
  Guarded("BanChat", [&] {
    PacketWriter w = StartRequest(MSG_BAN_CHAT, Words());
    w.I32(28, userId);
    w.I32(32, kind);
    w.I32(36, durationMs);
    w.U8(40, on);
    Send(w);
  });
}

void STDMETHODCALLTYPE TClientEngine::ShakeWindow(std::int32_t userId) {
  Guarded("ShakeWindow", [&] {
    PacketWriter w = StartRequest(MSG_SHAKE, Words());
    // Same layout as DropViewer, nick at 24 and user id at 56; only the message type tells the two
    // apart.
    w.FixedTextGbk(24, kNick, session_.ownNick.Get());
    w.I32(56, userId);
    Send(w);
  });
}

}  // namespace rk
