// The hall's search box: a grey placeholder while it holds no search, the search page only for a
// text the user entered.
#pragma once
#include <cstdint>
#include <string>

namespace rk {

inline constexpr const char* kSearchPlaceholder = "房间号 / 名称";
inline constexpr std::uint32_t kPlaceholderColor = 0x00999999;  // COLORREF of RGB(153, 153, 153)
inline constexpr std::uint32_t kSearchTextColor = 0x00000000;   // black

struct SearchBox {
  std::string text = kSearchPlaceholder;
  std::uint32_t color = kPlaceholderColor;
  int tag = 0;  // 1 once the user entered the box

  // Focus in: the placeholder goes, the text turns black.
  void Enter();
  // Focus out: an empty box gets the placeholder back.
  void Exit();
  // Whether a search runs (button or Enter): only after the user entered the box.
  bool MaySearch() const { return tag == 1; }
};

}  // namespace rk
