// Where the audio and video choices are kept on Windows: "AVSet.ini" in the program folder (the
// store is AvSetIniFile) and the camera value under HKEY_CURRENT_USER (AvSetRegistry).
#pragma once
#include <string>

#include "client/AvSetIniFile.h"
#include "client/win/AvSetRegistry.h"

namespace rk::win {

// The program folder's "AVSet.ini" (the folder of the running program).
std::string ProgramAvSetPath();

}  // namespace rk::win
