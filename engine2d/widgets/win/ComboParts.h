// LumoComboBox2's drop list: a layer over the drop-list model with its rows, icons, row buttons,
// an optional vertical bar and the opening stretch on a layer timer.
#pragma once
#include <map>
#include <memory>

#include "engine2d/widgets/ComboModel.h"
#include "engine2d/widgets/win/ScrollParts.h"

class DropMenu : public LumoLayer {
 public:
  DropMenu(iLumoLayer* parent, const CPoint& anchor, int dropType, int width, unsigned maxRows, LumoFont* font);
  ~DropMenu() override;

  void OnDraw() override;
  void OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) override;
  void OnLostFocus(iLumoLayer* taker) override;
  void OnLeftClick(UINT keys, POINTS local) override;
  void OnWheel(UINT keys, short delta, POINTS client) override;
  void OnMouseMove(UINT keys, POINTS local) override;
  void OnLMouseDown(UINT keys, POINTS local) override;
  void OnLMouseUp(UINT keys, POINTS local) override;
  void OnTimer(UINT id, UINT count) override;
  void OnSizeChanged(int dw, int dh) override;

  rk::e2d::DropMenuModel& model() { return model_; }
  int AddMenuItem(const char* iconPath, const char* text, const char* buttonImagePath);
  bool DeleteMenuItem(int id);
  // The animation runs when the model started it (the combo box opened the list).
  void StartOpening();
  lumo::widgets::BoundScrollBar* bar() const { return bar_; }

  void SetBackground(iLumoImage* background, iLumoImage* frame);
  void SetSelectedBackground(iLumoImage* image);
  void SetTextColours(const D3DXCOLOR* normal, const D3DXCOLOR* selected);
  iLumoImage* selectedBackground() const { return selectedBg_; }

 private:
  struct Pictures {
    iLumoImage* icon = nullptr;
    iLumoImage* button = nullptr;
  };
  // Brings the layer's place, size, visibility, bar and picture to the model's; false when the
  // layer was destroyed by a handler on the way.
  void Follow();
  bool Run(const std::function<void()>& op);

  std::shared_ptr<char> alive_ = std::make_shared<char>();
  rk::e2d::DropMenuModel model_;
  LumoFont* font_;
  int dropType_;
  iLumoImage* background_ = nullptr;
  iLumoImage* frame_ = nullptr;
  iLumoImage* selectedBg_ = nullptr;
  D3DXCOLOR text_, selectedText_;
  std::map<int, Pictures> pictures_;
  lumo::widgets::BoundScrollBar* bar_ = nullptr;
  bool timer_ = false;
};
