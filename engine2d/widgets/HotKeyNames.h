// The hot-key field's name of every virtual key (0x00 has none).
#pragma once

namespace rk::e2d {
extern const char* const kHotKeyNames[256];
}
