// The gallery's widgets (owned in creation order, destroyed in reverse) and its board layer.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tools/widgetgallery/GalleryScene.h"

namespace gallery {

// The panel under every widget: captions, and a log of what the widgets tell it.
class Board : public LumoLayer {
 public:
  Board(iLumoLayer* parent, const CRect& r) : LumoLayer(parent, r, D3DXCOLOR(0.10f, 0.08f, 0.05f, 1)) {}
  void OnDraw() override;
  void OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) override;
  struct Caption {
    int x, y;
    std::string text;
  };
  std::vector<Caption> captions;
  std::vector<std::string> log;
  LumoFont* font = nullptr;
};

struct Scene::Parts {
  std::unique_ptr<Board> board;
  std::unique_ptr<LumoMenu2> listMenu;
  std::unique_ptr<LumoMenu3> contextMenu;
  std::vector<int> menuIds;
  LumoScrollBar* hbar = nullptr;
  LumoListWnd* list = nullptr;
  LumoComboBox* combo = nullptr;
  LumoComboBox2* drop = nullptr;
  std::vector<std::unique_ptr<iLumoLayer>> rest;  // the other widgets, newest last
  ~Parts() {
    while (!rest.empty()) rest.pop_back();
  }
};

// Adds a widget to the others and returns it.
template <typename W>
W* Keep(Scene::Parts& p, std::unique_ptr<W> w) {
  W* raw = w.get();
  p.rest.push_back(std::move(w));
  return raw;
}

// The full path of a picture of the widgets' texture folder.
inline std::string TexturePath(const char* file) {
  return std::string(g_szBaseDirect) + "\\TovraGameUIEngine\\Texture\\" + file;
}

// The widgets after the menus (GalleryRest.cpp) and the drop list's opening.
void BuildRest(Lumo& engine, Scene::Parts& p);
// The text widgets (GalleryText.cpp).
void BuildText(Lumo& engine, Scene::Parts& p);
void OpenRestDropList(Lumo& engine, Scene::Parts& p);

}  // namespace gallery
