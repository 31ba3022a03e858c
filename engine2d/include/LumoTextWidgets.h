// The text fields of LumoGameEngine.dll (included by LumoGameEngine.h): the single-line edit box
// and the hot-key field. Text is GBK (code page 936) in CString, the library's own string type.
#pragma once
#if !defined(LUMO_BUILDING_ENGINE) && !defined(LUMO_USING_ENGINE)
#define LUMO_USING_ENGINE
#endif
#include "engine2d/widgets/CString.h"

using CString = rk::e2d::CString;

class LumoEditBox2Impl;

// A single-line text field: caret, selection by keys and mouse, clipboard, password mode, read-only,
// Tab between visible "EditBox2" siblings. Flags: 0x01 password, 0x08 centred vertically, 0x10 at
// the bottom. Tells its parent 0x50B after every change and 0x141C (13, key data) on Enter.
class LUMO_CLASS LumoEditBox2 : public LumoLayer {
 public:
  // font null: the engine's 12-pixel bold "宋体"; backgroundPath null: editbox.png of the texture
  // folder (3 x 3 frames); focusFramePath null: no focus frame. icon is not owned.
  LumoEditBox2(iLumoLayer* parent, const CRect& rect, unsigned short flags, LumoFont* font, D3DXCOLOR textColour,
               const char* backgroundPath, const char* focusFramePath, LumoImage* icon, int iconFrame,
               unsigned extra);
  ~LumoEditBox2() override;
  LumoEditBox2(const LumoEditBox2&) = delete;
  LumoEditBox2& operator=(const LumoEditBox2&) = delete;

  const char* GetTypeName() override;
  void OnDraw() override;
  void OnLostFocus(iLumoLayer* taker) override;
  void OnFocus() override;
  void OnLMouseDblClick(UINT keys, POINTS local) override;
  void OnMouseMove(UINT keys, POINTS local) override;
  void OnLMouseDown(UINT keys, POINTS local) override;
  void OnChar(WPARAM w, LPARAM l) override;
  void OnKeyDown(WPARAM w, LPARAM l) override;
  void OnTimer(UINT id, UINT count) override;
  void OnSizeChanged(int dw, int dh) override;
  // The whole text; returns 1.
  virtual int GetText(CString& text);
  // Replaces the whole text; 0 (and nothing changed) when read-only.
  virtual int SetText(CString text);
  virtual void OnTxtChanged();

  void InsertChar(wchar_t ch);
  void MoveCursorToFirst();
  void SetReadOnly(bool readOnly);
  void SetTextColor(const D3DXCOLOR& colour);
  void SetBoxBgImg(const char* path);
  void SetInFocusFrameImg(const char* path);

 protected:
  LumoFont* GetFont();
  struct HotKeyTag {};
  LumoEditBox2(HotKeyTag, iLumoLayer* parent, const CRect& rect);
  LumoEditBox2Impl* impl() const { return impl_; }

 private:
  LumoEditBox2Impl* impl_;
};

// A field that records the pressed key combination: low byte the virtual key, high byte 0x01
// Shift, 0x02 Ctrl, 0x04 Alt, 0x08 extended key (the hot-key control's bits, not the MOD_* flags
// Lumo::RegistHotKey takes). Typed characters never reach the text; Tab is recorded, not followed.
class LUMO_CLASS LumoHotKey : public LumoEditBox2 {
 public:
  LumoHotKey(Lumo* engine, const CRect& rect, LumoLayer* parent);
  ~LumoHotKey() override;

  void UpdateLayer(const CRect* area) override;
  void SetVisible(int visible, int redraw) override;
  void OnChar(WPARAM w, LPARAM l) override;
  void OnKeyDown(WPARAM w, LPARAM l) override;
  void OnKeyUP(WPARAM w, LPARAM l) override;

  WORD GetHotKey();
  void SetHotKey(WORD value);
};
