// Models of the two popup menus: LumoMenu2 (a list of text items placed at an anchor) and LumoMenu3
// (owned polymorphic items with stable ids).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine2d/Geometry.h"
#include "engine2d/widgets/Seams.h"

namespace rk::e2d {

enum AnchorType : std::int32_t { kAnchorTopLeft = 0, kAnchorTopRight = 1, kAnchorBottomLeft = 2, kAnchorBottomRight = 3 };

// rect moved to (0, 0), then offset so that the anchor's corner lies on point.
void AdjustMenuRect(Rect& rect, Point point, int anchor);

// GBK text of a widget as UTF-16 for measurement.
Size MeasureGbk(ITextMeasurer& m, std::string_view gbk);

class LumoMenu2Model {
 public:
  struct Item {
    bool icon = false;
    std::string text;  // GBK, at most 255 bytes
    std::int32_t data = -1;
  };
  struct MenuItem {
    std::string iconPath;
    std::string text;
  };
  // notify reaches the receiver: 0x50A (hovered index, address of its text) or (-1, 0).
  LumoMenu2Model(ITextMeasurer& measure, Point point, int anchor, int width, int itemHeight,
                 const std::vector<MenuItem>& items, NotifyFn notify = {});
  LumoMenu2Model(const LumoMenu2Model&) = delete;
  LumoMenu2Model& operator=(const LumoMenu2Model&) = delete;

  // The menu's rectangle in its parent.
  Rect LayerRect() const { return layer_; }
  Rect MenuRect() const { return rect_; }
  unsigned GetCount() const { return static_cast<unsigned>(items_.size()); }
  const Item* item(unsigned i) const { return i < items_.size() ? &items_[i] : nullptr; }
  int GetCurSel() const { return hover_; }
  bool visible() const { return visible_; }
  int itemHeight() const { return itemHeight_; }

  void Show(bool show) { visible_ = show; }
  void Reset(Point point, int anchor, int width, int itemHeight, const std::vector<MenuItem>& items);
  int InsertItem(const MenuItem& item, unsigned position);
  void DeleteItem(unsigned index);
  bool GetItemText(unsigned index, std::string& text) const;
  void SetItemData(unsigned index, std::int32_t data);
  std::int32_t GetItemData(unsigned index) const;
  int FindString(std::string_view text) const;

  void OnMouseMove(Point p);
  // The press chooses the hovered item and hides the menu. False when the receiver destroyed it.
  bool OnLMouseDown();
  void OnLostFocus() { visible_ = false; }

  // Rows to draw: the text colour of row i.
  static constexpr std::uint32_t kHoverColour = 0xFFFFFF00, kTextColour = 0xFF8F5E35;

 private:
  Rect Measure(const std::vector<Item>& items) const;
  void Place();

  ITextMeasurer& measure_;
  Point point_;
  int anchor_;
  int width_;
  int itemHeight_;
  Rect rect_;
  Rect layer_;
  std::vector<Item> items_;
  int hover_ = -1;
  bool visible_ = false;
  NotifyFn notify_;
  AliveFlag alive_;
};

class MenuItemBase {
 public:
  explicit MenuItemBase(int height) : height_(height) {}
  virtual ~MenuItemBase() = default;
  int height() const { return height_; }
  virtual void Enable(bool enable) = 0;
  virtual void SetSelect(bool select) = 0;
  virtual bool CanBeClicked() const = 0;
  virtual std::unique_ptr<MenuItemBase> Clone() const = 0;

 protected:
  MenuItemBase(const MenuItemBase&) = default;
  MenuItemBase& operator=(const MenuItemBase&) = default;

 private:
  int height_;
};

class MenuItemIconAndTxt : public MenuItemBase {
 public:
  MenuItemIconAndTxt(std::string_view iconPath, std::string_view text, int height);
  void Enable(bool enable) override;
  void SetSelect(bool select) override;
  bool CanBeClicked() const override { return clickable_; }
  std::unique_ptr<MenuItemBase> Clone() const override { return std::make_unique<MenuItemIconAndTxt>(*this); }
  const std::string& text() const { return text_; }
  const std::string& iconPath() const { return icon_; }
  bool enabled() const { return enabled_; }
  bool selected() const { return selected_; }
  // Text colour as ARGB: gold when enabled, grey when not.
  std::uint32_t TextColour() const { return enabled_ ? 0xFFD7A745 : 0xFF5C5C5C; }
  MenuItemIconAndTxt(const MenuItemIconAndTxt&) = default;

 private:
  std::string icon_, text_;
  bool enabled_ = true, selected_ = false, clickable_ = true;
};

class MenuItemSeprateLine : public MenuItemBase {
 public:
  explicit MenuItemSeprateLine(int height = 10) : MenuItemBase(height) {}
  void Enable(bool) override {}
  void SetSelect(bool) override {}
  bool CanBeClicked() const override { return false; }
  std::unique_ptr<MenuItemBase> Clone() const override { return std::make_unique<MenuItemSeprateLine>(*this); }
  MenuItemSeprateLine(const MenuItemSeprateLine&) = default;
};

class LumoMenu3Model {
 public:
  // notify reaches the parent: 0x50A (id, 0).
  explicit LumoMenu3Model(int width, NotifyFn notify = {});
  LumoMenu3Model(const LumoMenu3Model&) = delete;
  LumoMenu3Model& operator=(const LumoMenu3Model&) = delete;

  int width() const { return width_; }
  int Height() const { return CalcHeight(); }
  Point pos() const { return pos_; }
  bool visible() const { return visible_; }
  int GetSelectedItem() const { return selected_; }
  const std::map<int, std::unique_ptr<MenuItemBase>>& items() const { return items_; }
  const MenuItemBase* Find(int id) const;

  int AppandItem(const MenuItemBase& item);
  // Items stay ordered by id: the position is only a hint, so the new item goes last.
  int InsertItem(const MenuItemBase& item, unsigned position) { return AppandItem(item); }
  void DeleteItem(int id);
  void ResetItem(int id, const MenuItemBase& item);
  void Enable(int id, bool enable);
  void Clear();
  void Pop(Point p) { pos_ = p; visible_ = true; }
  void Shrink() { visible_ = false; }

  void OnMouseMove(Point p);
  // False when the parent destroyed the menu.
  bool OnLeftClick();
  void OnLostFocus() { visible_ = false; }

 private:
  int CalcHeight() const;
  void SelectItem(int id);

  int width_;
  Point pos_;
  bool visible_ = true;
  std::map<int, std::unique_ptr<MenuItemBase>> items_;
  int selected_ = -1;
  int nextId_ = 0;
  NotifyFn notify_;
  AliveFlag alive_;
};

}  // namespace rk::e2d
