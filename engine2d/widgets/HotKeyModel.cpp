/*
 * Packs each key event into a 16-bit value and shows it through the edit box's SetText, so
 * recording a key also sends the text-changed notification.
 */
#include "engine2d/widgets/HotKeyModel.h"

#include "engine2d/widgets/HotKeyNames.h"

namespace rk::e2d {

std::string_view HotKeyName(std::uint8_t vk) { return kHotKeyNames[vk]; }

std::string HotKeyText(std::uint16_t value) {
  if (value == 0) return "无";
  std::string text;
  std::uint8_t mods = value >> 8, key = value & 0xFF;
  if (mods & 0x04) text += "Alt + ";
  if (mods & 0x02) text += "Ctrl + ";
  if (mods & 0x01) text += "Shift + ";
  // A modifier pressed alone is already named by its bit, so Ctrl by itself shows only "Ctrl + ".
  if (key != kVkShift && key != kVkControl && key != kVkMenu) text += HotKeyName(key);
  return text;
}

LumoHotKeyModel::LumoHotKeyModel(const EditSeams& seams, Size size, NotifyFn notify)
    : LumoEditBox2Model(seams, size, kEditVCentre, 0, std::move(notify)) {
  SetView();
}

void LumoHotKeyModel::SetHotKey(std::uint16_t value) {
  value_ = value;
  SetView();
}

int LumoHotKeyModel::OnKeyDown(int vk, std::uint32_t flags) {
  if (readOnly()) return 0;
  std::uint16_t mods = (flags & (1u << 24)) ? 0x08 : 0;
  if (IKeyState* k = seams().keys) {
    if (k->IsDown(kVkShift)) mods |= 0x01;
    if (k->IsDown(kVkControl)) mods |= 0x02;
    if (k->IsDown(kVkMenu)) mods |= 0x04;
  }
  // Ctrl and Shift with the A key (0x41) give 0x0341; the key code is cut to one byte to leave the
  // modifiers intact.
  value_ = static_cast<std::uint16_t>(mods << 8 | (vk & 0xFF));
  SetView();
  return 0;
}

}  // namespace rk::e2d
