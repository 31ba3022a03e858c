#include "client/ChatEditRules.h"

#include <gtest/gtest.h>

namespace rk {
namespace {

TEST(ChatEditRules, KeysWithCtrlUpAndDown) {
  struct Case { std::uint32_t msg, key; bool ctrl; EditKey action; } cases[] = {
      {0x0100, 0x0D, false, EditKey::Enter},      {0x0100, 0x0D, true, EditKey::InsertMark},
      {0x0100, 'A', true, EditKey::SelectAll},    {0x0100, 'C', true, EditKey::Copy},
      {0x0100, 'V', true, EditKey::Paste},        {0x0100, 'X', true, EditKey::Cut},
      {0x0100, 'Q', true, EditKey::Clear},        {0x0100, 'F', true, EditKey::Swallow},
      {0x0100, 'A', false, EditKey::Unhandled},   {0x0100, 'V', false, EditKey::Unhandled},
      {0x0100, 0x10, false, EditKey::Unhandled},  // Shift alone; Shift+Enter is Enter
      {0x0204, 0, false, EditKey::ContextMenu},   {0x0206, 0, true, EditKey::Swallow},
      {0x0101, 0x0D, false, EditKey::Unhandled},
  };
  for (const auto& c : cases) EXPECT_EQ(ChatEditMessage(c.msg, c.key, c.ctrl), c.action) << c.msg << " " << c.key;
}

TEST(ChatEditRules, EnterUnderTheLimit) {
  EXPECT_EQ(ChatEditEnter(true, 701, 700), EnterAction::LimitBox);
  EXPECT_EQ(ChatEditEnter(true, 700, 700), EnterAction::Send);
  EXPECT_EQ(ChatEditEnter(true, 0, 700), EnterAction::Nothing);
  EXPECT_EQ(ChatEditEnter(false, 10, 700), EnterAction::Nothing);  // no handler
}

TEST(ChatEditRules, FontStyleTexts) {
  EXPECT_EQ(ChatFontStyle(true, false, false, "宋体", 0, 12), "font:bold 12pt 宋体; color=#000000");
  EXPECT_EQ(ChatFontStyle(false, true, true, "Arial", 255, 9),
            "font:italic 9pt Arial; color=#ff0000; text-decoration:underline");
  EXPECT_EQ(BodyColourText(0x123456), "#563412");
  EXPECT_EQ(SafeFontName("a\"b'c<d>e;f\\g&h\x01i"), "abcdefghi");
  EXPECT_EQ(SafeFontName("\xC8\x5C" "x"), "\xC8\x5C" "x");  // a trail byte 0x5C stays with its character
  // A lone lead byte is dropped: once the control character after it went, it would take the lead
  // byte of the next character and leave that character's trail '\' on its own.
  EXPECT_EQ(SafeFontName("\xFB\x08\x8C\x8F\xFB\x5C"), "\x8C\x8F\xFB\x5C");
  EXPECT_EQ(SafeFontName("a\x80\xFF\xB0"), "a");
  EXPECT_EQ(SafeFontName(std::string(30, 'f') + "宋"), std::string(30, 'f'));
  EXPECT_EQ(ChatSendText("font:10pt 宋体; color:#000000", "abc\\e105"),
            "<FONT STYLE=\"font:10pt 宋体; color:#000000\">abc\\e105</FONT>");
  EXPECT_EQ(ChatSendText("x", ""), "");
  EditMenu m = ChatEditMenu(false, false);
  EXPECT_FALSE(m.selectAll || m.copy || m.cut || m.clear);
  EXPECT_TRUE(m.paste);
}

}  // namespace
}  // namespace rk
