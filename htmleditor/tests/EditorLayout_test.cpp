#include "htmleditor/EditorLayout.h"

#include <gtest/gtest.h>

#include <map>

namespace rk::edit {
namespace {

const std::u16string kFolder = u"C:\\Room";

class FakeSizer : public html::IPictureSizer {
 public:
  std::map<std::u16string, std::pair<int, int>> sizes;
  bool PictureSize(const std::u16string& path, int& w, int& h) override {
    auto it = sizes.find(path);
    if (it == sizes.end()) return false;
    w = it->second.first;
    h = it->second.second;
    return true;
  }
};

// Fixed advances at 12 px: wide characters 12, others 6; ascent 9, descent 3. Content starts at
// the margin (2, 2); a width of 64 leaves 60 px: ten Latin or five wide characters per line.
class EditorLayoutTest : public ::testing::Test {
 protected:
  void Lay(int width = 64) {
    font.sizePx = 12;
    layout.Build(model, measurer, &sizer, font, width);
  }
  std::vector<std::pair<std::size_t, std::size_t>> Lines() const {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (const auto& l : layout.lines()) out.emplace_back(l.first, l.end);
    return out;
  }
  using Lines_t = std::vector<std::pair<std::size_t, std::size_t>>;
  EditorModel model{kFolder};
  html::FixedTextMeasurer measurer;
  FakeSizer sizer;
  html::FontSpec font;
  EditorLayout layout;
};

TEST_F(EditorLayoutTest, WrapsLatinAtBlanksCjkAnywhereAndLongWordsAnywhere) {
  model.SetText(u"abc defg hij");  // "abc defg " is 54 px, "hij" would need 72
  Lay();
  EXPECT_EQ(Lines(), (Lines_t{{0, 9}, {9, 12}}));
  model.SetText(u"你好世界你好世界");  // five wide characters per line
  Lay();
  EXPECT_EQ(Lines(), (Lines_t{{0, 5}, {5, 8}}));
  model.SetText(u"abcdefghijklmnop");  // one word longer than the line
  Lay();
  EXPECT_EQ(Lines(), (Lines_t{{0, 10}, {10, 16}}));
  model.SetText(u"ab\r\n\r\ncd\r\n");  // marks end lines, a last mark leaves an empty line
  Lay();
  EXPECT_EQ(Lines(), (Lines_t{{0, 3}, {3, 4}, {4, 7}, {7, 7}}));
  model.SetText(u"abcdefgh  你");  // blanks hang past the width; the wide character wraps
  Lay();
  EXPECT_EQ(Lines(), (Lines_t{{0, 10}, {10, 11}}));
  model.Clear();
  Lay();
  EXPECT_EQ(Lines(), (Lines_t{{0, 0}}));
  EXPECT_EQ(layout.Height(), 2 + 12 + 2);
}

TEST_F(EditorLayoutTest, PicturesSitOnTheBaselineAndMissingOnesKeepAFrame) {
  sizer.sizes[u"C:\\Room\\Emotions\\1.gif"] = {24, 24};
  model.SetText(u"a");
  ASSERT_TRUE(model.InsertPicture(u"C:\\Room\\Emotions\\1.gif"));
  ASSERT_TRUE(model.InsertPicture(u"C:\\Room\\Emotions\\2.gif"));  // no such picture
  model.InsertText(u"b");
  Lay();
  ASSERT_EQ(layout.lines().size(), 1u);
  const auto& line = layout.lines()[0];
  EXPECT_EQ(line.baseline, 2 + 24);
  EXPECT_EQ(line.height, 24 + 3);
  EXPECT_EQ(line.xs, (std::vector<int>{2, 8, 32, 32 + EditorLayout::kMissingPicture, 38 + EditorLayout::kMissingPicture}));
  EXPECT_TRUE(layout.picture(2).missing);
  sizer.sizes[u"C:\\Room\\Emotions\\1.gif"] = {600, 300};  // wider than the line: scaled to it
  Lay();
  EXPECT_EQ(layout.picture(1).width, 60);
  EXPECT_EQ(layout.picture(1).height, 30);
}

TEST_F(EditorLayoutTest, CaretHitTestingAndMoves) {
  model.SetText(u"abc defg hij\r\nxy");
  Lay();
  ASSERT_EQ(Lines(), (Lines_t{{0, 9}, {9, 13}, {13, 15}}));
  // Positions and points agree both ways.
  for (std::size_t p : {0u, 3u, 8u, 9u, 12u, 13u, 15u}) {
    auto c = layout.CaretAt(p);
    EXPECT_EQ(layout.PositionAt(c.x, c.y + 1), p) << p;
  }
  EXPECT_EQ(layout.CaretAt(9).x, 2);   // a wrapped line's first position starts the next line
  EXPECT_EQ(layout.CaretAt(9).y, 14);
  EXPECT_EQ(layout.PositionAt(4, 3), 0u);   // left half of "a"
  EXPECT_EQ(layout.PositionAt(6, 3), 1u);   // right half
  EXPECT_EQ(layout.PositionAt(500, 3), 8u);  // past a wrapped line's end: before its blank
  EXPECT_EQ(layout.PositionAt(500, 20), 12u);  // past a line ending in a mark: before the mark
  EXPECT_EQ(layout.PositionAt(500, 500), 15u);
  EXPECT_EQ(layout.PositionAt(-5, -5), 0u);
  EXPECT_EQ(layout.LineHome(11), 9u);
  EXPECT_EQ(layout.LineEnd(10), 12u);
  EXPECT_EQ(layout.LineEnd(0), 8u);
  EXPECT_EQ(layout.LineDown(2), 11u);
  EXPECT_EQ(layout.LineDown(11), 15u);  // "xy" is shorter: its end
  EXPECT_EQ(layout.LineUp(14), 10u);
  EXPECT_EQ(layout.LineUp(1), 1u);      // first line: stays
  EXPECT_EQ(layout.LineDown(14), 14u);  // last line: stays
}

}  // namespace
}  // namespace rk::edit
