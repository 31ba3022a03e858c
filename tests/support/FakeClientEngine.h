// A recording IClientEngine for the room window's tests: every call is logged as text, reference
// counts are kept, EnterRoom can run a script (an engine that reports inside the call), and the
// records it hands out are the test's own.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "shared/ClientEngineInf.h"
#include "shared/Records.h"

namespace rk::testing {

// Stands in for the engine so that a test can check what the room window asks of it. Commands turn
// their arguments into one line of text through Log and append it to calls. The lookups
// GetSession, FindUser, GetRoom and GetNotices leave no line and hand out the public records or
// the findUser answer, which the test fills beforehand. To report back, the test takes the
// window's sink from Sink(), which works only after SetViewSink was called with a non-null
// address.
class FakeClientEngine : public IClientEngine {
 public:
  std::vector<std::string> calls;
  // Starts at 1 for the creator's own reference. Release only counts down and never deletes, so
  // the object may live on the stack, and a test can compare refs before and after.
  int refs = 1;
  // Holds the address of the caller's sink pointer, not the sink. Sink() reads through it each
  // time, so it returns null once the caller clears its pointer. That pointer variable must
  // outlive its use here or be detached with SetViewSink(nullptr).
  IClientViewSink** sinkRef = nullptr;
  std::function<void()> onEnterRoom;  // runs inside EnterRoom
  SessionRecord session{};
  RoomRecord room{};
  RoomNotices notices{};
  std::function<const UserRecord*(std::int32_t)> findUser;

  IClientViewSink* Sink() const { return sinkRef ? *sinkRef : nullptr; }
  // Matches only at the start of a line. Count("StopVideo 1") therefore also counts "StopVideo
  // 12", while Count("StopVideo") counts the calls for every id.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
    // No interface is offered, not even IUnknown. The out pointer is cleared so that the caller is
    // not left with a stale value.
    if (ppv) *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs); }

  void STDMETHODCALLTYPE SetViewSink(IClientViewSink** s) override {
    sinkRef = s;
    Log("SetViewSink", s ? "sink" : "null");
  }
  void STDMETHODCALLTYPE AddServer(std::int32_t ip) override { Log("AddServer", ip); }
  void STDMETHODCALLTYPE ClearServers() override { Log("ClearServers"); }
  void STDMETHODCALLTYPE EnterRoom(std::int32_t roomId, std::int32_t userId, const char* password, const char* md5,
                                   std::uint16_t port, std::uint8_t hidden) override {
    // The line is logged before the hook runs, so the hook already finds this call in calls and
    // can report through Sink() before EnterRoom returns.
    Log("EnterRoom", roomId, userId, password, md5, port, hidden);
    if (onEnterRoom) onEnterRoom();
  }
  void STDMETHODCALLTYPE LeaveRoom() override { Log("LeaveRoom"); }
  void STDMETHODCALLTYPE RequestMic(std::int32_t t) override { Log("RequestMic", t); }
  void STDMETHODCALLTYPE InviteToMic(std::int16_t t, std::int32_t id) override { Log("InviteToMic", t, id); }
  void STDMETHODCALLTYPE ReleaseMic() override { Log("ReleaseMic"); }
  void STDMETHODCALLTYPE DropFromMic(std::int32_t id) override { Log("DropFromMic", id); }
  void STDMETHODCALLTYPE SetHasVideo(std::int32_t f) override { Log("SetHasVideo", f); }
  void STDMETHODCALLTYPE SendChat(std::int32_t to, const char* name, std::uint8_t priv, std::uint8_t autoReply,
                                  const char* text) override {
    Log("SendChat", to, name, priv, autoReply, text);
  }
  void STDMETHODCALLTYPE SendGift(std::int32_t to, std::int32_t gift, std::int32_t count, const char* message,
                                  std::uint8_t world) override {
    Log("SendGift", to, gift, count, message, world);
  }
  void STDMETHODCALLTYPE SendCheque(std::int32_t to, std::int16_t pic, std::int32_t amount, const char* name) override {
    Log("SendCheque", to, pic, amount, name);
  }
  const SessionRecord* STDMETHODCALLTYPE GetSession() override { return &session; }
  // Without a findUser callback every id is unknown. The pointer goes to the caller as it is, so
  // the record behind it must belong to something that outlives the caller's use.
  const UserRecord* STDMETHODCALLTYPE FindUser(std::int32_t id) override { return findUser ? findUser(id) : nullptr; }
  void STDMETHODCALLTYPE UpdateProfile(const char* a, const char* b, const char* c, std::int16_t v) override {
    Log("UpdateProfile", a, b, c, v);
  }
  void STDMETHODCALLTYPE ExchangePoints(std::int32_t p) override { Log("ExchangePoints", p); }
  void STDMETHODCALLTYPE RollDice(std::int16_t k) override { Log("RollDice", k); }
  void STDMETHODCALLTYPE AddFavoriteRoom() override { Log("AddFavoriteRoom"); }
  void STDMETHODCALLTYPE QueryUserInfo(std::int32_t id) override { Log("QueryUserInfo", id); }
  void STDMETHODCALLTYPE ApplySeal(std::int32_t id, std::int32_t seal, const char* name) override {
    Log("ApplySeal", id, seal, name);
  }
  void STDMETHODCALLTYPE ClearSeal(std::int32_t id, const char* name) override { Log("ClearSeal", id, name); }
  void STDMETHODCALLTYPE QueryUserIp(std::int32_t id) override { Log("QueryUserIp", id); }
  void STDMETHODCALLTYPE AddTempAdmin(std::int32_t id) override { Log("AddTempAdmin", id); }
  void STDMETHODCALLTYPE CancelTempAdmin(std::int32_t id) override { Log("CancelTempAdmin", id); }
  void STDMETHODCALLTYPE AddRoomAdmin(std::int32_t id) override { Log("AddRoomAdmin", id); }
  void STDMETHODCALLTYPE KickUser(std::uint8_t kind, std::int32_t id) override { Log("KickUser", kind, id); }
  void STDMETHODCALLTYPE SendTempNotice(const char* html) override { Log("SendTempNotice", html); }
  void STDMETHODCALLTYPE SendSystemNotice(const char* html) override { Log("SendSystemNotice", html); }
  void STDMETHODCALLTYPE SendHorn(const char* html, std::int32_t world) override { Log("SendHorn", html, world); }
  const RoomRecord* STDMETHODCALLTYPE GetRoom() override { return &room; }
  const RoomNotices* STDMETHODCALLTYPE GetNotices() override { return &notices; }
  void STDMETHODCALLTYPE UpdateRoomSettings(const RoomRecord*, std::uint8_t sendRoom, const RoomNotices*,
                                            std::uint8_t sendNotices) override {
    // Only the two flags are logged, for example "UpdateRoomSettings 1 0". The contents of both
    // records are ignored, and room and notices stay unchanged.
    Log("UpdateRoomSettings", sendRoom, sendNotices);
  }
  void STDMETHODCALLTYPE RequestVideo(std::int32_t id) override { Log("RequestVideo", id); }
  void STDMETHODCALLTYPE StopVideo(std::int32_t id) override { Log("StopVideo", id); }
  void STDMETHODCALLTYPE DropViewer(std::int32_t id) override { Log("DropViewer", id); }
  void STDMETHODCALLTYPE AnswerVideo(std::int32_t id, std::uint8_t accept) override { Log("AnswerVideo", id, accept); }
  void STDMETHODCALLTYPE BanChat(std::int32_t id, std::int32_t kind, std::int32_t ms, std::uint8_t on) override {
    Log("BanChat", id, kind, ms, on);
  }
  void STDMETHODCALLTYPE DetachLink() override { Log("DetachLink"); }
  void STDMETHODCALLTYPE ShakeWindow(std::int32_t id) override { Log("ShakeWindow", id); }

 private:
  // A null pointer needs its own text because building a std::string from null is undefined
  // behaviour.
  static std::string Text(const char* s) { return s ? s : "(null)"; }
  static std::string Text(const std::string& s) { return s; }
  template <class T>
  static std::string Text(T v) { return std::to_string(static_cast<long long>(v)); }
  template <class... A>
  void Log(const char* name, A... args) {
    // The fold appends the arguments from left to right, so AnswerVideo(7, 1) becomes "AnswerVideo
    // 7 1". Texts are not quoted, and an empty text leaves just its separating space.
    std::string line = name;
    ((line += " " + Text(args)), ...);
    calls.push_back(line);
  }
};

}  // namespace rk::testing
