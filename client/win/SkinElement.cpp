/*
 * Finds a skin element's PNG in the executable's resources and decodes it into a picture, going
 * from name to bytes to picture, with a failure along the way reported as empty bytes or false.
 */
#include "client/win/SkinElement.h"

#include <windows.h>

#include "ui/win/Picture.h"

namespace rk {

// "button_mic_state_-1" becomes "skin_button_mic_state_n1".
std::string SkinResourceName(std::string_view element) {
  std::string name = "skin_";
  for (char c : element) name += c == '-' ? 'n' : c;
  return name;
}

std::string SkinElementBytes(std::string_view element) {
  const std::string name = SkinResourceName(element);
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC res = FindResourceA(module, name.c_str(), "PNG");
  if (!res) return {};
  HGLOBAL data = LoadResource(module, res);
  const DWORD size = SizeofResource(module, res);
  const void* bytes = data ? LockResource(data) : nullptr;
  if (!bytes || size == 0) return {};
  // Built with the explicit size, since PNG data contains zero bytes.
  return std::string(static_cast<const char*>(bytes), size);
}

bool LoadSkinElement(ui::Picture& picture, std::string_view element) {
  const std::string bytes = SkinElementBytes(element);
  if (bytes.empty() || !picture.LoadFromBytes(bytes)) {
    // Otherwise a reused picture would go on showing its previous element.
    picture.Clear();
    return false;
  }
  return true;
}

}  // namespace rk
