/*
 * Drives one room session as a small state machine fed by the link, the timer and the host.
 * EnterRoom starts connecting, OnConnect sends the login, and the message handler's session events
 * move the phase to InRoom or Ended; a failure before that drops the first server and tries the
 * next. Received packets go to the handler, which is built with the engine's session, room, notice
 * and user records; the timer reads the same records to pace its work. Entry points that may call
 * the sink hold a reference meanwhile, and the phase keeps a lost link from being reported twice.
 */
#include "engine/ClientEngine.h"

#include <charconv>
#include <cstring>
#include <exception>

#include "engine/EngineText.h"
#include "engine/GiftManager.h"
#include "engine/MessageHandler.h"
#include "engine/SinkCall.h"
#include "engine/UserManager.h"
#include "shared/APIUtils.h"
#include "shared/Debug.h"
#include "shared/DelphiFormat.h"
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"
#include "shared/MessageTypes.h"

namespace rk {

namespace {

constexpr std::uint32_t kKeepaliveMs = 30000;
// Four keepalive periods, so a single missing reply does not end the session.
constexpr std::uint32_t kWatchdogMs = 120000;
constexpr std::uint32_t kNoticeRepeatMs = 300000;
// A server that takes the connection but never answers the login is given up like one that
// refuses the connection.
constexpr std::uint32_t kLoginReplyMs = 10000;
constexpr const char* kConnectionLost = "与服务器连接已断开，稍后将自动重连...";

// The message type in lower-case hexadecimal.
std::string HandlerErrorText(std::uint32_t type) {
  // A 32-bit type has at most 8 hex digits. to_chars writes no terminator, so the ninth byte,
  // zeroed here, ends the string.
  char hex[9] = {};
  std::to_chars(hex, hex + 8, type, 16);
  return std::string("Client Handle the Msg[0x") + hex + "] Error.";
}

// Takes the timer's place when the environment makes none: it does not tick but remembers the
// switch, so timer_ can be used without a null check.
class NoTimer : public IEngineTimer {
 public:
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool Enabled() const override { return enabled_; }

 private:
  bool enabled_ = false;
};

}  // namespace

// Holds a reference for the length of a callback: a sink may drop the last one inside it.
class TClientEngine::KeepAlive {
 public:
  explicit KeepAlive(TClientEngine* e) : e_(e) { e_->AddRef(); }
  ~KeepAlive() { e_->Release(); }
  KeepAlive(const KeepAlive&) = delete;
  KeepAlive& operator=(const KeepAlive&) = delete;

 private:
  TClientEngine* e_;
};

// What the link holds of the engine. It keeps no reference to it: the engine disconnects it when
// it ends, and a callback that comes later goes nowhere.
class TClientEngine::LinkSink final : public ISocketEventSink {
 public:
  explicit LinkSink(TClientEngine* engine) : engine_(engine) {}
  void Disconnect() { engine_ = nullptr; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ISocketEventSink) {
      *ppv = static_cast<ISocketEventSink*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  // This count is separate from the engine's. The sink deletes itself once its last holder lets
  // go, which may be after the engine has ended.
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  std::int32_t STDMETHODCALLTYPE OnConnect(std::int32_t errorCode, std::int32_t reserved, IWireLink* link) override {
    return engine_ ? engine_->OnConnect(errorCode, reserved, link) : 0;
  }
  std::int32_t STDMETHODCALLTYPE OnReceive(const void* packet, std::int32_t length, IWireLink* link) override {
    return engine_ ? engine_->OnReceive(packet, length, link) : 0;
  }
  std::int32_t STDMETHODCALLTYPE OnLinkEvent(IWireLink* link, std::int32_t value) override {
    return engine_ ? engine_->OnLinkEvent(link, value) : -1;
  }

 private:
  ~LinkSink() = default;
  std::atomic<ULONG> refs_{0};
  TClientEngine* engine_;
};

// The reference count is still zero in here, so a Guarded call would delete the engine when it
// releases. CreateEngine takes the first reference once construction is over.
TClientEngine::TClientEngine(EngineEnv env)
    : env_(std::move(env)),
      session_(ZeroRecord<SessionRecord>()),
      room_(ZeroRecord<RoomRecord>()),
      notices_(ZeroRecord<RoomNotices>()) {
  timer_ = env_.makeTimer ? env_.makeTimer([this] { OnTimer(); }) : nullptr;
  if (!timer_) timer_ = std::make_unique<NoTimer>();
  timer_->SetEnabled(true);
  session_.ownId = -1;
  noticeTick_ = Now();
  giftTick_ = noticeTick_;
  users_ = new TUserManager();
  users_->AddRef();
  handler_ = std::make_unique<TMessageHandler>(session_, room_, notices_, &users_, env_);
  handler_->SetSessionHook([this](TMessageHandler::SessionEvent e) { OnSessionEvent(static_cast<int>(e)); });
  linkSink_ = new LinkSink(this);
  linkSink_->AddRef();
  if (env_.makeLink) linkHolder_ = env_.makeLink();
  if (linkHolder_) {
    linkHolder_->CreateInstance();
    linkRef_ = linkHolder_->LinkRef();
    if (IWireLink* link = Link()) link->SetEventSink(linkSink_);
  }
  handler_->SetLink(linkRef_);
  hasVideo_ = env_.host && env_.host->HasVideoCaptureDevice() ? 1 : 0;
  gifts_ = std::make_unique<TGiftManager>(env_.files, env_.launcher, env_.programDir);
  handler_->SetGiftManager(gifts_.get());
  // Leaves ownId at 0. OnTimer and LeaveRoom test for <= 0, so this and the -1 set by EnterRoom
  // both mean no session.
  session_ = ZeroRecord<SessionRecord>();
}

// The order matters. The timer goes first so no tick meets a half-destroyed engine, and the sink
// is cut off before Close, which may raise events. linkRef_ is dropped before the holder it came
// from closes, and the handler goes before the user table and gift manager whose pointers it was
// given.
TClientEngine::~TClientEngine() {
  servers_.clear();
  timer_->SetEnabled(false);
  timer_.reset();
  linkSink_->Disconnect();  // a callback still on its way finds no engine
  if (IWireLink* link = Link()) link->Close(0);
  linkSink_->Release();
  linkSink_ = nullptr;
  linkRef_ = nullptr;
  handler_.reset();
  if (users_) users_->Release();
  users_ = nullptr;
  if (linkHolder_) linkHolder_->CloseInstance();
  linkHolder_.reset();
  gifts_.reset();
}

IClientEngine* CreateEngine(EngineEnv env) {
  auto* engine = new TClientEngine(std::move(env));
  engine->AddRef();
  return engine;
}

HRESULT STDMETHODCALLTYPE TClientEngine::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // IUnknown is answered with the IClientEngine base whichever interface is asked, since COM
  // compares IUnknown pointers to tell whether two interfaces belong to one object.
  if (riid == IID_IUnknown || riid == IID_IClientEngine) {
    *ppv = static_cast<IClientEngine*>(this);
  } else if (riid == IID_ISocketEventSink) {
    *ppv = static_cast<ISocketEventSink*>(this);
  } else {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG STDMETHODCALLTYPE TClientEngine::AddRef() { return ++refs_; }

ULONG STDMETHODCALLTYPE TClientEngine::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

void TClientEngine::SetTimer(bool on) { timer_->SetEnabled(on); }

SessionWords TClientEngine::Words() const {
  SessionWords w;
  w.word1 = session_.word1;
  w.word2 = session_.word2;
  w.word3 = session_.word3;
  w.ownId = session_.ownId;
  w.roomId = room_.roomId;
  return w;
}

// Drops the request without a report when there is no link or the writer is empty or failed.
// Afterwards the session may have ended, because a failed send in the room can lead to LinkLost
// and a sink call.
void TClientEngine::Send(const PacketWriter& w) {
  IWireLink* link = Link();
  if (!link || !w.ok() || w.size() == 0) return;
  // A request that finds the link lost in the room reports the loss now, not at the watchdog.
  if (link->Send(w.data(), static_cast<std::int32_t>(w.size())) < 0 && phase_ == Phase::InRoom &&
      link->GetLinkState() != WIRELINK_CONNECTED) {
    LinkLost();
  }
}

void TClientEngine::SystemLine(const std::string& text) {
  const std::string line = FormatSystemMessage(text);
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnChatText(line.c_str(), 0, 0); });
}

void STDMETHODCALLTYPE TClientEngine::SetViewSink(IClientViewSink** sinkRef) {
  // Only the address of the caller's pointer is kept, so that variable must outlive its use here.
  sinkRef_ = sinkRef;
  handler_->SetViewSink(sinkRef);
}

void STDMETHODCALLTYPE TClientEngine::AddServer(std::int32_t ipNetworkOrder) {
  Guarded("AddServer", [&] {
    if (ipNetworkOrder != 0) servers_.push_back(IpToStr(static_cast<std::uint32_t>(ipNetworkOrder)));
  });
}

void STDMETHODCALLTYPE TClientEngine::ClearServers() { servers_.clear(); }

void STDMETHODCALLTYPE TClientEngine::EnterRoom(std::int32_t roomId, std::int32_t userId,
                                                const char* roomPassword, const char* passwordMd5,
                                                std::uint16_t port, std::uint8_t hidden) {
  Guarded("EnterRoom", [&] {
    // Without a socket library there is nothing to connect with: said as for an empty list.
    if (servers_.empty() || !Link()) {
      WithSink(sinkRef_, [](IClientViewSink& s) { s.OnLoginFailed("与服务器连接失败"); });
      return;
    }
    // Kept in the engine because the login goes out later, from OnConnect, and again for each
    // further server, when the caller's strings may be gone.
    login_.userId = userId;
    login_.passwordMd5 = std::string(GbkCut(CText(passwordMd5), 33));
    login_.hidden = hidden;
    login_.roomId = roomId;
    login_.roomPassword = std::string(GbkCut(CText(roomPassword), 33));
    login_.port = port;
    session_.ownId = -1;
    phase_ = Phase::Connecting;
    // LeaveRoom, LinkLost and the watchdog switch the timer off, and without it a login that gets
    // no answer would not time out.
    SetTimer(true);
    IWireLink* link = Link();
    link->Close(0);
    link->Connect(servers_.front().c_str(), login_.port);
  });
}

std::int32_t STDMETHODCALLTYPE TClientEngine::OnConnect(std::int32_t errorCode, std::int32_t, IWireLink*) {
  Guarded("OnConnect", [&] {
    if (errorCode == 0) {
      phase_ = Phase::LoggingIn;
      loginSentTick_ = Now();
      SendRoomLogin();
      return;
    }
    FailOver(nullptr);
  });
  return 0;
}

// Gives up the first server and tries the next. With A and B listed, a failure of A erases it and
// connects to B; a failure of B empties the list and reports the failed login. The log line comes
// before the erase because it names the server.
void TClientEngine::FailOver(const char* why) {
  if (why) WriteLog(why + (servers_.empty() ? std::string() : ": " + servers_.front()));
  // No wrap-around: a failed server is gone for the life of the engine.
  if (!servers_.empty()) servers_.erase(servers_.begin());
  IWireLink* link = Link();
  if (servers_.empty() || !link) {
    // Set before Close, so a loss event raised by closing finds an ended session and is ignored.
    phase_ = Phase::Ended;
    if (link) link->Close(0);
    WithSink(sinkRef_, [](IClientViewSink& s) { s.OnLoginFailed("与服务器连接超时"); });
    return;
  }
  phase_ = Phase::Connecting;
  link->Close(0);
  link->Connect(servers_.front().c_str(), login_.port);
}

void TClientEngine::LinkLost() {
  // Send and OnLinkEvent can both notice the same loss. The first one changes the phase before
  // calling the sink, and the second returns here.
  if (phase_ != Phase::InRoom) return;
  phase_ = Phase::Ended;
  SetTimer(false);
  WithSink(sinkRef_, [](IClientViewSink& s) { s.OnDisconnected(kConnectionLost, 1); });
}

// Takes an int because the header only declares TMessageHandler, whose nested enum cannot be named
// there.
void TClientEngine::OnSessionEvent(int event) {
  using E = TMessageHandler::SessionEvent;
  switch (static_cast<E>(event)) {
    case E::Entered:
      // An entry reply that arrives after the session has ended must not revive it.
      if (phase_ != Phase::Ended) phase_ = Phase::InRoom;
      return;
    case E::Refused:
    case E::Ended:
      phase_ = Phase::Ended;
      return;
    case E::Incomplete:
      // Neither a refusal nor a session: this server is given up as one that never answered.
      if (phase_ == Phase::LoggingIn) return FailOver("login reply without a session");
      WriteLog("login reply without a session, ignored");
      return;
  }
}

void TClientEngine::SendRoomLogin() {
  SessionWords words;
  // There is no session yet, so only the user ID is filled in and the session words keep their
  // defaults.
  words.ownId = login_.userId;
  PacketWriter w = StartRequest(MSG_ROOM_LOGIN, words);
  // Each write gives an offset and, for text, a width: 28 + 33 ends at 61, before the next field
  // at 62. Widening one field would run into its neighbour.
  w.FixedText(28, 33, login_.passwordMd5);
  w.FixedTextGbk(62, 18, env_.host ? env_.host->MacAddressText() : std::string());
  w.I32(85, login_.roomId);
  w.FixedTextGbk(89, 33, login_.roomPassword);
  w.U8(123, hasVideo_);
  w.U8(124, login_.hidden);
  Send(w);
}

std::int32_t STDMETHODCALLTYPE TClientEngine::OnReceive(const void* packet, std::int32_t length, IWireLink*) {
  KeepAlive keep(this);
  const auto* bytes = static_cast<const std::uint8_t*>(packet);
  const std::size_t size = packet && length > 0 ? static_cast<std::size_t>(length) : 0;
  std::uint32_t type = 0;
  // Read here only for the error log: bytes 34 12 00 00 give 0x1234. A packet under 8 bytes is
  // still dispatched and would be logged as type 0.
  if (size >= 8) std::memcpy(&type, bytes + 4, 4);  // little-endian hosts only, as the wire
  try {
    handler_->Dispatch(bytes, size);
  } catch (const std::exception& e) {
    WriteLog(HandlerErrorText(type) + e.what());
  } catch (...) {
    WriteLog(HandlerErrorText(type));
  }
  return 0;
}

std::int32_t STDMETHODCALLTYPE TClientEngine::OnLinkEvent(IWireLink*, std::int32_t value) {
  if (value != WIRELINK_EVENT_LOST) return -1;
  Guarded("OnLinkEvent", [&] {
    // In the room a loss is reported to the sink; before the login reply it costs only this
    // server. In the Idle and Ended phases it is ignored.
    if (phase_ == Phase::InRoom) return LinkLost();
    if (phase_ == Phase::Connecting || phase_ == Phase::LoggingIn) FailOver("connection lost before the login reply");
  });
  return -1;
}

void TClientEngine::OnTimer() {
  Guarded("OnTimer", [&] {
    // Must come before the ownId check, as ownId is -1 during login. Unsigned subtraction survives
    // the tick counter's wrap: from 4294967000 to 704 is 1000 ms.
    if (phase_ == Phase::LoggingIn && Now() - loginSentTick_ > kLoginReplyMs) {
      return FailOver("no login reply");
    }
    if (session_.ownId <= 0) return;
    const std::uint32_t now = Now();
    if (now - session_.lastKeepaliveSentTick > kKeepaliveMs) {
      Send(StartRequest(MSG_KEEPALIVE, Words()));
      // Stamped whether or not the send worked, so a failed keepalive is not retried on every
      // tick.
      session_.lastKeepaliveSentTick = now;
    }
    PaceGifts(now);
    // A sink may have left the room or dropped the engine inside a call: the tick ends there.
    if (!TimerEnabled()) return;
    if (CheckWatchdog(now)) return;
    RepeatNotice(now);
  });
}

// Shows at most one gift line per pace interval. giftTick_ moves only when a batch is taken, so
// after a quiet spell the next gift shows at once. A batch whose sender or receiver is no longer
// in the table is used up without a line.
void TClientEngine::PaceGifts(std::uint32_t now) {
  if (now - giftTick_ < room_.giftLinePaceMs) return;
  GiftBatch batch;
  gifts_->TakeBatch(batch);
  if (batch.giftId <= 0) return;
  giftTick_ = now;
  const UserRecord* sender = users_->Find(batch.senderId);
  const UserRecord* receiver = users_->Find(batch.receiverId);
  if (!sender || !receiver) return;
  const std::string unit = SinkGiftUnit(sinkRef_, batch.giftId);
  // The unit query may have changed the table: look the users up again.
  sender = users_->Find(batch.senderId);
  receiver = users_->Find(batch.receiverId);
  if (!sender || !receiver) return;
  const std::string line = handler_->GiftLine(*sender, *receiver, batch, unit);
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnChatText(line.c_str(), 1, 4); });
}

bool TClientEngine::CheckWatchdog(std::uint32_t now) {
  // A gap of exactly 120000 ms still passes; 120001 ends the session. The timer and phase change
  // before the sink is called, so neither a later tick nor LinkLost reports the end again.
  if (now - session_.lastKeepaliveReplyTick <= kWatchdogMs) return false;
  SetTimer(false);
  if (phase_ == Phase::InRoom) phase_ = Phase::Ended;
  WithSink(sinkRef_, [](IClientViewSink& s) { s.OnDisconnected(kConnectionLost, 1); });
  return true;
}

void TClientEngine::RepeatNotice(std::uint32_t now) {
  if (now - noticeTick_ <= kNoticeRepeatMs) return;
  const std::string notice = notices_.Get(1);
  // A blank notice keeps the old tick, so one set later shows at the next tick.
  if (Trim(notice).empty()) return;
  // Moved before the line is built, so an error there waits for the next period instead of
  // recurring on every tick.
  noticeTick_ = now;
  const std::string line = handler_->NoticeLine(notice, "", 0);
  WithSink(sinkRef_, [&](IClientViewSink& s) { s.OnChatText(line.c_str(), 1, 0); });
}

void STDMETHODCALLTYPE TClientEngine::LeaveRoom() {
  Guarded("LeaveRoom", [&] {
    if (session_.ownId <= 0) return;
    // Ended before the request is sent, so a send that fails while leaving is not reported as a
    // lost connection.
    phase_ = Phase::Ended;
    PacketWriter w = StartRequest(MSG_LEAVE_ROOM, Words());
    w.I32(28, room_.roomId);
    Send(w);
    // The leave request and whatever went before it still reach the server.
    if (IWireLink* link = Link()) link->Close(WIRELINK_CLOSE_FLUSH);
    SetTimer(false);
  });
}

void STDMETHODCALLTYPE TClientEngine::DetachLink() {
  Guarded("DetachLink", [&] {
    // Only unhooks the events and leaves the link open. The constructor is where the sink is set,
    // and EnterRoom does not set it again.
    if (IWireLink* link = Link()) link->SetEventSink(nullptr);
  });
}

void STDMETHODCALLTYPE TClientEngine::SetHasVideo(std::int32_t flag) {
  // Keeps the low byte, so 256 becomes 0. The value goes out with the next login; nothing is sent
  // from here.
  hasVideo_ = static_cast<std::uint8_t>(flag & 0xFF);
}

const SessionRecord* STDMETHODCALLTYPE TClientEngine::GetSession() { return &session_; }
const RoomRecord* STDMETHODCALLTYPE TClientEngine::GetRoom() { return &room_; }
const RoomNotices* STDMETHODCALLTYPE TClientEngine::GetNotices() { return &notices_; }

// The record belongs to the user table, so look it up again after anything that may change the
// table, as PaceGifts does. An error gives null, like an unknown user.
const UserRecord* STDMETHODCALLTYPE TClientEngine::FindUser(std::int32_t userId) {
  const UserRecord* found = nullptr;
  Guarded("FindUser", [&] { found = users_->Find(userId); });
  return found;
}

}  // namespace rk
