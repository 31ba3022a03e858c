/*
 * Keeps the contents, geometry and hover or selection state of two popup menus and reports the
 * chosen item to a callback. In LumoMenu2Model, Reset and the edits update the size in rect_, from
 * which Place derives the parent rectangle layer_; mouse moves set hover_, which the press
 * reports. LumoMenu3Model owns clones of its items in a map by id, and its mouse moves set
 * selected_, which the click reports. Both watch alive_ across the callback, because the receiver
 * may destroy the menu inside it.
 */
#include "engine2d/widgets/MenuModel.h"

#include <algorithm>

#include "shared/GbkText.h"
#include "shared/TextCodec.h"

namespace rk::e2d {

void AdjustMenuRect(Rect& rect, Point point, int anchor) {
  int w = rect.Width(), h = rect.Height();
  // Only the size of rect survives, and an unlisted anchor leaves it at (0, 0). A 100 x 60 menu
  // with its bottom right corner on (300, 200) becomes {200, 140, 300, 200}.
  rect = {0, 0, w, h};
  switch (anchor) {
    case kAnchorTopLeft: rect = rect.Offset(point.x, point.y); break;
    case kAnchorTopRight: rect = rect.Offset(point.x - w, point.y); break;
    case kAnchorBottomLeft: rect = rect.Offset(point.x, point.y - h); break;
    case kAnchorBottomRight: rect = rect.Offset(point.x - w, point.y - h); break;
    default: break;
  }
}

Size MeasureGbk(ITextMeasurer& m, std::string_view gbk) { return m.Measure(GbkToUtf16(gbk)); }

namespace {
std::string Cut(std::string_view s, std::size_t n) {
  // The text ends at its first NUL; without one, find gives npos and substr keeps the whole.
  s = s.substr(0, s.find('\0'));
  return std::string(GbkCut(s, n));
}
}  // namespace

LumoMenu2Model::LumoMenu2Model(ITextMeasurer& measure, Point point, int anchor, int width, int itemHeight,
                               const std::vector<MenuItem>& items, NotifyFn notify)
    : measure_(measure), notify_(std::move(notify)) {
  Reset(point, anchor, width, itemHeight, items);
  // Reset makes the menu visible, so a new one is hidden again here.
  visible_ = false;
}

// A fitted width is the widest text plus two item heights: three items 20 high, the widest text
// 60, give 100 x 60. A positive width_ overrides this, even for an empty menu.
Rect LumoMenu2Model::Measure(const std::vector<Item>& items) const {
  Rect r;
  for (const Item& it : items) r.right = std::max(r.right, MeasureGbk(measure_, it.text).cx);
  r.bottom = static_cast<std::int32_t>(items.size()) * itemHeight_;
  if (!items.empty()) r.right += 2 * itemHeight_;
  if (width_ > 0) r.right = width_;
  return r;
}

void LumoMenu2Model::Place() {
  Rect r = rect_;
  AdjustMenuRect(r, point_, anchor_);
  layer_ = r;
}

void LumoMenu2Model::Reset(Point point, int anchor, int width, int itemHeight, const std::vector<MenuItem>& items) {
  point_ = point;
  anchor_ = anchor;
  width_ = width;
  itemHeight_ = itemHeight;
  items_.clear();
  for (const MenuItem& m : items) items_.push_back({!m.iconPath.empty(), Cut(m.text, 255), -1});
  // Measure reads width_ and itemHeight_, and Place reads rect_, so this order matters.
  rect_ = Measure(items_);
  Place();
  hover_ = -1;
  visible_ = true;
}

int LumoMenu2Model::InsertItem(const MenuItem& item, unsigned position) {
  position = std::min<unsigned>(position, GetCount());
  Item it{!item.iconPath.empty(), Cut(item.text, 255), -1};
  // Fixed-width menus never widen; fitted ones widen for a longer text and never narrow.
  if (width_ <= 0) {
    std::vector<Item> one{it};
    rect_.right = std::max(rect_.right, Measure(one).right);
  }
  items_.insert(items_.begin() + position, std::move(it));
  rect_.bottom += itemHeight_;
  // Keeps the hover on the same item: inserting at 1 with hover 2 makes it 3.
  if (hover_ >= static_cast<int>(position)) ++hover_;
  Place();
  return static_cast<int>(position);
}

void LumoMenu2Model::DeleteItem(unsigned index) {
  if (index >= GetCount()) return;
  items_.erase(items_.begin() + index);
  rect_.bottom -= itemHeight_;
  if (hover_ == static_cast<int>(index)) hover_ = -1;
  else if (hover_ > static_cast<int>(index)) --hover_;
  Place();
}

bool LumoMenu2Model::GetItemText(unsigned index, std::string& text) const {
  if (index >= GetCount()) return false;
  text = items_[index].text;
  return true;
}

void LumoMenu2Model::SetItemData(unsigned index, std::int32_t data) {
  if (index < GetCount()) items_[index].data = data;
}

std::int32_t LumoMenu2Model::GetItemData(unsigned index) const { return index < GetCount() ? items_[index].data : -1; }

int LumoMenu2Model::FindString(std::string_view text) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].text == text) return static_cast<int>(i);
  return -1;
}

void LumoMenu2Model::OnMouseMove(Point p) {
  // No items, or item height 0, ignore the mouse.
  if (items_.empty() || itemHeight_ <= 0) return;
  int i = (p.y - rect_.top) / itemHeight_;
  hover_ = i < 0 || i >= static_cast<int>(items_.size()) ? -1 : i;
}

bool LumoMenu2Model::OnLMouseDown() {
  // The watch is taken before the callback; once it has expired, no member may be touched. The
  // text address points into items_, so it holds only until the receiver changes that item or the
  // list.
  auto alive = alive_.Watch();
  if (notify_) {
    if (hover_ >= 0 && hover_ < static_cast<int>(items_.size()))
      notify_(kMsgMenuChosen, static_cast<std::uintptr_t>(hover_),
              reinterpret_cast<std::intptr_t>(items_[hover_].text.c_str()));
    else
      notify_(kMsgMenuChosen, static_cast<std::uintptr_t>(-1), 0);
  }
  if (alive.expired()) return false;
  visible_ = false;
  return true;
}

MenuItemIconAndTxt::MenuItemIconAndTxt(std::string_view iconPath, std::string_view text, int height)
    : MenuItemBase(height), icon_(Cut(iconPath, 255)), text_(Cut(text, 255)) {}

void MenuItemIconAndTxt::Enable(bool enable) {
  if (enable == enabled_) return;
  enabled_ = clickable_ = enable;
}

void MenuItemIconAndTxt::SetSelect(bool select) {
  if (enabled_) selected_ = select;
}

LumoMenu3Model::LumoMenu3Model(int width, NotifyFn notify) : width_(width), notify_(std::move(notify)) {}

const MenuItemBase* LumoMenu3Model::Find(int id) const {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : it->second.get();
}

int LumoMenu3Model::CalcHeight() const {
  // 5 pixels above the items and 5 below, the margins that OnMouseMove excludes.
  int h = 10;
  for (const auto& [id, item] : items_) h += item->height();
  return h;
}

int LumoMenu3Model::AppandItem(const MenuItemBase& item) {
  int id = nextId_++;
  // Stores a clone, so later changes to the caller's item don't reach the menu.
  items_[id] = item.Clone();
  return id;
}

void LumoMenu3Model::DeleteItem(int id) {
  if (selected_ == id) selected_ = -1;
  items_.erase(id);
}

void LumoMenu3Model::ResetItem(int id, const MenuItemBase& item) {
  auto it = items_.find(id);
  if (it != items_.end()) it->second = item.Clone();
}

void LumoMenu3Model::Enable(int id, bool enable) {
  auto it = items_.find(id);
  if (it != items_.end()) it->second->Enable(enable);
}

void LumoMenu3Model::Clear() {
  items_.clear();
  selected_ = -1;  // names no item any more; ids are never reused
}

void LumoMenu3Model::SelectItem(int id) {
  if (id == selected_) return;
  if (auto it = items_.find(selected_); it != items_.end()) it->second->SetSelect(false);
  if (auto it = items_.find(id); id != -1 && it != items_.end()) it->second->SetSelect(true);
  selected_ = id;
}

void LumoMenu3Model::OnMouseMove(Point p) {
  int h = CalcHeight();
  if (p.y < 5 || p.y > h - 5) {
    SelectItem(-1);
    return;
  }
  int a = 5;
  for (const auto& [id, item] : items_) {
    // Strict on both sides, so a border pixel matches no item and leaves the selection as it was:
    // with heights 20 and 10, y 6 to 24 selects the first item, 25 changes nothing and 26 to 34
    // selects the second.
    if (a < p.y && p.y < a + item->height()) {
      SelectItem(id);
      return;
    }
    a += item->height();
  }
}

bool LumoMenu3Model::OnLeftClick() {
  auto it = items_.find(selected_);
  // Separators and disabled items send nothing and leave the menu open; true only says that the
  // menu still exists.
  if (it == items_.end() || !it->second->CanBeClicked()) return true;
  auto alive = alive_.Watch();
  if (notify_) notify_(kMsgMenuChosen, static_cast<std::uintptr_t>(selected_), 0);
  if (alive.expired()) return false;
  visible_ = false;
  return true;
}

}  // namespace rk::e2d
