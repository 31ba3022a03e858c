// The server side of the room protocol for tests: one room, any number of clients. It logs them in
// (refusing the room password "refuse"), sends the user and mic lists, answers keepalives, relays
// chat, mic changes, gifts with balances, notices and administration changes, and kicks.
// Tests script it through their own requests and through chat commands:
//   "/silence"  no more keepalive replies for this client (the engine's watchdog then fires)
//   "/drop"     the server closes this client's connection
//   "/kickme"   the client is kicked by the system and dropped
// User 50 owns the room; only the owner may change admins, notices and kick.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "shared/Records.h"

namespace rk::roomserver {

class RoomLogic {
 public:
  using SendFn = std::function<void(int client, const std::string& message)>;
  using DropFn = std::function<void(int client)>;

  static constexpr std::int32_t kRoomOwner = 50;
  static constexpr std::int32_t kRoomId = 10086;

  RoomLogic(SendFn send, DropFn drop) : send_(std::move(send)), drop_(std::move(drop)) {}

  // Thread-safe: every call holds the room's lock.
  void OnMessage(int client, const std::string& message);
  void OnClosed(int client);

 private:
  struct Client {
    bool loggedIn = false;
    bool silent = false;
    UserRecord user{};
    std::int32_t gold = 1000, points = 500;
    std::string token;
  };

  void Login(int client, const std::string& m);
  void Chat(int client, const std::string& m);
  void MicRequest(int client, const std::string& m);
  void ReleaseMic(int client);
  void Gift(int client, const std::string& m);
  void AdminChange(int client, const std::string& m, bool add);
  void Kick(int client, const std::string& m);
  void SetNotice(int client, const std::string& m);
  void Leave(int client);
  bool IsOwner(int client) const;
  int ClientOf(std::int32_t userId) const;
  void ToAll(const std::string& message, int except = -1);
  void Remove(int client, bool tellOthers);

  std::mutex mutex_;
  SendFn send_;
  DropFn drop_;
  std::map<int, Client> clients_;
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> giftTotals_;  // (receiver, gift)
};

}  // namespace rk::roomserver
