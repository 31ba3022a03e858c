/*
 * Tests the list model with its header, scroll bars, selection, sorting and parent messages, and
 * the cell and column types it is built from. The fixture's callback records messages and copies
 * the selection records that clicks send; rows are filled with known numbers and marker pointers,
 * so a row can be recognised after it has moved. The sort direction is one flag shared by all
 * lists and flipped by a sort, which is why it is reset before a test and why the order of sort
 * calls matters.
 */
#include "engine2d/widgets/ListModel.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine2d/widgets/tests/Fakes.h"

namespace rk::e2d {
namespace {
using test::Recorder;

// A marker that is compared but never dereferenced: row 5 carries 0xD5.
void* Data(int i) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(0xD0 + i)); }

class List : public ::testing::Test {
 protected:
  void SetUp() override { LumoListWndModel::SortFlag() = false; }
  test::FakeKeys keys;
  Recorder parent;
  std::vector<std::vector<std::uint8_t>> records;
  // For a click message the first value is the address of a byte record whose first four bytes
  // hold its size. It is copied during the call, so the tests do not depend on how long the record
  // lives.
  LumoListWndModel list{{300, 400}, &keys, [this](std::uint32_t c, std::uintptr_t w, std::intptr_t l) {
                          parent.sent.push_back({c, w, l});
                          if (c == kMsgListLeftClick || c == kMsgListRightClick) {
                            auto* p = reinterpret_cast<const std::uint8_t*>(w);
                            std::uint32_t size;
                            std::memcpy(&size, p, 4);
                            records.emplace_back(p, p + size);
                          }
                        }};
  // Row i holds i, "t" and -i. The column widths add up to 190, less than the 300 px list.
  void Fill(int n) {
    list.Init({ColumnInfo(kColUnsigned, 50, "n"), ColumnInfo(kColText, 80, "name"), ColumnInfo(kColInt64, 60, "big")});
    for (int i = 0; i < n; ++i)
      ASSERT_TRUE(list.AppandRow({ColumnItem(std::uint32_t(i)), ColumnItem("t"), ColumnItem(std::int64_t(-i))}, Data(i)));
  }
  // Rows are 19 px high and start below the 21 px header, so row 2 gives y = 21 + 38 + 5 = 64.
  // This holds only while the list is not scrolled.
  static Point RowPoint(int row) { return {10, 21 + 19 * row + 5}; }
  static std::uint32_t U32(const std::vector<std::uint8_t>& r, int off) {
    return r[off] | r[off + 1] << 8 | r[off + 2] << 16 | std::uint32_t(r[off + 3]) << 24;
  }
};

TEST_F(List, CtrlClicksBuildTheSelectionRecord) {
  Fill(10);
  keys.ctrl = true;
  // With Ctrl a click toggles its row, so the second click on 2 takes it out again.
  for (int r : {5, 2, 7, 2}) list.OnLMouseDown(RowPoint(r));
  EXPECT_EQ(list.selection(), (std::vector<unsigned>{5, 7}));
  EXPECT_TRUE(list.rows()[5].IsSelected());
  EXPECT_FALSE(list.rows()[2].IsSelected());
  ASSERT_TRUE(list.OnLeftClick({12, 34}));
  ASSERT_EQ(records.size(), 1u);
  const auto& rec = records[0];
  // Sixteen bytes for size, x, y and row count, then eight for each selected row, its index and
  // its data: 16 + 2 * 8 = 32.
  ASSERT_EQ(rec.size(), 32u);
  EXPECT_EQ(U32(rec, 0), 32u);
  EXPECT_EQ(U32(rec, 4), 12u);
  EXPECT_EQ(U32(rec, 8), 34u);
  EXPECT_EQ(U32(rec, 12), 2u);
  EXPECT_EQ(U32(rec, 16), 5u);
  EXPECT_EQ(U32(rec, 20), 0xD5u);
  EXPECT_EQ(U32(rec, 24), 7u);
  EXPECT_EQ(U32(rec, 28), 0xD7u);
  keys.ctrl = false;
  list.OnLMouseDown({10, 21 + 19 * 10 + 1});  // below the last row, no Ctrl: cleared
  EXPECT_TRUE(list.selection().empty());
  // With nothing selected no record is sent, even for a point on a row.
  list.OnLeftClick(RowPoint(1));
  EXPECT_EQ(records.size(), 1u);
}

TEST_F(List, RejectsWrongCellsAndFollowsInsertsAndDeletes) {
  Fill(5);
  // Refused for a missing cell, then for a text in the unsigned column, then for a row that does
  // not exist; the row count must not change.
  EXPECT_FALSE(list.AppandRow({ColumnItem(std::uint32_t(1)), ColumnItem("x")}, nullptr));
  EXPECT_FALSE(list.AppandRow({ColumnItem("1"), ColumnItem("x"), ColumnItem(std::int64_t(1))}, nullptr));
  EXPECT_FALSE(list.ResetRow(9, {ColumnItem(std::uint32_t(1)), ColumnItem("x"), ColumnItem(std::int64_t(1))}, nullptr));
  EXPECT_EQ(list.GetRowCount(), 5u);
  list.OnLMouseDown(RowPoint(3));
  list.InsertRow(1, {ColumnItem(std::uint32_t(9)), ColumnItem("i"), ColumnItem(std::int64_t(9))}, nullptr);
  // A row inserted above moves the selected index from 3 to 4, and a delete above moves it back.
  EXPECT_EQ(list.selection(), std::vector<unsigned>{4});
  EXPECT_EQ(list.vbar().GetAllLen(), 6u * 19);
  list.DelteRow(0);
  EXPECT_EQ(list.selection(), std::vector<unsigned>{3});
  list.DelteRow(3);
  EXPECT_TRUE(list.selection().empty());
  EXPECT_FALSE(list.DelteRow(99));
  // The first column now reads 9, 1, 2, 4. A search must use the column's own type, so a signed 4
  // finds nothing here.
  EXPECT_EQ(list.FindRowByColumn(0, std::uint32_t(4)), 3);
  EXPECT_EQ(list.FindRowByColumn(1, std::uint32_t(4)), -1);
  EXPECT_EQ(list.FindRowByColumn(7, std::uint32_t(4)), -1);
  EXPECT_EQ(list.FindRowByColumn(0, std::int32_t(4)), -1);
  EXPECT_EQ(list.GetRowData(99), nullptr);
}

TEST_F(List, SortAlternatesIsStableAndSelectionFollows) {
  list.Init({ColumnInfo(kColText, 80, "t"), ColumnInfo(kColSigned, 40, "s")});
  const char* texts[] = {"b2", "a", "b1", "\xC4\xE3", "a"};
  for (int i = 0; i < 5; ++i) list.AppandRow({ColumnItem(texts[i]), ColumnItem(std::int32_t(i))}, Data(i));
  list.OnLMouseDown(RowPoint(1));
  keys.ctrl = true;
  list.OnLMouseDown(RowPoint(3));
  list.header().OnLMouseDown({10, 5});
  list.header().OnLeftClick({10, 5});  // descending first; the GBK byte is negative as a signed byte
  std::vector<int> order;
  for (const RowItem& r : list.rows()) order.push_back(r.GetItems()[1].GetNum());
  // Descending gives b2, b1, the two "a" in their old order, then the GBK text. The selected rows
  // 1 and 3 end up at 2 and 4.
  EXPECT_EQ(order, (std::vector<int>{0, 2, 1, 4, 3}));
  EXPECT_EQ(list.selection(), (std::vector<unsigned>{2, 4}));
  list.Sort(0);  // ascending, and ties keep their order
  order.clear();
  for (const RowItem& r : list.rows()) order.push_back(r.GetItems()[1].GetNum());
  EXPECT_EQ(order, (std::vector<int>{3, 1, 4, 2, 0}));
  LumoListWndModel other({100, 100}, nullptr);
  other.Init({ColumnInfo(kColSigned, 40, "s")});
  // The flag is false again after two sorts, and false means that the next sort is descending.
  EXPECT_FALSE(LumoListWndModel::SortFlag());
  other.Sort(0);  // another list continues the alternation
  EXPECT_TRUE(LumoListWndModel::SortFlag());
}

TEST_F(List, ColumnDragResizesWithoutSortingAndPastTitlesDoNothing) {
  Fill(3);
  ColumnTopArrayModel& h = list.header();
  // The first column ends at 50, so 51 is close enough to its edge to start a resize.
  EXPECT_TRUE(h.OnMouseMove({51, 5}));
  h.OnLMouseDown({51, 5});
  h.OnTouchMov({-500, 0});
  h.OnTouchEnd();
  h.OnLeftClick({51, 5});
  // Dragging 500 px to the left stops at a width of 1, never 0 or less.
  EXPECT_EQ(h.columns()[0].GetWidth(), 1u);
  EXPECT_EQ(list.hbar().GetAllLen(), 1u + 80 + 60);
  // The click that ends a drag must not count as a click on the title, so there is no message and
  // the sort flag stays.
  EXPECT_EQ(parent.sent.size(), 0u);
  EXPECT_TRUE(LumoListWndModel::SortFlag() == false);
  // The columns now end at 1 + 80 + 60 = 141, so 280 is past the titles. At 30 the second title is
  // hit and the list sorts.
  h.OnLMouseDown({280, 5});
  EXPECT_EQ(h.pressed(), -1);
  h.OnLeftClick({280, 5});
  EXPECT_FALSE(LumoListWndModel::SortFlag());
  h.OnLMouseDown({30, 5});
  h.OnLeftClick({30, 5});
  EXPECT_TRUE(LumoListWndModel::SortFlag());
  EXPECT_FALSE(h.OnMouseMove({30, 5}));
}

TEST_F(List, RightPressKeepsAMultiSelectionAndDoubleClicks) {
  Fill(4);
  keys.ctrl = true;
  list.OnLMouseDown(RowPoint(0));
  list.OnLMouseDown(RowPoint(2));
  keys.ctrl = false;
  // A right press on a selected row keeps the whole selection; on another row it selects just that
  // one.
  list.OnRMouseDown(RowPoint(2));
  EXPECT_EQ(list.selection().size(), 2u);
  list.OnRMouseDown(RowPoint(1));
  EXPECT_EQ(list.selection(), std::vector<unsigned>{1});
  list.OnLMouseDblClick(RowPoint(3));
  // Below the last row and inside the header: neither double click is reported.
  list.OnLMouseDblClick({5, 21 + 19 * 4 + 2});
  list.OnLMouseDblClick({5, 10});
  ASSERT_EQ(parent.sent.size(), 1u);
  EXPECT_EQ(parent.sent[0], (test::Sent{kMsgRowDblClicked, 3, 0xD3}));
}

TEST_F(List, ScrollingAndVisibleRows) {
  Fill(100);
  EXPECT_EQ(list.VisibleRows(), (std::pair<unsigned, unsigned>{0, 20}));
  list.OnWheel(-120);
  int v = list.scrollPos().y;
  // One notch scrolls a third of the view, which is the height without the 21 px header and the 13
  // px horizontal bar: 366 / 3 = 122.
  EXPECT_EQ(v, (400 - 34) / 3);
  auto [first, last] = list.VisibleRows();
  // A row counts as visible until its bottom, 40 + 19 * row - v, passes the top of the window
  // rather than the header. With v = 122 row 5 ends at 13 and is the first; the end is 27, one
  // past the last.
  EXPECT_EQ(40 + 19 * int(first) - v >= 0, true);
  EXPECT_LT(40 + 19 * (int(first) - 1) - v, 0);
  EXPECT_LE(21 + 19 * (int(last) - 1) - v, 400);
  EXPECT_GT(21 + 19 * int(last) - v, 400);
  // The first line below the header is content offset 122, which is row 122 / 19 = 6.
  EXPECT_EQ(list.RowAt({5, 21}), std::optional<unsigned>(first > 0 ? (v / 19) : 0));
  list.EnsureRowVisible(60);  // below the view: its bottom lands on the horizontal bar
  EXPECT_EQ(21 + 19 * 61 - list.scrollPos().y, 400 - 13);
  list.EnsureRowVisible(2);  // above: its top lands under the header
  EXPECT_EQ(21 + 19 * 2 - list.scrollPos().y, 21);
  int before = list.scrollPos().y;
  // Row 5 is already in view, so nothing scrolls.
  list.EnsureRowVisible(5);
  EXPECT_EQ(list.scrollPos().y, before);
  list.hbar().SetPageLen(50);
  list.hbar().SetCurPos(40);
  EXPECT_EQ(list.header().scrollOffset(), 40);
}

TEST_F(List, SortAgreesWithAStableSortOfTheCells) {
  // Long shared prefixes, negative bytes, numbers narrow, spanning the whole range, or all equal.
  std::uint32_t seed = 5;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  // Spread 0 draws from a few values and so gives many ties, 1 covers the whole range of the type,
  // and 2 makes the numbers equal.
  for (int spread : {0, 1, 2}) {
    LumoListWndModel l({300, 300}, nullptr);
    l.Init({ColumnInfo(kColText, 50, "t"), ColumnInfo(kColInt64, 50, "b"), ColumnInfo(kColSigned, 50, "s"),
            ColumnInfo(kColUnsigned, 50, "u"), ColumnInfo(kColImage, 50, "i")});
    for (int i = 0; i < 300; ++i) {
      std::string t = "prefix__";
      for (int k = next() % 3; k > 0; --k) t.push_back(static_cast<char>("a\x80\xC4z"[next() % 4]));
      std::int64_t b = spread == 1 ? (std::int64_t(next()) << 32 | next()) : spread == 0 ? std::int64_t(next() % 7) - 3 : -9;
      std::uint32_t u = spread == 1 ? next() : spread == 0 ? next() % 4 : 7;
      std::int32_t s = spread == 1 ? static_cast<std::int32_t>(next()) : spread == 0 ? std::int32_t(next() % 5) - 2 : -1;
      l.AppandRow({ColumnItem(t), ColumnItem(b), ColumnItem(s), ColumnItem(u), ColumnItem(nullptr, 0, s)},
                  reinterpret_cast<void*>(static_cast<std::uintptr_t>(i + 1)));
    }
    for (unsigned col = 0; col < 5; ++col) {
      for (int dir = 0; dir < 2; ++dir) {
        // Read before Sort(), which flips the flag; two passes per column therefore test both
        // directions, each starting from the order the last sort left.
        bool ascending = LumoListWndModel::SortFlag();
        std::vector<std::pair<std::vector<ColumnItem>, void*>> ref;
        for (const RowItem& r : l.rows()) ref.push_back({r.GetItems(), r.GetData()});
        std::stable_sort(ref.begin(), ref.end(), [&](const auto& a, const auto& b) {
          return ascending ? a.first[col] < b.first[col] : a.first[col] > b.first[col];
        });
        l.Sort(col);
        // The data pointers are unique, so two rows with equal cells in the wrong order are caught
        // too.
        for (std::size_t i = 0; i < ref.size(); ++i)
          ASSERT_EQ(l.rows()[i].GetData(), ref[i].second) << spread << " " << col << " " << i;
      }
    }
  }
}

TEST(ColumnItem, ComparesByType) {
  EXPECT_TRUE(ColumnItem(std::uint32_t(1)) < ColumnItem(std::uint32_t(0xFFFFFFFF)));
  EXPECT_TRUE(ColumnItem(std::int32_t(-1)) < ColumnItem(std::int32_t(0)));
  EXPECT_TRUE(ColumnItem(std::int64_t(-5000000000)) < ColumnItem(std::int64_t(1)));
  EXPECT_TRUE(ColumnItem("ab") < ColumnItem("ac"));
  // Text compares by signed bytes: 0xC4 is -60 and sorts before "a".
  EXPECT_TRUE(ColumnItem("\xC4\xE3") < ColumnItem("a"));
  EXPECT_FALSE(ColumnItem("a") < ColumnItem("a"));
  // The last argument decides the order for images, not the second one.
  EXPECT_TRUE(ColumnItem(nullptr, 0, 1) > ColumnItem(nullptr, 3, 0));
  // A cell of unknown type is neither less nor greater, so sorting treats such cells as equal.
  auto odd = ColumnItem::OfType(static_cast<ColumnType>(9));
  EXPECT_FALSE(odd < odd);
  EXPECT_FALSE(odd > odd);
  EXPECT_EQ(ColumnItem(std::int64_t(-5000000000)).Shown(), "-5000000000");
  EXPECT_EQ(ColumnItem(std::string(300, 'x')).GetTxt().size(), 255u);
  EXPECT_EQ(ColumnInfo(kColText, 0, std::string(40, 't')).GetTitle().size(), 31u);
  ColumnInfo c(kColText, 5, "t");
  c.SetWidth(-3);
  EXPECT_EQ(c.GetWidth(), 1u);
}

}  // namespace
}  // namespace rk::e2d
