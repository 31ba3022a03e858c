/*
 * Maps a skin name to one of three built-in colour tables. Select stores the key as given but
 * reduces it to a scheme index, and Color reads the table through that index, so no lookup by name
 * happens while drawing.
 */
#include "ui/Look.h"

namespace rk::ui {
namespace {

// Red goes in the low byte: Rgb(0, 102, 204) is 0x00CC6600.
constexpr std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

// Each row must follow the order of LookColor, which is the column index.
constexpr std::uint32_t kSchemes[3][static_cast<int>(LookColor::Count)] = {
    // default: the system's plain colours
    {Rgb(240, 240, 240), Rgb(0, 0, 0), Rgb(225, 225, 225), Rgb(229, 241, 251), Rgb(204, 228, 247), Rgb(0, 0, 0),
     Rgb(173, 173, 173), Rgb(0, 102, 204), Rgb(255, 255, 225), Rgb(0, 0, 0), Rgb(255, 255, 255)},
    // skin1: blue
    {Rgb(221, 236, 254), Rgb(0, 0, 0), Rgb(190, 215, 245), Rgb(215, 232, 252), Rgb(150, 190, 235), Rgb(0, 32, 96),
     Rgb(100, 150, 210), Rgb(0, 70, 180), Rgb(255, 255, 225), Rgb(0, 0, 0), Rgb(255, 255, 255)},
    // skin2: warm
    {Rgb(253, 238, 222), Rgb(60, 30, 0), Rgb(245, 214, 180), Rgb(252, 228, 200), Rgb(232, 180, 130), Rgb(80, 40, 0),
     Rgb(200, 140, 80), Rgb(180, 70, 0), Rgb(255, 255, 225), Rgb(0, 0, 0), Rgb(255, 255, 255)},
};

std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

}  // namespace

void Look::Select(std::string_view key) {
  key_ = std::string(key);
  size_t cut = key.find_last_of("\\/");
  std::string name = Lower(cut == std::string_view::npos ? key : key.substr(cut + 1));
  scheme_ = name == "skin1.skn" ? 1 : name == "skin2.skn" ? 2 : 0;
}

std::uint32_t Look::Color(LookColor c) const {
  int i = static_cast<int>(c);
  // Count and values outside the enumeration give 0 instead of reading past the row.
  if (i < 0 || i >= static_cast<int>(LookColor::Count)) return 0;
  return kSchemes[scheme_][i];
}

}  // namespace rk::ui
