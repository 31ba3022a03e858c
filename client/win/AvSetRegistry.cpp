/*
 * Stores one integer setting in the registry, converting GBK key and value names to UTF-16 for the
 * wide API.
 */
#include "client/win/AvSetRegistry.h"

#include "shared/TextCodec.h"

namespace rk::win {
namespace {

std::wstring Wide(const std::string& gbk) {
  const std::u16string u = GbkToUtf16(gbk);
  return std::wstring(u.begin(), u.end());
}

}  // namespace

bool AvSetRegistry::WriteInt(const std::string& key, const std::string& name, std::int32_t value) {
  if (key.empty() || key.front() == '\\') return false;  // RegCreateKeyEx refuses a leading backslash
  HKEY k = nullptr;
  if (RegCreateKeyExW(root_, Wide(key).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) != ERROR_SUCCESS)
    return false;
  // The bits are kept as they are, so -1 is stored as 0xFFFFFFFF.
  const DWORD v = static_cast<DWORD>(value);
  const bool ok = RegSetValueExW(k, Wide(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v) ==
                  ERROR_SUCCESS;
  // Closed whether or not the write succeeded.
  RegCloseKey(k);
  return ok;
}

}  // namespace rk::win
