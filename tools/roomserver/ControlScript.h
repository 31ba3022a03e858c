// Control commands from a text file, run once at start-up (roomserver --control-script FILE): one
// command a line as in a control session (RoomControl.cpp), blank lines and lines whose first
// non-blank character is '#' skipped, CR LF or LF line ends. Every line runs, whatever the answers.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tools/roomserver/RoomLogic.h"

namespace rk::roomserver {

struct ScriptFailure {
  int line = 0;         // 1-based line number in the file
  std::string command;  // the line without its line end
  std::string answer;   // what the room answered (not "OK ...")
};

// Runs every command of the script; the lines whose answer is not OK, in file order.
std::vector<ScriptFailure> RunControlScript(RoomLogic& room, std::string_view script);

}  // namespace rk::roomserver
