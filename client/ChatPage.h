// The chat pane's page model and menu rules: the last five lines kept, the page cleared at every
// 151st line with those five written again, the "id:" user links, the right-click menu's choice and
// the keys the pane handles itself.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace rk {

// The last lines appended, oldest first.
class TMsgArray {
 public:
  explicit TMsgArray(std::size_t capacity = 5) : capacity_(capacity) {}
  void Add(std::string line);
  const std::deque<std::string>& Lines() const { return lines_; }

 private:
  std::size_t capacity_;
  std::deque<std::string> lines_;
};

class TChatPage {
 public:
  static constexpr int kResetAfter = 150;

  // What appending one line does to the page: optionally clear it and write the kept lines again
  // (oldest first), then append the line.
  struct Append {
    bool reset = false;
    std::deque<std::string> rewrite;
  };
  Append Add(const std::string& html);
  int Counter() const { return counter_; }
  const TMsgArray& Kept() const { return kept_; }

 private:
  int counter_ = 0;
  TMsgArray kept_;
};

// "id:<ID>:<name>": the ID lies between the first and second ':' (0 when it is not a number), the
// name is everything after the second one. Nothing without a second ':'.
struct UserLink {
  std::int32_t id = 0;
  std::string name;
};
std::optional<UserLink> ParseUserLink(std::string_view href);

struct ChatViewMenu {
  enum Kind { General, User } kind = General;
  UserLink user;                     // User
  bool selectAll = false, copy = false, clear = false;  // General: enabled items
};
// hasHref: the element under the point has an "href" attribute (href is its text).
ChatViewMenu DecideChatViewMenu(bool hasHref, std::string_view href, std::string_view bodyText,
                                std::string_view selectionText);

// Messages aimed at the pane: Unhandled passes it on; Swallow handles it by doing nothing.
enum class ChatViewKey { Unhandled, Swallow, ContextMenu, SelectAll, Copy };
ChatViewKey ChatViewMessage(std::uint32_t message, std::uint32_t key, bool ctrlHeld);

}  // namespace rk
