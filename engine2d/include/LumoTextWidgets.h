// The text widgets of LumoGameEngine.dll (included by LumoGameEngine.h): the single-line edit box,
// the hot-key field, the multi-line editor and the chat-style text show. Text is GBK (code page
// 936) in CString, the library's own string type.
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

class LumoTextShowImpl;

// The read-only chat log: coloured text and emoticons ("/:" and 01..60, pictures of
// ClientShare\Texture\expressions.png) broken into lines at the visible width, each line aligned
// on its bottom, a vertical scroll bar following the end. The right-click menu copies all (GBK
// CF_TEXT), clears, or saves the text through the save dialog. Colours are ARGB.
class LUMO_CLASS LumoTextShow : public LumoLayer {
 public:
  LumoTextShow(iLumoLayer* parent, const CRect& rect, const D3DXCOLOR& background);
  ~LumoTextShow() override;
  LumoTextShow(const LumoTextShow&) = delete;
  LumoTextShow& operator=(const LumoTextShow&) = delete;

  void OnDraw() override;
  void OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) override;
  void OnRightClick(UINT keys, POINTS local) override;
  void OnWheel(UINT keys, short delta, POINTS client) override;

  void AppandMixedText(const wchar_t* text, DWORD colour);
  void AppandMixedText(const char* text, DWORD colour);
  void AppandText(const wchar_t* text, DWORD colour);
  void AppandText(const char* text, DWORD colour);
  void Clear();

 private:
  LumoTextShowImpl* impl_;
};

class LumoTextEdit2Impl;

// The multi-line editor: characters wrapped at the visible width, a blinking caret, selection by
// mouse and Shift with the arrows, GBK byte pairs typed into the engine window, the clipboard from
// keys and a right-click menu, a vertical scroll bar. Return is not inserted: it tells the parent
// 0x1420 (13, key data). background and SetTextColor take ARGB.
class LUMO_CLASS LumoTextEdit2 : public LumoLayer {
 public:
  LumoTextEdit2(LumoLayer* parent, const CRect& rect, DWORD background);
  ~LumoTextEdit2() override;
  LumoTextEdit2(const LumoTextEdit2&) = delete;
  LumoTextEdit2& operator=(const LumoTextEdit2&) = delete;

  void OnDraw() override;
  void OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) override;
  void OnLostFocus(iLumoLayer* taker) override;
  void OnFocus() override;
  void OnRightClick(UINT keys, POINTS local) override;
  void OnLMouseDown(UINT keys, POINTS local) override;
  void OnChar(WPARAM w, LPARAM l) override;
  void OnKeyDown(WPARAM w, LPARAM l) override;
  void OnTouchMov(UINT keys, SIZE delta) override;
  void OnTimer(UINT id, UINT count) override;
  void OnWheel(UINT keys, short delta, POINTS client) override;

  void SetTextColor(DWORD argb);
  // The whole text (GBK); an empty editor leaves text as it was.
  void GetText(CString& text);
  void InsertText(const wchar_t* text);
  void Clear();

 private:
  LumoTextEdit2Impl* impl_;
};
