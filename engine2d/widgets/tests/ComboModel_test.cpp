/*
 * Drives two combo box models through their public methods, with fakes for measuring, clipboard
 * and keys and a recorder in place of the parent. Most cases use LumoComboBox2Model, which joins
 * an edit text with the drop list returned by drop(): items are known by id, the text and the
 * current item are kept in step, and the list opens by animation, so tests must tick its timer
 * three times before using it. The last case covers LumoComboBoxModel, whose strings are known by
 * index, so a delete renumbers them.
 */
#include "engine2d/widgets/ComboModel.h"

#include <gtest/gtest.h>

#include "engine2d/widgets/tests/Fakes.h"

namespace rk::e2d {
namespace {
using test::Recorder;
using test::Sent;

class Combo : public ::testing::Test {
 protected:
  test::FakeMeasurer measure;
  test::FakeClipboard clip;
  test::FakeKeys keys;
  Recorder parent;
  EditSeams seams{measure, &clip, &keys, nullptr};
  static std::string Text(const LumoEditBox2Model& b) {
    std::string t;
    b.GetText(t);
    return t;
  }
};

TEST_F(Combo, DropListGrowsThenScrollsThenShrinks) {
  LumoComboBox2Model box(seams, {10, 10, 110, 30}, 0, 0, 5);
  DropMenuModel& d = box.drop();
  int rh = d.rowHeight();
  EXPECT_EQ(rh, 17);
  std::vector<int> ids;
  for (int i = 0; i < 7; ++i) ids.push_back(box.AddMenuItem(false, "item"));
  EXPECT_EQ(d.rowsShown(), 5u);
  ASSERT_NE(d.bar(), nullptr);
  // The bar spans all seven rows, 7 * 17 + 6 = 125, while the list itself stops growing at five
  // rows, 12 + 11 + 4 * 17 = 91, which is the same as 5 * 17 + 6.
  EXPECT_EQ(d.bar()->GetAllLen(), 7u * rh + 6);
  EXPECT_EQ(d.rect().Height(), 12 + 11 + 4 * rh);
  EXPECT_TRUE(box.DeleteMenuItem(ids[0]));
  EXPECT_TRUE(box.DeleteMenuItem(ids[1]));
  // Five items are left and five rows fit, so the bar goes away again.
  EXPECT_EQ(d.bar(), nullptr);
  EXPECT_TRUE(box.DeleteMenuItem(ids[2]));
  EXPECT_EQ(d.rowsShown(), 4u);
  EXPECT_FALSE(box.DeleteMenuItem(ids[2]));
  EXPECT_FALSE(box.DeleteMenuItem(-1));
  for (int i = 3; i < 7; ++i) box.DeleteMenuItem(ids[i]);
  EXPECT_EQ(d.rowsShown(), 1u);  // no row without items, but never fewer than one
  EXPECT_EQ(box.AddMenuItem(false, "z"), 7);  // ids are never reused
}

TEST_F(Combo, UpwardListKeepsItsBottomOnTheBox) {
  LumoComboBox2Model box(seams, {0, 0, 100, 20}, 1, 0, 5);
  // Taken while the list is empty: as rows are added the top must move up and the bottom stay put.
  int bottom = box.drop().rect().bottom;
  for (int i = 0; i < 4; ++i) box.AddMenuItem(false, "a");
  EXPECT_EQ(box.drop().rect().bottom, bottom);
  EXPECT_EQ(bottom, 5);  // anchor (0, 0) less font height and 6, plus font height and 11
}

TEST_F(Combo, TypedTextChoosesTheMatchingItem) {
  LumoComboBox2Model box(seams, {0, 0, 100, 20}, 0, 0, 5, parent.Fn());
  box.AddMenuItem(false, "ab");
  int second = box.AddMenuItem(false, "cd");
  box.OnChar('c', 0);
  EXPECT_EQ(box.GetCurSelItem(), -1);
  box.OnChar('d', 0);
  EXPECT_EQ(box.GetCurSelItem(), second);
  EXPECT_EQ(box.drop().HoverId(), second);
  // The text is now "cdx", which matches no item, so both the selection and the hover are dropped.
  box.OnChar('x', 0);
  EXPECT_EQ(box.GetCurSelItem(), -1);
  EXPECT_EQ(box.drop().HoverId(), -1);
}

TEST_F(Combo, DuplicateTextsKeepTheCurrentItem) {
  LumoComboBox2Model box(seams, {0, 0, 100, 20}, 0, 0, 5);
  box.AddMenuItem(false, "same");
  int b = box.AddMenuItem(false, "same");
  box.SetCurSelItem(b);
  // A search from the top would find the first "same"; the current item wins because its text
  // matches as well.
  box.SetText("same");
  EXPECT_EQ(box.GetCurSelItem(), b);
}

TEST_F(Combo, DeletingMakesTheFirstRemainingItemCurrent) {
  LumoComboBox2Model box(seams, {0, 0, 100, 20}, 0, 0, 5, parent.Fn());
  int a = box.AddMenuItem(false, "first");
  int b = box.AddMenuItem(false, "second");
  box.SetCurSelItem(b);
  EXPECT_EQ(Text(box), "second");
  box.DeleteMenuItem(b);
  EXPECT_EQ(box.GetCurSelItem(), a);
  EXPECT_EQ(Text(box), "first");
  box.DeleteMenuItem(a);
  EXPECT_EQ(box.GetCurSelItem(), -1);
  EXPECT_EQ(Text(box), "");
}

TEST_F(Combo, RowButtonClickReportsWithoutChoosing) {
  LumoComboBox2Model box(seams, {0, 0, 100, 20}, 0, 0, 5, parent.Fn());
  box.AddMenuItem(false, "a", Size{10, 10});
  int b = box.AddMenuItem(false, "b", Size{10, 10});
  box.OnButtonClick();
  EXPECT_EQ(parent.Take(), (std::vector<Sent>{{kMsgDropList, 5, 0}}));
  DropMenuModel& d = box.drop();
  EXPECT_TRUE(d.animating());
  // A tick adds 0.4 to the scale and returns false until the third one, which returns true and
  // leaves the list shown.
  EXPECT_FALSE(d.OnTimer(DropMenuModel::kAnimTimer));
  EXPECT_EQ(d.Scale(), 0.4f);
  EXPECT_FALSE(d.OnTimer(DropMenuModel::kAnimTimer));
  EXPECT_EQ(d.Scale(), 0.8f);
  box.OnButtonClick();  // while animating nothing restarts
  // The second tick left the step at 1; a restart by the click would have changed it.
  EXPECT_EQ(d.step(), 1);
  EXPECT_TRUE(d.OnTimer(DropMenuModel::kAnimTimer));
  EXPECT_TRUE(d.shown());
  // Drops the messages sent while opening, so that the next Take() holds only what the click on
  // the row button sends.
  parent.Take();

  // Row 1 starts at 17 + 3 = 20. The button is 10 px wide and ends 6 px before the right edge of
  // the 100 px list, so the point is (86, 25), 2 px inside it.
  int rowTop = 1 * d.rowHeight() + 3;
  Point onButton{100 - 10 - 6 + 2, rowTop + 5};  // where it is drawn
  d.OnMouseMove(onButton);
  EXPECT_EQ(d.HoverId(), b);
  EXPECT_EQ(d.buttonState(), 1);
  d.OnLMouseDown(onButton);
  d.OnLMouseUp(onButton);
  EXPECT_EQ(d.buttonState(), 3);
  EXPECT_TRUE(d.OnLeftClick(onButton));
  // The row button reports the item's id with a first value of 1 and closes the list, but leaves
  // the selection alone.
  EXPECT_EQ(parent.Take(), (std::vector<Sent>{{kMsgDropList, 1, b}}));
  EXPECT_EQ(box.GetCurSelItem(), -1);
  EXPECT_FALSE(d.shown());

  box.OnButtonClick();
  for (int i = 0; i < 3; ++i) d.OnTimer(DropMenuModel::kAnimTimer);
  parent.Take();
  // The same sequence on the text part of row 0 does choose the item, and the last message then
  // carries 3.
  d.OnMouseMove({5, 5});
  d.OnLMouseDown({5, 5});
  d.OnLMouseUp({5, 5});
  d.OnLeftClick({5, 5});
  EXPECT_EQ(Text(box), "a");
  EXPECT_EQ(parent.Take().back(), (Sent{kMsgDropList, 3, 0}));
}

TEST_F(Combo, FocusToTheBarKeepsTheListOpenThenRetakesIt) {
  LumoComboBox2Model box(seams, {0, 0, 100, 20}, 0, 0, 2);
  for (int i = 0; i < 5; ++i) box.AddMenuItem(false, "x");
  DropMenuModel& d = box.drop();
  box.OnButtonClick();
  for (int i = 0; i < 3; ++i) d.OnTimer(DropMenuModel::kAnimTimer);
  d.OnLostFocus(true);
  EXPECT_TRUE(d.shown());
  // Using the bar leaves a request to take the focus back. WantsFocus() clears it when read, so
  // the second call returns false.
  d.bar()->LineInc();
  EXPECT_TRUE(d.WantsFocus());
  EXPECT_FALSE(d.WantsFocus());
  d.OnLostFocus(false);
  EXPECT_FALSE(d.shown());
  d.OnWheel(-120);
  EXPECT_GT(d.ScrollPos(), 0);
  // Fifty notches up go far past the top; the position stops at 0.
  d.OnWheel(120 * 50);
  EXPECT_EQ(d.ScrollPos(), 0);
}

TEST_F(Combo, DisabledBoxShowsSelectionsByCode) {
  LumoComboBox2Model box(seams, {0, 0, 100, 20}, 0, 0, 5);
  int a = box.AddMenuItem(false, "a");
  box.Enable(false);
  box.OnChar('z', 0);
  EXPECT_EQ(Text(box), "");
  // Disabling blocks typing but not a selection made by code, which still sets the text.
  box.SetCurSelItem(a);
  EXPECT_EQ(Text(box), "a");
  EXPECT_TRUE(box.readOnly());
  int v = 0;
  box.SetMenuItemData(a, &v);
  // There is no item 99, so this stores nothing and the search below finds one match, not two.
  box.SetMenuItemData(99, &v);
  // The stale 7 shows that the search replaces the vector's old content instead of adding to it.
  std::vector<unsigned> found{7};
  EXPECT_EQ(FindComboBoxItemData(box, &v, found), 1);
  EXPECT_EQ(found, std::vector<unsigned>{0});
  EXPECT_EQ(box.GetMenuItemData(-1), nullptr);
  EXPECT_EQ(box.GetMenuItemID(5), -1);
}

TEST_F(Combo, StringComboIndexesFollowDeletes) {
  LumoComboBoxModel box(seams, {10, 20, 110, 40}, 0, parent.Fn());
  EXPECT_EQ(box.menu().LayerRect().top, 40);
  for (const char* s : {"a", "b", "c"}) box.AddString(s);
  box.DeleteString(0);
  EXPECT_EQ(box.GetCurSel(), LumoComboBoxModel::kNone);
  // After "a" is deleted, "b" is 0 and "c" is 1.
  box.SetCurSel(1);
  EXPECT_EQ(Text(box), "c");
  // Deleting "b" moves the selected "c" from 1 to 0; the selection follows the string, not the
  // number.
  box.DeleteString(0);
  EXPECT_EQ(box.GetCurSel(), 0u);
  box.DeleteString(0);
  EXPECT_EQ(box.GetCurSel(), LumoComboBoxModel::kNone);
  box.AddString("q");
  box.OnButtonClick();
  box.menu().OnMouseMove({1, 1});
  box.menu().OnLMouseDown();
  EXPECT_EQ(box.GetCurSel(), 0u);
  EXPECT_EQ(Text(box), "q");
  // An index past the end is ignored and the old selection stays.
  box.SetCurSel(5);
  EXPECT_EQ(box.GetCurSel(), 0u);
}

}  // namespace
}  // namespace rk::e2d
