// The room note's elapsed-time counter, which the note rewrites itself every second (the view runs
// no script): the castle's capture date from the "since" attribute of its "time" element, and the
// time since then as "D天H小时M分S秒".
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "shared/Platform.h"

namespace rk {

// "yyyy-mm-dd hh:mm:ss"; nothing for any other text or an impossible date.
std::optional<LocalTime> ParseLongDate(std::string_view text);
// The time from since to now; 0 when now is earlier.
std::string ElapsedText(const LocalTime& since, const LocalTime& now);

}  // namespace rk
