/*
 * Converts between OLE dates and calendar fields by way of a day count from 1970-01-01. Both
 * directions treat the value as a whole day plus a time of day in milliseconds, and shift the day
 * by kOleEpochFromUnix before or after the calendar arithmetic. The functions share no state, and
 * input out of range gives nullopt instead of a clamped date.
 */
#include "shared/OleDate.h"

#include <cmath>
#include <cstdint>

namespace rk {
namespace {

constexpr std::int64_t kMsPerDay = 86400000;
constexpr std::int64_t kOleEpochFromUnix = -25569;  // 1899-12-30 in days from 1970-01-01

// Inverse of DaysFromCivil. Years start on 1 March here, so a leap day is the last day of its year
// and the month lengths follow one formula. For z = 0 the shifted value 719468 gives era 4, doe
// 135080, yoe 369, doy 306 and mp 10, which is 1970-01-01.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

}  // namespace

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The table is indexed without a check, so m must already be in 1..12.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Eras of 400 years, March-based years.
std::int64_t DaysFromCivil(int y, int m, int d) {
  // January and February belong to the previous March-based year.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::optional<DateTime> OleDateToDateTime(double value) {
  if (!std::isfinite(value) || value < kOleDateMin || value > kOleDateMax) return std::nullopt;
  // trunc goes towards zero, so -1.25 splits into day -1 and 0.25, which is 06:00 of that day;
  // floor would give day -2.
  const double whole = std::trunc(value);
  std::int64_t day = static_cast<std::int64_t>(whole);
  std::int64_t ms = std::llround(std::fabs(value - whole) * static_cast<double>(kMsPerDay));
  if (ms >= kMsPerDay) {  // rounds up to the next midnight
    ms -= kMsPerDay;
    ++day;
  }
  DateTime t;
  CivilFromDays(day + kOleEpochFromUnix, t.year, t.month, t.day);
  if (t.year > 9999) return std::nullopt;
  t.hour = static_cast<int>(ms / 3600000);
  t.minute = static_cast<int>(ms / 60000 % 60);
  t.second = static_cast<int>(ms / 1000 % 60);
  t.millisecond = static_cast<int>(ms % 1000);
  return t;
}

std::optional<double> DateTimeToOleDate(const DateTime& t) {
  // The month is tested before DaysInMonth is called, and the short circuit keeps a bad month away
  // from its table.
  if (t.year < 100 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > DaysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59 || t.second < 0 || t.second > 59 || t.millisecond < 0 || t.millisecond > 999)
    return std::nullopt;
  const std::int64_t day = DaysFromCivil(t.year, t.month, t.day) - kOleEpochFromUnix;
  const double frac = static_cast<double>(((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond) /
                      static_cast<double>(kMsPerDay);
  // Before the epoch the fraction is subtracted: day -1 at 06:00 becomes -1.25, not -0.75.
  return day >= 0 ? static_cast<double>(day) + frac : static_cast<double>(day) - frac;
}

}  // namespace rk
