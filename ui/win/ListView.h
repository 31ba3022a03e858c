// The report-mode list view: columns, check boxes, pictures, hit test, OnSelect, OnCheck.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include <vector>

#include "ui/win/Control.h"
#include "ui/win/ImageList.h"

namespace rk::ui {

class ListView : public Control {
 public:
  explicit ListView(Control* parent, bool checkBoxes = false);
  void AddColumn(const std::string& caption, int width);
  int AddItem(const std::vector<std::string>& cells, int picture = -1, std::intptr_t data = 0);
  void SetCell(int row, int column, const std::string& gbk);
  std::string Cell(int row, int column) const;
  void DeleteItem(int row);
  void Clear();
  int count() const;
  std::intptr_t ItemData(int row) const;
  void SetChecked(int row, bool on);
  bool checked(int row) const;
  void SetSelected(int row);
  int selected() const;
  int HitTest(int x, int y) const;  // client coordinates; -1 when none
  void SetImages(ImageList* images);
  std::function<void(int row)> OnSelect, OnCheck;
  // Custom colours of a row (owner draw): return true after setting text and background.
  std::function<bool(int row, COLORREF& text, COLORREF& back)> OnItemColors;

 protected:
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  int columns_ = 0;
  bool settingCheck_ = false;
};

}  // namespace rk::ui
