// The updater's settings from the running module, the lobby's registry key
// HKEY_CURRENT_USER\Software\<word>\Hall\Plaza (values Path, AgentArea, HallType) and the updater's
// own settings file beside it, which a standard user cannot change where the updater is installed:
//   KytUpdater.ini   [Update] UpdateHost=host[:port]   TransferTimeout=seconds
#pragma once
#include <string>

#include "updater/UpdaterSettings.h"

namespace rk::updater {

inline constexpr const char* kPlazaWord = "r7t3new";
inline constexpr const char* kOwnSettingsFile = "KytUpdater.ini";

std::string PlazaKeyPath(const char* word);
// Values of a key under HKEY_CURRENT_USER; a value of the wrong type or size counts as missing.
// An UpdateHost there is not read: the user's key does not choose the server.
RegistryValues ReadPlazaRegistry(const std::string& keyPath);
// UpdateHost and TransferTimeout from the settings file in folder; missing ones stay empty.
void ReadOwnSettings(const std::string& folder, RegistryValues& values);
// modulePath: the updater's own path (empty: the running module's).
UpdaterSettings LoadUpdaterSettings(const char* word = kPlazaWord, const std::string& modulePath = {});

}  // namespace rk::updater
