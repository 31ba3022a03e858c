// The server side of the hall protocol for tests: answers version checks with the required version
// and logins from an accounts file (success with up to 20 room servers, or a refusal text), and
// keeps a list of what arrived. Tests change its settings over control connections.
//
// Accounts file (GBK): one account a line, fields separated by blanks or tabs, "#" lines ignored:
//   <account> <password> [<user id> [<nick> [<face> <gold> <points> <role> <vip>]]]
// A missing user id is the account itself when it is a number, else 10000 + the line's number. The
// file is read again at every login, so that accounts added while the server runs can log in.
//
// Control commands (one line each, one reply line "OK ..." or "ERR <reason>"):
//   VERSION <n>          required version (decimal or 0x hexadecimal)
//   REFUSE <text>        every login is refused with text (GBK bytes as they stand); "REFUSE" alone ends it
//   ROOMS <entry> ...    room server entries ("host,port"), at most 20; "ROOMS" alone: none
//   PREFERRED <port>     preferred room server port of the replies
//   ACCOUNTS <path>      another accounts file
//   SILENT <0|1>         1: nothing is answered any more (a server that never replies)
//   HANGUP <0|1>         1: every connection is closed, unanswered, at its next message
//   LIST                 OK <item>;<item>;...  what arrived, oldest first
//   CLEAR                empties the list
//   QUIT                 ends the control session
//   items: "version user=<id> address=<dotted> port=<n>",
//          "login byname=<0|1> user=<id> name=<text> md5=<hex> password=<text> mac=<text>", "other type=<hex> size=<n>"
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rk::hallserver {

inline constexpr std::uint32_t kDefaultRequiredVersion = 0x04000001;
inline constexpr const char* kBadLogin = "帐号或密码错误！";

struct HallAccount {
  std::string account, password;
  std::int32_t userId = 0;
  std::string nick;
  std::int16_t face = 0;
  std::uint32_t gold = 1000, points = 500;
  std::uint16_t role = 0, vipLevel = 0;
};

// The accounts of a file's text.
std::vector<HallAccount> ParseAccounts(std::string_view text);

class HallLogic {
 public:
  HallLogic();

  void SetAccountsFile(std::string path);
  void SetRequiredVersion(std::uint32_t version);
  void AddRoom(std::string entry);  // at most 20 are kept
  void SetPreferredPort(std::uint16_t port);

  // The reply to one message ("" for none). Thread-safe.
  std::string OnMessage(std::string_view message);
  // One control command; its reply line without the line end. Thread-safe.
  std::string Execute(std::string_view line);
  // Whether the connection that sent the last message is to be closed instead of answered.
  bool HangingUp();

 private:
  std::string VersionReply(std::string_view m);
  std::string LoginReply(std::string_view m);

  std::mutex mutex_;
  std::string accountsFile_;
  std::uint32_t required_ = kDefaultRequiredVersion;
  std::string refusal_;
  std::vector<std::string> rooms_;
  std::uint16_t preferred_ = 0;
  bool silent_ = false;
  bool hangup_ = false;
  std::vector<std::string> arrived_;
};

}  // namespace rk::hallserver
