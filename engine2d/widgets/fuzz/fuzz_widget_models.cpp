// Operation sequences on the drop list, the list window and the menus: every index or id a model
// holds names an existing item, and a list sort leaves the order of a stable sort of the cells.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "engine2d/widgets/ComboModel.h"
#include "engine2d/widgets/ListModel.h"
#include "engine2d/widgets/MenuModel.h"
#include "engine2d/widgets/fuzz/FuzzInput.h"
#include "engine2d/widgets/tests/Fakes.h"

using namespace rk::e2d;

namespace {
// Drives a combo box with its drop menu, a list window and two menus from one stream of fuzz
// bytes. Each step reads an operation byte, whose low four bits choose the action, and an argument
// byte that may be out of range for the items present. The models are then checked together,
// whichever one the step touched. Sorting has a check of its own, against a reference order built
// from the rows beforehand.
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  test::FakeMeasurer measure;
  test::FakeClipboard clip;
  test::FakeKeys keys;
  EditSeams seams{measure, &clip, &keys, nullptr};
  unsigned maxRows = 1 + in.Byte() % 6;
  LumoComboBox2Model combo(seams, {0, 0, 120, 20}, in.Byte() & 1, 0, maxRows);
  LumoListWndModel list({200, 150}, &keys);
  list.Init({ColumnInfo(kColUnsigned, 40, "u"), ColumnInfo(kColText, 60, "t"), ColumnInfo(kColInt64, 50, "b")});
  LumoMenu2Model menu2(measure, {50, 50}, in.Byte() % 5, 0, in.Byte() % 20, {});
  LumoMenu3Model menu3(95);
  int steps = 0;
  // Gives each inserted row a different non-null tag, so that the sort check can tell rows with
  // equal cells apart.
  std::uintptr_t serial = 0;
  while (!in.empty() && ++steps < 500) {
    std::uint8_t op = in.Byte();
    std::uint8_t a = in.Byte();
    switch (op % 16) {
      case 0: combo.AddMenuItem(false, std::string(1 + a % 3, 'a' + a % 4), (a & 1) ? std::optional<Size>(Size{10, 10}) : std::nullopt); break;
      case 1: combo.DeleteMenuItem(combo.GetMenuItemID(a % 8)); break;
      case 2: combo.SetCurSelItem(static_cast<int>(a % 12) - 1); break;
      case 3: {
        Point p{a % 130, in.Byte() % 120};
        DropMenuModel& d = combo.drop();
        d.OnMouseMove(p);
        d.OnLMouseDown(p);
        d.OnLMouseUp(p);
        d.OnLeftClick(p);
        d.OnWheel((op & 0x80) ? -120 : 120);
        break;
      }
      case 4: combo.OnChar('a' + a % 4, 0); break;
      case 5: combo.OnButtonClick(); combo.drop().OnTimer(DropMenuModel::kAnimTimer); break;
      case 6: {
        // Numbers spread up to the full width of their type, texts sharing first bytes.
        const std::uint8_t b = in.Byte();
        // The widest values just fit: 255 << 24 stays within 32 unsigned bits, and -128 * 2^56 is
        // exactly the lowest 64-bit integer. Comparing such cells by subtraction would overflow
        // and sort them wrongly.
        list.InsertRow(a,
                       {ColumnItem(std::uint32_t(a) << (b % 25)), ColumnItem(std::string(1 + b % 3, char(a))),
                        ColumnItem(std::int64_t(static_cast<std::int8_t>(a)) * (std::int64_t(1) << (b % 57)))},
                       reinterpret_cast<void*>(++serial));
        break;
      }
      case 7: list.DelteRow(a % 40); break;
      case 8:
        keys.ctrl = op & 0x80;
        list.OnLMouseDown({10, a * 2});
        list.OnRMouseDown({10, in.Byte() * 2});
        break;
      case 9: {
        // Column 3 does not exist; Sort must then keep the row order yet still flip the flag.
        const unsigned col = a % 4;
        // Read before the call, because Sort flips it; the flag also carries over from the
        // previous input.
        const bool ascending = LumoListWndModel::SortFlag();
        std::vector<std::pair<std::vector<ColumnItem>, void*>> ref;
        for (const RowItem& r : list.rows()) ref.push_back({r.GetItems(), r.GetData()});
        if (col < 3)
          std::stable_sort(ref.begin(), ref.end(), [&](const auto& x, const auto& y) {
            // Descending uses > and not a reversed ascending order, so equal cells keep their
            // order: cells 5, 7, 5 tagged 1, 2, 3 must give 2, 1, 3, not 2, 3, 1.
            return ascending ? x.first[col] < y.first[col] : x.first[col] > y.first[col];
          });
        list.Sort(col);
        Check(LumoListWndModel::SortFlag() != ascending);
        for (std::size_t i = 0; i < ref.size(); ++i) Check(list.rows()[i].GetData() == ref[i].second);
        break;
      }
      case 10: list.OnWheel((op & 0x80) ? -120 : 120); break;
      case 11: menu2.InsertItem({"", std::string(a % 5, 'm')}, in.Byte()); break;
      case 12: menu2.DeleteItem(a % 10); menu2.OnMouseMove({5, in.Signed() * 2}); break;
      case 13: (op & 0x80) ? (void)menu3.AppandItem(MenuItemSeprateLine(a % 20)) : (void)menu3.AppandItem(MenuItemIconAndTxt("", "x", a % 30)); break;
      case 14: menu3.DeleteItem(a % 16); menu3.OnMouseMove({5, in.Byte()}); break;
      case 15: (op & 0x80) ? menu3.Clear() : menu3.Enable(a % 16, op & 0x40); menu3.OnLeftClick(); break;
    }
    // Drop list.
    const DropMenuModel& d = combo.drop();
    int cur = combo.GetCurSelItem();
    Check(cur == -1 || d.FindItem(cur));
    Check(d.HoverId() == -1 || d.FindItem(d.HoverId()));
    Check(d.rowsShown() >= 1 && d.rowsShown() <= maxRows);
    Check(d.items().empty() || d.rowsShown() <= d.items().size());
    // The scroll bar must exist exactly when the items outnumber maxRows: with maxRows 3, the
    // fourth item brings it and deleting one takes it away.
    Check((const_cast<DropMenuModel&>(d).bar() != nullptr) == (d.items().size() > maxRows));
    // Takes another input byte when there are items, so this check also shifts what the next step
    // reads. Only the upper bound is tested; a negative row passes.
    if (!d.items().empty()) Check(d.RowAt(in.Signed() * 4) < static_cast<int>(d.items().size()));
    // List.
    std::set<unsigned> sel(list.selection().begin(), list.selection().end());
    // A set drops duplicates, so equal sizes prove that no row is selected twice.
    Check(sel.size() == list.selection().size());
    for (unsigned s : list.selection()) Check(s < list.GetRowCount());
    for (unsigned i = 0; i < list.GetRowCount(); ++i) Check(list.rows()[i].IsSelected() == (sel.count(i) > 0));
    auto [first, last] = list.VisibleRows();
    Check(first <= last && last <= list.GetRowCount());
    // Menus.
    Check(menu2.GetCurSel() >= -1 && menu2.GetCurSel() < static_cast<int>(menu2.GetCount()));
    Check(menu3.GetSelectedItem() == -1 || menu3.Find(menu3.GetSelectedItem()));
  }
  return 0;
}
