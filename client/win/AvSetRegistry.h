// The set-up's registry values: a DWORD under a key of HKEY_CURRENT_USER (another root for tests),
// the key created when missing. Key paths carry no leading backslash.
#pragma once
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/AVSet.h"

namespace rk::win {

class AvSetRegistry final : public IAvSetRegistry {
 public:
  explicit AvSetRegistry(HKEY root = HKEY_CURRENT_USER) : root_(root) {}
  bool WriteInt(const std::string& key, const std::string& name, std::int32_t value) override;

 private:
  HKEY root_;
};

}  // namespace rk::win
