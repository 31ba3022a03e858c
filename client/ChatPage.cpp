/*
 * Keeps the chat pane's page short and decides what its links, right clicks and keys do. TChatPage
 * counts the lines and tells the caller when to clear the page and which kept lines to write
 * again; the remaining functions hold no state and return a choice for the caller to act on.
 */
#include "client/ChatPage.h"

#include "shared/TextNumber.h"

namespace rk {

void TMsgArray::Add(std::string line) {
  // With no capacity, pop_front below would run on an empty deque.
  if (capacity_ == 0) return;
  if (lines_.size() >= capacity_) lines_.pop_front();
  lines_.push_back(std::move(line));
}

TChatPage::Append TChatPage::Add(const std::string& html) {
  Append a;
  if (counter_ >= kResetAfter) {
    a.reset = true;
    a.rewrite = kept_.Lines();
    counter_ = 0;
  }
  ++counter_;
  kept_.Add(html);
  return a;
}

std::optional<UserLink> ParseUserLink(std::string_view href) {
  if (href.substr(0, 3) != "id:") return std::nullopt;
  std::string_view rest = href.substr(3);
  // Only the first ':' after the prefix splits: "id:42:a:b" gives ID 42 and the name "a:b".
  std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  UserLink u;
  u.id = TextToIntDef(rest.substr(0, colon), 0);
  u.name = std::string(rest.substr(colon + 1));
  return u;
}

ChatViewMenu DecideChatViewMenu(bool hasHref, std::string_view href, std::string_view bodyText,
                                std::string_view selectionText) {
  ChatViewMenu m;
  if (hasHref) {
    // A link of another form falls through to the general menu.
    if (auto u = ParseUserLink(href)) {
      m.kind = ChatViewMenu::User;
      m.user = std::move(*u);
      return m;
    }
  }
  m.selectAll = m.clear = !bodyText.empty();
  m.copy = !selectionText.empty();
  return m;
}

ChatViewKey ChatViewMessage(std::uint32_t message, std::uint32_t key, bool ctrlHeld) {
  constexpr std::uint32_t kKeyDown = 0x0100, kRightDown = 0x0204, kRightDouble = 0x0206;
  if (message == kRightDouble) return ChatViewKey::Swallow;
  if (message == kRightDown) return ChatViewKey::ContextMenu;
  if (message != kKeyDown) return ChatViewKey::Unhandled;
  // Comes before the Ctrl check, so F5 is swallowed with Ctrl held as well.
  if (key == 0x74) return ChatViewKey::Swallow;  // F5: no refresh
  if (!ctrlHeld) return ChatViewKey::Unhandled;
  switch (key) {
    case 'A': return ChatViewKey::SelectAll;
    case 'C': return ChatViewKey::Copy;
    case 'F': return ChatViewKey::Swallow;  // no find dialog
    default: return ChatViewKey::Unhandled;
  }
}

}  // namespace rk
