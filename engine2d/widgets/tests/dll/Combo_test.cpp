// The combo boxes on a real engine: the drop list's growth, bar and shrinking, row choices and row
// buttons by mouse, the opening stretch on its timer, typed texts matching items, and the list
// combo over its LumoMenu2.
#include <gtest/gtest.h>

#include "engine2d/widgets/tests/dll/WidgetHost.h"

using widgettest::PumpUntil;
using widgettest::Recorder;
using widgettest::Stage;
using widgettest::TexturePath;

namespace {

std::string TextOf(LumoEditBox2& box) {
  CString t;
  box.GetText(t);
  return t.GetString();
}

CRect RectOf(iLumoLayer* l) {
  RECT r{};
  l->GetRect(r);
  return CRect(r);
}

struct ComboFixture {
  explicit ComboFixture(Stage& s, ComboBoxMenuDropType type = ComboMenuDown, int top = 20)
      : stage(s), parent(s.engine.GetBackLayer(), CRect(0, 0, 400, 300)) {
    font = s.engine.GetFont(12, 0, 400, 0, "宋体");
    box = std::make_unique<LumoComboBox2>(&parent, CRect(20, top, 180, top + 24), type, 0, 5, font,
                                          D3DXCOLOR(0, 0, 0, 1), nullptr);
    rowHeight = font->GetHeight() + 5;
  }
  int Add(const char* text, bool button = false) {
    const std::string b = TexturePath("cbRowButton.png");
    return box->AddMenuItem(nullptr, text, button ? b.c_str() : nullptr);
  }
  // Opens the list with its drop button and waits for the stretch to end (the list takes the focus).
  void Open() {
    const CRect r = RectOf(box.get());
    stage.Click(r.right - 10, (r.top + r.bottom) / 2);
    EXPECT_TRUE(PumpUntil([&] { return stage.engine.GetFocusLayer() == box->GetDropMenu(); }));
  }
  int RowY(int row) {
    const CRect box_ = RectOf(box.get()), list = RectOf(box->GetDropMenu());
    return box_.top + list.top + 3 + row * rowHeight + rowHeight / 2;
  }
  Stage& stage;
  Recorder parent;
  LumoFont* font;
  std::unique_ptr<LumoComboBox2> box;
  int rowHeight;
};

std::vector<std::pair<WPARAM, LPARAM>> Drops(const Recorder& r) {
  std::vector<std::pair<WPARAM, LPARAM>> out;
  for (const auto& n : r.Of(LUMO_MSG_DROPLIST)) out.emplace_back(n.w, n.l);
  return out;
}

}  // namespace

TEST(ComboBox2, TheListGrowsToItsMaximumRowsThenScrollsAndShrinksBack) {
  Stage s;
  ComboFixture f(s);
  LumoLayer* list = f.box->GetDropMenu();
  const int rh = f.rowHeight;
  EXPECT_EQ(RectOf(list), CRect(0, 24, 160, 24 + rh + 6));
  std::vector<int> ids;
  for (int i = 0; i < 7; ++i) ids.push_back(f.Add(("item " + std::to_string(i)).c_str()));
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(RectOf(list).Height(), 5 * rh + 6);
  ASSERT_EQ(list->GetSUbLayer().size(), 1u);  // the bar
  auto* bar = dynamic_cast<LumoScrollBar*>(list->GetSUbLayer()[0]);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetAllLen(), static_cast<unsigned>(7 * rh + 6));
  EXPECT_EQ(RectOf(bar), CRect(160 - 14, 3, 160 - 1, 3 + 5 * rh));
  EXPECT_TRUE(f.box->DeleteMenuItem(ids[1]));
  EXPECT_TRUE(f.box->DeleteMenuItem(ids[2]));
  EXPECT_TRUE(list->GetSUbLayer().empty());
  EXPECT_TRUE(f.box->DeleteMenuItem(ids[3]));
  EXPECT_EQ(RectOf(list).Height(), 4 * rh + 6);
  EXPECT_FALSE(f.box->DeleteMenuItem(ids[3]));
  EXPECT_FALSE(f.box->DeleteMenuItem(-1));
  EXPECT_EQ(f.Add("next"), 7);  // ids are never reused
  // Deleting makes the first remaining item current, its text in the box.
  EXPECT_EQ(f.box->GetCurSelItem(), 0);
  EXPECT_EQ(TextOf(*f.box), "item 0");
  std::vector<unsigned> found;
  f.box->SetMenuItemData(5, &found);
  f.box->SetMenuItemData(7, &found);
  EXPECT_EQ(FindComboBoxItemData(*f.box, &found, found), 2);
  EXPECT_EQ(found, (std::vector<unsigned>{2, 4}));
  EXPECT_EQ(f.box->GetMenuItemData(99), nullptr);
}

TEST(ComboBox2, TheListStretchesOpenOnItsTimerAndARowClickChoosesIt) {
  Stage s;
  ComboFixture f(s);
  const int a = f.Add("alpha"), b = f.Add("bravo", true), c = f.Add("charlie", true);
  LumoLayer* list = f.box->GetDropMenu();
  EXPECT_FALSE(list->GetVisible());
  // The stretch, tick by tick (no messages run meanwhile): 0.4 and 0.8 from the top, then whole.
  const CRect r = RectOf(f.box.get());
  s.Click(r.right - 10, (r.top + r.bottom) / 2);
  D3DXMATRIX m;
  EXPECT_FALSE(list->GetVisible());
  list->OnTimer(789131, 1);
  ASSERT_TRUE(list->GetTransform(m));
  EXPECT_FLOAT_EQ(m._22, 0.4f);
  EXPECT_FLOAT_EQ(m._42, 0.f);
  EXPECT_TRUE(list->GetVisible());
  s.Click(r.right - 10, (r.top + r.bottom) / 2);  // while stretching, the button starts nothing
  list->OnTimer(789131, 2);
  ASSERT_TRUE(list->GetTransform(m));
  EXPECT_FLOAT_EQ(m._22, 0.8f);
  list->OnTimer(789131, 3);
  EXPECT_FALSE(list->GetTransform(m));  // the stretch is over
  EXPECT_TRUE(list->GetVisible());
  EXPECT_EQ(s.engine.GetFocusLayer(), list);
  // The real timer does the same: closed, then opened again.
  s.Click(350, 250);
  EXPECT_FALSE(list->GetVisible());
  f.Open();
  EXPECT_FALSE(list->GetTransform(m));
  EXPECT_TRUE(list->GetVisible());
  EXPECT_EQ(Drops(f.parent).front(), (std::pair<WPARAM, LPARAM>{5, 0}));
  s.engine.SnapShot(RK_TEST_ARTIFACTS "widgets_combo2_open.png");
  // A click on a row (away from its button) chooses it and closes the list.
  s.Click(40, f.RowY(2));
  EXPECT_EQ(Drops(f.parent).back(), (std::pair<WPARAM, LPARAM>{3, c}));
  EXPECT_EQ(f.box->GetCurSelItem(), c);
  EXPECT_EQ(TextOf(*f.box), "charlie");
  EXPECT_FALSE(list->GetVisible());
  // A click ending on the hovered row's button reports it and chooses nothing.
  f.Open();
  const int bx = 20 + 160 - 14 - 6 + 7;  // the button drawn at W - bw - 6 without a bar
  s.Move(bx, f.RowY(1));
  s.Down(bx, f.RowY(1));
  s.Up(bx, f.RowY(1));
  EXPECT_EQ(Drops(f.parent).back(), (std::pair<WPARAM, LPARAM>{1, b}));
  EXPECT_EQ(f.box->GetCurSelItem(), c);
  EXPECT_EQ(TextOf(*f.box), "charlie");
  // Open, then a click elsewhere takes the focus: the list closes.
  f.Open();
  s.Click(350, 250);
  EXPECT_FALSE(list->GetVisible());
  (void)a;
}

TEST(ComboBox2, TypedTextsMatchItemsAndAnUpwardListKeepsItsBottomOnTheBox) {
  Stage s;
  ComboFixture f(s, ComboMenuUp, 200);
  const int a = f.Add("alpha");
  f.Add("bravo");
  LumoLayer* list = f.box->GetDropMenu();
  EXPECT_EQ(RectOf(list).bottom, 5);  // the top of the box, less the list's own margin
  const int bottom = RectOf(list).bottom;
  f.Add("charlie");
  f.Add("delta");
  EXPECT_EQ(RectOf(list).bottom, bottom);
  EXPECT_EQ(RectOf(list).Height(), 4 * f.rowHeight + 6);
  // Stretched from its bottom edge, which stays on the box.
  const CRect b = RectOf(f.box.get());
  s.Click(b.right - 10, (b.top + b.bottom) / 2);
  list->OnTimer(789131, 1);
  D3DXMATRIX m;
  ASSERT_TRUE(list->GetTransform(m));
  EXPECT_FLOAT_EQ(m._42, RectOf(list).Height() * (1 - 0.4f));
  list->OnTimer(789131, 2);
  list->OnTimer(789131, 3);
  s.Click(390, 10);
  f.box->SetText("alpha");
  EXPECT_EQ(f.box->GetCurSelItem(), a);
  f.box->SetText("alphx");
  EXPECT_EQ(f.box->GetCurSelItem(), -1);
  // A disabled box shows selections made by code, but typing does nothing.
  f.box->Enable(false);
  f.box->SetCurSelItem(a);
  EXPECT_EQ(TextOf(*f.box), "alpha");
  EXPECT_EQ(f.box->SetText("x"), 0);
  f.box->Enable(true);
  EXPECT_EQ(f.box->SetText("delta") != 0, true);
  EXPECT_EQ(f.box->GetCurSelItem(), 3);
  EXPECT_STREQ(f.box->GetTypeName(), "EditBox2");
}

TEST(ComboBox, TheButtonOpensTheListAndAChoiceSetsTheText) {
  Stage s;
  Recorder parent(s.engine.GetBackLayer(), CRect(0, 0, 400, 300));
  LumoComboBox box(&parent, CRect(50, 40, 200, 64), TexturePath("cbButton.png").c_str(), DXBT_ACROSS,
                   D3DXCOLOR(0, 0, 0, 1), ComboDropDown, nullptr, nullptr);
  EXPECT_EQ(box.AddString("one"), 0);
  EXPECT_EQ(box.AddString("two"), 1);
  EXPECT_EQ(box.AddString("three"), 2);
  EXPECT_EQ(box.GetCurSel(), 0xFFFFFFFFu);
  box.DeleteString(0);  // none stays none
  EXPECT_EQ(box.GetCurSel(), 0xFFFFFFFFu);
  box.AddString("four");
  EXPECT_EQ(box.FindString("three"), 1);
  box.SetItemData(1, 33);
  EXPECT_EQ(box.GetItemData(1), 33u);
  LumoMenu2* list = box.GetList();
  EXPECT_EQ(LumoMenu2::GetLayerRect(list), CRect(50, 64, 200, 64 + 3 * 15));
  s.Click(200 - 9, 52);  // the drop button at the right edge
  EXPECT_TRUE(list->GetVisible());
  s.Move(80, 64 + 15 + 7);
  s.Down(80, 64 + 15 + 7);
  s.Up(80, 64 + 15 + 7);
  EXPECT_FALSE(list->GetVisible());
  EXPECT_EQ(box.GetCurSel(), 1u);
  EXPECT_EQ(TextOf(box), "three");
  EXPECT_FALSE(parent.Of(LUMO_MSG_TEXTCHANGED).empty());
  box.DeleteString(0);  // an item before the current one shifts it down
  EXPECT_EQ(box.GetCurSel(), 0u);
  box.DeleteString(0);
  EXPECT_EQ(box.GetCurSel(), 0xFFFFFFFFu);
  box.SetCurSel(7);  // ignored
  EXPECT_EQ(box.GetCurSel(), 0xFFFFFFFFu);
}

TEST(ComboBox2, UsingTheBarKeepsTheListOpenAndAClickElsewhereStillClosesIt) {
  Stage s;
  ComboFixture f(s);
  for (int i = 0; i < 8; ++i) f.Add(("row " + std::to_string(i)).c_str());
  f.Open();
  LumoLayer* list = f.box->GetDropMenu();
  auto* bar = dynamic_cast<LumoScrollBar*>(list->GetSUbLayer().at(0));
  ASSERT_NE(bar, nullptr);
  const CRect box = RectOf(f.box.get()), l = RectOf(list), b = RectOf(bar);
  const int x = box.left + l.left + b.left + 6, y = box.top + l.top + b.bottom - 6;  // the down arrow
  s.Click(x, y);
  EXPECT_TRUE(list->GetVisible());
  EXPECT_EQ(bar->GetCurPos(), bar->GetLineLen());
  EXPECT_EQ(s.engine.GetFocusLayer(), list);  // taken back once the bar moved
  // The wheel over the rows scrolls by a third of the page.
  const unsigned before = bar->GetCurPos();
  s.Wheel(box.left + 30, f.RowY(1), -120);
  EXPECT_EQ(bar->GetCurPos(), std::min(before + bar->GetPageLen() / 3, bar->GetAllLen() - bar->GetPageLen()));
  s.Click(390, 290);
  EXPECT_FALSE(list->GetVisible());
}
