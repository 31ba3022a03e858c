/*
 * Checks the decisions behind a chat view: when the page is rewritten, which lines survive, what
 * counts as a user link, and what the menu and input messages lead to. They are plain calls that
 * return a result, so no window is needed. The Page helper applies the append results in the way a
 * view would.
 */
#include "client/ChatPage.h"

#include <gtest/gtest.h>

namespace rk {
namespace {

// Replays the page operations into a list of shown lines.
struct Page {
  TChatPage model;
  std::deque<std::string> shown;
  void Add(const std::string& line) {
    TChatPage::Append a = model.Add(line);
    // The rewrite holds only the kept lines, not the new one, so it has to be applied before the
    // push; the other way round the new line would be lost.
    if (a.reset) shown = a.rewrite;
    shown.push_back(line);
  }
};

TEST(ChatPage, The151stLineResetsThePageToTheLastSix) {
  Page p;
  for (int i = 1; i <= 150; ++i) p.Add(std::to_string(i));
  EXPECT_EQ(p.shown.size(), 150u);
  EXPECT_EQ(p.model.Counter(), 150);
  p.Add("151");
  EXPECT_EQ(p.shown, (std::deque<std::string>{"146", "147", "148", "149", "150", "151"}));
  // After a reset the counter covers only the new line, not the five that were carried over.
  EXPECT_EQ(p.model.Counter(), 1);
  for (int i = 152; i <= 300; ++i) p.Add(std::to_string(i));
  EXPECT_EQ(p.shown.size(), 155u);
  p.Add("301");
  EXPECT_EQ(p.shown.front(), "296");
  EXPECT_EQ(p.shown.size(), 6u);
  EXPECT_EQ(p.model.Counter(), 1);
}

TEST(ChatPage, KeptLinesAreTheLastFive) {
  TMsgArray a;
  for (int i = 0; i < 7; ++i) a.Add(std::to_string(i));
  EXPECT_EQ(a.Lines(), (std::deque<std::string>{"2", "3", "4", "5", "6"}));
  TMsgArray none(0);
  none.Add("x");
  EXPECT_TRUE(none.Lines().empty());
}

TEST(ChatPage, UserLinks) {
  // The prefix must be lower-case and two colons are required. Everything after the second colon
  // is the name, further colons included, and an id that is not a number becomes 0.
  struct Case { const char* href; bool user; std::int32_t id; const char* name; } cases[] = {
      {"id:1234:Nick", true, 1234, "Nick"},  {"id:1234:Nick name", true, 1234, "Nick name"},
      {"id:5:a:b", true, 5, "a:b"},          {"id:abc:5", true, 0, "5"},
      {"id:5", false, 0, ""},                {"ID:5:x", false, 0, ""},
      {"mic:5_1", false, 0, ""},             {"id::", true, 0, ""},
  };
  for (const auto& c : cases) {
    auto u = ParseUserLink(c.href);
    ASSERT_EQ(u.has_value(), c.user) << c.href;
    // A rejected link holds no value, so the fields below must not be read.
    if (!u) continue;
    EXPECT_EQ(u->id, c.id) << c.href;
    EXPECT_EQ(u->name, c.name) << c.href;
  }
}

TEST(ChatPage, MenuDecision) {
  ChatViewMenu m = DecideChatViewMenu(true, "id:1234:Nick", "", "");
  EXPECT_EQ(m.kind, ChatViewMenu::User);
  EXPECT_EQ(m.user.id, 1234);
  m = DecideChatViewMenu(false, "", "", "");  // an empty page
  EXPECT_EQ(m.kind, ChatViewMenu::General);
  EXPECT_FALSE(m.selectAll || m.clear || m.copy);
  // Page text enables select-all and clear; copy depends on the last argument alone.
  m = DecideChatViewMenu(true, "id:5", "text", "ex");  // a short id link gives the general menu
  EXPECT_EQ(m.kind, ChatViewMenu::General);
  EXPECT_TRUE(m.selectAll && m.clear && m.copy);
  m = DecideChatViewMenu(true, "http://x/", "text", "");
  EXPECT_TRUE(m.selectAll && !m.copy);
}

TEST(ChatPage, KeysAndMouseMessages) {
  // The same key counts only with message 0x0100: Ctrl+A is acted on there and left unhandled with
  // 0x0101.
  struct Case { std::uint32_t msg, key; bool ctrl; ChatViewKey action; } cases[] = {
      {0x0206, 0, false, ChatViewKey::Swallow},     {0x0204, 0, false, ChatViewKey::ContextMenu},
      {0x0100, 0x74, false, ChatViewKey::Swallow},  {0x0100, 0x74, true, ChatViewKey::Swallow},
      {0x0100, 'A', true, ChatViewKey::SelectAll},  {0x0100, 'A', false, ChatViewKey::Unhandled},
      {0x0100, 'C', true, ChatViewKey::Copy},       {0x0100, 'F', true, ChatViewKey::Swallow},
      {0x0100, 'Q', true, ChatViewKey::Unhandled},  {0x0101, 'A', true, ChatViewKey::Unhandled},
      {0x0201, 0, false, ChatViewKey::Unhandled},
  };
  for (const auto& c : cases) EXPECT_EQ(ChatViewMessage(c.msg, c.key, c.ctrl), c.action) << c.msg << " " << c.key;
}

}  // namespace
}  // namespace rk
