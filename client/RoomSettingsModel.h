// The room settings dialog without its window: the controls' values and enabled states opened from
// copies of the room record and notices, the single-field buttons that apply at once, OK's whole
// update with the welcome line and its style, and the style and colour texts.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shared/Records.h"

namespace rk {

struct WelcomeStyle {
  std::string font = "宋体";
  int shape = 0;               // 0 normal, 1 bold, 2 italic
  int size = 9;
  std::uint32_t color = 0xFF0000;  // red in the lowest byte
};
WelcomeStyle ParseWelcomeStyle(std::string_view style);
// "font:" + shape word + size "pt " + font + ";color:" + the colour as "#RRGGBB".
std::string FormatWelcomeStyle(const WelcomeStyle& s);
int FontSizeToIndex(int size);
int FontSizeOfIndex(int index);  // the size list "8" "9" "10" "11" "12" "14" "16" "18"
std::string ColorToHtmlHex(std::uint32_t color);
std::uint32_t HtmlHexToColor(std::string_view text);

// Speed items "慢速" to "特快" and the gift-line pace they store.
int SpeedIndexOfPace(std::uint32_t pace);
std::uint32_t PaceOfSpeedIndex(int index);  // 0 for none

struct RoomSettingsControls {
  std::string master;
  std::array<std::string, 4> deputies;
  std::string name, password;
  int speed = -1;
  bool speedChosen = false;  // the user picked a speed since the dialog opened
  bool bet = false, closeRoom = false, freePublicMic = false, freePrivateMic = false, colourWords = false;
  bool hideEntries = false, hidePublicChat = false, hidePrivateChat = false, hideTempNotices = false;
  WelcomeStyle welcome;
  std::string welcomeText;
  std::array<std::string, 3> notices;
  // Enabled states of the edit and button pairs (the third and fourth deputies are never disabled).
  bool masterEnabled = true, nameEnabled = true, passwordEnabled = true;
  std::array<bool, 2> deputyEnabled{true, true};
};

class TRoomSettingsModel {
 public:
  struct Apply {
    RoomRecord room;
    bool sendRoom = false;
    RoomNotices notices;
    bool sendNotices = false;
  };

  void Open(const RoomRecord& room, const RoomNotices& notices, std::int32_t vip, std::int32_t role);
  RoomSettingsControls controls;

  // Single-field buttons: the update to hand on at once, or nothing when the value did not change.
  // which: -1 the owner, 0 to 3 the deputies.
  std::optional<Apply> SetOwner(int which);
  std::optional<Apply> SetName();
  std::optional<Apply> SetPassword();
  std::optional<Apply> SetSpeed();
  // OK: both copies with what changed.
  Apply Ok();

  const RoomRecord& Room() const { return room_; }
  const RoomNotices& Notices() const { return notices_; }

 private:
  Apply Current(bool sendRoom, bool sendNotices) const;
  std::int32_t IdFrom(const std::string& text, std::int32_t stored) const;
  RoomRecord room_{};
  RoomNotices notices_{};
};

}  // namespace rk
