// The control's journal for its tests: one line per method call ("<method> <args> -> 0x%08X"), per
// event ("event <dispid> <args>") and per note ("note <text>"). It keeps the latest 4096 lines and can
// mirror each line to a sink (RK_AV_JOURNAL's file). Faults for the tests: FailNext(method, hr, count)
// makes the next count calls of method return hr; RK_AV_FAIL="Method=hr,..." preloads them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rk::av {

class Journal {
 public:
  static constexpr std::size_t kMaxLines = 4096;

  void Method(std::string_view name, std::string_view args, std::uint32_t hr);
  void Event(int dispid, std::string_view args);
  void Note(std::string_view text);
  std::string Text() const;  // every kept line followed by "\n"
  void Clear() { lines_.clear(); }
  std::size_t Lines() const { return lines_.size(); }
  void SetMirror(std::function<void(const std::string&)> mirror) { mirror_ = std::move(mirror); }

 private:
  void Add(std::string line);
  std::deque<std::string> lines_;
  std::function<void(const std::string&)> mirror_;
};

class FaultPlan {
 public:
  void FailNext(std::string_view method, std::uint32_t hr, std::uint32_t count);
  // The fault to return for this call of method, if one is planned (and counts it down).
  std::optional<std::uint32_t> Take(std::string_view method);
  // "Method=hr,Method=hr:count,..." (hr decimal or 0x hex, count 1 when missing). Malformed entries
  // are skipped; the result says how many were taken.
  std::size_t Load(std::string_view text);

 private:
  struct Fault {
    std::uint32_t hr = 0;
    std::uint32_t count = 0;
  };
  std::map<std::string, Fault, std::less<>> faults_;
};

}  // namespace rk::av
