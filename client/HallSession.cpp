/*
 * Drives one hall login as a state machine fed by the link's callbacks. ConnectHallServer loads
 * the server list if needed and tries the front server; OnConnect sends the version check, the
 * version reply triggers the login, and the login reply fills the hall window's view. servers_ is
 * used up as servers fail, its front being the one in use. state_ decides which callbacks count,
 * so it is set before each Connect or Send. form and view are used without a null check and must
 * be set; the other seams may be empty.
 */
#include "client/HallSession.h"

#include "shared/APIUtils.h"
#include "shared/Debug.h"
#include "shared/DelphiFormat.h"
#include "shared/IniFile.h"
#include "shared/Md5.h"

namespace rk::hall {

namespace {

constexpr const char* kNoServer = "无法获取到登录服务器IP，请检查网络状况！";
constexpr const char* kTimeout = "与服务器连接超时！请检查网络状况！";
constexpr const char* kBrokenInstall = "安装文件被损坏，请重新下载安装！";

// A dotted address needs no resolver, and an empty host never reaches it. 0 means unresolved.
std::uint32_t Resolve(const Resolver& resolve, const std::string& host) {
  std::uint32_t address = 0;
  if (ParseDottedIpv4(host, address)) return address;
  return resolve && !host.empty() ? resolve(host) : 0;
}

}  // namespace

bool LoadServerList(IFileSystem& files, const std::string& programDir, const Resolver& resolve,
                    std::vector<std::string>& servers, std::uint16_t& port) {
  // Cleared before loading, so a failed read cannot leave servers of an earlier list behind.
  servers.clear();
  IniFile ini;
  if (!ini.Load(files, programDir + "loginsl.dat")) {
    WriteLog("loginsl.dat could not be read");
    return false;
  }
  std::int32_t count = ini.ReadInteger("server", "ServerCount", 0);
  if (count > kMaxServerCount) {
    WriteLog(Format("loginsl.dat: ServerCount %d, only %d read", {count, kMaxServerCount}));
    // The cap bounds the loop below, where each name may cost a lookup. A count of 0 or less reads
    // no servers and still returns true.
    count = kMaxServerCount;
  }
  const std::int32_t p = ini.ReadInteger("server", "ServerPort", kDefaultHallPort);
  // A port such as 0 or 70000 falls back to the default instead of being cut to 16 bits.
  port = p > 0 && p <= 65535 ? static_cast<std::uint16_t>(p) : kDefaultHallPort;
  for (std::int32_t i = 1; i <= count; ++i) {
    const std::string name = ini.ReadString("server", "Server" + std::to_string(i));
    const std::uint32_t address = Resolve(resolve, name);
    // Stored as dotted text, so later uses need no second lookup; file order becomes failover
    // order.
    if (address != 0) servers.push_back(IpToStr(address));
  }
  return true;
}

bool LoadDebugRoom(IFileSystem& files, const std::string& programDir, std::string& address, std::string& roomId) {
  const std::string path = programDir + "loginRoomIP.ini";
  // The file's existence alone decides the result; the load's outcome is not looked at.
  if (!files.FileExists(path)) return false;
  IniFile ini;
  ini.Load(files, path);
  address = ini.ReadString("Room", "IP", kDefaultDebugRoomIp);
  roomId = ini.ReadString("Room", "RoomID", "1002");
  return true;
}

HallSession::HallSession(HallConfig config, HallSeams seams) : config_(std::move(config)), seams_(std::move(seams)) {}

bool HallSession::LoadServers() {
  // A missing file system counts as a broken list. ConnectHallServer uses the flag to tell a
  // damaged install from servers that do not resolve.
  serversBroken_ = !seams_.files || !LoadServerList(*seams_.files, config_.programDir, seams_.resolve, servers_, port_);
  return !serversBroken_;
}

void HallSession::ConnectHallServer(std::int16_t loginRequested) {
  // With 0 the version check still runs, but OnVersionReply then only records the reply and no
  // login follows.
  loginRequested_ = loginRequested;
  if (!seams_.link) {
    WriteLog("hall login without a socket library");
    seams_.form->ShowError(kBrokenInstall);
    return;
  }
  // Failed attempts empty the list, so a retry after a timeout reads the file again and starts
  // from the first server. A list with servers left is reused as it is.
  if (servers_.empty()) LoadServers();
  if (servers_.empty()) {
    state_ = State::Idle;
    seams_.form->ShowError(serversBroken_ ? kBrokenInstall : kNoServer);
    return;
  }
  ConnectFirst();
}

void HallSession::ConnectFirst() {
  // A link that cannot even start connecting counts as a failed connection.
  while (!servers_.empty()) {
    state_ = State::Connecting;
    // Once a connect has started, the loop ends and OnConnect carries on; a failed start drops the
    // server and tries the next.
    if (seams_.link->Connect(servers_.front(), port_)) return;
    WriteLog("hall connect could not start: " + servers_.front());
    servers_.erase(servers_.begin());
  }
  state_ = State::Idle;
  seams_.form->ShowError(kTimeout);
}

void HallSession::Failover() {
  // The front server is the one that just failed. With A, B, C and an error from A, B is tried
  // next, and C if B cannot even start.
  if (!servers_.empty()) servers_.erase(servers_.begin());
  if (servers_.empty()) {
    state_ = State::Idle;
    seams_.form->ShowError(kTimeout);
    return;
  }
  ConnectFirst();
}

void HallSession::OnConnect(std::int32_t errorCode) {
  // A late or repeated report must not send a second version check or drop a server that is in
  // use.
  if (state_ != State::Connecting) {
    WriteLog(Format("hall connect report %d ignored", {errorCode}));
    return;
  }
  if (errorCode != 0) {
    Failover();
    return;
  }
  const std::uint32_t address = servers_.empty() ? 0 : Resolve(seams_.resolve, servers_.front());
  state_ = State::VersionSent;
  seams_.link->Send(BuildVersionCheck(address, port_, seams_.form->AccountText()));
}

void HallSession::OnLinkLost() {
  // A failure while connecting arrives through OnConnect instead. The list is left alone here, so
  // the next attempt starts with the same server.
  if (state_ != State::VersionSent && state_ != State::LoginSent) return;
  WriteLog("hall connection lost before the login reply");
  state_ = State::Idle;
  seams_.form->ShowError(kTimeout);
}

void HallSession::OnReceive(std::string_view message) {
  switch (MessageType(message)) {
    case MSG_VERSION_REPLY:
      OnVersionReply(message);
      break;
    case MSG_HALL_LOGIN_REPLY:
      OnLoginReply(message);
      break;
    default:
      break;
  }
}

void HallSession::OnVersionReply(std::string_view message) {
  VersionReply reply;
  if (!ParseVersionReply(message, reply)) return;
  // Recorded before the state test, so versionReplyValue also works when no login was requested.
  versionReply_ = reply.replyValue;
  if (loginRequested_ == 0 || state_ != State::VersionSent) return;
  // Only an equal version may log in; a newer own version leads to the update question too.
  if (reply.requiredVersion == config_.ownVersion) {
    LoginRequest request;
    // The form is read now, not when connecting, so edits made in between are the ones sent.
    request.account = seams_.form->AccountText();
    request.password = seams_.form->PasswordText();
    request.macText = seams_.host ? seams_.host->MacAddressText() : std::string();
    request.tick = seams_.clock ? seams_.clock->TickCount() : 0;
    state_ = State::LoginSent;
    seams_.link->Send(BuildHallLogin(request));
    return;
  }
  WriteLog(Format("hall requires version %x, own version %x", {reply.requiredVersion, config_.ownVersion}));
  state_ = State::Closed;
  // The form is told first, so its modal result is set before the question appears. The hall
  // closes after either answer.
  seams_.form->UpdateNeeded();
  if (seams_.form->AskUpdate()) seams_.form->ShowUpdate();
  seams_.view->CloseHall();
}

void HallSession::TakeMutex() {
  // The trimmed account is part of the name, so surrounding blanks do not yield a second mutex for
  // one account.
  const std::string name = "Hall" + config_.mutexPrefix + TrimAccount(seams_.form->AccountText());
  IUserMutex::Result result = seams_.mutex ? seams_.mutex->Acquire(name) : IUserMutex::Result::Failed;
  if (result == IUserMutex::Result::Failed) WriteLog("the user mutex could not be created: " + name);
  if (result == IUserMutex::Result::Created) {
    seams_.form->LoginAccepted();
    return;
  }
  // Acquire keeps a handle for an existing mutex as well, so it has to be let go here.
  if (seams_.mutex) seams_.mutex->Release();
  seams_.form->AlreadyLoggedIn();
}

void HallSession::OnLoginReply(std::string_view message) {
  LoginReply reply;
  if (!ParseLoginReply(message, reply)) return;
  // Keeps a repeated reply from taking the mutex and filling the view a second time.
  if (state_ != State::LoginSent) {
    WriteLog("login reply ignored: no login was sent");
    return;
  }
  versionReply_ = 0;
  if (reply.refused) {
    state_ = State::Idle;
    seams_.form->ShowError(reply.error);
    return;
  }
  state_ = State::LoggedIn;
  TakeMutex();

  HallLoginView v;
  v.userId = reply.userId;
  v.role = reply.role;
  v.vipLevel = reply.vipLevel;
  v.starCode = reply.starCode;
  v.nick = reply.nick;
  const std::string id = std::to_string(reply.userId);
  if (!config_.hallPagePattern.empty())
    v.hallPage = Format(config_.hallPagePattern, {id, Md5::HexOf(seams_.form->PasswordText())});
  v.caption = Format("大厅(%s)", {reply.nick});
  v.preferredPort = reply.preferredPort;
  // Host names among the entries are resolved inside this call, so a slow resolver delays the hall
  // window's LoggedIn.
  v.roomServers = OrderRoomServers(reply.entries, reply.preferredPort, seams_.resolve);
  // The login form's per-user folder: named after the account as typed (trimmed).
  v.userConfigPath = config_.programDir + "Users\\" + TrimAccount(seams_.form->AccountText()) + "\\Config.dat";
  v.face = reply.face;
  v.gold = reply.gold;
  v.points = reply.points;
  v.nameLabel = Format("%s(%d)", {reply.nick, reply.userId});
  v.levelLabel = UserTitle(reply.role, reply.vipLevel, reply.starCode);
  seams_.view->LoggedIn(v);
}

}  // namespace rk::hall
