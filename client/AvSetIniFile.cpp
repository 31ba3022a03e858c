#include "client/AvSetIniFile.h"

#include "shared/IniFile.h"

namespace rk {

std::optional<std::int32_t> AvSetIniFile::ReadInt(const std::string& section, const std::string& key) {
  IniFile ini;
  if (!ini.Load(files_, path_) || !ini.ValueExists(section, key)) return std::nullopt;
  std::int32_t value = 0;
  if (!IniFile::ParseInteger(ini.ReadString(section, key), value)) return std::nullopt;
  return value;
}

bool AvSetIniFile::WriteInt(const std::string& section, const std::string& key, std::int32_t value) {
  IniFile ini;
  // A missing file starts empty; one that exists but cannot be read is left alone.
  if (!ini.Load(files_, path_) && files_.FileExists(path_)) return false;
  ini.WriteInteger(section, key, value);
  return ini.Save(files_, path_);
}

}  // namespace rk
