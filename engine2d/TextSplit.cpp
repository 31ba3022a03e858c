/*
 * Steps through GBK text by whole characters, so a cut never lands between the two bytes of one.
 */
#include "engine2d/TextSplit.h"

#include "shared/GbkText.h"

namespace rk::e2d {

std::size_t FindSpecCharAdd(std::string_view text, std::size_t n) {
  std::size_t pos = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t step = rk::GbkCharSize(text, pos);
    if (step == 0) return std::string_view::npos;
    pos += step;
  }
  return pos;
}

std::size_t FindSpecLenCharAddr(std::string_view text, int width, const std::function<int(std::string_view)>& measure) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t next = pos + rk::GbkCharSize(text, pos);
    // Measures the whole prefix each time: with 10-pixel characters and width 25, the third prefix
    // is too wide and the offset after two returns.
    if (measure(text.substr(0, next)) > width) return pos;
    pos = next;
  }
  return text.size();
}

}  // namespace rk::e2d
