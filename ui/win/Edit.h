// Edit boxes over the system's EDIT: password, read-only, text colour, a grey placeholder shown while
// empty and unfocused, MaxBytes counted in GBK (input cut on a character boundary), OnChange for every
// change (code changes too), OnKeyPress(char16_t&) where 0 swallows the key, OnEnter and OnExit.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/win/Control.h"

namespace rk::ui {

// The rules shared by Edit, Memo and a ComboBox's edit part, applied to an EDIT window.
class EditRules {
 public:
  std::size_t MaxBytes = 0;  // 0: no limit
  std::function<void()> OnChange;
  std::function<void(char16_t& key)> OnKeyPress;
  std::function<void()> OnEnter, OnExit;

  // Messages of the edit window; true when handled (result set).
  bool Filter(HWND edit, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, const std::function<LRESULT(UINT, WPARAM, LPARAM)>& def);
  // Text of the window cut to MaxBytes.
  static std::string WindowText(HWND edit);

 private:
  bool InsertFitting(HWND edit, const std::wstring& text, const std::function<LRESULT(UINT, WPARAM, LPARAM)>& def);
  char16_t pendingLead_ = 0;
};

class Edit : public Control {
 public:
  explicit Edit(Control* parent, bool multiLine = false);
  void SetText(const std::string& gbk) override;
  std::string Text() const override;  // empty while the placeholder shows
  void SetPassword(bool on);
  void SetReadOnly(bool on);
  void SetPlaceholder(const std::string& gbk);
  bool showingPlaceholder() const { return showingPlaceholder_; }
  void SetMaxBytes(std::size_t n);
  void SelectAll();
  void SetSelection(int start, int end) { SendMessageW(hwnd_, EM_SETSEL, start, end); }

  std::function<void()>& OnChange = rules_.OnChange;
  std::function<void(char16_t& key)>& OnKeyPress = rules_.OnKeyPress;
  std::function<void()> OnEnter, OnExit;

  bool WantsEnterAndEscape() const override { return static_cast<bool>(rules_.OnKeyPress) || multiLine_; }

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void ShowPlaceholder(bool on);
  EditRules rules_;
  bool multiLine_;
  std::string placeholder_;
  bool showingPlaceholder_ = false, settingText_ = false;
  COLORREF normalColor_ = kNoColor;
};

class Memo : public Edit {
 public:
  explicit Memo(Control* parent) : Edit(parent, true) {}
  std::vector<std::string> Lines() const;
};

}  // namespace rk::ui
