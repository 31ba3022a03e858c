// Tabs over pages; each page is a panel filling the area below the tabs.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include <vector>

#include "ui/win/Control.h"
#include "ui/win/Panel.h"

namespace rk::ui {

// Tabs over pages; each page is a panel filling the area below the tabs.
class PageControl : public Control {
 public:
  explicit PageControl(Control* parent);
  Panel* AddPage(const std::string& caption);
  int pageCount() const { return static_cast<int>(pages_.size()); }
  Panel* page(int index) const { return pages_.at(static_cast<size_t>(index)); }
  void SetActivePage(int index);
  void SetPageCaption(int index, const std::string& caption);
  std::string PageCaption(int index) const;
  int activePage() const { return active_; }
  std::function<void()> OnChange;  // user changes only

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void Layout();
  HWND tabs_ = nullptr;
  std::vector<Panel*> pages_;
  int active_ = -1;
};

}  // namespace rk::ui
