/*
 * Builds the gallery on the engine's back layer and drives it with synthetic mouse messages. The
 * constructor makes the board, then the menus, then the remaining widgets through BuildRest and
 * BuildText, which hang theirs on the same board. What the widgets report reaches
 * Board::OnMessage, and log() exposes the collected lines. The Open methods act on these finished
 * parts, and Pump lets timers and queued messages run afterwards.
 */
#include "tools/widgetgallery/GalleryScene.h"

#include <cstdio>
#include <cstring>

#include "tools/widgetgallery/GalleryParts.h"

namespace gallery {

namespace {

// The item starts zeroed, so a null icon leaves an empty path. Texts too long for the fixed arrays
// are cut.
MenuItem Item(const char* icon, const char* text) {
  MenuItem m{};
  if (icon) std::snprintf(m.iconPath, sizeof m.iconPath, "%s", TexturePath(icon).c_str());
  std::snprintf(m.text, sizeof m.text, "%s", text);
  return m;
}

}  // namespace

// Records the message before passing it to the base class. On Windows long has 32 bits, so wider
// parameters are logged cut down.
void Board::OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) {
  char line[160];
  std::snprintf(line, sizeof line, "%s 0x%X %ld %ld", sender ? sender->GetTypeName() : "?", msg, static_cast<long>(w),
                static_cast<long>(l));
  log.push_back(line);
  LumoLayer::OnMessage(sender, msg, w, l);
}

void Board::OnDraw() {
  RECT r{0, 0, kWidth, kHeight};
  (void)r;
  for (const Caption& c : captions) {
    RECT t{c.x, c.y, c.x + 300, c.y + 16};
    DrawTextA(font, c.text.c_str(), -1, &t, DT_SINGLELINE, 0xFFE8D8B0);
  }
}

Scene::Scene(Lumo& engine) : engine_(engine), parts_(std::make_unique<Parts>()) {
  Parts& p = *parts_;
  // The board comes first because the menus and widgets refer to it. It is also the first member
  // of Parts, so it is destroyed after them.
  p.board = std::make_unique<Board>(engine.GetBackLayer(), CRect(0, 0, kWidth, kHeight));
  p.board->font = engine.GetFont(12, 0, 400, 0, "宋体");
  Board* b = p.board.get();

  // Menus: a list menu anchored under its caption, a context menu of icons, texts, a separator and
  // a disabled item.
  b->captions.push_back({20, 12, "LumoMenu2 列表菜单"});
  MenuItem items[] = {Item("menuIcon.png", "第一项 First"), Item(nullptr, "第二项 Second"), Item(nullptr, "第三项 Third"),
                      Item("menuIcon.png", "第四项 Fourth")};
  const FontInfo font{12, 0, 600, 0, "宋体"};
  p.listMenu = std::make_unique<LumoMenu2>(&engine, CPoint(20, 32), AnchorTopLeft, 0, font, b, items, 4, b, 18);
  b->captions.push_back({220, 12, "LumoMenu3 右键菜单"});
  p.contextMenu = std::make_unique<LumoMenu3>(b, 150, D3DXCOLOR(0, 0, 0, 0));
  p.menuIds.push_back(p.contextMenu->AppandItem(MenuItemIconAndTxt(TexturePath("menuIcon.png").c_str(), "复制 Copy", 22)));
  p.menuIds.push_back(p.contextMenu->AppandItem(MenuItemIconAndTxt(nullptr, "全选 Select all", 22)));
  p.menuIds.push_back(p.contextMenu->AppandItem(MenuItemSeprateLine()));
  p.menuIds.push_back(p.contextMenu->AppandItem(MenuItemIconAndTxt(nullptr, "清空 Clear", 22)));
  // Must run before the next push_back, while back() is still the id of the Clear item.
  p.contextMenu->Enable(p.menuIds.back(), false);
  p.menuIds.push_back(p.contextMenu->AppandItem(MenuItemIconAndTxt(nullptr, "保存 Save", 22)));
  p.contextMenu->Shrink();

  BuildRest(engine, p);
  BuildText(engine, p);
  b->UpdateLayer(nullptr);
}

// Defaulted here because unique_ptr needs the complete Parts type to destroy it.
Scene::~Scene() = default;

const std::vector<std::string>& Scene::log() const { return parts_->board->log; }

void Scene::OpenListMenu() {
  Parts& p = *parts_;
  p.listMenu->Show(true);
  // Hover the second item (18-pixel rows from y 32).
  SendMessageA(engine_.GetWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(40, 32 + 18 + 9));
}

void Scene::OpenContextMenu() {
  Parts& p = *parts_;
  p.contextMenu->Pop(CPoint(220, 32));
  // Hover the first item (5 pixels of frame, then 22-pixel rows).
  SendMessageA(engine_.GetWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(260, 32 + 5 + 11));
}

void Scene::OpenDropList() { OpenRestDropList(engine_, *parts_); }

// The body runs before the time is tested, so even Pump(0) drains the queue once.
void Scene::Pump(unsigned ms) {
  const DWORD end = GetTickCount() + ms;
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  } while (static_cast<int>(end - GetTickCount()) > 0);
}

}  // namespace gallery
