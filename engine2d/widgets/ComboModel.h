// Models of the two combo boxes: LumoComboBox (an edit box with a LumoMenu2 list addressed by
// index) and LumoComboBox2 (an edit box with a DropMenu of items with stable ids, row buttons, a
// scroll bar past its maximum rows and an opening animation), plus FindComboBoxItemData.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine2d/widgets/EditBoxModel.h"
#include "engine2d/widgets/MenuModel.h"
#include "engine2d/widgets/ScrollModel.h"

namespace rk::e2d {

class LumoComboBoxModel : public LumoEditBox2Model {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  // rect: the box in its parent; dropType 0 opens below, other values above.
  LumoComboBoxModel(const EditSeams& seams, const Rect& rect, int dropType, NotifyFn notify = {});
  int AddString(std::string_view text);
  void DeleteString(unsigned index);
  std::uint32_t GetItemData(unsigned index) const { return static_cast<std::uint32_t>(menu_.GetItemData(index)); }
  void SetItemData(unsigned index, std::uint32_t data) { menu_.SetItemData(index, static_cast<std::int32_t>(data)); }
  unsigned GetCount() const { return menu_.GetCount(); }
  int FindString(std::string_view text) const { return menu_.FindString(text); }
  // The current index after the item at index was deleted.
  static std::uint32_t CurAfterDelete(std::uint32_t cur, unsigned index);
  std::uint32_t GetCurSel() const { return cur_; }
  void SetCurSel(unsigned index);
  // The drop button was clicked.
  void OnButtonClick() { menu_.Show(true); }
  LumoMenu2Model& menu() { return menu_; }

 private:
  LumoMenu2Model menu_;
  std::uint32_t cur_ = kNone;
};

class DropMenuModel {
 public:
  struct Item {
    int id;
    bool icon;
    std::string text;           // GBK, at most 127 bytes
    std::optional<Size> button; // one frame of the row button
    void* data = nullptr;
  };
  static constexpr std::uint32_t kAnimTimer = 789131, kAnimPeriod = 30;

  // Anchored at anchor in the combo box; dropType 1 opens upward. notify goes to the combo box.
  DropMenuModel(Point anchor, int dropType, int width, unsigned maxRows, int fontHeight, NotifyFn notify = {});
  DropMenuModel(const DropMenuModel&) = delete;
  DropMenuModel& operator=(const DropMenuModel&) = delete;

  Rect rect() const { return rect_; }
  int rowHeight() const { return rowHeight_; }
  unsigned rowsShown() const { return rows_; }
  const std::vector<Item>& items() const { return items_; }
  const Item* FindItem(int id) const;
  ScrollBarModel* bar() { return bar_ ? &*bar_ : nullptr; }
  int HoverId() const { return hoverId_; }
  int HoverIndex() const;
  int buttonState() const { return buttonState_; }
  bool shown() const { return shown_; }
  bool animating() const { return animating_; }
  bool visible() const { return visible_; }
  int step() const { return step_; }
  // The vertical scale of the opening animation at this step (1 when not animating).
  float Scale() const;
  int ScrollPos() const { return bar_ ? static_cast<int>(bar_->GetCurPos()) : 0; }

  int AddMenuItem(bool icon, std::string_view text, std::optional<Size> button);
  bool DeleteMenuItem(int id);
  // Hover by id: -1 clears; false for an id no item has.
  bool HoverSelect(int id);
  void SetItemData(int id, void* data);

  // Row index under y (list coordinates), -1 without items.
  int RowAt(int y) const;
  // Where the hovered row's button is drawn (and hit).
  std::optional<Rect> ButtonRect(int index) const;

  void OnMouseMove(Point p);
  void OnLMouseDown(Point p);
  void OnLMouseUp(Point p);
  // False when a handler destroyed the list.
  bool OnLeftClick(Point p);
  void OnWheel(int delta);
  // Opening: unless shown or animating, the animation starts (timer 789131 every 30 ms).
  void Open();
  // The animation timer; true when the list now wants the focus (the animation ended).
  bool OnTimer(std::uint32_t id);
  // Focus went to another layer: closes unless it went to the list's own scroll bar, in which case
  // the list asks for the focus back once the bar is used (WantsFocus).
  void OnLostFocus(bool toOwnSubLayer);
  bool WantsFocus() { bool w = wantFocus_; wantFocus_ = false; return w; }
  void OnSizeChanged(int dx) { rect_.right += dx; }

 private:
  void Close();
  void Resize(int rowsDelta);
  void SetButtonState(int s) { buttonState_ = s; }
  void Notify(std::uintptr_t w, std::intptr_t l) {
    if (notify_) notify_(kMsgDropList, w, l);
  }

  int dropType_;
  unsigned maxRows_;
  unsigned rows_ = 1;
  std::optional<ScrollBarModel> bar_;
  int rowHeight_;
  int hoverId_ = -1;
  std::vector<Item> items_;
  int counter_ = -1;
  bool shown_ = false, animating_ = false, visible_ = false;
  int step_ = 0;
  int buttonState_ = 0;
  bool wantFocus_ = false, barFocus_ = false;
  Rect rect_;
  NotifyFn notify_;
  AliveFlag alive_;
};

// LumoComboBox2's rules over its drop list for any edit box, whose text is reached through Box:
// the current id, selection by id, typed texts matching items, enabling, opening and what the
// drop list reports.
class ComboBox2Rules {
 public:
  struct Box {
    std::function<std::string()> text;                // the box's whole text
    std::function<void(std::string_view)> show;       // sets the text (read-only or not), caret home
    std::function<void(bool readOnly)> setReadOnly;
    NotifyFn notify;                                  // to the box's parent
  };
  ComboBox2Rules(DropMenuModel& drop, Box box) : drop_(drop), box_(std::move(box)) {}
  ComboBox2Rules(const ComboBox2Rules&) = delete;
  ComboBox2Rules& operator=(const ComboBox2Rules&) = delete;

  int GetCurSelItem() const { return cur_; }
  void SetCurSelItem(int id);
  void OnTxtChanged();
  void Enable(bool enable);
  bool enabled() const { return enabled_; }
  // The drop button was clicked: 0x1421 (5, 0) to the parent and the list opens.
  void OnButtonClick();
  // A 0x1421 of the drop list.
  void OnDrop(std::uintptr_t w, std::intptr_t l);

 private:
  void Notify(std::uintptr_t w, std::intptr_t l) {
    if (box_.notify) box_.notify(kMsgDropList, w, l);
  }
  DropMenuModel& drop_;
  Box box_;
  int cur_ = -1;
  bool enabled_ = true;
  AliveFlag alive_;
};

class LumoComboBox2Model : public LumoEditBox2Model {
 public:
  // rect: the box in its parent; menuWidth <= 0 takes the box's width.
  LumoComboBox2Model(const EditSeams& seams, const Rect& rect, int dropType, int menuWidth, unsigned maxRows,
                     NotifyFn notify = {});
  int AddMenuItem(bool icon, std::string_view text, std::optional<Size> button = {});
  // True when an item was deleted.
  bool DeleteMenuItem(int id);
  unsigned GetMenuItemCount() const { return static_cast<unsigned>(drop_.items().size()); }
  int GetMenuItemID(unsigned index) const;
  void* GetMenuItemData(int id) const;
  void SetMenuItemData(int id, void* data) { drop_.SetItemData(id, data); }
  int GetCurSelItem() const { return rules_.GetCurSelItem(); }
  void SetCurSelItem(int id) { rules_.SetCurSelItem(id); }
  void Enable(bool enable) { rules_.Enable(enable); }
  bool enabled() const { return rules_.enabled(); }
  // The drop button was clicked: 0x1421 (5, 0) to the parent and the list opens.
  void OnButtonClick() { rules_.OnButtonClick(); }
  DropMenuModel& drop() { return drop_; }
  const DropMenuModel& drop() const { return drop_; }

 protected:
  void OnTxtChanged() override { rules_.OnTxtChanged(); }

 private:
  DropMenuModel drop_;
  ComboBox2Rules rules_;
};

// The indexes (row order) of the items whose data is data; returns their count.
int FindComboBoxItemData(const LumoComboBox2Model& box, void* data, std::vector<unsigned>& indexes);
int FindComboBoxItemData(const DropMenuModel& drop, void* data, std::vector<unsigned>& indexes);

}  // namespace rk::e2d
