// The hall login: hall server list and failover, version check, login, the per-user mutex and the
// logged-in state, over seams for the link, the name resolver, the mutex, the login form, the hall
// window and the tick count. The Win32 hall forwards its socket callbacks to OnConnect/OnReceive.
//
//   idle --ConnectHallServer--> connecting --OnConnect 0--> version check sent
//   connecting --OnConnect error--> connecting (next server) | idle ("与服务器连接超时！请检查网络状况！")
//   version check sent --same version--> login sent; --other version--> closed (update question)
//   login sent --refusal--> idle; --success--> logged in
//   version check sent, login sent --connection lost--> idle ("与服务器连接超时！请检查网络状况！")
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/HallProtocol.h"
#include "shared/Platform.h"

namespace rk::hall {

inline constexpr std::uint16_t kDefaultHallPort = 7400;
inline constexpr const char* kDefaultDebugRoomIp = "127.0.0.1";
inline constexpr std::int32_t kMaxServerCount = 1000;

// The link to the hall server (the socket library's IWireLink on Windows).
class IHallLink {
 public:
  virtual ~IHallLink() = default;
  // Returns at once; exactly one OnConnect follows when it returns true.
  virtual bool Connect(const std::string& host, std::uint16_t port) = 0;
  virtual bool Send(std::string_view message) = 0;
};

// The named per-user mutex.
class IUserMutex {
 public:
  enum class Result { Created, Existed, Failed };
  virtual ~IUserMutex() = default;
  virtual Result Acquire(const std::string& name) = 0;  // keeps the handle in both first cases
  virtual void Release() = 0;                           // releases, closes and clears the handle
};

// What the session asks of the login form.
class IHallLoginForm {
 public:
  virtual ~IHallLoginForm() = default;
  virtual std::string AccountText() = 0;
  virtual std::string PasswordText() = 0;
  // Message box captioned "登录失败"; the password is cleared and the inputs enabled again.
  virtual void ShowError(const std::string& text) = 0;
  // Logged in with the mutex taken: modal result OK, the logged-in account, SaveLogin.
  virtual void LoginAccepted() = 0;
  // The account is logged in already on this machine: "该用户号已经在本机上登录了！", inputs enabled.
  virtual void AlreadyLoggedIn() = 0;
  // Another version is needed: modal result Cancel.
  virtual void UpdateNeeded() = 0;
  // "您的软件需要更新才能够正常登录，请选择“是”" with Yes and No; true for Yes.
  virtual bool AskUpdate() = 0;
  // Hides the login form and shows the update form modally.
  virtual void ShowUpdate() = 0;
};

// What the hall window shows of a successful login.
struct HallLoginView {
  std::int32_t userId = 0;
  std::uint16_t role = 0, vipLevel = 0, starCode = 0;
  std::string nick;
  std::string caption;       // "大厅(<nick>)"
  std::string nameLabel;     // "<nick>(<id>)"
  std::string levelLabel;    // UserTitle of role, VIP level and star code
  std::string hallPage;      // hall page address (empty without a pattern)
  std::string userConfigPath;  // program folder + "Users\<account>\Config.dat"
  std::int16_t face = 0;
  std::uint32_t gold = 0, points = 0;
  std::uint16_t preferredPort = 0;
  std::vector<RoomServer> roomServers;
};

class IHallView {
 public:
  virtual ~IHallView() = default;
  virtual void LoggedIn(const HallLoginView& view) = 0;
  virtual void CloseHall() = 0;
};

struct HallConfig {
  std::string programDir;         // with its trailing backslash
  std::string mutexPrefix;        // plain text of constant entry 0; the mutex is "Hall" + this + account
  std::string hallPagePattern;    // constant entry 3: "%s" user ID, "%s" password MD5
  std::uint32_t ownVersion = 0;   // PackVersion of the program's FileVersion
};

struct HallSeams {
  IHallLink* link = nullptr;  // nullptr: no socket library
  Resolver resolve;
  IUserMutex* mutex = nullptr;
  IHallLoginForm* form = nullptr;
  IHallView* view = nullptr;
  IClock* clock = nullptr;
  IFileSystem* files = nullptr;
  IHostFacts* host = nullptr;
};

// Hall servers from program folder + "loginsl.dat": [server] ServerCount (at most 1000 are read),
// ServerPort (default 7400), Server1..ServerN; names that do not resolve are skipped. False when the
// file cannot be read (the list is then empty).
bool LoadServerList(IFileSystem& files, const std::string& programDir, const Resolver& resolve,
                    std::vector<std::string>& servers, std::uint16_t& port);

// Debug room from program folder + "loginRoomIP.ini": [Room] IP (default "127.0.0.1"), RoomID
// (default "1002"). False when the file is missing.
bool LoadDebugRoom(IFileSystem& files, const std::string& programDir, std::string& address, std::string& roomId);

class HallSession {
 public:
  enum class State { Idle, Connecting, VersionSent, LoginSent, LoggedIn, Closed };

  HallSession(HallConfig config, HallSeams seams);

  // Reads loginsl.dat (at hall creation); false when it is broken.
  bool LoadServers();
  void ConnectHallServer(std::int16_t loginRequested);
  void OnConnect(std::int32_t errorCode);
  void OnReceive(std::string_view message);
  // The connection was lost after it had been made. While a reply is awaited the login would wait
  // for ever: the login form gets the connection error and the inputs back. Later (logged in) nothing.
  void OnLinkLost();

  State state() const { return state_; }
  const std::vector<std::string>& servers() const { return servers_; }
  std::uint16_t port() const { return port_; }
  std::uint32_t versionReplyValue() const { return versionReply_; }
  bool loggedIn() const { return state_ == State::LoggedIn; }

 private:
  void ConnectFirst();
  void Failover();
  void OnVersionReply(std::string_view message);
  void OnLoginReply(std::string_view message);
  void TakeMutex();

  HallConfig config_;
  HallSeams seams_;
  State state_ = State::Idle;
  std::vector<std::string> servers_;
  std::uint16_t port_ = kDefaultHallPort;
  bool serversBroken_ = false;
  std::int16_t loginRequested_ = 0;
  std::uint32_t versionReply_ = 0;
};

}  // namespace rk::hall
