// The window base of every control and form: HWND, form, parent, bounds, docking, visibility,
// font, colours, hint, Tag and Name. Controls are made with new on a parent (a form, panel or page)
// and belong to their form, which deletes them; texts are GBK.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Align.h"
#include "ui/Look.h"

namespace rk::ui {

class Form;

constexpr COLORREF kNoColor = CLR_INVALID;
// Posted to every descendant when a window's visibility changed (animations start or stop).
constexpr UINT kVisibilityChanged = WM_APP + 0x3F0;
void NotifyVisibility(HWND window);

class Control {
 public:
  explicit Control(Control* parent);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  HWND hwnd() const { return hwnd_; }
  Form* form() const { return form_; }
  Control* parent() const { return parent_; }
  const std::vector<Control*>& children() const { return children_; }
  int id() const { return id_; }
  static Control* FromHwnd(HWND hwnd);

  std::string Name;
  int Tag = 0;

  void SetBounds(int x, int y, int w, int h);
  Rect bounds() const;
  void SetAlign(Align a);
  Align align() const { return align_; }
  virtual void SetVisible(bool on);
  bool visible() const;
  void SetEnabled(bool on);
  bool enabled() const;
  void SetFont(const std::string& fontText);
  const std::string& font() const { return font_; }
  HFONT fontHandle() const;
  // Background (kNoColor: the parent's) and text colours.
  void SetColor(COLORREF c);
  COLORREF color() const;  // resolved through the parents
  void SetTextColor(COLORREF c);
  COLORREF textColor() const { return textColor_ == kNoColor ? GetSysColor(COLOR_WINDOWTEXT) : textColor_; }
  void SetHint(std::string gbk) { hint_ = std::move(gbk); }
  const std::string& hint() const { return hint_; }
  virtual void SetText(const std::string& gbk);
  virtual std::string Text() const;
  void SetFocus();
  bool focused() const;
  void Invalidate();
  // Lays docked children out again (on every resize).
  void Realign();

  // Enter and Esc go to this control before the form's navigation.
  virtual bool WantsEnterAndEscape() const { return false; }

  // Mouse events (own windows and panels).
  std::function<void(int x, int y, int button)> OnMouseDown, OnMouseUp;
  std::function<void(int x, int y)> OnMouseMove;

 protected:
  // Own window of the project's class (painted by Paint) or a system class (subclassed).
  void CreateOwn(DWORD style, DWORD exStyle = 0);
  void CreateSystem(const wchar_t* cls, DWORD style, DWORD exStyle = 0, const std::wstring& text = L"");
  void AttachTopLevel(HWND hwnd);
  // Messages to this control's window; handled=false passes them to the default procedure.
  virtual LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled);
  // Notifications that the parent received from this control.
  virtual bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) { return false; }
  // Own windows: paint into dc (client coordinates), background already filled.
  virtual void Paint(HDC dc, const RECT& client) {}
  virtual bool FillsBackground() const { return true; }
  LRESULT CallDefault(UINT msg, WPARAM wp, LPARAM lp);
  HWND parentHwnd() const;
  static LRESULT CALLBACK OwnProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);
  void Detach();
  HBRUSH BackgroundBrush();

  HWND hwnd_ = nullptr;
  Form* form_ = nullptr;
  Control* parent_ = nullptr;
  bool subclassed_ = false, ownWindow_ = false;

 private:
  void ApplyFont();
  std::vector<Control*> children_;
  Align align_ = Align::None;
  Rect designBounds_;
  std::string font_ = "宋体,9,0,0,0,0";
  COLORREF color_ = kNoColor, textColor_ = kNoColor;
  HBRUSH brush_ = nullptr;
  COLORREF brushColor_ = kNoColor;
  std::string hint_;
  int id_ = 0;
};

// The look used by controls that paint themselves.
Look& CurrentLook();

std::wstring Wide(const std::string& gbk);
std::string Narrow(const std::wstring& text);

}  // namespace rk::ui
