// The owner-drawn list box: picture, title, caption and data per item, item at a point.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include <vector>

#include "ui/win/Control.h"
#include "ui/win/ImageList.h"

namespace rk::ui {

class ListBox : public Control {
 public:
  struct Item {
    int picture = -1;  // cell of images(), -1: none
    std::string title, caption;
    std::intptr_t data = 0;
  };
  ListBox(Control* parent, int itemHeight = 20);
  int Add(Item item);
  void Clear();
  // Removes one item (out of range: nothing).
  void Delete(int index);
  // Replaces one item's picture, texts and data, and redraws it (out of range: nothing).
  void SetItem(int index, Item item);
  int count() const { return static_cast<int>(items_.size()); }
  const Item& item(int index) const { return items_.at(static_cast<size_t>(index)); }
  void SetItemIndex(int index);
  int itemIndex() const;
  int ItemAtPoint(int x, int y) const;  // client coordinates; -1 when none
  void SetImages(ImageList* images) { images_ = images; Invalidate(); }
  std::function<void()> OnSelect, OnDblClick;
  // A left click released at (x, y), client coordinates (ItemAtPoint gives the entry).
  std::function<void(int x, int y)> OnClick;
  // Replaces the default drawing of an item.
  std::function<void(HDC dc, const RECT& r, int index, bool selected)> OnDrawItem;

 protected:
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  std::vector<Item> items_;
  ImageList* images_ = nullptr;
  int itemHeight_;
};

}  // namespace rk::ui
