/*
 * Splits the script into lines and hands the commands one by one to RoomLogic::Execute, collecting
 * the refused ones instead of stopping at the first.
 */
#include "tools/roomserver/ControlScript.h"

namespace rk::roomserver {

std::vector<ScriptFailure> RunControlScript(RoomLogic& room, std::string_view script) {
  std::vector<ScriptFailure> failures;
  int number = 0;
  while (!script.empty()) {
    const std::size_t end = script.find('\n');
    std::string_view line = script.substr(0, end);
    // A last line without a line end gives npos; the whole rest is then consumed, which ends the
    // loop.
    script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    std::string answer = room.Execute(line.substr(first));
    // The blank in "OK " matters: an answer that merely starts with the letters OK still counts as
    // a failure.
    if (answer != "OK" && answer.rfind("OK ", 0) != 0) {
      failures.push_back({number, std::string(line), std::move(answer)});
    }
  }
  return failures;
}

}  // namespace rk::roomserver
