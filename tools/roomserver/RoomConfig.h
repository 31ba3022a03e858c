// What the room server plays, read from small text files (GBK, one entry a line, fields separated by
// blanks or tabs, "#" lines and blank lines ignored, unknown keys ignored):
//   rooms file:    <room id> <name> [password=<text>] [owner=<id>] [pace=<ms>] [<switch>=<0|1>]...
//                  switches: public private colour temp entry dice freepublic freeprivate closed
//   accounts file: <user id> <nick> [role=<n>] [vip=<n>] [gold=<n>] [points=<n>] [face=<n>]
// A bad number leaves its field at the default; a line without a usable ID is skipped.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "shared/Records.h"

namespace rk::roomserver {

struct RoomConfig {
  std::int32_t roomId = 10086;
  std::string name = "测试房间";
  std::string password;  // empty: none
  std::int32_t ownerId = 50;
  std::uint32_t paceMs = 20;
  bool publicChat = true, privateChat = true, colourWords = true, tempNotices = true, entryLines = true,
       dice = true, freePublicMic = true, freePrivateMic = true, chatClosed = false;

  RoomRecord Record() const;
  void Apply(const RoomRecord& r);  // a settings change from the room's owner
};

struct Account {
  std::int32_t userId = 0;
  std::string nick;  // empty: "用户<id>"
  std::uint16_t role = 1, vip = 1010, face = 0;
  std::int32_t gold = 1000, points = 500;
};

std::map<std::int32_t, RoomConfig> ParseRooms(std::string_view text);
std::map<std::int32_t, Account> ParseAccounts(std::string_view text);
// Applies one "key=value" to an account; false for an unknown key or a bad number.
bool SetAccountField(Account& a, std::string_view key, std::string_view value);
bool SetRoomField(RoomConfig& r, std::string_view key, std::string_view value);

}  // namespace rk::roomserver
