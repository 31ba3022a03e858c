// A recording IClientViewSink for engine tests: every call is kept with its name and arguments
// (texts copied, integers widened to 64 bits), the three queries answer from settable tables, and an
// optional hook runs inside every call (for re-entrancy tests).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "shared/ClientViewSinkInf.h"

namespace rk::test {

// Captures what the engine reports to its view, so that a test can check calls and arguments
// afterwards. Each sink method passes its name and arguments to Rec, which converts them, appends
// a SinkCall to calls and then runs the onCall hook. The query methods do the same first and only
// then look up their answer, so they appear among the recorded calls too. Tests read the record
// back through CallsOf, Last and ChatTexts, and pick arguments by their position in the sink
// method's parameter list.
struct SinkCall {
  std::string method;
  std::vector<std::variant<std::int64_t, std::string>> args;

  // Gives INT64_MIN when the index is out of range or the argument is a text. Recorded integers
  // come from 32-bit values, so a real argument can never equal it.
  std::int64_t Int(std::size_t i) const {
    const auto* v = i < args.size() ? std::get_if<std::int64_t>(&args[i]) : nullptr;
    return v ? *v : INT64_MIN;
  }
  // A missing or integer argument gives this marker instead of throwing, so a wrong index shows up
  // as a readable mismatch in the test. A null text is different and reads "<null>".
  std::string Text(std::size_t i) const {
    const auto* v = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
    return v ? *v : std::string("<no text argument>");
  }
};

class FakeViewSink : public IClientViewSink {
 public:
  // Answers of the queries.
  std::set<std::int32_t> topValueGifts;
  // Gifts without an entry here get defaultUnitName.
  std::map<std::int32_t, std::string> unitNames;
  std::string defaultUnitName = "个";
  std::set<std::int32_t> maskedSwitches;
  // Runs after a call was recorded, inside it.
  std::function<void(const SinkCall&)> onCall;

  // Calls made from inside the hook are appended too, after the call that triggered them. The list
  // grows until Reset.
  std::vector<SinkCall> calls;

  // Returns copies, so the result stays valid when more calls arrive or Reset empties the list.
  // The name must match in full, so "OnUser" finds nothing.
  std::vector<SinkCall> CallsOf(const std::string& method) const {
    std::vector<SinkCall> out;
    for (const auto& c : calls)
      if (c.method == method) out.push_back(c);
    return out;
  }
  std::size_t Count(const std::string& method) const { return CallsOf(method).size(); }
  // The last call of method; an empty SinkCall when there was none.
  SinkCall Last(const std::string& method) const {
    // Searches from the newest call backwards. Since a missing call gives an empty SinkCall,
    // Int(0) on the result is then INT64_MIN, and Count tells the cases apart more plainly.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->method == method) return *it;
    return {};
  }
  // Texts of every OnChatText call, in order.
  std::vector<std::string> ChatTexts() const {
    std::vector<std::string> out;
    // The html is argument 0 of OnChatText. The public flag and the kind are dropped, so use
    // CallsOf when they matter.
    for (const auto& c : CallsOf("OnChatText")) out.push_back(c.Text(0));
    return out;
  }
  // Forgets the calls only. The answer tables, the hook and the reference count keep their state.
  void Reset() { calls.clear(); }
  ULONG refs() const { return refs_; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualGUID(riid, kUnknown) || IsEqualGUID(riid, IID_IClientViewSink)) {
      *ppv = static_cast<IClientViewSink*>(this);
      // COM requires a reference for each pointer handed out, and the caller gives it back with
      // Release.
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    // The out pointer was cleared just before, as COM expects when an interface is refused.
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  // Reaching 0 does not delete the object, so a test can still read refs() and the calls after the
  // engine has let go.
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }  // owned by the test

  // IClientViewSink
  void STDMETHODCALLTYPE OnChatText(const char* html, std::int32_t toPublic, std::int32_t kind) override {
    Rec("OnChatText", html, toPublic, kind);
  }
  void STDMETHODCALLTYPE OnRoomEntered(const char* roomName, const char* unused, std::int32_t roomId,
                                       std::int32_t gold, std::int32_t points, std::int32_t role,
                                       std::int32_t vip) override {
    Rec("OnRoomEntered", roomName, unused, roomId, gold, points, role, vip);
  }
  void STDMETHODCALLTYPE OnMoneyChanged(std::int32_t gold, std::int32_t points) override {
    Rec("OnMoneyChanged", gold, points);
  }
  void STDMETHODCALLTYPE OnLoginFailed(const char* text) override { Rec("OnLoginFailed", text); }
  void STDMETHODCALLTYPE OnRollingTip(const char* html) override { Rec("OnRollingTip", html); }
  void STDMETHODCALLTYPE OnRoomNote(const char* html) override { Rec("OnRoomNote", html); }
  void STDMETHODCALLTYPE OnHornText(const char* html) override { Rec("OnHornText", html); }
  void STDMETHODCALLTYPE OnUserEnter(std::int32_t userId, const char* nick, std::int32_t face, std::int32_t role,
                                     std::int32_t vip, std::int32_t star, std::int32_t micType,
                                     std::int32_t hasCamera, std::int32_t hidden, std::int32_t chatBanned,
                                     std::int32_t sealId) override {
    Rec("OnUserEnter", userId, nick, face, role, vip, star, micType, hasCamera, hidden, chatBanned, sealId);
  }
  void STDMETHODCALLTYPE OnUserLeave(std::int32_t userId) override { Rec("OnUserLeave", userId); }
  void STDMETHODCALLTYPE OnUserMicState(std::int32_t userId, const char* nick, std::int32_t role, std::int32_t vip,
                                        std::int32_t micType) override {
    Rec("OnUserMicState", userId, nick, role, vip, micType);
  }
  void STDMETHODCALLTYPE OnUserRoleChanged(std::int32_t userId, std::int32_t role) override {
    Rec("OnUserRoleChanged", userId, role);
  }
  std::int32_t STDMETHODCALLTYPE OnUserRenamed(std::int32_t userId, const char* nick, std::int32_t face) override {
    Rec("OnUserRenamed", userId, nick, face);
    // The answer is fixed at 0, so a test cannot steer the engine through this return value.
    return 0;
  }
  void STDMETHODCALLTYPE OnShowUserInfo(std::int32_t userId, std::int32_t giftScore, std::int32_t gold,
                                        std::uint32_t ip) override {
    // The ip is unsigned and is widened without a sign, so 0xFFFFFFFF is recorded as 4294967295,
    // not -1. Tests should compare with the unsigned value.
    Rec("OnShowUserInfo", userId, giftScore, gold, ip);
  }
  void STDMETHODCALLTYPE OnRoomName(std::int32_t roomId, const char* name) override {
    Rec("OnRoomName", roomId, name);
  }
  void STDMETHODCALLTYPE OnVideoStart(std::int32_t isOwn, std::int32_t userId, const char* nick, std::int32_t role,
                                      std::int32_t vip, std::int32_t micType, std::int32_t micIndex,
                                      std::uint32_t address, std::uint32_t altAddress, std::int32_t port) override {
    // Counted from 0, the nick is argument 2, micIndex is 6, and the two addresses and the port
    // are 7 to 9.
    Rec("OnVideoStart", isOwn, userId, nick, role, vip, micType, micIndex, address, altAddress, port);
  }
  void STDMETHODCALLTYPE OnVideoStop(std::int32_t userId, std::int32_t micIndex) override {
    Rec("OnVideoStop", userId, micIndex);
  }
  void STDMETHODCALLTYPE OnPrivateMicDropped(std::int32_t userId, const char* nick) override {
    Rec("OnPrivateMicDropped", userId, nick);
  }
  void STDMETHODCALLTYPE OnDisconnected(const char* text, std::int32_t reconnect) override {
    Rec("OnDisconnected", text, reconnect);
  }
  void STDMETHODCALLTYPE OnAutoReply(std::int32_t fromId, const char* fromNick, std::int32_t isPrivate) override {
    Rec("OnAutoReply", fromId, fromNick, isPrivate);
  }
  void STDMETHODCALLTYPE OnColorWordText(const char* fromNick, const char* toNick, const char* text,
                                         std::int32_t fromId, std::int32_t toId, std::int32_t senderRole,
                                         std::int32_t senderVip, std::int32_t receiverRole,
                                         std::int32_t receiverVip, std::int32_t senderSeal,
                                         std::int32_t receiverSeal) override {
    // The three texts come first, so fromId is Int(3) and receiverSeal is Int(10).
    Rec("OnColorWordText", fromNick, toNick, text, fromId, toId, senderRole, senderVip, receiverRole, receiverVip,
        senderSeal, receiverSeal);
  }
  void STDMETHODCALLTYPE OnUserFlag(std::int32_t userId, std::int32_t kind, std::int32_t banned) override {
    Rec("OnUserFlag", userId, kind, banned);
  }
  void STDMETHODCALLTYPE OnGiftRecord(std::int32_t senderId, std::int32_t receiverId, const char* senderNick,
                                      const char* receiverNick, std::int32_t giftId, std::int32_t giftKind,
                                      std::int32_t count, const char* giftName, std::int32_t cost,
                                      std::int32_t gain) override {
    // Texts and integers are mixed here: the nicks are arguments 2 and 3, and the gift name is 7.
    Rec("OnGiftRecord", senderId, receiverId, senderNick, receiverNick, giftId, giftKind, count, giftName, cost,
        gain);
  }
  void STDMETHODCALLTYPE OnPrivateMicViewer(std::int32_t userId, const char* nick, std::int32_t vip,
                                            std::int32_t role, std::int32_t added) override {
    Rec("OnPrivateMicViewer", userId, nick, vip, role, added);
  }
  void STDMETHODCALLTYPE OnUserSeal(std::int32_t userId, std::int32_t sealId) override {
    Rec("OnUserSeal", userId, sealId);
  }
  void STDMETHODCALLTYPE OnShake() override { Rec("OnShake"); }
  BOOL STDMETHODCALLTYPE IsTopValueGift(std::int32_t giftId) override {
    // Recording comes before the lookup, so the hook can still change the set and affect this very
    // answer.
    Rec("IsTopValueGift", giftId);
    return topValueGifts.count(giftId) ? TRUE : FALSE;
  }
  const char* STDMETHODCALLTYPE GiftUnitName(std::int32_t giftId) override {
    Rec("GiftUnitName", giftId);
    auto it = unitNames.find(giftId);
    // The answer is copied into a member so that the returned pointer outlives the call and does
    // not depend on the map. It holds only until the next GiftUnitName call, which overwrites it.
    unitAnswer_ = it != unitNames.end() ? it->second : defaultUnitName;
    return unitAnswer_.c_str();
  }
  void STDMETHODCALLTYPE OnUserListReset() override { Rec("OnUserListReset"); }
  BOOL STDMETHODCALLTYPE IsKindMasked(std::int32_t sw) override {
    Rec("IsKindMasked", sw);
    return maskedSwitches.count(sw) ? TRUE : FALSE;
  }

 private:
  // The id of IUnknown written out as a value, so the comparison needs no external IID_IUnknown
  // symbol.
  static constexpr GUID kUnknown = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  // The text is copied because the caller's buffer may be gone by the time the test looks. Null is
  // replaced because a std::string cannot be built from it.
  static std::variant<std::int64_t, std::string> Arg(const char* s) { return std::string(s ? s : "<null>"); }
  static std::variant<std::int64_t, std::string> Arg(std::int32_t v) { return std::int64_t{v}; }
  static std::variant<std::int64_t, std::string> Arg(std::uint32_t v) { return std::int64_t{v}; }

  template <typename... A>
  void Rec(const char* method, A... a) {
    // The braces evaluate the conversions from left to right, so args keeps the parameter order. A
    // method without parameters gets an empty list.
    SinkCall call{method, {Arg(a)...}};
    // A copy goes into the list and the hook receives the local one. A reference into calls would
    // dangle if the hook caused another call that made the vector grow, or called Reset.
    calls.push_back(call);
    // The hook runs for nested calls as well, so a hook that triggers further sink calls must stop
    // itself, or it recurses without end.
    if (onCall) onCall(call);
  }

  // Starts at 1 for the test's own reference, so refs() returns to 1 when the engine has released
  // everything it took.
  ULONG refs_ = 1;
  std::string unitAnswer_;
};

}  // namespace rk::test
