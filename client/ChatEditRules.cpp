/*
 * Decides how the chat editor answers keys, right clicks and Enter, and builds the markup of a
 * sent line. The decisions are returned as values for the caller to carry out, and no state is
 * kept between calls. For sending, ChatFontStyle makes the style text with a name filtered by
 * SafeFontName, and ChatSendText wraps the send form in it.
 */
#include "client/ChatEditRules.h"

#include <cstdio>

#include "shared/DelphiFormat.h"
#include "shared/GbkText.h"

namespace rk {

EditKey ChatEditMessage(std::uint32_t message, std::uint32_t key, bool ctrl) {
  constexpr std::uint32_t kKeyDown = 0x0100, kRightDown = 0x0204, kRightDouble = 0x0206;
  if (message == kRightDouble) return EditKey::Swallow;
  if (message == kRightDown) return EditKey::ContextMenu;
  if (message != kKeyDown) return EditKey::Unhandled;
  // Tested before the Ctrl check below because Enter has a meaning both with and without Ctrl.
  if (key == 0x0D) return ctrl ? EditKey::InsertMark : EditKey::Enter;
  if (!ctrl) return EditKey::Unhandled;
  switch (key) {
    case 'A': return EditKey::SelectAll;
    case 'C': return EditKey::Copy;
    case 'V': return EditKey::Paste;
    case 'X': return EditKey::Cut;
    case 'Q': return EditKey::Clear;
    case 'F': return EditKey::Swallow;
    default: return EditKey::Unhandled;
  }
}

EnterAction ChatEditEnter(bool handlerAssigned, std::size_t bytes, std::int32_t maxLength) {
  if (!handlerAssigned) return EnterAction::Nothing;
  // A negative maxLength means no limit and must be tested before the cast, which would make it a
  // huge number. With a limit of 100, 100 bytes are sent and 101 bring the box.
  if (maxLength >= 0 && bytes > static_cast<std::size_t>(maxLength)) return EnterAction::LimitBox;
  return bytes > 0 ? EnterAction::Send : EnterAction::Nothing;
}

std::string SafeFontName(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    // Walks by whole characters, so a trail byte that equals '\\' stays with its lead byte and is
    // not filtered.
    std::size_t n = GbkCharSize(name, i);
    if (n == 1) {
      unsigned char c = static_cast<unsigned char>(name[i]);
      // A byte that starts no character goes too: left in, it could pair with the next one kept
      // and free a trail byte such as '\\'.
      bool drop = c < 0x20 || c >= 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == ';' ||
                  c == '\\' || c == '&';
      if (!drop) out += name[i];
    } else {
      out.append(name.substr(i, n));
    }
    // A size of 0 still moves on by one byte, so the loop always ends.
    i += n ? n : 1;
  }
  // Cut after the filter, so dropped bytes do not use up the 31.
  return std::string(GbkCut(out, 31));
}

std::string BodyColourText(std::uint32_t c) {
  char buf[8];
  // Red is the low byte: 0x0000FF gives "#ff0000". The text and its closing zero fill the 8 bytes
  // exactly.
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return buf;
}

std::string ChatFontStyle(bool bold, bool italic, bool underline, std::string_view name, std::uint32_t color,
                          std::int32_t size) {
  std::string s = "font:";
  if (bold) s += "bold ";
  if (italic) s += "italic ";
  s += std::to_string(size) + "pt " + SafeFontName(name) + "; color=" + BodyColourText(color);
  if (underline) s += "; text-decoration:underline";
  return s;
}

std::string ChatSendText(std::string_view fontStyle, std::string_view sendForm) {
  if (sendForm.empty()) return {};
  // The style stands inside a quoted attribute, so a '"' left in the font name would end it early.
  return Format("<FONT STYLE=\"%s\">%s</FONT>", {fontStyle, sendForm});
}

EditMenu ChatEditMenu(bool hasText, bool hasSelection) {
  // Filled by position: selectAll, copy, paste, cut, clear. Paste is enabled whatever the editor
  // holds.
  return {hasText, hasSelection, true, hasSelection, hasText};
}

}  // namespace rk
