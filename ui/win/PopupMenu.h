// A popup menu with check and radio marks, sub-menus and OnClick per item.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include <vector>


namespace rk::ui {

// A popup menu with check and radio marks, sub-menus and OnClick per item.
class PopupMenu {
 public:
  struct Item {
    std::string caption;  // "-" is a separator
    std::function<void()> OnClick;
    bool checked = false, radio = false, enabled = true;
    std::vector<Item> children;
  };
  std::vector<Item> items;
  // Shows the menu at screen coordinates and runs the chosen item's OnClick; returns whether one was
  // chosen. The pre-dispatch chain runs while the menu is open.
  bool Popup(HWND owner, int x, int y);

 private:
  HMENU Build(const std::vector<Item>& list, std::vector<const Item*>& byId);
};

}  // namespace rk::ui
