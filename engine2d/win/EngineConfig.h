// The engine's settings: <host folder>\<host exe name>\cfg.ini, section "tovra":
// "UpdateToLayerWindow" (1 layered, default 1), "UpdateInterval" (40 ms), "LayerInterval" (15 ms);
// intervals outside 1..1000 ms take the defaults.
#pragma once
#include <string>

#include "engine2d/EngineRules.h"

namespace rk::e2d::win {

struct EngineConfig {
  bool layered = true;
  EngineIntervals intervals;
};

// The configuration file of the host program.
std::string EngineConfigPath();
EngineConfig ReadEngineConfig(const std::string& path);

}  // namespace rk::e2d::win
