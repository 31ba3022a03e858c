/*
 * Shows a widget model's menu as an engine menu: each pop refills the one menu from the model's
 * items and records which model id each engine id stands for, so that ModelId can translate what
 * the menu reports.
 */
#include "engine2d/widgets/win/ContextMenu3.h"

namespace e2d = rk::e2d;

namespace lumo::widgets {

void ContextMenu3::Pop(iLumoLayer* widget, const e2d::LumoMenu3Model& model) {
  if (!menu_) {
    menu_ = std::make_unique<LumoMenu3>(widget, static_cast<unsigned>(model.width()),
                                        D3DXCOLOR(97 / 255.0f, 4 / 255.0f, 3 / 255.0f, 1));
  }
  menu_->Clear();
  ids_.clear();
  for (const auto& [id, item] : model.items()) {
    int menuId = -1;
    if (const auto* t = dynamic_cast<const e2d::MenuItemIconAndTxt*>(item.get())) {
      menuId = menu_->AppandItem(::MenuItemIconAndTxt(t->iconPath().c_str(), t->text().c_str(), t->height()));
      if (!t->enabled()) menu_->Enable(menuId, false);
    } else {
      menuId = menu_->AppandItem(::MenuItemSeprateLine(item->height()));
    }
    ids_[menuId] = id;
  }
  // The menu is a sub-layer of the widget, so the widget is raised above its siblings first.
  if (iLumoLayer* parent = widget->GetParentLayer()) parent->MoveSubLayerToTop(widget);
  menu_->Pop(CPoint(model.pos().x, model.pos().y));
}

int ContextMenu3::ModelId(int menuId) const {
  auto it = ids_.find(menuId);
  return it == ids_.end() ? -1 : it->second;
}

}  // namespace lumo::widgets
