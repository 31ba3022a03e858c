/*
 * Records calls, events and notes as text lines, and plans failures for named methods. Method,
 * Event and Note format their line and pass it to Add, which mirrors and stores it. Load parses a
 * text into FailNext calls, and Take uses up the planned faults one call at a time.
 */
#include "avcontrol/Journal.h"

#include <cstdio>

namespace rk::av {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// Unsigned 32-bit number, decimal or 0x hex; nothing else.
std::optional<std::uint32_t> Number(std::string_view s) {
  s = Trim(s);
  int base = 10;
  // A bare "0x" keeps its prefix and then fails in the digit loop, where x is no decimal digit.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  // The limit counts leading zeros too, so eleven digits are refused even when their value is
  // small.
  if (s.empty() || s.size() > 10) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    v = v * std::uint64_t(base) + std::uint64_t(d);
    // Tested after each digit, so v stays far below the 64-bit limit.
    if (v > 0xFFFFFFFFu) return std::nullopt;
  }
  return std::uint32_t(v);
}

}  // namespace

void Journal::Add(std::string line) {
  // The mirror must see the line before it is moved into the queue.
  if (mirror_) mirror_(line);
  lines_.push_back(std::move(line));
  while (lines_.size() > kMaxLines) lines_.pop_front();
}

void Journal::Method(std::string_view name, std::string_view args, std::uint32_t hr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", unsigned(hr));
  std::string line(name);
  if (!args.empty()) line.append(" ").append(args);
  Add(line.append(" -> ").append(code));
}

void Journal::Event(int dispid, std::string_view args) {
  std::string line = "event " + std::to_string(dispid);
  if (!args.empty()) line.append(" ").append(args);
  Add(std::move(line));
}

void Journal::Note(std::string_view text) { Add("note " + std::string(text)); }

std::string Journal::Text() const {
  std::string out;
  for (const auto& l : lines_) out.append(l).append("\n");
  return out;
}

void FaultPlan::FailNext(std::string_view method, std::uint32_t hr, std::uint32_t count) {
  // A count of 0 cancels the method's plan; storing it would make the countdown in Take wrap
  // around.
  if (count == 0) {
    if (auto it = faults_.find(method); it != faults_.end()) faults_.erase(it);
    return;
  }
  // A new plan replaces the method's old one; counts do not add up.
  faults_[std::string(method)] = {hr, count};
}

std::optional<std::uint32_t> FaultPlan::Take(std::string_view method) {
  auto it = faults_.find(method);
  if (it == faults_.end()) return std::nullopt;
  // Copied first, because erasing the entry invalidates it.
  const std::uint32_t hr = it->second.hr;
  if (--it->second.count == 0) faults_.erase(it);
  return hr;
}

std::size_t FaultPlan::Load(std::string_view text) {
  std::size_t taken = 0;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    std::string_view entry = text.substr(0, comma);
    // After the last comma the rest becomes empty, which ends the loop.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    const std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view name = Trim(entry.substr(0, eq));
    std::string_view value = entry.substr(eq + 1);
    // With "Open=0x80004005:2, Close=5", Open fails twice and Close once, and the result is 2. The
    // space before Close is trimmed.
    std::optional<std::uint32_t> count = 1;
    if (const std::size_t colon = value.find(':'); colon != std::string_view::npos) {
      count = Number(value.substr(colon + 1));
      value = value.substr(0, colon);
    }
    const auto hr = Number(value);
    if (name.empty() || !hr || !count || *count == 0) continue;
    FailNext(name, *hr, *count);
    ++taken;
  }
  return taken;
}

}  // namespace rk::av
