// Entering a room from a hall page link "room:<id>,<unused>,<port>,<password flag>[,<hidden flag>]":
// the link's fields, the room-count limit of the user's level and role, the hidden-entry question
// and the room password, decided without any window so the hall only carries the result out.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

constexpr int kDefaultRoomPort = 10086;
constexpr int kDebugRoomPort = 54875;
constexpr std::uint32_t kReconnectMsPerServer = 8000;

// Fields of a delimited list as the hall's string lists split them: commas and blanks (any byte up
// to 0x20) end a field, blanks around a comma are skipped, a trailing comma adds an empty field and
// a field may be quoted with '"' (a doubled quote inside is one quote). A zero byte ends the list.
std::vector<std::string> SplitDelimited(std::string_view text);

struct RoomLink {
  std::int32_t roomId = 0;
  int port = kDefaultRoomPort;
  bool hasPassword = false;
  bool hasHiddenField = false;  // five or more fields
  bool hiddenField = false;     // field 5 is "1"
};

enum class RoomLinkKind { NotRoom, Room, Invalid };

// NotRoom: the navigation goes on. Invalid: cancelled and logged with reason, nothing opens (fewer
// than four fields, a room ID below 0, a port outside 1-65535).
RoomLinkKind ParseRoomLink(std::string_view url, RoomLink& link, std::string& reason);

// Whether one more room may be opened with openRooms room windows already open.
bool CanOpenAnotherRoom(int openRooms, int vip, int role);

// Users asked about hidden entry and never asked for a room password.
bool IsPrivilegedEntry(int role, int vip);

// The limit message for a role.
std::string RoomLimitMessage(int role);

// Reconnect timer interval of a room for a number of room servers (0: no timer).
std::uint32_t ReconnectInterval(std::size_t servers);

// What a room link needs from the hall while it is handled.
class IRoomEntryHost {
 public:
  virtual ~IRoomEntryHost() = default;
  // When a window of the room is open (not closing): bring it to the front and return true.
  virtual bool BringOpenRoomToFront(std::int32_t roomId) = 0;
  virtual int OpenRoomCount() = 0;  // room windows not closing
  virtual void ShowLimitMessage(const std::string& text) = 0;
  struct HiddenAnswer {
    bool hidden = false;
    bool dontAskAgain = false;
  };
  virtual HiddenAnswer AskHiddenEntry() = 0;
  // Masked input box; false when cancelled. The answer is never logged.
  virtual bool AskRoomPassword(std::string& password) = 0;
};

struct RoomEntryUser {
  int role = 0;
  int vip = 0;
};

struct RoomOpenRequest {
  std::int32_t roomId = 0;
  int port = kDefaultRoomPort;
  std::string password;
  bool hidden = false;
};

// The hall's handling of one room link after it was parsed: an open room to the front, the limit,
// hidden entry (hideWithoutAsking is the program-wide "do not ask again" flag) and the password.
// Returns the room to open, or nothing when the handling stops.
std::optional<RoomOpenRequest> DecideRoomEntry(const RoomLink& link, const RoomEntryUser& user,
                                               bool& hideWithoutAsking, IRoomEntryHost& host);

}  // namespace rk
