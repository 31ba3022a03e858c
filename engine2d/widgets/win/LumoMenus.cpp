// LumoMenu2 and LumoMenu3 with their items over the menu models.
#include <cstring>
#include <memory>
#include <vector>

#include "engine2d/widgets/MenuModel.h"
#include "engine2d/widgets/win/FontMeasurer.h"
#include "engine2d/widgets/win/WidgetSupport.h"
#include "shared/GbkText.h"

namespace e2d = rk::e2d;
using namespace lumo::widgets;

namespace lumo::widgets {

// Writes at most size - 1 bytes and then the terminator, so the field always ends in a null; a
// null text leaves it empty. The size must be at least 1, since size - 1 is unsigned and would
// wrap at 0.
void CopyField(char* field, std::size_t size, const char* text) {
  const std::string_view cut = text ? rk::GbkCut(std::string_view(text), size - 1) : std::string_view();
  std::memcpy(field, cut.data(), cut.size());
  field[cut.size()] = '\0';
}

}  // namespace lumo::widgets

namespace {

// The scan stops at the field's size, so a field filled to its last byte without a terminator is
// still read within its bounds.
std::string FieldText(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

// Copies the host's array into strings, so the array is not needed after the call. A null array or
// a count of zero or less gives an empty list.
std::vector<e2d::LumoMenu2Model::MenuItem> ToModel(const MenuItem* items, int count) {
  std::vector<e2d::LumoMenu2Model::MenuItem> out;
  for (int i = 0; items && i < count; ++i) {
    out.push_back({FieldText(items[i].iconPath, sizeof items[i].iconPath), FieldText(items[i].text, sizeof items[i].text)});
  }
  return out;
}

LumoFont* FontOf(Lumo* engine, const FontInfo& f) {
  return engine ? engine->GetFont(f.height, f.width, f.weight, f.italic, f.face ? f.face : "") : nullptr;
}

// An item without an icon path yields null rather than being skipped, which keeps the icon list
// index for index with the items.
iLumoImage* IconOf(iLumoLayer* layer, const e2d::LumoMenu2Model::MenuItem& item) {
  return item.iconPath.empty() ? nullptr : Load(layer, item.iconPath, 1, 1);
}

}  // namespace

// ---- LumoMenu2 ---------------------------------------------------------------------------------

struct LumoMenu2::Impl {
  // The measurer gets a lambda that looks up the font at each call, so it follows later changes of
  // the font member. The lambda captures this Impl, which therefore must stay at one address.
  Impl(LumoMenu2* self, LumoFont* f)
      : font(f),
        measure([this, self]() -> ID3DXFont* { return font && self->GetMainPresent() ? font->GetD3DXFont() : nullptr; },
                DT_SINGLELINE) {}
  void SetFont(LumoFont* f) {
    if (f == font) return;
    font = f;
    // Runs only when the pointer really changed, and after the new font is in place, so that
    // nothing measured with the old font is carried over.
    measure.Forget();
  }
  LumoFont* font;
  rk::e2d::win::FontMeasurer measure;
  // Built on measure and declared after it, so it is destroyed first.
  std::unique_ptr<e2d::LumoMenu2Model> model;
  std::vector<iLumoImage*> icons;  // one per item, null without an icon
  iLumoLayer* receiver = nullptr;
  iLumoImage* bg = nullptr;
  iLumoImage* vbound = nullptr;
  iLumoImage* hbound = nullptr;
};

// The engine falls back to the parent's; with neither, the layer and its font get null. The layer
// starts with an empty rectangle because its size is known only once the model exists.
LumoMenu2::LumoMenu2(Lumo* engine, const CPoint& point, AnchorType anchor, int width, const FontInfo& font,
                     iLumoLayer* parent, MenuItem* items, int count, iLumoLayer* receiver, int itemHeight)
    : LumoLayer(engine ? engine : parent ? parent->GetMainPresent() : nullptr, CRect(), D3DXCOLOR(0, 0, 0, 0), parent),
      impl_(new Impl(this, FontOf(engine ? engine : parent ? parent->GetMainPresent() : nullptr, font))) {
  impl_->receiver = receiver;
  const auto list = ToModel(items, count);
  impl_->model = std::make_unique<e2d::LumoMenu2Model>(
      impl_->measure, e2d::Point{point.x, point.y}, anchor, width, itemHeight, list,
      [this](std::uint32_t code, std::uintptr_t w, std::intptr_t l) {
        // The receiver is read when the notice is sent; without one the notice is dropped.
        if (impl_->receiver) SendMessageA(impl_->receiver, code, w, l);
      });
  for (const auto& it : list) impl_->icons.push_back(IconOf(this, it));
  impl_->bg = LoadTexture(this, "bg.png", 1, 1);
  impl_->vbound = LoadTexture(this, "ScrollWndVBound.png", 1, 1);
  impl_->hbound = LoadTexture(this, "ScrollWndHBound.png", 1, 1);
  // Needs the model, and replaces the empty starting rectangle with the one computed from the
  // items.
  ReAdjustLayerRect();
  // The menu starts hidden until Show or Reset brings it up.
  SetVisible(0, 1);
}

LumoMenu2::~LumoMenu2() { delete impl_; }

// Brings the layer to the rectangle the model wants, touching position and size only where they
// differ, and repaints at most once.
void LumoMenu2::ReAdjustLayerRect() {
  const CRect want = ToWin(impl_->model->LayerRect());
  const CRect cur = RectOf(this);
  bool changed = false;
  if (want.TopLeft() != cur.TopLeft()) {
    SetPos(want.TopLeft());
    changed = true;
  }
  if (want.Width() != cur.Width() || want.Height() != cur.Height()) {
    // ReAdjustSize takes differences, not a new size: going from 100x40 to 120x60 passes 20 and
    // 20.
    ReAdjustSize(want.Width() - cur.Width(), want.Height() - cur.Height());
    changed = true;
  }
  if (changed) UpdateLayer(nullptr);
}

// Index and kind of change are ignored, since the rectangle is worked out again from the whole
// model.
void LumoMenu2::OnItemChanged(int, bool) { ReAdjustLayerRect(); }

void LumoMenu2::Show(bool show) {
  if (show) {
    // The menu is raised and focused before it becomes visible; holding the focus is what lets
    // OnLostFocus close it later.
    if (iLumoLayer* p = GetParentLayer()) p->MoveSubLayerToTop(this);
    if (Lumo* e = GetMainPresent()) e->SetFocusLayer(this);
  }
  // The model keeps its own shown state, so it is switched together with the layer.
  impl_->model->Show(show);
  SetVisible(show ? 1 : 0, 1);
}

void LumoMenu2::Reset(const CPoint& point, AnchorType anchor, int width, int itemHeight, const FontInfo& font,
                      MenuItem* items, int count) {
  // The font comes first, so that whatever the model measures for the new list uses it.
  impl_->SetFont(FontOf(GetMainPresent(), font));
  const auto list = ToModel(items, count);
  impl_->model->Reset({point.x, point.y}, anchor, width, itemHeight, list);
  // The icons are rebuilt from the same list as the model, because OnDraw indexes them by item
  // number.
  impl_->icons.clear();
  for (const auto& it : list) impl_->icons.push_back(IconOf(this, it));
  ReAdjustLayerRect();
  if (Lumo* e = GetMainPresent()) e->SetFocusLayer(this);
  SetVisible(1, 1);
  // ReAdjustLayerRect repaints only when the rectangle changed; a new list of the same size still
  // needs its texts drawn.
  UpdateLayer(nullptr);
}

int LumoMenu2::InsertItem(MenuItem& item, unsigned position) {
  const auto one = ToModel(&item, 1);
  const int at = impl_->model->InsertItem(one[0], position);
  // Uses the index the model returned, not the requested position, so the icon lands beside its
  // item even if the model chose another place.
  impl_->icons.insert(impl_->icons.begin() + at, IconOf(this, one[0]));
  OnItemChanged(at, true);
  UpdateLayer(nullptr);
  return at;
}

void LumoMenu2::DeleteItem(unsigned index) {
  // An index past the end is ignored; without this check the erase below would run outside the
  // icon list.
  if (index >= GetCount()) return;
  impl_->model->DeleteItem(index);
  impl_->icons.erase(impl_->icons.begin() + index);
  OnItemChanged(static_cast<int>(index), false);
  UpdateLayer(nullptr);
}

unsigned LumoMenu2::GetCount() const { return impl_->model->GetCount(); }

void LumoMenu2::GetItemText(unsigned index, CString& text) {
  std::string t;
  // When the model has no such item, the caller's text is left as it was.
  if (impl_->model->GetItemText(index, t)) text = CString(t.data(), static_cast<int>(t.size()));
}

void LumoMenu2::SetItemData(unsigned index, int data) { impl_->model->SetItemData(index, data); }
int LumoMenu2::GetItemData(unsigned index) { return impl_->model->GetItemData(index); }
// A null text is answered with -1 without asking the model.
int LumoMenu2::FindString(const char* text) { return text ? impl_->model->FindString(text) : -1; }
int LumoMenu2::GetCurSel() const { return impl_->model->GetCurSel(); }
iLumoLayer* LumoMenu2::GetMsReciver() const { return impl_->receiver; }

CRect LumoMenu2::GetLayerRect(iLumoLayer* layer) { return layer ? RectOf(layer) : CRect(); }

// Measures through a temporary model placed at the origin, with its own measurer, so no layer is
// created and no notice callback is given. The result has the size the items would need with this
// font, width and item height.
CRect LumoMenu2::MesureMenuRect(iLumoLayer* layer, const MenuItem* items, unsigned count, LumoFont* font, int width,
                                int itemHeight) {
  rk::e2d::win::FontMeasurer m(
      [layer, font]() -> ID3DXFont* { return layer && font && layer->GetMainPresent() ? font->GetD3DXFont() : nullptr; },
      DT_SINGLELINE);
  e2d::LumoMenu2Model probe(m, {0, 0}, AnchorTopLeft, width, itemHeight, ToModel(items, static_cast<int>(count)));
  return ToWin(probe.MenuRect());
}

// Works in place: the rectangle is converted, adjusted by the shared rule and written back to the
// caller.
void LumoMenu2::AdjustMenuRect(CRect& rect, const CPoint& point, AnchorType anchor) {
  e2d::Rect r = ToModel(rect);
  e2d::AdjustMenuRect(r, {point.x, point.y}, anchor);
  rect = ToWin(r);
}

// Each row is itemHeight high: a square at the left for the icon, then the text up to the right
// edge. The background goes first and the border last, over the rows.
void LumoMenu2::OnDraw() {
  const e2d::LumoMenu2Model& m = *impl_->model;
  const CRect r = LocalRect(this);
  DrawImage(impl_->bg, r, nullptr, 255);
  // An empty menu shows its background only, without the border lines.
  if (m.GetCount() == 0) return;
  const int ih = m.itemHeight();
  for (unsigned i = 0; i < m.GetCount(); ++i) {
    // With a row height of 20, item 2 starts 40 pixels below the top.
    const int y = r.top + static_cast<int>(i) * ih;
    if (iLumoImage* icon = impl_->icons[i]) {
      const int w = icon->GetWidth(), h = icon->GetHeight();
      // Centres the icon in the square at its natural size: a 16x16 icon in a 20 pixel row sits 2
      // pixels in from the left and top, while a 24x24 one starts at -2 and overhangs.
      DrawImage(icon, CRect(r.left + (ih - w) / 2, y + (ih - h) / 2, r.left + (ih - w) / 2 + w, y + (ih - h) / 2 + h),
                nullptr, 255);
    }
    // The text starts after the square even when the item has no icon, so all texts line up.
    RECT text{r.left + ih, y, r.right, y + ih};
    const bool hover = static_cast<int>(i) == m.GetCurSel();
    DrawTextA(impl_->font, m.item(i)->text.c_str(), -1, &text, DT_VCENTER | DT_SINGLELINE,
              hover ? e2d::LumoMenu2Model::kHoverColour : e2d::LumoMenu2Model::kTextColour);
  }
  // The four edges are one pixel thick and lie inside the layer's rectangle.
  DrawImage(impl_->hbound, CRect(r.left, r.top, r.right, r.top + 1), nullptr, 255);
  DrawImage(impl_->hbound, CRect(r.left, r.bottom - 1, r.right, r.bottom), nullptr, 255);
  DrawImage(impl_->vbound, CRect(r.left, r.top, r.left + 1, r.bottom), nullptr, 255);
  DrawImage(impl_->vbound, CRect(r.right - 1, r.top, r.right, r.bottom), nullptr, 255);
}

void LumoMenu2::OnLostFocus(iLumoLayer*) {
  impl_->model->OnLostFocus();
  SetVisible(0, 1);
}

void LumoMenu2::OnMouseMove(UINT, POINTS local) {
  const int before = impl_->model->GetCurSel();
  impl_->model->OnMouseMove(ToModel(local));
  // Mouse moves arrive often, so a repaint is asked for only when the highlighted item changed.
  if (impl_->model->GetCurSel() != before) UpdateLayer(nullptr);
}

// A click can run the receiver's code inside the model's call. After a false result no member may
// be touched, not even impl_.
void LumoMenu2::OnLMouseDown(UINT, POINTS) {
  if (!impl_->model->OnLMouseDown()) return;  // the receiver destroyed the menu
  SetVisible(0, 1);
}

// ---- Items of LumoMenu3 ------------------------------------------------------------------------

MenuItemBase::MenuItemBase(int height) : height_(height) {}
MenuItemBase::~MenuItemBase() = default;

// D3DXCOLOR takes channels from 0 to 1, hence the division: 215 becomes about 0.84. Path and text
// are copied into fixed fields and cut if too long, so the caller's strings need not outlive the
// call.
MenuItemIconAndTxt::MenuItemIconAndTxt(const char* iconPath, const char* text, int height)
    : MenuItemBase(height),
      colour_(215 / 255.f, 167 / 255.f, 69 / 255.f, 1),
      disabledColour_(92 / 255.f, 92 / 255.f, 92 / 255.f, 1) {
  CopyField(iconPath_, sizeof iconPath_, iconPath);
  CopyField(text_, sizeof text_, text);
}

MenuItemIconAndTxt::~MenuItemIconAndTxt() = default;

// Enabled and clickable change together. The selection flag is not touched here, and DrawTo shows
// the highlight only when the item is both enabled and selected.
void MenuItemIconAndTxt::Enable(bool enable) {
  if (enable == (enabled_ != 0)) return;
  enabled_ = clickable_ = enable ? 1 : 0;
}

void MenuItemIconAndTxt::SetSelect(bool select) {
  if (enabled_) selected_ = select ? 1 : 0;
}

bool MenuItemIconAndTxt::CanBeClicked() const { return clickable_ != 0; }
// The caller owns the copy; HeldItem puts it straight into a unique_ptr.
MenuItemBase* MenuItemIconAndTxt::Clone() const { return new MenuItemIconAndTxt(*this); }

// Pictures and font are fetched at the first draw, because only then is there a layer to load them
// through, and are kept for later draws.
void MenuItemIconAndTxt::DrawTo(iLumoLayer* layer, const CPoint& topLeft, int right) {
  if (!layer) return;
  const int h = height_;
  // The icon column is one and a half times the item height, rounded down: 20 gives 30, 25 gives
  // 37. The text begins where it ends.
  const int a = static_cast<int>(h * 1.5);
  if (enabled_ && selected_) {
    if (!selectedBg_) selectedBg_ = LoadTexture(layer, "MenuItemBgSelected.png", 3, 1);
    if (selectedBg_) {
      const int fw = FrameW(selectedBg_), fh = FrameH(selectedBg_);
      // Centres the highlight vertically at the picture's own height: a 24 pixel frame in a 30
      // pixel item starts 3 pixels down.
      const int t = topLeft.y + (h - fh) / 2;
      layer->DrawImage(selectedBg_, 0, CRect(topLeft.x, t, right, t + fh), nullptr, 255);
      layer->DrawImage(selectedBg_, 1, CRect(topLeft.x + fw, t, right - fw, t + fh), nullptr, 255);
      layer->DrawImage(selectedBg_, 2, CRect(right - fw, t, right, t + fh), nullptr, 255);
    }
  }
  if (iconPath_[0]) {
    // A failed load leaves the pointer null, so the next draw tries again; meanwhile the text is
    // drawn without an icon.
    if (!icon_) icon_ = Load(layer, iconPath_, 1, 1);
    if (icon_) {
      const int w = icon_->GetWidth(), ih = icon_->GetHeight();
      const int x = topLeft.x + (a - w) / 2, y = topLeft.y + (h - ih) / 2;
      layer->DrawImage(icon_, CRect(x, y, x + w, y + ih), nullptr, 255);
    }
  }
  // Only an item that has no font yet takes this default, and only once the layer has an engine.
  if (!font_ && layer->GetMainPresent()) font_ = layer->GetMainPresent()->GetFont(12, 0, 0, 0, "宋体");
  RECT r{topLeft.x + a, topLeft.y, right, topLeft.y + h};
  layer->DrawTextA(font_, text_, -1, &r, DT_VCENTER | DT_SINGLELINE, Argb(enabled_ ? colour_ : disabledColour_));
}

MenuItemSeprateLine::MenuItemSeprateLine() : MenuItemBase(10) {}
MenuItemSeprateLine::MenuItemSeprateLine(int height) : MenuItemBase(height) {}
MenuItemSeprateLine::~MenuItemSeprateLine() = default;
// A separator ignores enabling and selection and refuses clicks, so it needs no state beyond its
// height and picture.
void MenuItemSeprateLine::Enable(bool) {}
void MenuItemSeprateLine::SetSelect(bool) {}
bool MenuItemSeprateLine::CanBeClicked() const { return false; }
MenuItemBase* MenuItemSeprateLine::Clone() const { return new MenuItemSeprateLine(*this); }

void MenuItemSeprateLine::DrawTo(iLumoLayer* layer, const CPoint& topLeft, int right) {
  if (!layer) return;
  if (!line_) line_ = LoadTexture(layer, "MenuItemSeprateLine.png", 1, 1);
  if (!line_) return;
  const int ih = line_->GetHeight();
  // The shift rounds down for negative differences too: a 2 pixel line in an item 10 high starts 4
  // down, and a 13 pixel one starts at -2, where a division would give -1.
  const int top = topLeft.y + ((height_ - ih) >> 1);
  layer->DrawImage(line_, CRect(topLeft.x, top, right, top + ih), nullptr, 255);
}

// ---- LumoMenu3 ---------------------------------------------------------------------------------

namespace {

// A host's item (owned) inside the menu model, which keeps the selection, the click and the heights.
class HeldItem : public e2d::MenuItemBase {
 public:
  // Takes ownership of the item. Its height is handed to the base once, here; a null item counts
  // as height 0.
  explicit HeldItem(::MenuItemBase* item) : e2d::MenuItemBase(item ? item->GetHeight() : 0), item_(item) {}
  void Enable(bool enable) override {
    if (item_) item_->Enable(enable);
  }
  void SetSelect(bool select) override {
    if (item_) item_->SetSelect(select);
  }
  bool CanBeClicked() const override { return item_ && item_->CanBeClicked(); }
  // The unique_ptr makes a holder impossible to copy, so duplicates are made here, each with its
  // own clone of the host's item.
  std::unique_ptr<e2d::MenuItemBase> Clone() const override {
    return std::make_unique<HeldItem>(item_ ? item_->Clone() : nullptr);
  }
  ::MenuItemBase* item() const { return item_.get(); }

 private:
  std::unique_ptr<::MenuItemBase> item_;
};

}  // namespace

struct LumoMenu3::Impl {
  std::unique_ptr<e2d::LumoMenu3Model> model;
  iLumoImage* bg = nullptr;
  // Derived from bg and the layer's size, so it must be rebuilt whenever either of them changes.
  _tagImageBoxdef9 box{};
};

// The layer starts 10 pixels high; OnHeightChanged later sets the height the model reports.
LumoMenu3::LumoMenu3(iLumoLayer* parent, unsigned width, const D3DXCOLOR& background)
    : LumoLayer(parent, CRect(0, 0, static_cast<int>(width), 10), background), impl_(new Impl) {
  impl_->model = std::make_unique<e2d::LumoMenu3Model>(
      static_cast<int>(width), [this](std::uint32_t code, std::uintptr_t w, std::intptr_t l) {
        // The parent is looked up at each notice rather than stored; without one the notice is
        // dropped.
        if (iLumoLayer* p = GetParentLayer()) SendMessageA(p, code, w, l);
      });
  impl_->bg = LoadTexture(this, "MenuBg.png", 3, 3);
  impl_->box = NineGrid(impl_->bg, LocalRect(this));
  UpdateLayer(nullptr);
}

LumoMenu3::~LumoMenu3() { delete impl_; }

int LumoMenu3::CalcHeight() const { return impl_->model->Height(); }

// Every change that can alter the total height ends here, so the background box, the layer size
// and the picture stay in step.
void LumoMenu3::OnHeightChanged() {
  const CRect r = LocalRect(this);
  const int h = CalcHeight();
  // Built from the new height, not from LocalRect, because the layer still has its old size at
  // this point.
  impl_->box = NineGrid(impl_->bg, CRect(0, 0, r.Width(), h));
  // Passes the difference only: going from 50 to 70 adds 20, and the width stays.
  if (h != r.Height()) ReAdjustSize(0, h - r.Height());
  UpdateLayer(nullptr);
}

// The menu works on a clone, so the host may pass a temporary and keeps its own item. The returned
// id is what DeleteItem, ResetItem and Enable expect.
int LumoMenu3::AppandItem(const MenuItemBase& item) {
  const int id = impl_->model->AppandItem(HeldItem(item.Clone()));
  OnHeightChanged();
  return id;
}

int LumoMenu3::InsertItem(const MenuItemBase& item, unsigned position) {
  const int id = impl_->model->InsertItem(HeldItem(item.Clone()), position);
  OnHeightChanged();
  return id;
}

void LumoMenu3::DeleteItem(int id) {
  // An unknown id changes nothing and causes no repaint.
  if (!impl_->model->Find(id)) return;
  impl_->model->DeleteItem(id);
  OnHeightChanged();
}

void LumoMenu3::ResetItem(int id, const MenuItemBase& item) {
  const e2d::MenuItemBase* old = impl_->model->Find(id);
  if (!old) return;
  // Read before the replacement, since the old item may no longer exist afterwards.
  const int before = old->height();
  impl_->model->ResetItem(id, HeldItem(item.Clone()));
  // The id was found above and stays with the new item, so it is looked up again for the new
  // height. An equal height needs a repaint but no resizing.
  if (impl_->model->Find(id)->height() != before) OnHeightChanged();
  else UpdateLayer(nullptr);
}

void LumoMenu3::Enable(int id, bool enable) {
  if (!impl_->model->Find(id)) return;
  impl_->model->Enable(id, enable);
  UpdateLayer(nullptr);
}

void LumoMenu3::Clear() {
  if (impl_->model->items().empty()) return;
  impl_->model->Clear();
  OnHeightChanged();
}

// Changes only the layer. Pop and Shrink tell the model first and then come here; when a host
// calls this directly, OnLeftClick brings the model up to date.
void LumoMenu3::Show(bool show) {
  if (show) {
    if (iLumoLayer* p = GetParentLayer()) p->MoveSubLayerToTop(this);
    if (Lumo* e = GetMainPresent()) e->SetFocusLayer(this);
  }
  SetVisible(show ? 1 : 0, 1);
}

void LumoMenu3::Pop(const CPoint& point) {
  impl_->model->Pop({point.x, point.y});
  // The layer is moved while not yet raised by Show, so it comes up at the new point.
  SetPos(point);
  Show(true);
}

void LumoMenu3::Shrink() {
  impl_->model->Shrink();
  Show(false);
}

void LumoMenu3::ResetBgImg(const char* path) {
  iLumoImage* bg = path ? Load(this, path, 3, 3) : nullptr;
  // A null path or a failed load keeps the present background.
  if (!bg) return;
  impl_->bg = bg;
  impl_->box = NineGrid(bg, LocalRect(this));
  UpdateLayer(nullptr);
}

int LumoMenu3::GetSelectedItem() const { return impl_->model->GetSelectedItem(); }

void LumoMenu3::OnDraw() {
  DrawImageBox(impl_->box, 255);
  // Items keep 5 pixels from the left, right and top edges: in a layer 120 wide they span 5 to
  // 115.
  const int right = LocalRect(this).Width() - 5;
  int y = 5;
  for (const auto& [id, item] : impl_->model->items()) {
    // The model stores its own item type, so the cast recovers the holder and with it the host's
    // item that does the drawing.
    if (auto* held = dynamic_cast<const HeldItem*>(item.get()); held && held->item()) {
      held->item()->DrawTo(this, CPoint(5, y), right);
    }
    // Heights add up in list order: items of 20, 10 and 20 start at 5, 25 and 35. A holder without
    // an item is not drawn but still passes through here.
    y += item->height();
  }
}

void LumoMenu3::OnLostFocus(iLumoLayer*) {
  impl_->model->OnLostFocus();
  SetVisible(0, 1);
}

void LumoMenu3::OnMouseMove(UINT, POINTS local) {
  const int before = impl_->model->GetSelectedItem();
  impl_->model->OnMouseMove(ToModel(local));
  if (impl_->model->GetSelectedItem() != before) UpdateLayer(nullptr);
}

void LumoMenu3::OnLeftClick(UINT, POINTS) {
  if (!GetVisible()) return;
  if (!impl_->model->visible()) impl_->model->Pop(impl_->model->pos());  // shown by the host itself
  if (!impl_->model->OnLeftClick()) return;                              // the parent destroyed the menu
  // The model decides whether the click closes the menu; if it stays visible there, the layer
  // stays up as well.
  if (!impl_->model->visible()) SetVisible(0, 1);
}
