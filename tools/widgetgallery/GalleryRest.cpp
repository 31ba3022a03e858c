// The gallery's scrolling, list and progress widgets: both scroll bars part-way, the scroll tip, a
// scroll window over a larger grid, the report list with a multi-selection, and both progress bars.
#include <cstdio>

#include "tools/widgetgallery/GalleryParts.h"

namespace gallery {

namespace {

// A scroll window over a 600 x 400 grid of numbered cells.
class Grid : public LumoScrollWnd {
 public:
  // The 600 x 400 drawing area is larger than the 320 x 142 window BuildRest gives it, so both
  // directions have something to scroll. The scroll position is set after the sizes it lies
  // within.
  Grid(iLumoLayer* parent, const CRect& r) : LumoScrollWnd(parent, r, ScrollBoth, D3DXCOLOR(0.16f, 0.12f, 0.07f, 1)) {
    font_ = GetMainPresent() ? GetMainPresent()->GetFont(12, 0, 400, 0, "宋体") : nullptr;
    SetDrawWidth(600);
    SetDrawHeight(400);
    SetCurPos(CPoint(90, 50));
  }
  // Each cell is placed at its grid position minus the scroll position. At scroll (90, 50), column
  // 2 and row 2 land at 120 - 90 = 30 and 80 - 50 = 30. The base class draws last, after the
  // cells.
  void OnDraw() override {
    CPoint at;
    GetCurPos(at);
    CSize show;
    GetShowSize(show);
    for (int row = 0; row < 10; ++row) {
      for (int col = 0; col < 10; ++col) {
        const int x = col * 60 - at.x, y = row * 40 - at.y;
        // Skips cells wholly outside the shown area. At scroll x 90, column 0 ends at -30 and is
        // skipped, while column 1 spans -30 to 30 and is still drawn in part.
        if (x + 60 < 0 || y + 40 < 0 || x > show.cx || y > show.cy) continue;
        char label[16];
        std::snprintf(label, sizeof label, "%c%d", 'A' + col, row + 1);
        RECT r{x + 4, y + 4, x + 58, y + 38};
        DrawTextA(font_, label, -1, &r, DT_SINGLELINE, (row + col) % 2 ? 0xFFD7A745 : 0xFF8F5E35);
      }
    }
    LumoScrollWnd::OnDraw();
  }
  // OnDraw works out the cells from the current scroll position, so a change of position or size
  // has to bring a new draw.
  void OnHScrollPosChanged() override { UpdateLayer(nullptr); }
  void OnVScrollPosChanged() override { UpdateLayer(nullptr); }
  void OnDrawWidthChanged() override { UpdateLayer(nullptr); }
  void OnDrawHeightChanged() override { UpdateLayer(nullptr); }

 private:
  LumoFont* font_ = nullptr;
};

}  // namespace

// Declared ahead because BuildRest calls it before its definition.
void BuildCombos(Lumo& engine, Scene::Parts& p);

// Needs p.board to exist, since it is the parent of these widgets. Keep hands ownership to p.rest,
// so the raw pointers stored in p stay valid only while p.rest holds the widgets.
void BuildRest(Lumo& engine, Scene::Parts& p) {
  Board* b = p.board.get();

  b->captions.push_back({420, 12, "LumoScrollBar / ScrollTip"});
  auto* h = Keep(p, std::make_unique<LumoScrollBar>(b, CPoint(420, 32), 220, true));
  h->SetAllLen(1000);
  h->SetCurPos(450);
  auto* v = Keep(p, std::make_unique<LumoScrollBar>(b, CPoint(660, 32), 140, false));
  v->SetAllLen(500);
  v->SetCurPos(300);
  auto* tip = Keep(p, std::make_unique<ScrollTip>(b, CPoint(420, 52), 200));
  tip->SetOffset(0.6f);
  p.hbar = h;

  b->captions.push_back({420, 84, "LumoProgressBar / LumoFakeProgressBar"});
  auto* bar = Keep(p, std::make_unique<LumoProgressBar>(b, CPoint(420, 104), 220, nullptr, nullptr));
  bar->SetProgress(62);
  Keep(p, std::make_unique<LumoFakeProgressBar>(b, CPoint(420, 128), 220));

  b->captions.push_back({20, 182, "LumoListWnd"});
  auto* list = Keep(p, std::make_unique<LumoListWnd>(b, CRect(20, 200, 340, 420), D3DXCOLOR(0.13f, 0.10f, 0.06f, 1),
                                                     nullptr, nullptr));
  // The column order must match the order of the cells appended for each row below, and both calls
  // pass the same count, 4.
  ColumnInfo cols[] = {ColumnInfo(ColumnUnsignedNum, 60, "编号"), ColumnInfo(ColumnTxt, 130, "名字 Name"),
                       ColumnInfo(ColumnBigNum, 90, "积分"), ColumnInfo(ColumnImage, 60, "状态")};
  list->Init(cols, 4);
  iLumoImage* signs = engine.GetImage(TexturePath("lwSigns.png").c_str(), 3, 1);
  const char* names[] = {"张三", "李四 Li", "王五", "赵六", "Alice", "Bob", "陈七", "周八", "吴九", "郑十", "Carol", "Dave"};
  for (unsigned i = 0; i < 12; ++i) {
    // The cast makes the product 64-bit before it is passed on. The image indexes cycle through 0,
    // 1 and 2.
    ColumnItem cells[] = {ColumnItem(1001 + i), ColumnItem(names[i]), ColumnItem(static_cast<__int64>(i) * 123456789LL),
                          ColumnItem(signs, static_cast<int>(i % 3), static_cast<int>(i % 3))};
    // The row's data is i + 1, so that even the first row carries a non-null value.
    list->AppandRow(cells, 4, reinterpret_cast<void*>(static_cast<UINT_PTR>(i + 1)));
  }
  p.list = list;
  // A multi-selection: row 1, then rows 3 and 4 with Ctrl held.
  auto click = [&](int row, bool ctrl) {
    // A sent mouse message does not change the thread's key state, so Ctrl is set there as well as
    // in the message's MK_CONTROL flag. The high bit, 0x80, marks a key as down.
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
    // 200 is the list's top edge and rows are 19 pixels apart. Row 3 gives y = 200 + 21 + 57 + 9 =
    // 287.
    const LPARAM at = MAKELPARAM(60, 200 + 21 + 19 * row + 9);
    SendMessageA(engine.GetWnd(), WM_LBUTTONDOWN, MK_LBUTTON | (ctrl ? MK_CONTROL : 0), at);
    SendMessageA(engine.GetWnd(), WM_LBUTTONUP, ctrl ? MK_CONTROL : 0, at);
  };
  click(1, false);
  click(3, true);
  click(4, true);
  // The last click left Ctrl down in the thread's key state. It is released here so that later
  // input is not taken as Ctrl-held.
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);

  BuildCombos(engine, p);

  b->captions.push_back({20, 430, "LumoScrollWnd"});
  Keep(p, std::make_unique<Grid>(b, CRect(20, 448, 340, 590)));
}

void BuildCombos(Lumo& engine, Scene::Parts& p) {
  Board* b = p.board.get();
  b->captions.push_back({360, 182, "LumoComboBox / LumoComboBox2"});
  auto* combo = Keep(p, std::make_unique<LumoComboBox>(b, CRect(360, 200, 520, 224), TexturePath("cbButton.png").c_str(),
                                                       DXBT_ACROSS, D3DXCOLOR(0.1f, 0.1f, 0.1f, 1), ComboDropDown,
                                                       nullptr, nullptr));
  for (const char* s : {"北京 Beijing", "上海 Shanghai", "广州 Guangzhou"}) combo->AddString(s);
  combo->SetCurSel(1);
  p.combo = combo;
  LumoFont* font = engine.GetFont(12, 0, 400, 0, "宋体");
  auto* drop = Keep(p, std::make_unique<LumoComboBox2>(b, CRect(360, 236, 520, 260), ComboMenuDown, 0, 5, font,
                                                       D3DXCOLOR(0.1f, 0.1f, 0.1f, 1), nullptr));
  // These strings must outlive the loop, which passes pointers into them.
  const std::string icon = TexturePath("menuIcon.png"), row = TexturePath("cbRowButton.png");
  const char* rooms[] = {"大厅 Hall", "一号房 Room 1", "二号房 Room 2", "三号房 Room 3", "四号房 Room 4", "五号房 Room 5",
                         "六号房 Room 6"};
  for (int i = 0; i < 7; ++i) {
    // Even entries get an icon and odd ones none. The returned id, not the loop index, is what
    // addresses the item afterwards; the data runs from 100 to 106.
    const int id = drop->AddMenuItem(i % 2 ? nullptr : icon.c_str(), rooms[i], row.c_str());
    drop->SetMenuItemData(id, reinterpret_cast<void*>(static_cast<UINT_PTR>(100 + i)));
  }
  drop->SetCurSelItem(drop->GetMenuItemID(2));
  p.drop = drop;
}

// Needs p.drop, so BuildCombos must have run. The click only starts the opening; the messages
// pumped afterwards let it finish.
void OpenRestDropList(Lumo& engine, Scene::Parts& p) {
  // The drop button's centre, then the third row hovered once the list has stretched open.
  RECT box{};
  p.drop->GetRect(box);
  const int bx = box.right - 10, by = (box.top + box.bottom) / 2;
  SendMessageA(engine.GetWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(bx, by));
  SendMessageA(engine.GetWnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bx, by));
  SendMessageA(engine.GetWnd(), WM_LBUTTONUP, 0, MAKELPARAM(bx, by));
  // The signed difference from the deadline stays right when the tick count wraps: an end of 500
  // and a current tick of 0xFFFFFF00 still leave 756 ms.
  const DWORD end = GetTickCount() + 2000;
  // The list counts as open once its menu holds the focus. After two seconds the wait gives up and
  // the hover is sent regardless.
  while (engine.GetFocusLayer() != p.drop->GetDropMenu() && static_cast<int>(end - GetTickCount()) > 0) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    // Sleeps until a message arrives or 5 ms pass, so the loop does not spin yet rechecks the
    // focus often.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  RECT list{};
  p.drop->GetDropMenu()->GetRect(list);
  // The list's rectangle is taken as relative to the box, so the box's origin is added to get
  // window coordinates.
  const int rx = box.left + list.left + 40, ry = box.top + list.top + 3 + 17 * 3 + 8;
  SendMessageA(engine.GetWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(rx, ry));
}

}  // namespace gallery
