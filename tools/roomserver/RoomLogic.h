// The server side of the room protocol for tests: rooms by ID (RoomConfig), any number of clients.
// It logs them in (refusing a wrong room password, and the room password "refuse" always), sends
// the user and mic lists, answers keepalives, relays chat, mic changes, gifts with balances,
// notices, settings and administration changes, seals, horns, cheques, exchanges, shakes, dice and
// favourites, and kicks. Users not named in the accounts are registered users with VIP 1010,
// 1000 gold and 500 points; the owner of a room has role 50 there.
// Tests script it through their own requests, through chat commands:
//   "/silence"  no more keepalive replies for this client (the engine's watchdog then fires)
//   "/drop"     the server closes this client's connection
//   "/kickme"   the client is kicked by the system and dropped
// and through control commands (Execute; the command list is in RoomControl.cpp).
// Without a rooms file there is one room, 10086 "测试房间" owned by user 50, and a login to any
// room ID enters it; with several rooms an unknown ID is refused "房间不存在".
// Rules it plays: hidden users are listed only to rights 235 and up; rights 29 and up pass the
// room's chat switches, muted users do not speak; settings, notices and administrator changes need
// 49, temporary notices 29 with the switch on or 235, system notices 255; a kick needs 29 and more
// than the target. Money: a gift costs its price (10 when not listed) per piece and gives the
// receiver one point per piece (one gold for kinds 3 and 5); group targets -2 hosts, -3
// administrators, -4 VIPs and -5 registered users get one delivery per member while the gold lasts,
// then a broadcast; a world gift is also announced in every room. A seal costs its seal.ini value
// and is announced as Type x 1000 + ID, clearing one costs 10000, a horn 100, a dice throw 10; a
// cheque moves its amount x 10000 gold; points exchange one for one gold. Short funds answer 7.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "client/GiftInfoManager.h"
#include "shared/PacketIO.h"
#include "shared/Records.h"
#include "tools/roomserver/RoomConfig.h"

namespace rk::roomserver {

struct RoomOptions {
  std::map<std::int32_t, RoomConfig> rooms;      // empty: the default room only
  std::map<std::int32_t, Account> accounts;      // own role, VIP, nick and money per user ID
  bool bot = false;                              // a resident user who greets and answers
  bool residents = false;                        // a host, an admin, a VIP, a registered and a hidden user
  std::shared_ptr<const GiftCatalog> gifts;      // prices, names and kinds; null: every gift 10 gold
  struct Seal {
    std::int16_t type = 1;
    std::int32_t price = 0;
  };
  std::map<std::int32_t, Seal> seals;  // by seal ID; empty: every seal type 1 and free
  // A user's mic stream is announced on 127.0.0.1, port streamPortBase + user ID mod 1000.
  std::uint16_t streamPortBase = 9000;
  std::uint16_t StreamPort(std::int32_t userId) const {
    return static_cast<std::uint16_t>(streamPortBase + static_cast<std::uint32_t>(userId) % 1000u);
  }
};

class RoomLogic {
 public:
  using SendFn = std::function<void(int client, const std::string& message)>;
  using DropFn = std::function<void(int client)>;

  static constexpr std::int32_t kRoomOwner = 50;
  static constexpr std::int32_t kRoomId = 10086;
  static constexpr std::int32_t kBotId = 9999;
  static constexpr std::int32_t kClearSealCost = 10000;
  static constexpr std::int32_t kHornCost = 100;
  static constexpr std::int32_t kDiceCost = 10;
  static constexpr std::int32_t kDefaultGiftPrice = 10;
  // Resident users' IDs (with --residents): host, administrator, VIP, registered, hidden.
  static constexpr std::int32_t kResidentIds[5] = {9001, 9002, 9003, 9004, 9005};

  RoomLogic(SendFn send, DropFn drop, RoomOptions options = {});

  // Thread-safe: every call holds the server's lock.
  void OnMessage(int client, const std::string& message);
  void OnClosed(int client);
  // One control command; its reply line ("OK ..." or "ERR <reason>") without the line end.
  std::string Execute(std::string_view line);

 private:
  struct Member {
    bool loggedIn = false;
    bool silent = false;
    bool scripted = false;  // played by the server (resident, bot or control user): nothing is sent to it
    std::int32_t roomId = 0;
    UserRecord user{};
    std::int32_t gold = 1000, points = 500;
    std::string token;
  };
  struct Room {
    RoomConfig config;
    RoomNotices notices{};
    bool seated = false;  // residents and bot added
  };

  // Requests (RoomLogic.cpp).
  void Login(int client, const std::string& m);
  void Chat(int client, const std::string& m);
  void MicRequest(int client, const std::string& m);
  void ReleaseMic(int client);
  void AdminChange(int client, const std::string& m, bool add);
  void Kick(int client, const std::string& m);
  void SetNotice(int client, const std::string& m);
  void Settings(int client, const std::string& m);
  void QueryInfo(int client, const std::string& m);
  void BanChat(int client, const std::string& m);
  void Leave(int client);
  void BotHears(int client, std::int32_t toId, bool isPrivate, const std::string& text);
  // Money and fun (RoomMoney.cpp).
  void Gift(int client, const std::string& m);
  bool DeliverGift(int client, int to, std::int32_t giftId, std::int32_t count, bool world);
  void Seal(int client, const std::string& m, bool apply);
  void Horn(int client, const std::string& m);
  void SystemNotice(int client, const std::string& m);
  void TempNotice(int client, const std::string& m);
  void Cheque(int client, const std::string& m);
  void Exchange(int client, const std::string& m);
  void Shake(int client, const std::string& m);
  void Dice(int client, const std::string& m);
  void Favorite(int client);
  void SendBalance(int client);

  // Helpers.
  void Journal(int client, const std::string& item);
  std::string Describe(int client, const std::string& m) const;
  Room* RoomOf(int client);
  int ClientOf(std::int32_t userId, std::int32_t roomId = 0) const;  // roomId 0: any room
  void SendTo(int client, const std::string& message);
  void ToRoom(std::int32_t roomId, const std::string& message, int except = 0);
  void Remove(int client, bool tellOthers);
  int AddScripted(std::int32_t roomId, const Account& a, bool hidden);
  void Announce(int client);  // MSG_USER_ENTERED to the others of its room that may see it
  bool Sees(const Member& viewer, const Member& m) const;
  void Route(int from, std::int32_t toId, const std::string& toNick, bool isPrivate, bool autoReply,
             const std::string& text);
  void NoPermission(int client);
  Account AccountOf(std::int32_t userId) const;
  void Seat(std::int32_t roomId);  // residents and bot of a room, once

  std::mutex mutex_;
  SendFn send_;
  DropFn drop_;
  RoomOptions options_;
  std::map<std::int32_t, Room> rooms_;
  std::map<int, Member> clients_;  // > 0: connections; < 0: scripted users
  int nextScripted_ = -1;
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> giftTotals_;  // (receiver, gift)
  std::vector<std::string> journal_;
  std::vector<std::pair<int, std::string>> heldLogins_;
  bool holding_ = false;
  std::string refusal_;        // every login refused with it when not empty
  std::int32_t infoCode_ = 0;  // code of user-info replies
  std::uint32_t diceThrows_ = 0;
};

PacketWriter Reply(std::uint32_t type, std::size_t size);
std::string Bytes(PacketWriter& w);

}  // namespace rk::roomserver
