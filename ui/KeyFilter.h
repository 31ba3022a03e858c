// Key filters of edit boxes, as OnKeyPress applies them: a character key comes in, the key to use
// goes out, 0 swallows it. Editing keys (backspace, Ctrl+A/C/V/X/Z, Enter, Esc, Tab) always pass.
#pragma once

namespace rk::ui {

enum class KeyFilter { Any, Digits, NoSpace };

bool IsEditingKey(char16_t key);
char16_t FilterKey(KeyFilter filter, char16_t key);

}  // namespace rk::ui
