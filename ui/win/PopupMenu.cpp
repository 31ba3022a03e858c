/*
 * Turns the item tree into a native menu, runs it modally and maps the returned command id back to
 * its item. Ids are positions in byId plus one, which leaves 0 to mean that nothing was chosen.
 * byId points into items, so the items must stay unchanged until the choice has been read.
 */
#include "ui/win/PopupMenu.h"

#include "ui/win/Application.h"
#include "ui/win/Control.h"

namespace rk::ui {

HMENU PopupMenu::Build(const std::vector<Item>& list, std::vector<const Item*>& byId) {
  HMENU m = CreatePopupMenu();
  for (const Item& it : list) {
    if (it.caption == "-") {
      AppendMenuW(m, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::wstring w = Wide(it.caption);
    MENUITEMINFOW mi{sizeof mi};
    mi.fMask = MIIM_STRING | MIIM_STATE | MIIM_FTYPE | MIIM_ID;
    mi.fType = MFT_STRING | (it.radio ? MFT_RADIOCHECK : 0);
    mi.fState = (it.checked ? MFS_CHECKED : 0) | (it.enabled ? 0 : MFS_DISABLED);
    mi.dwTypeData = w.data();
    byId.push_back(&it);
    // The id is taken before the recursion: a first item with two children gets 1, the children 2
    // and 3, the next item 4.
    mi.wID = static_cast<UINT>(byId.size());
    if (!it.children.empty()) {
      mi.fMask |= MIIM_SUBMENU;
      mi.hSubMenu = Build(it.children, byId);
    }
    InsertMenuItemW(m, GetMenuItemCount(m), TRUE, &mi);
  }
  return m;
}

bool PopupMenu::Popup(HWND owner, int x, int y) {
  std::vector<const Item*> byId;
  HMENU m = Build(items, byId);
  // A popup menu closes on a click elsewhere only if its owner is in the foreground; the WM_NULL
  // posted afterwards belongs to the same Windows convention.
  SetForegroundWindow(owner);
  UINT id = static_cast<UINT>(TrackPopupMenuEx(m, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, x, y, owner, nullptr));
  PostMessageW(owner, WM_NULL, 0, 0);
  bool chosen = false;
  if (id > 0 && id <= byId.size()) {
    std::function<void()> fn = byId[id - 1]->OnClick;  // a handler may change the items
    chosen = true;
    if (fn) GuardedVoid("menu command", fn);
  }
  // This destroys the sub-menus too.
  DestroyMenu(m);
  return chosen;
}

}  // namespace rk::ui
