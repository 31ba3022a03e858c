// The updater's settings from the running module, the current folder and the lobby's registry key
// HKEY_CURRENT_USER\Software\<word>\Hall\Plaza (values Path, AgentArea, HallType, UpdateHost).
#pragma once
#include <string>

#include "updater/UpdaterSettings.h"

namespace rk::updater {

inline constexpr const char* kPlazaWord = "r7t3new";

std::string PlazaKeyPath(const char* word);
// Values of a key under HKEY_CURRENT_USER; a value of the wrong type or size counts as missing.
RegistryValues ReadPlazaRegistry(const std::string& keyPath);
// The install folder is resolved to a full path.
UpdaterSettings LoadUpdaterSettings(const char* word = kPlazaWord);

}  // namespace rk::updater
