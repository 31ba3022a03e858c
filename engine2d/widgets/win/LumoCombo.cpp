// LumoComboBox over LumoMenu2, LumoComboBox2 with its drop list, and FindComboBoxItemData.
#include <cstring>

#include "engine2d/widgets/win/ComboParts.h"

namespace e2d = rk::e2d;
using namespace lumo::widgets;

namespace {

const D3DXCOLOR kClear(1, 1, 1, 0);
const D3DXCOLOR kGold(192 / 255.f, 154 / 255.f, 0, 1);
constexpr UINT kAnimTimer = e2d::DropMenuModel::kAnimTimer;

// Without a font the row geometry falls back to a height of 12.
int FontHeight(LumoFont* f) { return f ? f->GetHeight() : 12; }

std::string Text(LumoEditBox2& box) {
  CString t;
  box.GetText(t);
  return std::string(t.GetString(), static_cast<std::size_t>(t.GetLength()));
}

}  // namespace

// ---- DropMenu ----------------------------------------------------------------------------------

DropMenu::DropMenu(iLumoLayer* parent, const CPoint& anchor, int dropType, int width, unsigned maxRows, LumoFont* font)
    : LumoLayer(parent,
                CRect(anchor.x, dropType ? anchor.y - FontHeight(font) - 6 : anchor.y, anchor.x + width,
                      (dropType ? anchor.y - FontHeight(font) - 6 : anchor.y) + FontHeight(font) + 11),
                kClear),
      model_({anchor.x, anchor.y}, dropType, width, maxRows, FontHeight(font),
             [this](std::uint32_t code, std::uintptr_t w, std::intptr_t l) {
               // The model's notifications go to the combo box as layer messages. Handlers reached
               // this way may destroy the list, which is why the model is driven through Run.
               if (iLumoLayer* box = GetParentLayer()) SendMessageA(box, code, w, l);
             }),
      font_(font),
      dropType_(dropType),
      text_(kGold),
      selectedText_(kGold) {
  // One picture serves as ground and frame until SetBackground gives others; OnDraw draws it once
  // below the rows and once above them.
  background_ = frame_ = LoadTexture(this, "cbMenuBg.png", 3, 3);
  selectedBg_ = LoadTexture(this, "cbMenuSelBg.png", 3, 3);
  SetVisible(0, 0);
}

// The bar was built on the model's bar, so it is deleted in the body, while model_ still exists.
DropMenu::~DropMenu() {
  if (timer_) KillTimer(kAnimTimer);
  delete bar_;
}

// Runs one model operation and then brings the layer in line with the model. The operation may
// notify a handler that destroys this list, so the watch is a local that outlives the object.
// After a false result a caller may use its own locals but no member.
bool DropMenu::Run(const std::function<void()>& op) {
  const std::weak_ptr<char> watch = alive_;
  op();
  if (watch.expired()) return false;
  Follow();
  return true;
}

void DropMenu::Follow() {
  const CRect want = ToWin(model_.rect());
  const CRect cur = RectOf(this);
  if (want.TopLeft() != cur.TopLeft()) SetPos(want.TopLeft());
  // ReAdjustSize takes differences, not sizes: going from 100x23 to 100x80 passes (0, 57).
  if (want.Width() != cur.Width() || want.Height() != cur.Height())
    ReAdjustSize(want.Width() - cur.Width(), want.Height() - cur.Height());
  // The bar layer exists just as long as the model has a bar; it is made when the model gains one
  // and deleted when the model drops it.
  if (e2d::ScrollBarModel* m = model_.bar(); m && !bar_) {
    bar_ = new BoundScrollBar(this, CPoint(want.Width() - 14, 3), *m);
  } else if (!m && bar_) {
    delete bar_;
    bar_ = nullptr;
  }
  if (bar_) bar_->Sync();
  if (model_.animating() && model_.step() >= 0) {
    // Stretched from the edge that stays on the box: the top of a downward list, the bottom of an
    // upward one.
    const float edge = dropType_ != 0 ? static_cast<float>(want.Height()) : 0.f;
    // Moves the fixed edge to 0, scales, and moves it back, so y becomes (y - edge) * scale +
    // edge. For an upward list 80 high at scale 0.5, the top goes from 0 to 40 while the bottom
    // stays at 80. The order of the factors matters, as D3DX applies the left one first.
    D3DXMATRIX up, scale, down, m;
    D3DXMatrixTranslation(&up, 0, -edge, 0);
    D3DXMatrixScaling(&scale, 1, model_.Scale(), 1);
    D3DXMatrixTranslation(&down, 0, edge, 0);
    D3DXMatrixMultiply(&m, &up, &scale);
    D3DXMatrixMultiply(&m, &m, &down);
    SetTransform(&m);
  } else {
    SetTransform(nullptr);
  }
  // timer_ remembers whether the layer timer runs, so it is started once per animation however
  // often Follow is called, and killed when the model stops animating.
  if (model_.animating() && !timer_) {
    timer_ = true;
    SetTimer(kAnimTimer, -1, e2d::DropMenuModel::kAnimPeriod);
  } else if (!model_.animating() && timer_) {
    timer_ = false;
    KillTimer(kAnimTimer);
  }
  // Visibility comes after place, size and transform, so a list that opens does not appear with
  // its old geometry.
  if ((GetVisible() != 0) != model_.visible()) SetVisible(model_.visible() ? 1 : 0, 1);
  UpdateLayer(nullptr);
}

// The model learns only whether there is an icon and how large one button frame is; the pictures
// themselves stay here, keyed by the id the model gives out. An empty path counts as no picture.
int DropMenu::AddMenuItem(const char* iconPath, const char* text, const char* buttonImagePath) {
  Pictures pic;
  if (iconPath && *iconPath) pic.icon = Load(this, iconPath, 1, 1);
  if (buttonImagePath && *buttonImagePath) pic.button = Load(this, buttonImagePath, 1, 5);
  std::optional<e2d::Size> button;
  if (pic.button) button = e2d::Size{pic.button->GetFrameWidth(), pic.button->GetFrameHeight()};
  int id = -1;
  // id is a local, so it can be returned even when a handler destroyed the list.
  if (!Run([&] { id = model_.AddMenuItem(pic.icon != nullptr, text ? text : "", button); })) return id;
  pictures_[id] = pic;
  // Run asked for its update before the row's pictures were stored, so another one is needed.
  UpdateLayer(nullptr);
  return id;
}

bool DropMenu::DeleteMenuItem(int id) {
  bool deleted = false;
  // The pictures go only after the model confirmed the deletion, and not at all when the list
  // itself is gone.
  if (!Run([&] { deleted = model_.DeleteMenuItem(id); })) return deleted;
  if (deleted) pictures_.erase(id);
  return deleted;
}

// The combo box's rules change the model directly, not through Run, so the layer catches up with
// it here.
void DropMenu::StartOpening() { Follow(); }

void DropMenu::SetBackground(iLumoImage* background, iLumoImage* frame) {
  background_ = background;
  frame_ = frame;
  UpdateLayer(nullptr);
}

void DropMenu::SetSelectedBackground(iLumoImage* image) {
  selectedBg_ = image;
  // The picture is drawn only behind the hovered row, so without one there is nothing to redraw.
  if (image && model_.HoverId() >= 0) UpdateLayer(nullptr);
}

// A null pointer leaves that colour as it is. Colours are compared in the packed form used for
// drawing, so a call that changes neither one causes no redraw.
void DropMenu::SetTextColours(const D3DXCOLOR* normal, const D3DXCOLOR* selected) {
  bool changed = false;
  if (normal && Argb(*normal) != Argb(text_)) {
    text_ = *normal;
    changed = true;
  }
  if (selected && Argb(*selected) != Argb(selectedText_)) {
    selectedText_ = *selected;
    changed = true;
  }
  if (changed) UpdateLayer(nullptr);
}

// Painted back to front: ground, then for each visible row its highlight, icon, text and button,
// and the frame last so that it lies over the row edges.
void DropMenu::OnDraw() {
  const CRect r = LocalRect(this);
  const int W = r.Width(), H = r.Height();
  if (background_) DrawImageBox(NineGrid(background_, CRect(0, 0, W, H)), 255);
  const int rh = model_.rowHeight();
  const int scroll = model_.ScrollPos();
  const auto& items = model_.items();
  const int hover = model_.HoverIndex();
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Rows start 3 below the top and move up by the scroll position: with a row height of 18 and a
    // scroll of 20, row 2 is drawn at 2 * 18 + 3 - 20 = 19.
    const int y = static_cast<int>(i) * rh + 3 - scroll;
    // Only rows wholly outside are skipped; one cut by the top or bottom edge is still drawn.
    if (y + rh < 0 || y > H) continue;
    const bool hovered = static_cast<int>(i) == hover;
    if (hovered && selectedBg_) DrawImageBox(NineGrid(selectedBg_, CRect(1, y, W - 1, y + rh)), 255);
    const auto pic = pictures_.find(items[i].id);
    iLumoImage* icon = pic != pictures_.end() ? pic->second.icon : nullptr;
    int x0 = 1;
    if (icon) {
      const int iw = icon->GetWidth(), ih = icon->GetHeight();
      DrawImage(icon, CRect(1, y + (rh - ih) / 2, 1 + iw, y + (rh - ih) / 2 + ih), nullptr, 255);
      // Text begins 2 past the icon's right edge: an icon 16 wide ends at 17 and the text starts
      // at 19.
      x0 = iw + 3;
    }
    RECT t{x0, y, W - 1, y + rh};
    DrawTextA(font_, items[i].text.c_str(), -1, &t, DT_VCENTER | DT_SINGLELINE, Argb(hovered ? selectedText_ : text_));
    if (hovered && pic != pictures_.end() && pic->second.button) {
      // The model places the button by row index, while the pictures are found by item id; the
      // button state picks the frame of the image.
      if (auto b = model_.ButtonRect(static_cast<int>(i))) {
        DrawImage(pic->second.button, static_cast<UINT>(model_.buttonState()), ToWin(*b), nullptr, 255);
      }
    }
  }
  if (frame_) DrawImageBox(NineGrid(frame_, CRect(0, 0, W, H), true), 255);
}

void DropMenu::OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) {
  LumoLayer::OnMessage(sender, msg, w, l);
  if (sender && sender == bar_ && msg == LUMO_MSG_VSCROLLED) {
    // The list retakes the focus once its bar was used, so that a click elsewhere closes it.
    if (model_.WantsFocus()) {
      if (Lumo* e = GetMainPresent()) e->SetFocusLayer(this);
    }
    UpdateLayer(nullptr);
  }
}

void DropMenu::OnLostFocus(iLumoLayer* taker) {
  // Focus that moves to a sub-layer, such as the list's own bar, is reported to the model as
  // staying inside.
  const bool own = taker && IsSubLayer(taker);
  Run([&] { model_.OnLostFocus(own); });
}

void DropMenu::OnLeftClick(UINT, POINTS local) {
  Run([&] { model_.OnLeftClick(ToModel(local)); });
}

void DropMenu::OnWheel(UINT, short delta, POINTS) {
  Run([&] { model_.OnWheel(delta); });
}

void DropMenu::OnMouseMove(UINT, POINTS local) {
  Run([&] { model_.OnMouseMove(ToModel(local)); });
}

void DropMenu::OnLMouseDown(UINT, POINTS local) {
  Run([&] { model_.OnLMouseDown(ToModel(local)); });
}

void DropMenu::OnLMouseUp(UINT, POINTS local) {
  Run([&] { model_.OnLMouseUp(ToModel(local)); });
}

void DropMenu::OnTimer(UINT id, UINT count) {
  if (id != kAnimTimer) return LumoLayer::OnTimer(id, count);
  bool focus = false;
  // The focus is taken only after Run, when Follow has already brought the layer to the model's
  // state; if the list was destroyed, nothing more is touched.
  if (!Run([&] { focus = model_.OnTimer(id); })) return;
  if (focus) {
    if (Lumo* e = GetMainPresent()) e->SetFocusLayer(this);
  }
}

// Shifts the bar by the change in width so that it keeps its distance from the right edge: when
// the list grows from 100 to 120, a bar at 86 moves to 106.
void DropMenu::OnSizeChanged(int dw, int dh) {
  if (bar_ && dw != 0) {
    const CRect b = RectOf(bar_);
    bar_->SetPos(CPoint(b.left + dw, b.top));
  }
  LumoLayer::OnSizeChanged(dw, dh);
}

// ---- LumoComboBox2 -----------------------------------------------------------------------------

struct LumoComboBox2::Impl {
  // Lives exactly as long as the Impl. The box's methods hold a weak pointer to it across calls
  // that can reach a handler, to learn whether the box was destroyed meanwhile.
  std::shared_ptr<char> alive = std::make_shared<char>();
  LumoButton* button = nullptr;
  DropMenu* drop = nullptr;
  std::unique_ptr<e2d::ComboBox2Rules> rules;
  // The rules work on the drop list's model, so they must go before the list.
  ~Impl() {
    rules.reset();
    delete drop;
    delete button;
  }
};

LumoComboBox2::LumoComboBox2(iLumoLayer* parent, const CRect& rect, ComboBoxMenuDropType dropType, int menuWidth,
                             unsigned maxRows, LumoFont* font, D3DXCOLOR textColour, const char* buttonImagePath)
    : LumoEditBox2(parent, rect, 0x08, font, textColour, nullptr, nullptr, nullptr, 0, 0), impl_(new Impl) {
  const int W = rect.Width(), H = rect.Height();
  iLumoImage* image = buttonImagePath ? Load(this, buttonImagePath, 1, 5) : LoadTexture(this, "dropdown.png", 1, 5);
  // Centred vertically and 1 away from the right edge: in a box 22 high, a frame 16 high sits at y
  // 3.
  impl_->button = new LumoButton(this, CPoint(W - FrameW(image) - 1, (H - FrameH(image)) / 2), kClear, image);
  // An upward list is anchored at the box's top edge, a downward one at its bottom edge. A menu
  // width of 0 or less takes the width of the box.
  impl_->drop = new DropMenu(this, dropType == ComboMenuUp ? CPoint(0, 0) : CPoint(0, H), dropType,
                             menuWidth <= 0 ? W : menuWidth, maxRows, GetFont());
  e2d::ComboBox2Rules::Box box;
  box.text = [this] { return Text(*this); };
  // Read-only is lifted while the text is written and then set again if the rules are disabled.
  // The rules pointer is still empty while the rules are being constructed, hence the test.
  box.show = [this](std::string_view text) {
    SetReadOnly(false);
    // A string_view need not end in a zero, so the length is passed along.
    SetText(CString(text.data(), static_cast<int>(text.size())));
    MoveCursorToFirst();
    SetReadOnly(impl_->rules && !impl_->rules->enabled());
  };
  box.setReadOnly = [this](bool ro) { SetReadOnly(ro); };
  box.notify = [this](std::uint32_t code, std::uintptr_t w, std::intptr_t l) {
    if (iLumoLayer* p = GetParentLayer()) SendMessageA(p, code, w, l);
  };
  impl_->rules = std::make_unique<e2d::ComboBox2Rules>(impl_->drop->model(), std::move(box));
  SetInFocusFrameImg(Texture("ebInFocus.png").c_str());
  UpdateLayer(nullptr);
}

// Deleted in the body, so the button and the list are gone before the edit box they are sub-layers
// of is torn down.
LumoComboBox2::~LumoComboBox2() { delete impl_; }

LumoLayer* LumoComboBox2::GetDropMenu() const { return impl_->drop; }

// Typed text goes to the rules, which work on the list's model directly, so the list layer is
// asked to redraw afterwards.
void LumoComboBox2::OnTxtChanged() {
  LumoEditBox2::OnTxtChanged();
  if (!impl_ || !impl_->rules) return;  // the edit box's own set-up
  impl_->rules->OnTxtChanged();
  impl_->drop->UpdateLayer(nullptr);
}

// A click on the button goes to the rules, which change the list's model, and StartOpening then
// applies that to the layer. What the list reports comes back as LUMO_MSG_DROPLIST and goes to the
// rules too. Either step may notify the parent, whose handler may destroy the box, so the watch is
// checked before impl_ is used again.
void LumoComboBox2::OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) {
  LumoEditBox2::OnMessage(sender, msg, w, l);
  if (!sender) return;
  const std::weak_ptr<char> watch = impl_->alive;
  if (msg == LUMO_MSG_CLICKED && sender == impl_->button) {
    impl_->rules->OnButtonClick();
    if (watch.expired()) return;
    // The list is a sub-layer of the box, so the box is raised above its siblings before the list
    // opens over them.
    if (iLumoLayer* p = GetParentLayer()) p->MoveSubLayerToTop(this);
    impl_->drop->StartOpening();
  } else if (msg == LUMO_MSG_DROPLIST && sender == impl_->drop) {
    impl_->rules->OnDrop(w, static_cast<std::intptr_t>(l));
    if (watch.expired()) return;
    impl_->drop->UpdateLayer(nullptr);
  }
}

void LumoComboBox2::OnSizeChanged(int dw, int dh) {
  LumoEditBox2::OnSizeChanged(dw, dh);
  if (impl_->button) {
    const CRect b = RectOf(impl_->button);
    // The full width change keeps the distance to the right edge; half the height change keeps the
    // button centred, so 6 more in height moves it down by 3.
    impl_->button->SetPos(CPoint(b.left + dw, b.top + dh / 2));
  }
  if (impl_->drop && dw != 0) {
    // Model and layer are widened by the same amount, so the two stay in step without a call to
    // Follow.
    impl_->drop->model().OnSizeChanged(dw);
    impl_->drop->ReAdjustSize(dw, 0);
  }
}

int LumoComboBox2::AddMenuItem(const char* iconPath, const char* text, const char* buttonImagePath) {
  return impl_->drop->AddMenuItem(iconPath, text, buttonImagePath);
}

bool LumoComboBox2::DeleteMenuItem(int id) { return impl_->drop->DeleteMenuItem(id); }

unsigned LumoComboBox2::GetMenuItemCount() const { return static_cast<unsigned>(impl_->drop->model().items().size()); }

// An index past the end gives -1, which GetMenuItemData answers with null, so the two calls can be
// chained unchecked.
int LumoComboBox2::GetMenuItemID(unsigned index) const {
  const auto& items = impl_->drop->model().items();
  return index < items.size() ? items[index].id : -1;
}

void* LumoComboBox2::GetMenuItemData(int id) const {
  const e2d::DropMenuModel::Item* it = id < 0 ? nullptr : impl_->drop->model().FindItem(id);
  return it ? it->data : nullptr;
}

void LumoComboBox2::SetMenuItemData(int id, void* data) {
  if (id >= 0) impl_->drop->model().SetItemData(id, data);
}

int LumoComboBox2::GetCurSelItem() const { return impl_->rules->GetCurSelItem(); }

// Selecting may notify a handler that destroys the box, so the list is redrawn only if the box is
// still there.
void LumoComboBox2::SetCurSelItem(int id) {
  const std::weak_ptr<char> watch = impl_->alive;
  impl_->rules->SetCurSelItem(id);
  if (!watch.expired()) impl_->drop->UpdateLayer(nullptr);
}

void LumoComboBox2::Enable(bool enable) {
  if (enable == impl_->rules->enabled()) return;
  impl_->rules->Enable(enable);
  impl_->button->EnableWindows(enable);
}

// Without a loadable background nothing changes, not even the frame. Without a loadable frame the
// background picture serves as both.
void LumoComboBox2::SetMenuBgImg(const char* backgroundPath, const char* framePath) {
  iLumoImage* bg = backgroundPath ? Load(this, backgroundPath, 3, 3) : nullptr;
  if (!bg) return;
  iLumoImage* frame = framePath ? Load(this, framePath, 3, 3) : nullptr;
  impl_->drop->SetBackground(bg, frame ? frame : bg);
}

void LumoComboBox2::SetMenuItemSelectBgImg(const char* path) {
  impl_->drop->SetSelectedBackground(path ? Load(this, path, 3, 3) : nullptr);
}

void LumoComboBox2::SetMenuTextColor(const D3DXCOLOR& colour) { impl_->drop->SetTextColours(&colour, nullptr); }
void LumoComboBox2::SetMenuTextSelectColor(const D3DXCOLOR& colour) { impl_->drop->SetTextColours(nullptr, &colour); }

// Collects row indexes, not item ids, in ascending order, and returns how many there are.
// Searching for null finds the rows whose data pointer is null.
int FindComboBoxItemData(const LumoComboBox2& box, void* data, std::vector<unsigned>& indexes) {
  indexes.clear();
  for (unsigned i = 0; i < box.GetMenuItemCount(); ++i)
    if (box.GetMenuItemData(box.GetMenuItemID(i)) == data) indexes.push_back(i);
  return static_cast<int>(indexes.size());
}

// ---- LumoComboBox ------------------------------------------------------------------------------

LumoComboBox::LumoComboBox(LumoLayer* parent, CRect rect, const char* buttonImagePath, DXBT_IMAGE_SORT buttonSort,
                           D3DXCOLOR textColour, ComboDropType dropType, const char* backgroundPath,
                           const char* focusFramePath)
    : LumoEditBox2(parent, rect, 0x08,
                   parent && parent->GetMainPresent() ? parent->GetMainPresent()->GetFont(12, 0, 600, 0, "宋体") : nullptr,
                   textColour, backgroundPath, focusFramePath, nullptr, 0, 0) {
  Lumo* engine = GetMainPresent();
  // Made at 0,0 first, because its size is known only once it exists; the next lines then move it
  // to the right edge. In a box 120 by 20, a 16 by 16 button ends up at (104, 2).
  button_ = new LumoButton(engine, POINT{0, 0}, kClear, this, buttonImagePath, buttonSort);
  const CRect b = RectOf(button_);
  button_->SetPos(CPoint(rect.Width() - b.Width(), (rect.Height() - b.Height()) / 2));
  const FontInfo font{12, 0, 600, 0, "宋体"};
  const bool below = dropType == ComboDropDown;
  // The anchor is given in the same coordinates as the box's own rectangle. A downward list hangs
  // by its top left corner from the box's bottom edge; an upward one stands with its bottom left
  // corner on the box's top edge.
  list_ = new LumoMenu2(engine, below ? CPoint(rect.left, rect.bottom) : CPoint(rect.left, rect.top),
                        below ? AnchorTopLeft : AnchorBottomLeft, rect.Width(), font, parent, nullptr, 0, this, 15);
}

LumoComboBox::~LumoComboBox() {
  delete list_;
  delete button_;
}

int LumoComboBox::AddString(const char* text) {
  MenuItem item{};
  CopyField(item.text, sizeof item.text, text);
  // Inserting at the current count appends the item.
  return list_->InsertItem(item, list_->GetCount());
}

// The current index is corrected after the row is gone, from its old value and the deleted index.
// An index out of range changes nothing.
void LumoComboBox::DeleteString(unsigned index) {
  if (index >= list_->GetCount()) return;
  list_->DeleteItem(index);
  cur_ = e2d::LumoComboBoxModel::CurAfterDelete(cur_, index);
}

// The list keeps item data as int; the casts here and in SetItemData carry the bits through, so
// 0xFFFFFFFF is stored as -1 and comes back unchanged.
unsigned LumoComboBox::GetItemData(unsigned index) { return static_cast<unsigned>(list_->GetItemData(index)); }
void LumoComboBox::SetItemData(unsigned index, unsigned data) { list_->SetItemData(index, static_cast<int>(data)); }
unsigned LumoComboBox::GetCount() { return list_->GetCount(); }
int LumoComboBox::FindString(const char* text) { return list_->FindString(text); }
unsigned LumoComboBox::GetCurSel() { return cur_; }

// An index out of range leaves both the selection and the shown text as they were.
void LumoComboBox::SetCurSel(unsigned index) {
  if (index >= list_->GetCount()) return;
  cur_ = index;
  CString text;
  list_->GetItemText(index, text);
  SetText(text);
}

// A button click opens the list, and the list's answer carries the chosen index in w. These two
// messages stop here; the rest go on to the edit box.
void LumoComboBox::OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) {
  if (sender && sender == button_ && msg == LUMO_MSG_CLICKED) list_->Show(true);
  else if (sender && sender == list_ && msg == LUMO_MSG_MENUCHOSEN) SetCurSel(static_cast<unsigned>(w));
  else return LumoEditBox2::OnMessage(sender, msg, w, l);
}

void LumoComboBox::OnSizeChanged(int dw, int dh) {
  LumoEditBox2::OnSizeChanged(dw, dh);
  if (!button_) return;
  const CRect r = LocalRect(this), b = RectOf(button_);
  // Worked out anew from the current sizes instead of shifted by dw and dh, so rounding does not
  // add up over many resizes.
  button_->SetPos(CPoint(r.Width() - b.Width(), (r.Height() - b.Height()) / 2));
}
