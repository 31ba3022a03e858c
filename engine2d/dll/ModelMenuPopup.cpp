/*
 * Joins a menu model to the layer tree: mouse events go into the model first, and the layer then
 * takes its visibility and its repaint from what the model reports. Pop places the layer and shows
 * it; the mouse handlers and the loss of focus feed the model, and Follow hides the layer or
 * redraws it. The model is held by reference and must outlive the popup.
 */
#include "engine2d/dll/ModelMenuPopup.h"

#include "shared/TextCodec.h"

namespace e2d = rk::e2d;

namespace lumo {

ModelMenuPopup::ModelMenuPopup(iLumoLayer* widget, e2d::LumoMenu3Model& model, LumoFont* font,
                               std::function<void()> after)
    : LumoLayer(widget, CRect(0, 0, model.width(), model.Height()), D3DXCOLOR(97 / 255.0f, 4 / 255.0f, 3 / 255.0f, 1)),
      model_(model),
      font_(font),
      after_(std::move(after)) {
  SetVisible(0, 0);
}

ModelMenuPopup::~ModelMenuPopup() = default;

void ModelMenuPopup::Pop() {
  const e2d::Point p = model_.pos();
  SetRectNU(CRect(p.x, p.y, p.x + model_.width(), p.y + model_.Height()));
  if (iLumoLayer* parent = GetParentLayer()) parent->MoveSubLayerToTop(this);
  SetVisible(1, 1);
  if (Lumo* e = GetMainPresent()) e->SetFocusLayer(this);
  UpdateLayer(nullptr);
}

void ModelMenuPopup::Follow() {
  if (!model_.visible() && GetVisible()) SetVisible(0, 1);
  else UpdateLayer(nullptr);
}

void ModelMenuPopup::OnDraw() {
  LumoLayer::OnDraw();
  int top = 5;
  for (const auto& [id, item] : model_.items()) {
    const int h = item->height();
    if (const auto* t = dynamic_cast<const e2d::MenuItemIconAndTxt*>(item.get())) {
      const std::u16string wide = rk::GbkToUtf16(t->text());
      RECT r = CRect(10, top, model_.width() - 5, top + h);
      const D3DCOLOR ink = t->selected() ? 0xFFFFFFFF : t->TextColour();
      DrawTextWide(font_, reinterpret_cast<const wchar_t*>(wide.c_str()), static_cast<int>(wide.size()), &r,
                   DT_VCENTER | DT_SINGLELINE, ink);
    }
    // Items of any other type draw nothing but still take up their height.
    top += h;
  }
}

void ModelMenuPopup::OnMouseMove(UINT, POINTS local) {
  model_.OnMouseMove({local.x, local.y});
  UpdateLayer(nullptr);
}

void ModelMenuPopup::OnLMouseDown(UINT, POINTS local) {
  model_.OnMouseMove({local.x, local.y});
  // This local weak_ptr stays usable if OnLeftClick destroys the popup: alive_ goes with the
  // object, expired() turns true, and neither Follow nor after_ is touched.
  std::weak_ptr<char> alive = alive_;
  if (!model_.OnLeftClick() || alive.expired()) return;
  Follow();
  if (after_) after_();
}

void ModelMenuPopup::OnLostFocus(iLumoLayer*) {
  model_.OnLostFocus();
  Follow();
}

}  // namespace lumo
