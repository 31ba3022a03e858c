// A combo box: editable or a fixed list, with item data; its edit part follows the edit rules.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "ui/win/Control.h"
#include "ui/win/Edit.h"

namespace rk::ui {

// A combo box: editable or a fixed list, items with data, ItemIndex, OnSelect; its edit part follows
// the edit rules.
class ComboBox : public Control {
 public:
  ComboBox(Control* parent, bool editable);
  ~ComboBox() override;
  int AddItem(const std::string& gbk, std::intptr_t data = 0);
  void Clear();
  int count() const;
  std::string Item(int index) const;
  std::intptr_t ItemData(int index) const;
  void SetItemIndex(int index);
  int itemIndex() const;
  void SetText(const std::string& gbk) override;
  std::string Text() const override;
  EditRules& editRules() { return rules_; }
  // Enter and Esc in the edit part go to its key handler first, as in an Edit.
  bool WantsEnterAndEscape() const override { return edit_ && static_cast<bool>(rules_.OnKeyPress); }
  std::function<void()> OnSelect;

 protected:
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  static LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  EditRules rules_;
  HWND edit_ = nullptr;
};

}  // namespace rk::ui
