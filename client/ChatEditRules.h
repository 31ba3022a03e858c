// The chat editor's rules without its window: the keys it handles itself, what Enter does under the
// limit, the font style text that wraps a sent line, and the context menu's enabled items.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace rk {

enum class EditKey { Unhandled, Swallow, ContextMenu, InsertMark, Enter, SelectAll, Copy, Paste, Cut, Clear };
EditKey ChatEditMessage(std::uint32_t message, std::uint32_t key, bool ctrlHeld);

// Enter: the limit box when the send form is longer than maxLength, the send when there is
// something to send and a handler, else nothing.
enum class EnterAction { Nothing, LimitBox, Send };
EnterAction ChatEditEnter(bool handlerAssigned, std::size_t sendFormBytes, std::int32_t maxLength);
inline const char* LimitText() { return "您输入的字数超过最大字符限制！"; }

// The font style text: "font:" [bold ] [italic ] size "pt " name "; color=" #rrggbb
// ["; text-decoration:underline"]. The name loses ASCII quotes, angle brackets, ';', '\', '&' and
// control characters (never a trail byte) and bytes that start no character, and is cut to 31 bytes.
std::string ChatFontStyle(bool bold, bool italic, bool underline, std::string_view name, std::uint32_t color,
                          std::int32_t size);
std::string SafeFontName(std::string_view name);
// "#rrggbb" in lower case from a colour value with red in its low byte.
std::string BodyColourText(std::uint32_t color);

// The send text: the send form in the font style; empty when the form is empty.
std::string ChatSendText(std::string_view fontStyle, std::string_view sendForm);

struct EditMenu {
  bool selectAll, copy, paste, cut, clear;
};
EditMenu ChatEditMenu(bool hasText, bool hasSelection);

}  // namespace rk
