// The look of the windows. A skin name the system uses ("skin1.skn", "skin2.skn") is only a key into
// a table of our own colours and fonts; skin files are never opened. An unknown key is the default.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace rk::ui {

enum class LookColor { Face, FaceText, ButtonFace, ButtonHot, ButtonDown, ButtonText, Frame, Link, Hint, HintText, Window, Count };

class Look {
 public:
  Look() = default;
  explicit Look(std::string_view key) { Select(key); }
  // Case-insensitive; the folder part of a path is ignored. Unknown keys give the default look.
  void Select(std::string_view key);
  const std::string& key() const { return key_; }
  // 0x00BBGGRR
  std::uint32_t Color(LookColor c) const;
  std::string Font() const { return "宋体,9,0,0,0,0"; }

 private:
  std::string key_;
  int scheme_ = 0;
};

}  // namespace rk::ui
