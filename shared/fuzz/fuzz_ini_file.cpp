// Any bytes as a settings file: reads, writes and a second parse of the written text agree.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shared/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  rk::IniFile ini(bytes);
  const std::string before = ini.ReadString("user", "path", "none");
  (void)ini.ReadInteger("server", "ServerCount", 0);
  (void)ini.ReadBool("user", "isp", false);
  for (const auto& key : ini.ReadSection("server")) (void)ini.ReadString("server", key);

  // The input's first half written as a value must read back (line breaks as blanks); other keys stay.
  std::string value = bytes.substr(0, size / 2);
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  ini.WriteString("server", "Server1", value);
  rk::IniFile again(ini.Text());
  if (again.ReadString("server", "Server1") != value) __builtin_trap();
  if (again.ReadString("user", "path", "none") != before) __builtin_trap();
  if (rk::IniFile(again.Text()).Text() != again.Text()) __builtin_trap();
  return 0;
}
