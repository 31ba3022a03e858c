// Model of LumoHotKey: an edit box that records the pressed combination as a 16-bit value (low
// byte the virtual key, high byte 0x01 Shift, 0x02 Ctrl, 0x04 Alt, 0x08 extended) and shows it as
// "Alt + Ctrl + Shift + " and the key's name. These modifier bits are those of the platform's
// hot-key control, not the MOD_* flags that RegistHotKey takes.
#pragma once
#include <cstdint>
#include <string_view>

#include "engine2d/widgets/EditBoxModel.h"

namespace rk::e2d {

// The name of a virtual key ("" for 0x00, which has none).
std::string_view HotKeyName(std::uint8_t virtualKey);
// The shown text of a value (GBK).
std::string HotKeyText(std::uint16_t value);

class LumoHotKeyModel : public LumoEditBox2Model {
 public:
  LumoHotKeyModel(const EditSeams& seams, Size size, NotifyFn notify = {});
  std::uint16_t GetHotKey() const { return value_; }
  void SetHotKey(std::uint16_t value);
  // Typed characters never reach the text.
  void OnChar(std::uint32_t, std::uint32_t) override {}
  void OnImeChar(std::uint32_t, std::uint32_t) override {}
  // Every key, Tab included, is recorded (Tab does not leave the field); read-only records nothing.
  int OnKeyDown(int virtualKey, std::uint32_t flags) override;
  int OnKeyUP(int virtualKey, std::uint32_t flags) { return OnKeyDown(virtualKey, flags); }

 private:
  void SetView() { SetText(HotKeyText(value_)); }
  std::uint16_t value_ = 0;
};

}  // namespace rk::e2d
