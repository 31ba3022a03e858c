// One row of the benchmark results table. Every benchmark program prints its rows on stdout as
// "bench-result: | benchmark | ours | anchor | ratio | goal | met |"; ./dev bench collects them into
// build/bench/results.md. Google Benchmark programs get their rows from tests/support/BenchMain.cpp;
// self-timed programs (the Windows ones) call ResultLine themselves.
#pragma once
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace rk::bench {

// A goal on the ratio ours / anchor: "<= 5" (ours at most 5 times the anchor) or ">= 0.9".
struct Goal {
  bool atLeast = false;
  double value = 0;
  bool Met(double ratio) const { return atLeast ? ratio >= value : ratio <= value; }
};

inline std::optional<Goal> ParseGoal(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.size() < 3 || (text.substr(0, 2) != "<=" && text.substr(0, 2) != ">=")) return std::nullopt;
  const std::string number(text.substr(2));
  char* end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  if (end == number.c_str() || !std::isfinite(value)) return std::nullopt;
  return Goal{text[0] == '>', value};
}

// A figure with its unit, three significant digits; a unit in seconds ("s", "s/line") is scaled
// to ns, us or ms.
inline std::string Figure(double value, std::string unit) {
  if (!unit.empty() && unit[0] == 's' && (unit.size() == 1 || unit[1] == '/')) {
    static const struct { double scale; const char* prefix; } kScales[] = {{1e9, "n"}, {1e6, "u"}, {1e3, "m"}, {1, ""}};
    for (const auto& s : kScales) {
      if (std::fabs(value) * s.scale < 1000 || s.scale == 1) {
        value *= s.scale;
        unit = s.prefix + unit;
        break;
      }
    }
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3g", value);
  return unit.empty() ? buf : std::string(buf) + " " + unit;
}

inline std::string ResultLine(const std::string& name, double ours, double anchor, const std::string& anchorName,
                              const std::string& unit, const std::string& goalText) {
  const auto goal = ParseGoal(goalText);
  const double ratio = anchor != 0 ? ours / anchor : NAN;
  char r[32];
  std::snprintf(r, sizeof r, "%.2f", ratio);
  std::string met = !goal || !std::isfinite(ratio) ? "?" : goal->Met(ratio) ? "yes" : "NO";
  return "bench-result: | " + name + " | " + Figure(ours, unit) + " | " + Figure(anchor, unit) + " (" + anchorName +
         ") | " + r + " | " + goalText + " | " + met + " |";
}

}  // namespace rk::bench
