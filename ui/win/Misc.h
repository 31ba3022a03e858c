// Page control, track and scroll bars, popup menu, hint window and timer.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/TimerRules.h"
#include "ui/win/Control.h"
#include "ui/win/Controls.h"

namespace rk::ui {

// Tabs over pages; each page is a panel filling the area below the tabs.
class PageControl : public Control {
 public:
  explicit PageControl(Control* parent);
  Panel* AddPage(const std::string& caption);
  int pageCount() const { return static_cast<int>(pages_.size()); }
  Panel* page(int index) const { return pages_.at(static_cast<size_t>(index)); }
  void SetActivePage(int index);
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

// A track bar with a 32-bit range; OnChange on each change the user makes.
class TrackBar : public Control {
 public:
  explicit TrackBar(Control* parent, bool vertical = false);
  void SetRange(int min, int max);
  void SetPosition(int pos);
  int position() const;
  std::function<void()> OnChange;

 protected:
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

class ScrollBar : public Control {
 public:
  explicit ScrollBar(Control* parent, bool vertical = true);
  void SetRange(int min, int max, int page = 1);
  void SetPosition(int pos);
  int position() const;
  std::function<void()> OnChange;

 protected:
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  bool vertical_;
  int min_ = 0, max_ = 100, page_ = 1;
};

// A popup menu with check and radio marks, sub-menus and OnClick per item.
class PopupMenu {
 public:
  struct Item {
    std::string caption;  // "-" is a separator
    std::function<void()> OnClick;
    bool checked = false, radio = false, enabled = true;
    std::vector<Item> children;
  };
  std::vector<Item> items;
  // Shows the menu at screen coordinates and runs the chosen item's OnClick; returns whether one was
  // chosen. The pre-dispatch chain runs while the menu is open.
  bool Popup(HWND owner, int x, int y);

 private:
  HMENU Build(const std::vector<Item>& list, std::vector<const Item*>& byId);
};

// A tip shown and hidden without taking activation; 宋体 9 pt on the info colour.
class HintWindow {
 public:
  HintWindow();
  ~HintWindow();
  HintWindow(const HintWindow&) = delete;
  HintWindow& operator=(const HintWindow&) = delete;
  void ShowAt(int screenX, int screenY, const std::string& gbk);
  void Hide();
  bool shown() const { return hwnd_ && IsWindowVisible(hwnd_); }
  HWND hwnd() const { return hwnd_; }

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  HWND hwnd_ = nullptr;
  std::wstring text_;
};

// A timer on a hidden window of its own (see TimerRules): Interval 0 never fires, a change restarts
// the count, ticks come inside modal loops, a tick due while OnTimer runs is dropped.
class Timer {
 public:
  explicit Timer(std::uint32_t intervalMs = 1000, bool enabled = true);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  void SetInterval(std::uint32_t ms) { Apply(rules_.SetInterval(ms)); }
  void SetEnabled(bool on) { Apply(rules_.SetEnabled(on)); }
  std::uint32_t interval() const { return rules_.interval(); }
  bool enabled() const { return rules_.enabled(); }
  std::function<void()> OnTimer;

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  void Apply(TimerRules::Action a);
  void Tick();
  TimerRules rules_;
  HWND hwnd_ = nullptr;
  std::shared_ptr<bool> alive_;
};

}  // namespace rk::ui
