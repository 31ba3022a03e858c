// The context menu of the text widgets: a LumoMenu3 sub-layer of the widget mirroring the items of
// the widget model's menu, with the menu's ids mapped back to the model's. Made at the first pop.
#pragma once
#ifndef LUMO_BUILDING_ENGINE
#define LUMO_BUILDING_ENGINE
#endif
#include "engine2d/include/LumoGameEngine.h"

#include <map>
#include <memory>

#include "engine2d/widgets/MenuModel.h"

namespace lumo::widgets {

class ContextMenu3 {
 public:
  // Rebuilds the menu from the model's items and pops it at the model's position.
  void Pop(iLumoLayer* widget, const rk::e2d::LumoMenu3Model& model);
  bool Is(const iLumoLayer* layer) const { return layer && layer == menu_.get(); }
  // The model's id of an item the menu reported; -1 for none.
  int ModelId(int menuId) const;

 private:
  std::unique_ptr<LumoMenu3> menu_;
  std::map<int, int> ids_;
};

}  // namespace lumo::widgets
