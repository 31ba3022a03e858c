/*
 * Takes a clicked room link from text to a request to open a room. ParseRoomLink comes first and
 * fills the RoomLink that DecideRoomEntry then checks against the user's role and VIP level.
 * Windows and questions are reached through IRoomEntryHost, and the only state that outlives a
 * call is the caller's hideWithoutAsking flag.
 */
#include "client/RoomEntry.h"

#include <limits>

#include "shared/TextNumber.h"

namespace rk {
namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::vector<std::string> SplitDelimited(std::string_view text) {
  std::vector<std::string> out;
  text = text.substr(0, text.find('\0'));  // the list ends at a zero byte
  std::size_t i = 0, n = text.size();
  auto skipBlanks = [&] {
    while (i < n && IsBlank(text[i])) ++i;
  };
  skipBlanks();
  while (i < n) {
    std::string field;
    if (text[i] == '"') {
      ++i;
      while (i < n) {
        if (text[i] == '"') {
          // A doubled quote stands for one quote and the field goes on, so "a""b" in quotes reads
          // as a"b. A field whose closing quote is absent runs to the end of the text.
          if (i + 1 < n && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += text[i++];
      }
    } else {
      std::size_t start = i;
      while (i < n && !IsBlank(text[i]) && text[i] != ',') ++i;
      field.assign(text.substr(start, i - start));
    }
    out.push_back(std::move(field));
    skipBlanks();
    if (i < n && text[i] == ',') {
      // The loop ends after this comma, so the empty last field has to be added here. Empty fields
      // in the middle come from the loop itself: "a,,b" gives three fields, which keeps later ones
      // at their positions.
      if (i + 1 == n) out.emplace_back();
      ++i;
      skipBlanks();
    }
  }
  return out;
}

RoomLinkKind ParseRoomLink(std::string_view url, RoomLink& link, std::string& reason) {
  std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || url.substr(0, colon) != "room") return RoomLinkKind::NotRoom;
  // Reset only once the scheme matches, so a NotRoom result leaves the caller's link untouched.
  link = RoomLink{};
  std::vector<std::string> f = SplitDelimited(url.substr(colon + 1));
  if (f.size() < 4) {
    reason = "room link with fewer than four fields";
    return RoomLinkKind::Invalid;
  }
  link.roomId = TextToIntDef(f[0], 0);
  if (link.roomId < 0) {
    reason = "room link with a room ID below 0";
    return RoomLinkKind::Invalid;
  }
  // Text that is not a number keeps the default port; a number that cannot be used makes the link
  // invalid.
  if (TextNumber port = ParseTextNumber(f[2]); port.status != TextNumber::NotANumber) {
    if (!port || port.value < 1 || port.value > 65535) {
      reason = "room link with a port outside 1-65535";
      return RoomLinkKind::Invalid;
    }
    link.port = port.value;
  }
  link.hasPassword = f[3] == "1";
  link.hasHiddenField = f.size() >= 5;
  link.hiddenField = link.hasHiddenField && f[4] == "1";
  return RoomLinkKind::Room;
}

// The listed roles have no limit. For others the VIP value sets it: 2020 allows 3 rooms, so a
// third may open but not a fourth, while an unlisted value such as 2024 allows 1.
bool CanOpenAnotherRoom(int openRooms, int vip, int role) {
  switch (role) {
    case 60: case 70: case 80: case 100: case 200: case 235: case 255:
      return true;
    default:
      break;
  }
  int allowed;
  if (vip == 1010 || vip == 1020 || (vip >= 2010 && vip <= 2012)) allowed = 2;
  else if (vip == 1030 || vip == 1040 || (vip >= 2013 && vip <= 2023)) allowed = 3;
  else if ((vip >= 1050 && vip <= 1070) || vip == 2025 || vip == 2030) return true;
  else allowed = 1;
  return openRooms < allowed;
}

bool IsPrivilegedEntry(int role, int vip) {
  return role == 70 || role == 80 || role == 235 || role == 255 || (role == 10 && vip >= 1050);
}

std::string RoomLimitMessage(int role) {
  return role == 1 ? "不能进入更多的房间了！\n\r如需进入更多房间，请购买会员."
                   : "不能进入更多的房间了！请提升您的用户等级.";
}

std::uint32_t ReconnectInterval(std::size_t servers) {
  // The largest count whose product still fits 32 bits. 3 servers give 24000 ms; counts above
  // 536870 are capped there instead of wrapping to a short interval.
  constexpr std::size_t kMax = std::numeric_limits<std::uint32_t>::max() / kReconnectMsPerServer;
  return static_cast<std::uint32_t>(servers > kMax ? kMax : servers) * kReconnectMsPerServer;
}

std::optional<RoomOpenRequest> DecideRoomEntry(const RoomLink& link, const RoomEntryUser& user,
                                               bool& hideWithoutAsking, IRoomEntryHost& host) {
  // Comes before the limit, so a user who has reached it can still return to a room already open.
  if (host.BringOpenRoomToFront(link.roomId)) return std::nullopt;
  if (!CanOpenAnotherRoom(host.OpenRoomCount(), user.vip, user.role)) {
    host.ShowLimitMessage(RoomLimitMessage(user.role));
    return std::nullopt;
  }
  RoomOpenRequest r;
  r.roomId = link.roomId;
  r.port = link.port;
  const bool privileged = IsPrivilegedEntry(user.role, user.vip);
  // A fifth field settles hidden entry for any user, with no question asked.
  if (link.hasHiddenField) {
    r.hidden = link.hiddenField;
  } else if (privileged) {
    if (hideWithoutAsking) {
      r.hidden = true;
    } else {
      IRoomEntryHost::HiddenAnswer a = host.AskHiddenEntry();
      r.hidden = a.hidden;
      // The flag is stored only together with a yes; "do not ask again" with a no is dropped, and
      // the question returns next time.
      if (a.hidden && a.dontAskAgain) hideWithoutAsking = true;
    }
  }
  if (link.hasPassword && !privileged) {
    // An empty password stops the entry just as cancelling does.
    if (!host.AskRoomPassword(r.password) || r.password.empty()) return std::nullopt;
  }
  return r;
}

}  // namespace rk
