// Libraries of the system are loaded by full path from the folder of the module that loads them,
// never through the library search path.
#pragma once
#include <winsock2.h>  // before windows.h, for units that also use sockets
#include <windows.h>

#include <string>

namespace rk {

// Folder (with a trailing backslash) of the module that contains the given address: pass the address
// of a function or variable of the calling module. Wide, and GBK for the system's own text.
// Empty when the address is in no module.
std::wstring ModuleFolderOfW(const void* addressInModule);
std::string ModuleFolderOf(const void* addressInModule);

// Loads fileName (a plain file name, no folder) from the folder of the module that contains
// addressInModule; its own dependencies are looked up from that folder first. nullptr on failure
// (also for a name with a folder part).
HMODULE LoadLibraryBeside(const char* fileName, const void* addressInModule);

}  // namespace rk
