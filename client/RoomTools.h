// The room window's tools without windows: who may shake whom and how the window moves, dice,
// horns and notices, forwarding, the cheque, the settings and viewer dialogs, and two web pages.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "client/ScreenRect.h"

namespace rk {

// The system line for features of VIP members answering other users (before FormatSystemMessage).
const char* VipOnlyText();
inline bool IsVipMember(std::int32_t vip) { return vip > 1009; }

// Sending a shake: a refusal text, or nothing when the shake goes out (then note the tick).
struct ShakeSender {
  bool shaken = false;          // never shaken yet: the first shake is never held back
  std::uint32_t lastTick = 0;
  std::optional<std::string> Check(std::int16_t rights, std::int32_t targetId, std::uint32_t now) const;
  void Sent(std::uint32_t now) {
    shaken = true;
    lastTick = now;
  }
};
std::string ShakeSentText(std::string_view targetName, std::int32_t targetId);


// The window shake: at most 17 moves of 3 pixels (right, up, left, down) every 40 ms for up to
// 2000 ms, then back home. A shake during a shake keeps the first home.
class TWindowShake {
 public:
  static constexpr std::uint32_t kIntervalMs = 40, kMaxMs = 2000;
  static constexpr int kMaxStep = 16;
  void Start(const ScreenRect& current, std::uint32_t now);
  // One timer tick: the next rectangle, or home with done set.
  struct Step {
    ScreenRect rect;
    bool done = false;
  };
  Step Tick(const ScreenRect& current, std::uint32_t now);
  bool Running() const { return running_; }
  const ScreenRect& Home() const { return home_; }

 private:
  bool running_ = false;
  ScreenRect home_;
  int step_ = 0;
  std::uint32_t start_ = 0;
};

// The horn button: below 236 the horn dialog (for VIP members), else the notice menu whose system
// notice item shows from rights 235 on.
enum class HornChoice { VipOnly, HornDialog, NoticeMenu };
HornChoice HornButton(std::int16_t rights, std::int32_t vip);
inline bool NoticeMenuShowsSystemNotice(std::int16_t rights) { return rights >= 235; }

// Temporary notices and forwarding: a refusal tip, or nothing when the dialog may send.
std::optional<std::string> TempNoticeRefusal(std::int16_t rights, bool switchOn);
std::optional<std::string> ForwardRefusal(std::int16_t rights, bool switchOn);

inline bool ChequeAllowed(std::int16_t giftType) { return giftType == 5; }
inline bool RoomSettingsAllowed(std::int16_t rights) { return rights >= 49; }
inline const char* RoomSettingsRefusal() { return "您不是本房间房主，不能查看房间信息！"; }
// The viewers dialog of the own private mic: refused while the own mic type is 1 or less.
std::optional<std::string> PrivateMicManagerRefusal(std::int16_t ownMicType);
inline const char* NoGiftsText() { return "您没有发送过礼物，也没有收到过礼物。"; }

// The profile page (entry 16) with the own ID and the pay page (entry 4) with the owner's ID.
std::string ProfilePageAddress(std::string_view page, std::int32_t ownId);
std::string PayPageAddress(std::string_view page, std::int32_t ownerId);

}  // namespace rk
