/*
 * Drives the edit box model with characters, keys, mouse points and menu choices, then checks its
 * text, caret, selection and layout. Fakes for measuring, clipboard and key state make the pixel
 * results predictable and let a test hold Shift or preset the clipboard. Text is kept as UTF-16
 * characters but leaves through GetText and the clipboard as GBK bytes. Each edit wraps the lines
 * again, and the other positions follow from that layout.
 */
#include "engine2d/widgets/TextEditModel.h"

#include <gtest/gtest.h>

#include "engine2d/widgets/tests/Fakes.h"

namespace rk::e2d {
namespace {
using test::Recorder;

class TextEdit : public ::testing::Test {
 protected:
  test::FakeMeasurer measure;
  test::FakeClipboard clip;
  test::FakeKeys keys;
  Recorder parent;
  // GetText leaves its argument untouched when the box is empty, so the marker tells "no text"
  // apart from a text that was written.
  std::string Text(const LumoTextEdit2Model& e) {
    std::string t = "<unchanged>";
    e.GetText(t);
    return t;
  }
};

TEST_F(TextEdit, WrapsFourTenPixelCharactersInFifty) {
  measure.ascii = 10;
  LumoTextEdit2Model e(measure, &clip, &keys, {63, 100});  // show width 50
  e.InsertText(u"abcdefghij");
  // Text starts at x = 1, so four characters end at 41 and a fifth would end at 51, past 50. Lines
  // are 17 apart from y = 3, which puts character 5 at (11, 20).
  EXPECT_EQ(e.lineStarts(), (std::vector<std::uint32_t>{0, 4, 8}));
  EXPECT_EQ(e.GetCharRect(5), (Rect{11, 20, 21, 32}));
  // The index just past the text gives an empty rectangle at the insertion point.
  EXPECT_EQ(e.GetCharRect(10), (Rect{21, 37, 21, 37}));
  EXPECT_EQ(e.FindCharByPos({15, 22}), 5);
  // Right of a line's end, the result is the index where the next line starts.
  EXPECT_EQ(e.FindCharByPos({500, 22}), 8);
  EXPECT_EQ(e.FindCharByPos({5, 900}), 8);
  e.OnChar(8, 0);
  e.OnChar(8, 0);
  EXPECT_EQ(e.lineStarts(), (std::vector<std::uint32_t>{0, 4}));
  for (int i = 0; i < 4; ++i) e.OnKeyDown(kVkLeft, 0);
  e.OnChar(8, 0);  // deleting the last of line 0 pulls line 1's first character up
  EXPECT_EQ(e.lineStarts(), (std::vector<std::uint32_t>{0, 4}));
  EXPECT_EQ(Text(e), "abcefgh");
}

TEST_F(TextEdit, SpecialCharactersMeasure) {
  LumoTextEdit2Model e(measure, &clip, &keys, {200, 100});
  e.InsertText(u"a\nb\tc d\uE000e");
  // A line feed has no width and starts no new line here; only the oversize character breaks the
  // text.
  EXPECT_EQ(e.chars()[1].width, 0);
  EXPECT_EQ(e.chars()[3].width, 24);
  EXPECT_EQ(e.chars()[5].width, 6);
  // The oversize character stands alone on its line.
  EXPECT_EQ(e.lineStarts(), (std::vector<std::uint32_t>{0, 7, 8}));
  LumoTextEdit2Model wide(measure, &clip, &keys, {200, 100});
  wide.InsertText(u"\uE000");
  EXPECT_EQ(wide.lineStarts(), std::vector<std::uint32_t>{0});
}

TEST_F(TextEdit, EditingEdgesTable) {
  LumoTextEdit2Model e(measure, &clip, &keys, {200, 100}, parent.Fn());
  e.OnChar(8, 0);
  e.OnKeyDown(kVkDelete, 0);
  EXPECT_EQ(Text(e), "<unchanged>");
  e.InsertText(u"abc");
  e.OnKeyDown(kVkDelete, 0);
  EXPECT_EQ(Text(e), "abc");
  e.OnKeyDown(kVkReturn, 0x1C0001);
  EXPECT_EQ(parent.sent, (std::vector<test::Sent>{{kMsgEditorReturn, 13, 0x1C0001}}));
  e.OnChar(13, 0);
  e.OnChar(9, 0);
  EXPECT_EQ(Text(e), "abc");
  // With Shift held the anchor stays at 3 while the caret stops at 0, so the next character typed
  // replaces "abc".
  keys.shift = true;
  for (int i = 0; i < 5; ++i) e.OnKeyDown(kVkLeft, 0);
  EXPECT_EQ(e.caret(), 0);
  EXPECT_EQ(e.anchor(), 3);
  keys.shift = false;
  // A GBK character arrives as two bytes in separate calls, and the text gains it once the second
  // completes the pair. OnImeChar takes both bytes in one value, lead byte high.
  e.OnChar(0xC4, 0);
  e.OnChar(0xE3, 0);
  EXPECT_EQ(Text(e), "\xC4\xE3");
  e.OnChar(0x81, 0);
  e.OnChar(0x30, 0);  // no character: dropped
  EXPECT_EQ(Text(e), "\xC4\xE3");
  e.OnImeChar(0xBAC3, 0);
  e.OnImeChar(0xFF41, 0);
  EXPECT_EQ(Text(e), "\xC4\xE3\xBA\xC3");
}

TEST_F(TextEdit, MouseHalvesAndDrag) {
  measure.ascii = 10;
  LumoTextEdit2Model e(measure, &clip, &keys, {200, 100});
  e.InsertText(u"abcd");
  e.OnLMouseDown({17, 5});  // right half of "b"
  EXPECT_EQ(e.caret(), 2);
  e.OnLMouseDown({13, 5});
  EXPECT_EQ(e.caret(), 1);
  // The move is a delta: 13 + 20 = 33 lies in the left half of "d" (31 to 41), so the caret lands
  // before it.
  e.OnTouchMov({20, 0});
  EXPECT_EQ(e.anchor(), 1);
  EXPECT_EQ(e.caret(), 3);
}

TEST_F(TextEdit, ClipboardAndContextMenu) {
  LumoTextEdit2Model e(measure, &clip, &keys, {200, 100});
  e.InsertText(u"你好ab");
  e.OnRightClick({10, 10});
  ASSERT_NE(e.menu(), nullptr);
  EXPECT_EQ(e.menu()->items().size(), 1u);  // only select all: nothing selected, no clipboard text
  e.OnMenuChoice(0);
  EXPECT_EQ(e.anchor(), 0);
  EXPECT_EQ(e.caret(), 4);
  Point at = e.OnRightClick({150, 10});
  // The 95 pixel menu would cross the show width of 187 from x = 150, so it is shifted left to 92.
  EXPECT_EQ(at, (Point{187 - 95, 10}));
  EXPECT_EQ(e.menu()->items().size(), 3u);
  int cut = e.menu()->items().rbegin()->first;
  e.OnMenuChoice(cut);
  // The literal is split because "a" and "b" are hex digits and would otherwise extend the \xC3
  // escape.
  EXPECT_EQ(clip.content, std::string("\xC4\xE3\xBA\xC3" "ab"));
  EXPECT_EQ(Text(e), "<unchanged>");
  e.OnRightClick({0, 0});
  EXPECT_EQ(e.menu()->items().size(), 2u);
  e.OnMenuChoice(e.menu()->items().rbegin()->first);  // paste
  EXPECT_EQ(Text(e), "\xC4\xE3\xBA\xC3" "ab");
  // 0xFF starts no GBK character, so pasting it yields the replacement character.
  clip.content = std::string("\xFFx", 2);
  e.OnChar(22, 0);
  EXPECT_EQ(e.chars()[4].ch, u'\uFFFD');
}

TEST_F(TextEdit, GrowingScrollsToTheEndAndColours) {
  LumoTextEdit2Model e(measure, &clip, &keys, {63, 60});
  for (int i = 0; i < 40; ++i) e.OnChar('a', 0);
  int draw = e.scroll().DrawSize().cy;
  EXPECT_EQ(draw, 3 + 17 * 4 + 17);  // 8 characters a line
  EXPECT_EQ(e.scroll().CurPos().y, draw - 60);
  int drawn = 0;
  e.Draw([&](char16_t, const Rect& r, bool) { ++drawn; EXPECT_LE(r.top, 60); });
  EXPECT_LT(drawn, 40);
  EXPECT_GT(drawn, 0);
  e.SetTextColor(0xFF808080);
  EXPECT_EQ(e.SelectedArgb(), 0xFFFFFFFFu);
  e.SetTextColor(0x80FFFFFF);
  EXPECT_EQ(e.SelectedArgb(), 0x00000000u);
  e.Clear();
  // An emptied box keeps the height of one line, 3 + 17, although it has no line starts.
  EXPECT_EQ(e.scroll().DrawSize().cy, 20);
  EXPECT_TRUE(e.lineStarts().empty());
}

TEST_F(TextEdit, CaretBlinksWhileFocused) {
  LumoTextEdit2Model e(measure, &clip, &keys, {200, 100});
  EXPECT_FALSE(e.CaretRect(2));
  e.OnFocus();
  EXPECT_EQ(e.CaretRect(2), (Rect{1, 3, 3, 15}));
  e.OnTimer(1);
  EXPECT_FALSE(e.caretShown());
  e.OnLostFocus();
  EXPECT_FALSE(e.timerRunning());
}

}  // namespace
}  // namespace rk::e2d
