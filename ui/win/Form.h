// A top-level window of the program. Two separate relations: the owner (a form that deletes this one;
// owned forms go first, newest first) and the owner window (Win32: keeps this form above it and
// gives it no task-bar button; without one the form has its own button).
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/ModalRules.h"
#include "ui/win/Control.h"

namespace rk::ui {

class Button;

enum class WindowState { Normal, Minimised, Maximised };

class Form : public Control {
 public:
  explicit Form(Form* owner = nullptr, HWND ownerWindow = nullptr);
  ~Form() override;

  static Form* FromHwnd(HWND hwnd);
  Form* owner() const { return owner_; }
  void SetOwnerWindow(HWND ownerWindow);
  HWND ownerWindow() const { return ownerWindow_; }

  void SetCaption(const std::string& gbk) { SetText(gbk); }
  void SetClientSize(int w, int h);
  void SetMinTrackSize(int w, int h) { minW_ = w; minH_ = h; }
  void Centre();
  void SetWindowState(WindowState s);
  WindowState windowState() const;
  void SetBorderIcons(bool minimiseBox, bool systemMenu);

  // Events.
  std::function<void()> OnCreate;
  std::function<void(bool first)> OnShow;
  std::function<void(bool active)> OnActivate;
  std::function<void()> OnHide;
  std::function<void(bool& canClose)> OnCloseQuery;
  std::function<void(CloseAction& action)> OnClose;
  std::function<void()> OnDestroy;

  void Show();
  void Hide();
  // OnCloseQuery, OnClose, then the chosen action (Hide by default).
  void Close();
  // Disables the thread's other windows and loops until ModalResult is set or the form hides.
  int ShowModal();
  bool modal() const { return modal_; }
  int ModalResult = mrNone;
  // Hides the form and deletes it after the current message.
  void Release();
  bool released() const { return released_; }
  // Starts a system move of the form (drag by a panel: call on mouse down).
  void BeginMoveDrag();

  // Enter and Esc of the form's keyboard navigation.
  void SetDefaultButton(Button* b) { default_ = b; }
  void SetCancelButton(Button* b) { cancel_ = b; }

  // Deletes a form the right way: OnDestroy with the controls alive, owned forms newest first,
  // controls, window. Direct delete also works, but only outside its handlers.
  static void Free(Form* form);

  void Adopt(Control* c) { owned_.emplace_back(c); }
  // Deletes one of the form's controls now (with its children).
  void DeleteControl(Control* c);
  // Forgets a control without deleting it: one whose constructor failed after it was adopted.
  void Disown(Control* c);

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void Teardown();
  void UpdateExStyle();
  Form* owner_;
  HWND ownerWindow_;
  std::vector<Form*> ownedForms_;
  std::vector<std::unique_ptr<Control>> owned_;
  bool created_ = false, shownOnce_ = false, modal_ = false, released_ = false, tornDown_ = false;
  bool releaseAfterModal_ = false;
  int minW_ = 0, minH_ = 0;
  Button* default_ = nullptr;
  Button* cancel_ = nullptr;
  HWND lastFocus_ = nullptr;
  bool minimiseBox_ = true, systemMenu_ = true;
};

}  // namespace rk::ui
