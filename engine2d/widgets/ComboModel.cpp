/*
 * Runs the state of two combo boxes without drawing anything. The simpler one follows its menu by
 * row index. The other splits the work: DropMenuModel owns the items, hover, scroll bar and
 * opening animation and reports through numbered notifications, while ComboBox2Rules turns those
 * into the current id and the box's text, and turns typed text back into a selection. Handlers may
 * destroy the objects while being notified, so code that goes on after such a call first checks an
 * AliveFlag watch.
 */
#include "engine2d/widgets/ComboModel.h"

#include <algorithm>

#include "shared/GbkText.h"

namespace rk::e2d {

LumoComboBoxModel::LumoComboBoxModel(const EditSeams& seams, const Rect& rect, int dropType, NotifyFn notify)
    : LumoEditBox2Model(seams, {rect.Width(), rect.Height()}, kEditVCentre, 0, std::move(notify)),
      menu_(seams.measure, dropType == 0 ? Point{rect.left, rect.bottom} : Point{rect.left, rect.top},
            dropType == 0 ? kAnchorTopLeft : kAnchorBottomLeft, rect.Width(), 15, {},
            [this](std::uint32_t code, std::uintptr_t w, std::intptr_t) {
              if (code == kMsgMenuChosen) SetCurSel(static_cast<unsigned>(w));
            }) {}

int LumoComboBoxModel::AddString(std::string_view text) {
  return menu_.InsertItem({"", std::string(text)}, menu_.GetCount());
}

// Only the index is adjusted; the text already in the box is not rewritten here.
void LumoComboBoxModel::DeleteString(unsigned index) {
  if (index >= menu_.GetCount()) return;
  menu_.DeleteItem(index);
  cur_ = CurAfterDelete(cur_, index);
}

std::uint32_t LumoComboBoxModel::CurAfterDelete(std::uint32_t cur, unsigned index) {
  // With cur 3, deleting 1 gives 2, deleting 3 gives kNone and deleting 5 leaves 3. kNone is
  // tested first because, as the largest value, it would otherwise be decremented.
  if (cur == kNone || cur < index) return cur;
  return cur == index ? kNone : cur - 1;
}

void LumoComboBoxModel::SetCurSel(unsigned index) {
  std::string text;
  // When the item has no text to give, both the selection and the box's text stay as they were.
  if (!menu_.GetItemText(index, text)) return;
  cur_ = index;
  SetText(text);
}

DropMenuModel::DropMenuModel(Point anchor, int dropType, int width, unsigned maxRows, int fontHeight, NotifyFn notify)
    : dropType_(dropType), maxRows_(std::max(1u, maxRows)), rowHeight_(fontHeight + 5), notify_(std::move(notify)) {
  // The list starts one row high, plus 6 pixels for the edges. With a font height of 12 a row is
  // 17 and the list 23: from anchor y 0 it spans 0 to 23 downward, or -18 to 5 upward.
  int y = dropType == 0 ? anchor.y : anchor.y - fontHeight - 6;
  rect_ = {anchor.x, y, anchor.x + width, y + fontHeight + 11};
}

const DropMenuModel::Item* DropMenuModel::FindItem(int id) const {
  for (const Item& it : items_)
    if (it.id == id) return &it;
  return nullptr;
}

int DropMenuModel::HoverIndex() const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].id == hoverId_) return static_cast<int>(i);
  return -1;
}

void DropMenuModel::Resize(int rowsDelta) {
  rect_.bottom += rowsDelta * rowHeight_;
  // An upward list keeps its bottom on the box.
  if (dropType_ != 0) rect_ = rect_.Offset(0, -rowsDelta * rowHeight_);
}

int DropMenuModel::AddMenuItem(bool icon, std::string_view text, std::optional<Size> button) {
  // rows_ starts at 1, so the first item needs no growth. Later items add a row up to maxRows_,
  // after which the bar takes over. With 3 rows of 17 the page is 57 - 6 = 51, and a fourth item
  // makes the full length 4 * 17 + 6 = 74.
  if (items_.size() >= rows_) {
    if (rows_ < maxRows_) {
      ++rows_;
      Resize(1);
    } else {
      if (!bar_) bar_.emplace(static_cast<std::uint32_t>(std::max(rect_.Height() - 6, 0)), false,
                              [this](std::uint32_t code, std::uintptr_t, std::intptr_t) {
                                // Scrolling takes the focus away from the list, so it is asked
                                // back once the bar has been used.
                                if (code == kMsgVScrolled && barFocus_) wantFocus_ = true;
                              });
      bar_->SetAllLen(static_cast<std::uint32_t>((items_.size() + 1) * rowHeight_ + 6));
    }
  }
  // Ids count up from 0 and are not reused after a deletion, so a stored id can't come to mean
  // another item.
  int id = ++counter_;
  text = text.substr(0, text.find('\0'));
  items_.push_back({id, icon, std::string(GbkCut(text, 127)), button, nullptr});
  Notify(0, id);
  return id;
}

bool DropMenuModel::DeleteMenuItem(int id) {
  auto it = std::find_if(items_.begin(), items_.end(), [id](const Item& i) { return i.id == id; });
  if (id < 0 || it == items_.end()) return false;
  auto alive = alive_.Watch();
  // The hover is cleared and reported while the item still exists; the handler may destroy the
  // list, so the watch is checked before going on.
  if (hoverId_ == id) {
    hoverId_ = -1;
    buttonState_ = 0;
    Notify(2, -1);
    if (alive.expired()) return true;
  }
  items_.erase(it);
  std::size_t n = items_.size();
  // n is the count after the erase. With maxRows_ 3, going from 5 to 4 shortens the bar's range, 4
  // to 3 removes the bar, 3 to 2 drops a row, and 1 to 0 keeps the single empty row.
  if (maxRows_ < n) {
    if (bar_) bar_->SetAllLen(static_cast<std::uint32_t>(n * rowHeight_ + 6));
  } else if (maxRows_ == n) {
    bar_.reset();
  } else if (n > 0) {
    --rows_;
    Resize(-1);
  }
  Notify(4, id);
  return true;
}

// True means the hover now is as asked, even if nothing changed; only a real change is notified.
// The button state belongs to the hovered row and is reset with it.
bool DropMenuModel::HoverSelect(int id) {
  if (id < 0) {
    if (hoverId_ >= 0) {
      hoverId_ = -1;
      buttonState_ = 0;
      Notify(2, -1);
    }
    return true;
  }
  if (id == hoverId_) return true;
  if (!FindItem(id)) return false;
  hoverId_ = id;
  buttonState_ = 0;
  Notify(2, id);
  return true;
}

void DropMenuModel::SetItemData(int id, void* data) {
  for (Item& it : items_)
    if (it.id == id) it.data = data;
}

int DropMenuModel::RowAt(int y) const {
  if (items_.empty()) return -1;
  // The 3 is the top edge. With rows of 17 and no scrolling, y = 40 gives 37 / 17 = row 2; points
  // beyond either end count as the first or last row.
  int row = (y + ScrollPos() - 3) / rowHeight_;
  return std::clamp(row, 0, static_cast<int>(items_.size()) - 1);
}

std::optional<Rect> DropMenuModel::ButtonRect(int index) const {
  if (index < 0 || index >= static_cast<int>(items_.size()) || !items_[index].button) return std::nullopt;
  Size b = *items_[index].button;
  // Right-aligned, with a wider margin when the bar is there. In a list 100 wide without a bar, a
  // 10 x 9 button on row 1 of height 17 sits at x = 84, y = 17 + 3 + 4 = 24.
  int x = rect_.Width() - b.cx - (bar_ ? 19 : 6);
  int y = index * rowHeight_ + 3 - ScrollPos() + (rowHeight_ - b.cy) / 2;
  return Rect{x, y, x + b.cx, y + b.cy};
}

void DropMenuModel::OnMouseMove(Point p) {
  int row = RowAt(p.y);
  if (row < 0) return;
  auto alive = alive_.Watch();
  HoverSelect(items_[row].id);
  if (alive.expired()) return;
  if (auto r = ButtonRect(row)) SetButtonState(r->Contains(p) ? 1 : 0);
}

void DropMenuModel::OnLMouseDown(Point p) {
  if (auto r = ButtonRect(HoverIndex())) SetButtonState(r->Contains(p) ? 2 : 0);
}

// State 3 is reached only from 2, a press on the button. OnLeftClick reads it to tell a button
// click from a row click, so it has to run after this.
void DropMenuModel::OnLMouseUp(Point p) {
  if (auto r = ButtonRect(HoverIndex())) {
    if (!r->Contains(p)) SetButtonState(0);
    else if (buttonState_ == 2) SetButtonState(3);
  }
}

bool DropMenuModel::OnLeftClick(Point p) {
  int row = RowAt(p.y);
  if (row < 0) return true;
  auto alive = alive_.Watch();
  // Reports 1 for the row's button and 3 for the row itself. Both this call and the one inside
  // Close may end the list's life, hence two checks.
  Notify(buttonState_ == 3 ? 1 : 3, items_[row].id);
  if (alive.expired()) return false;
  Close();
  return !alive.expired();
}

void DropMenuModel::OnWheel(int delta) {
  if (!bar_) return;
  // One notch moves a third of a page, and a positive delta scrolls up: page 51, position 40 and
  // delta 120 give 40 - 17 = 23. The sum is signed 64-bit so that it can fall below zero before
  // the clamp.
  std::int64_t p = std::int64_t(bar_->GetPageLen()) * (delta / 120) / -3 + std::int64_t(bar_->GetCurPos());
  bar_->SetCurPos(static_cast<std::uint32_t>(std::clamp<std::int64_t>(p, 0, 0xFFFFFFFF)));
}

void DropMenuModel::Open() {
  if (shown_ || animating_) return;
  animating_ = true;
  // The first timer tick brings this to 0 and makes the list visible.
  step_ = -1;
}

float DropMenuModel::Scale() const {
  if (!animating_) return 1.f;
  return step_ == 0 ? 0.4f : step_ == 1 ? 0.8f : 1.f;
}

bool DropMenuModel::OnTimer(std::uint32_t id) {
  if (id != kAnimTimer || !animating_) return false;
  // Ticks draw at 0.4, 0.8 and then full height; the third one ends the animation and asks for the
  // focus.
  ++step_;
  visible_ = true;
  if (step_ < 2) return false;
  animating_ = false;
  shown_ = true;
  return true;
}

void DropMenuModel::Close() {
  // A list still animating is not closed, so losing the focus during the opening has no effect.
  if (!shown_ || animating_) return;
  visible_ = false;
  shown_ = false;
  barFocus_ = false;
  Notify(6, 0);
}

void DropMenuModel::OnLostFocus(bool toOwnSubLayer) {
  if (toOwnSubLayer) {
    barFocus_ = true;
    return;
  }
  barFocus_ = false;
  Close();
}

LumoComboBox2Model::LumoComboBox2Model(const EditSeams& seams, const Rect& rect, int dropType, int menuWidth,
                                       unsigned maxRows, NotifyFn notify)
    : LumoEditBox2Model(seams, {rect.Width(), rect.Height()}, kEditVCentre, 0, notify),
      drop_(dropType == 1 ? Point{0, 0} : Point{0, rect.Height()}, dropType, menuWidth <= 0 ? rect.Width() : menuWidth,
            maxRows, seams.measure.Measure(u"X").cy,
            [this](std::uint32_t, std::uintptr_t w, std::intptr_t l) { rules_.OnDrop(w, l); }),
      rules_(drop_, {[this] {
                       std::string t;
                       GetText(t);
                       return t;
                     },
                     [this](std::string_view text) {
                       // Read-only is lifted for the change and then put back as it was, so a
                       // disabled box stays disabled.
                       const bool ro = readOnly();
                       SetReadOnly(false);
                       SetText(text);
                       MoveCursorToFirst();
                       SetReadOnly(ro);
                     },
                     [this](bool ro) { SetReadOnly(ro); }, std::move(notify)}) {}

int LumoComboBox2Model::AddMenuItem(bool icon, std::string_view text, std::optional<Size> button) {
  return drop_.AddMenuItem(icon, text, button);
}

bool LumoComboBox2Model::DeleteMenuItem(int id) { return drop_.DeleteMenuItem(id); }

int LumoComboBox2Model::GetMenuItemID(unsigned index) const {
  return index < drop_.items().size() ? drop_.items()[index].id : -1;
}

void* LumoComboBox2Model::GetMenuItemData(int id) const {
  const DropMenuModel::Item* it = id < 0 ? nullptr : drop_.FindItem(id);
  return it ? it->data : nullptr;
}

void ComboBox2Rules::SetCurSelItem(int id) {
  // An unknown id changes nothing, while -1 is accepted and leads to an empty text.
  if (id == cur_ || !drop_.HoverSelect(id)) return;
  cur_ = id;
  const DropMenuModel::Item* it = drop_.FindItem(id);
  std::string text = it ? it->text : std::string();
  // A disabled box still shows selections made by code.
  if (text != box_.text()) box_.show(text);
}

// Follows the text with the hover and the current id, without writing to the box. With items "a",
// "b", "a" and the second one current, typing "a" selects the first.
void ComboBox2Rules::OnTxtChanged() {
  const std::string text = box_.text();
  // A current item whose text matches stays current, even when an earlier item has the same text.
  if (const DropMenuModel::Item* c = cur_ >= 0 ? drop_.FindItem(cur_) : nullptr; c && c->text == text) {
    drop_.HoverSelect(cur_);
    return;
  }
  for (const DropMenuModel::Item& it : drop_.items()) {
    if (it.text != text) continue;
    int id = it.id;
    if (drop_.HoverSelect(id) && id != cur_) cur_ = id;
    return;
  }
  drop_.HoverSelect(-1);
  cur_ = -1;
}

void ComboBox2Rules::Enable(bool enable) {
  if (enable == enabled_) return;
  enabled_ = enable;
  box_.setReadOnly(!enable);
}

void ComboBox2Rules::OnButtonClick() {
  auto alive = alive_.Watch();
  // The parent is told before the list opens, so it can still change the items, or destroy the
  // box.
  Notify(5, 0);
  if (alive.expired()) return;
  drop_.Open();
}

void ComboBox2Rules::OnDrop(std::uintptr_t w, std::intptr_t l) {
  switch (w) {
    case 1: Notify(1, l); break;
    case 3: {
      auto alive = alive_.Watch();
      // Selected before the parent hears of it, so a handler that asks for the current item gets
      // the new one.
      SetCurSelItem(static_cast<int>(l));
      if (alive.expired()) return;
      Notify(3, l);
      break;
    }
    case 4:
      // Clearing first makes the next call take effect even if the first item was already current.
      // After a deletion the first remaining item is thus selected, or none in an empty list.
      SetCurSelItem(-1);
      SetCurSelItem(drop_.items().empty() ? -1 : drop_.items().front().id);
      break;
    default: break;
  }
}

int FindComboBoxItemData(const LumoComboBox2Model& box, void* data, std::vector<unsigned>& indexes) {
  return FindComboBoxItemData(box.drop(), data, indexes);
}

// Compares the pointers themselves, so a null data finds the items that have none set. Earlier
// contents of indexes are discarded.
int FindComboBoxItemData(const DropMenuModel& drop, void* data, std::vector<unsigned>& indexes) {
  indexes.clear();
  const auto& items = drop.items();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].data == data) indexes.push_back(static_cast<unsigned>(i));
  return static_cast<int>(indexes.size());
}

}  // namespace rk::e2d
