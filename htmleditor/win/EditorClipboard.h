// Plain text on the clipboard and in dropped data: CF_UNICODETEXT preferred, CF_TEXT read as GBK;
// reads never go past the memory block, whether or not it holds a terminating zero.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>

namespace rk::edit::win {

// CF_UNICODETEXT and CF_TEXT (GBK); false when the clipboard cannot be opened or written.
bool WriteClipboardText(HWND owner, const std::u16string& text);
// At most maxUnits UTF-16 units of the clipboard's text (empty when it holds none).
std::u16string ReadClipboardText(HWND owner, std::size_t maxUnits);
// The text of a global memory block in the given format (CF_UNICODETEXT, or CF_TEXT as GBK).
std::u16string GlobalText(HGLOBAL block, UINT format, std::size_t maxUnits);

}  // namespace rk::edit::win
