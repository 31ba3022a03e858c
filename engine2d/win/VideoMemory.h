// The first video controller's memory from WMI, and the texture format of file images that follows
// from it (asked once per process).
#pragma once
#include <cstdint>

#include "engine2d/EngineRules.h"

namespace rk::e2d::win {

// AdapterRAM of the first Win32_VideoController in MiB; 0 on any failure. Balances only its own
// CoInitialize; COM security already set by the host (RPC_E_TOO_LATE) is no failure.
std::uint32_t QueryVideoMemoryMiB();
// FileTextureFormat of the video memory, queried at the first call.
TextureFormat FileImageFormat();

}  // namespace rk::e2d::win
