/*
 * Parses a fixed-width date and prints the time elapsed between two local times. Both times are
 * turned into seconds on one day-based scale, so month lengths and leap years are settled by the
 * day count before the subtraction.
 */
#include "client/RoomNoteClock.h"

#include <cstdint>

#include "shared/OleDate.h"

namespace rk {
namespace {

std::int64_t Seconds(const LocalTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

bool Digits(std::string_view s, std::size_t at, std::size_t n, int& value) {
  // The value is reset and partly filled even on failure, so callers must use it only after true.
  value = 0;
  if (at + n > s.size()) return false;
  for (std::size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

std::optional<LocalTime> ParseLongDate(std::string_view s) {
  LocalTime t;
  // The length test comes first and makes the fixed separator positions valid to read.
  if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':') return std::nullopt;
  if (!Digits(s, 0, 4, t.year) || !Digits(s, 5, 2, t.month) || !Digits(s, 8, 2, t.day) || !Digits(s, 11, 2, t.hour) ||
      !Digits(s, 14, 2, t.minute) || !Digits(s, 17, 2, t.second))
    return std::nullopt;
  // The month is checked before DaysInMonth is called with it.
  if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) || t.hour > 23 ||
      t.minute > 59 || t.second > 59)
    return std::nullopt;
  return t;
}

std::string ElapsedText(const LocalTime& since, const LocalTime& now) {
  std::int64_t s = Seconds(now) - Seconds(since);
  if (s < 0) s = 0;
  const std::int64_t d = s / 86400;
  s %= 86400;
  // Units are not zero-padded: 90061 seconds gives "1天1小时1分1秒".
  return std::to_string(d) + "天" + std::to_string(s / 3600) + "小时" + std::to_string(s % 3600 / 60) + "分" +
         std::to_string(s % 60) + "秒";
}

}  // namespace rk
