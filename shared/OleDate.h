// OLE Automation dates: days since 1899-12-30 as a double, the fraction being the time of day.
// For negative values the fraction still counts forward from the day's midnight (-1.25 is
// 1899-12-29 06:00). Valid from 0100-01-01 to 9999-12-31; anything else is "not valid".
#pragma once
#include <cstdint>
#include <optional>

namespace rk {

struct DateTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  bool operator==(const DateTime&) const = default;
};

inline constexpr double kOleDateMin = -657434.0;        // 0100-01-01 00:00
inline constexpr double kOleDateMax = 2958465.99999999; // 9999-12-31 23:59:59.999

// The date and time of an OLE date, rounded to the millisecond; nothing for NaN, infinities and
// values outside the valid range.
std::optional<DateTime> OleDateToDateTime(double value);

// The OLE date of a calendar date and time; nothing when a field is out of range.
std::optional<double> DateTimeToOleDate(const DateTime& t);

// Proleptic Gregorian calendar helpers.
bool IsLeapYear(int y);
int DaysInMonth(int y, int m);  // m in 1..12
// Days from 1970-01-01 to a date.
std::int64_t DaysFromCivil(int y, int m, int d);

}  // namespace rk
