// The context menu of the text widgets: a sub-layer of the widget that shows a LumoMenu3 model
// (text items in the model's colours, separators as gaps), follows the mouse and reports a click
// to the model, which tells the widget. It hides when the model does and when it loses the focus.
#pragma once
#ifndef LUMO_BUILDING_ENGINE
#define LUMO_BUILDING_ENGINE
#endif
#include "engine2d/include/LumoGameEngine.h"

#include <functional>
#include <memory>

#include "engine2d/widgets/MenuModel.h"

namespace lumo {

class ModelMenuPopup : public LumoLayer {
 public:
  // after runs when a click reached the model (and the widget is still there).
  ModelMenuPopup(iLumoLayer* widget, rk::e2d::LumoMenu3Model& model, LumoFont* font, std::function<void()> after);
  ~ModelMenuPopup() override;
  ModelMenuPopup(const ModelMenuPopup&) = delete;
  ModelMenuPopup& operator=(const ModelMenuPopup&) = delete;

  // Shows the model at its position, on top of the widget's sub-layers, with the focus.
  void Pop();
  void OnDraw() override;
  void OnMouseMove(UINT keys, POINTS local) override;
  void OnLMouseDown(UINT keys, POINTS local) override;
  void OnLostFocus(iLumoLayer* taker) override;

 private:
  void Follow();
  rk::e2d::LumoMenu3Model& model_;
  LumoFont* font_;
  std::function<void()> after_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace lumo
