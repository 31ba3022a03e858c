/*
 * Checks the read-only text view, which lays appended text and emoticon pictures out as segments
 * grouped in lines. Codes inside mixed text are found first and split it into text and picture
 * segments; each segment then gets a rectangle, and wrapping or a line feed moves on to another
 * line. The fakes give ASCII characters 6 by 12 pixels unless a test changes that, so the
 * rectangles can be worked out by hand.
 */
#include "engine2d/widgets/TextShowModel.h"

#include <gtest/gtest.h>

#include "engine2d/widgets/tests/Fakes.h"

namespace rk::e2d {
namespace {

class TextShow : public ::testing::Test {
 protected:
  test::FakeMeasurer measure;
  test::FakeClipboard clip;
  test::FakeSave save;
  // Show width 100 - 13 = 87.
  LumoTextShowModel show{measure, {100, 200}, {24, 24}, &clip, &save};
  std::vector<const TextSegment*> All() const {
    std::vector<const TextSegment*> v;
    for (const auto& l : show.lines())
      for (const auto& s : l) v.push_back(&s);
    return v;
  }
};

// A code is "/:" plus two characters. A digit followed by a non-digit counts alone ("5x" is 5) and
// a leading blank is skipped, but 00, 65 and 71 name no picture. A failed match must not swallow
// the next code, as in "/:/:01".
TEST(EmoticonCodes, Table) {
  struct Case { const char16_t* text; std::vector<int> numbers; } cases[] = {
      {u"a/:05b", {5}}, {u"/:00", {}}, {u"/:71", {}}, {u"/:ab", {}}, {u"/:-7", {}}, {u"/:65", {}},
      {u"/:60", {60}}, {u"/:5x", {5}}, {u"/: 7", {7}}, {u"/:", {}}, {u"/:1", {}}, {u"/:/:01", {1}},
      {u"/:01/:02", {1, 2}}};
  for (const Case& c : cases) {
    std::vector<int> got;
    for (const EmoticonCode& e : FindExpressTxt(c.text)) got.push_back(e.number);
    EXPECT_EQ(got, c.numbers);
  }
}

TEST_F(TextShow, MixedTextMakesTextPictureText) {
  show.AppandMixedText(std::u16string_view(u"a/:05b"), 0xFF00FF00);
  auto segs = All();
  ASSERT_EQ(segs.size(), 3u);
  EXPECT_EQ(segs[0]->text, u"a");
  EXPECT_TRUE(segs[1]->picture);
  // Frames count from 0, so code 5 shows frame 4.
  EXPECT_EQ(segs[1]->frame, 4);
  EXPECT_EQ(segs[2]->text, u"b");
  // The picture pushed "a" down; "b" is bottom-aligned to it.
  EXPECT_EQ(segs[0]->rect, (Rect{1, 15, 7, 27}));
  EXPECT_EQ(segs[1]->rect, (Rect{7, 3, 31, 27}));
  EXPECT_EQ(segs[2]->rect, (Rect{31, 15, 37, 27}));
  EXPECT_EQ(show.drawHeight(), 27);
  EXPECT_EQ(show.GetText(), u"ab");
  // The "x" belongs to the four-character code, so neither picture adds anything to the text.
  show.AppandMixedText(std::u16string_view(u"/:5x/: 7"), 0);
  EXPECT_EQ(All().size(), 5u);
  EXPECT_EQ(show.GetText(), u"ab");
}

TEST_F(TextShow, LineFeedsAndWrapping) {
  show.AppandText(std::u16string_view(u"abc\n"), 0);
  EXPECT_EQ(show.lines().size(), 1u);
  show.AppandText(std::u16string_view(u"\n"), 0);
  show.AppandText(std::u16string_view(u"d"), 0);
  ASSERT_EQ(show.lines().size(), 2u);
  // A line feed opens no line until something follows. The second one only adds 5 pixels: "d"
  // would start at 3 + 12 + 5 = 20 and moves to 25.
  EXPECT_EQ(show.lines()[1][0].rect.top, 3 + 12 + 5 + 5);
  // 87 px: 14 ASCII characters per line (1 + 14 * 6 = 85).
  show.Clear();
  show.AppandText(std::u16string_view(u"abcdefghijklmnopqrstuvwxyz"), 0);
  ASSERT_EQ(show.lines().size(), 2u);
  EXPECT_EQ(show.lines()[0][0].text.size(), 14u);
  EXPECT_EQ(show.lines()[1][0].text, u"opqrstuvwxyz");
  show.Clear();
  show.AppandText(std::u16string_view(u"ab  "), 0);  // trailing blanks count
  EXPECT_EQ(show.lines()[0][0].rect.Width(), 24);
  show.AppandMixedText(std::string_view(""), 0);
  EXPECT_EQ(show.lines().size(), 1u);
}

TEST_F(TextShow, OversizeItemsStandAloneAndEnd) {
  show.AppandText(std::u16string_view(u"a\uE000b"), 0);
  ASSERT_EQ(show.lines().size(), 3u);
  EXPECT_EQ(show.lines()[1][0].text, u"\uE000");
  // The show width is 20 - 13 = 7, so each 24 pixel picture is oversize and takes its own line,
  // with no empty line before the first.
  LumoTextShowModel narrow(measure, {20, 100}, {24, 24});
  narrow.AppandMixedText(std::u16string_view(u"/:01/:02"), 0);
  EXPECT_EQ(narrow.lines().size(), 2u);
}

TEST_F(TextShow, TallerTextPushesEarlierItemsDown) {
  measure.height = 30;
  LumoTextShowModel tall(measure, {200, 200}, {24, 24});
  tall.AppandMixedText(std::u16string_view(u"/:01"), 0);
  tall.AppandText(std::u16string_view(u"x"), 0);
  const auto& line = tall.lines()[0];
  // The text is 30 high and sets the line's bottom at 33, so the 24 pixel picture drops from 3 to
  // 9 to stay aligned with it.
  EXPECT_EQ(line[0].rect, (Rect{1, 9, 25, 33}));
  EXPECT_EQ(line[1].rect, (Rect{25, 3, 31, 33}));
}

TEST_F(TextShow, MenuCopiesClearsAndSavesGbk) {
  show.AppandMixedText(std::string_view("\xC4\xE3/:01\n\xBA\xC3"), 0);
  Point at = show.OnRightClick({50, 10}, 100);
  // The menu is wider than the 87 pixels available, so aligning its right edge gives a negative x
  // of -8.
  EXPECT_EQ(at, (Point{100 - 13 - 95, 10}));
  ASSERT_EQ(show.menu()->items().size(), 4u);
  show.OnMenuChoice(0);
  // The copied text holds neither the picture code nor the line feed.
  EXPECT_EQ(clip.content, std::string("\xC4\xE3\xBA\xC3"));
  show.OnMenuChoice(3);
  EXPECT_EQ(save.written, std::vector<std::string>{"\xC4\xE3\xBA\xC3"});
  show.OnMenuChoice(1);
  EXPECT_TRUE(show.lines().empty());
  EXPECT_EQ(show.drawHeight(), 3);
}

TEST_F(TextShow, FollowsTheEndAndDrawsVisibleLinesOnly) {
  for (int i = 0; i < 100; ++i) show.AppandText(std::u16string_view(u"line\n"), 0);
  auto& sc = show.scroll();
  EXPECT_EQ(sc.CurPos().y, sc.DrawSize().cy - 200);
  std::size_t drawn = 0;
  show.Draw([&](const TextSegment&, const Rect& r) {
    ++drawn;
    EXPECT_GE(r.bottom, 0);
    EXPECT_LE(r.top, 200);
  });
  EXPECT_EQ(drawn, show.VisibleLineCount());
  // Lines are 17 apart, and 200 / 17 is about 11.8, so 11 or 12 are visible depending on how the
  // edges fall. Each line holds one segment, which lets the segment count equal the line count.
  EXPECT_GE(drawn, 11u);
  EXPECT_LE(drawn, 12u);
}

}  // namespace
}  // namespace rk::e2d
