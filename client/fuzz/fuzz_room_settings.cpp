// Room and notice bytes through the settings dialog: Open, OK, Open again and OK again. Texts stay
// within their fields with whole characters, and the second round changes no room field.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/RoomSettingsModel.h"
#include "shared/GbkText.h"

namespace {
bool Whole(std::string_view s) { return rk::GbkCut(s, s.size()).size() == s.size(); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* d, std::size_t n) {
  rk::RoomRecord room{};
  rk::RoomNotices notices{};
  if (n < 4) return 0;
  std::int32_t vip = d[0] * 10, role = d[1];
  d += 2;
  n -= 2;
  std::memcpy(&room, d, std::min(n, sizeof room));
  if (n > sizeof room) std::memcpy(&notices, d + sizeof room, std::min(n - sizeof room, sizeof notices));
  rk::TRoomSettingsModel m;
  m.Open(room, notices, vip, role);
  rk::TRoomSettingsModel::Apply a = m.Ok();
  for (std::size_t i = 0; i < rk::kNoticeCount; ++i) {
    std::string s = a.notices.Get(i);
    if (s.size() > 500 || (i == 0 && !Whole(s))) std::abort();
  }
  if (a.room.roomName.Get().size() > 50 || a.room.password.Get().size() > 33) std::abort();
  rk::TRoomSettingsModel again;
  again.Open(a.room, a.notices, vip, role);
  rk::TRoomSettingsModel::Apply b = again.Ok();
  if (b.sendRoom) std::abort();
  (void)rk::ParseWelcomeStyle(std::string_view(reinterpret_cast<const char*>(d), n));
  return 0;
}
