// The report list on a real engine: Ctrl multi-selection and the selection record, right clicks,
// double clicks, sorting by title clicks, divider drags with the sizing cursor, the wheel.
#include <gtest/gtest.h>

#include <cstring>

#include "engine2d/widgets/tests/dll/WidgetHost.h"

using widgettest::Recorder;
using widgettest::Stage;

namespace {

void Ctrl(bool down) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CONTROL] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

std::vector<std::uint32_t> Words(const void* record) {
  std::uint32_t size = 0;
  std::memcpy(&size, record, 4);
  std::vector<std::uint32_t> out(size / 4);
  std::memcpy(out.data(), record, size);
  return out;
}

// A list of 10 rows at (0, 0, 300, 280) (rows end at y 211): number, name, score.
struct ListFixture {
  explicit ListFixture(Stage& s) : parent(s.engine.GetBackLayer(), CRect(0, 0, 400, 300)) {
    list = std::make_unique<LumoListWnd>(&parent, CRect(0, 0, 300, 280), D3DXCOLOR(0, 0, 0, 1), nullptr, nullptr);
    ColumnInfo cols[] = {ColumnInfo(ColumnUnsignedNum, 50, "n"), ColumnInfo(ColumnTxt, 100, "name"),
                         ColumnInfo(ColumnNum, 60, "score")};
    EXPECT_TRUE(list->Init(cols, 3));
    const char* names[] = {"delta", "alpha", "d2", "charlie", "bravo", "echo", "alpha2", "foxtrot", "golf", "hotel"};
    const int scores[] = {5, -3, 8, 0, 8, -1, 2, 7, 8, 1};
    for (unsigned i = 0; i < 10; ++i) {
      ColumnItem cells[] = {ColumnItem(i), ColumnItem(names[i]), ColumnItem(scores[i])};
      EXPECT_TRUE(list->AppandRow(cells, 3, reinterpret_cast<void*>(static_cast<UINT_PTR>(0xD0 + i))));
    }
    parent.onNote = [this](const Recorder::Note& n) {
      if (n.code == LUMO_MSG_LISTLEFTCLICK || n.code == LUMO_MSG_LISTRIGHTCLICK)
        records.push_back(Words(reinterpret_cast<const void*>(n.w)));
    };
  }
  static int RowY(int row) { return 21 + 19 * row + 9; }
  std::vector<unsigned> Column(unsigned c) {
    std::vector<unsigned> out;
    for (unsigned i = 0; i < list->GetRowCount(); ++i) {
      std::vector<ColumnItem> cells;
      list->GetRow(i, cells);
      out.push_back(c == 0 ? cells[0].GetUnsignedNum() : static_cast<unsigned>(cells[2].GetNum()));
    }
    return out;
  }
  Recorder parent;
  std::unique_ptr<LumoListWnd> list;
  std::vector<std::vector<std::uint32_t>> records;
};

}  // namespace

TEST(ListWnd, CtrlClicksBuildTheSelectionAndClicksReportItsRecord) {
  Stage s;
  ListFixture f(s);
  s.Click(20, f.RowY(5));
  Ctrl(true);
  s.Click(20, f.RowY(2));
  s.Click(20, f.RowY(7));
  s.Click(20, f.RowY(2));
  Ctrl(false);
  EXPECT_EQ(f.list->GetSelection(), (std::vector<unsigned>{5, 7}));
  ASSERT_EQ(f.records.size(), 4u);
  EXPECT_EQ(f.records.back(), (std::vector<std::uint32_t>{32, 20, static_cast<std::uint32_t>(f.RowY(2)), 2, 5, 0xD5, 7,
                                                          0xD7}));
  // The selected rows get the band behind them.
  const DWORD band = s.Pixel(200, f.RowY(5)), plain = s.Pixel(200, f.RowY(4));
  EXPECT_NE(band, plain);
  EXPECT_EQ(s.Pixel(200, f.RowY(7)), band);
  // A right press inside the selection keeps it; its click reports the record with 0x1408.
  s.RightClick(30, f.RowY(7));
  EXPECT_EQ(f.list->GetSelection(), (std::vector<unsigned>{5, 7}));
  ASSERT_EQ(f.parent.Of(LUMO_MSG_LISTRIGHTCLICK).size(), 1u);
  EXPECT_EQ(f.records.back()[3], 2u);
  // A right press outside selects that row alone.
  s.RightClick(30, f.RowY(1));
  EXPECT_EQ(f.list->GetSelection(), (std::vector<unsigned>{1}));
  // Below the last row: a plain click clears the selection and reports nothing.
  const std::size_t before = f.records.size();
  s.Click(20, 240);
  EXPECT_TRUE(f.list->GetSelection().empty());
  EXPECT_EQ(f.records.size(), before);
  // A double click on a row sends its index and data; below the rows nothing.
  s.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 20, f.RowY(3));
  s.Up(20, f.RowY(3));
  s.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 20, 240);
  s.Up(20, 240);
  const auto dbl = f.parent.Of(LUMO_MSG_ROWDBLCLICKED);
  ASSERT_EQ(dbl.size(), 1u);
  EXPECT_EQ(dbl[0].w, 3u);
  EXPECT_EQ(dbl[0].l, 0xD3);
}

TEST(ListWnd, TitleClicksSortStablyInAlternatingDirectionsAndSelectionFollows) {
  Stage s;
  ListFixture f(s);
  s.Click(20, f.RowY(4));  // row 4 (score 8) selected
  // The direction flag is shared by every list (and every test): the first click goes either way.
  s.Click(50 + 100 + 30, 10);  // the score title
  const std::vector<unsigned> first = f.Column(2);
  const bool wentDown = first.front() == 8u;
  const std::vector<unsigned> down = {8, 8, 8, 7, 5, 2, 1, 0, static_cast<unsigned>(-1), static_cast<unsigned>(-3)};
  std::vector<unsigned> up(down.rbegin(), down.rend());
  EXPECT_EQ(first, wentDown ? down : up);
  // Equal scores keep their earlier order (rows 2, 4, 8).
  const std::vector<unsigned> ids = f.Column(0);
  std::vector<unsigned> eights;
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (first[i] == 8u) eights.push_back(ids[i]);
  EXPECT_EQ(eights, (std::vector<unsigned>{2, 4, 8}));
  // The selection followed row 4 to its new place.
  ASSERT_EQ(f.list->GetSelection().size(), 1u);
  EXPECT_EQ(ids[f.list->GetSelection()[0]], 4u);
  s.Click(50 + 100 + 30, 10);
  EXPECT_EQ(f.Column(2), wentDown ? up : down);
  // Another list's title continues the alternation.
  f.list->SetVisible(0, 1);
  LumoListWnd other(&f.parent, CRect(0, 0, 300, 100), D3DXCOLOR(0, 0, 0, 1), nullptr, nullptr);
  ColumnInfo col(ColumnNum, 80, "k");
  other.Init(&col, 1);
  for (int v : {1, 3, 2}) {
    ColumnItem c(v);
    other.AppandRow(&c, 1, nullptr);
  }
  s.Click(20, 10);
  std::vector<ColumnItem> top;
  other.GetRow(0, top);
  EXPECT_EQ(top[0].GetNum(), wentDown ? 3 : 1);
  // Bad rows change nothing.
  ColumnItem wrong[] = {ColumnItem(1u), ColumnItem(2), ColumnItem(3)};
  EXPECT_FALSE(f.list->InsertRow(0, wrong, 3, nullptr));
  EXPECT_FALSE(f.list->InsertRow(0, wrong, 2, nullptr));
  EXPECT_EQ(f.list->GetRowCount(), 10u);
  EXPECT_EQ(f.list->FindRowByColumn(1, 5u), -1);
  const int seven = f.list->FindRowByColumn(0, 7u);
  ASSERT_GE(seven, 0);
  EXPECT_EQ(f.Column(0)[static_cast<unsigned>(seven)], 7u);
  EXPECT_EQ(f.list->FindRowByColumn(2, 7u), -1);  // a signed column takes a signed key
  EXPECT_EQ(f.list->FindRowByColumn(7, 7), -1);
}

TEST(ListWnd, DraggingADividerResizesWithTheSizingCursorAndDoesNotSort) {
  Stage s;
  ListFixture f(s);
  const std::vector<unsigned> order = f.Column(0);
  const HCURSOR sizing = LoadCursor(nullptr, IDC_SIZEWE);
  const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  SetCursor(arrow);
  s.Move(150, 10);  // the divider after "name" (50 + 100)
  EXPECT_EQ(GetCursor(), sizing);
  s.Move(151, 10);  // still on it
  EXPECT_EQ(GetCursor(), sizing);
  s.Move(120, 10);
  EXPECT_EQ(GetCursor(), arrow);  // the cursor found when the hover began
  s.Move(150, 10);
  s.Down(150, 10);
  s.Send(WM_MOUSEMOVE, MK_LBUTTON, 100, 10);
  s.Send(WM_MOUSEMOVE, MK_LBUTTON, -350, 10);
  s.Up(-350, 10);
  EXPECT_EQ(f.list->MesureDrawWidth(), 50 + 1 + 60);  // at least one pixel wide
  EXPECT_EQ(f.Column(0), order);                    // the release sorted nothing
}

TEST(ListWnd, TheWheelScrollsRowsAndDeletesKeepTheSelection) {
  Stage s;
  ListFixture f(s);
  for (unsigned i = 10; i < 30; ++i) {
    ColumnItem cells[] = {ColumnItem(i), ColumnItem("more"), ColumnItem(static_cast<int>(i))};
    f.list->AppandRow(cells, 3, nullptr);
  }
  EXPECT_EQ(f.list->MesureDrawHeight(), 30 * 19);
  s.Wheel(100, 100, -120);  // a third of the 246-pixel page: 82
  s.Click(20, f.RowY(0));
  ASSERT_EQ(f.list->GetSelection().size(), 1u);
  const unsigned row = f.list->GetSelection()[0];
  EXPECT_EQ(row, static_cast<unsigned>((f.RowY(0) - 21 + 82) / 19));
  // Deleting a row above moves the selected index down; deleting it drops it.
  EXPECT_TRUE(f.list->DelteRow(0));
  EXPECT_EQ(f.list->GetSelection(), (std::vector<unsigned>{row - 1}));
  EXPECT_TRUE(f.list->DelteRow(row - 1));
  EXPECT_TRUE(f.list->GetSelection().empty());
  EXPECT_FALSE(f.list->DelteRow(500));
  s.engine.SnapShot(RK_TEST_ARTIFACTS "widgets_list_scrolled.png");
}
