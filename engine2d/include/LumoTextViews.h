// The text views of LumoGameEngine.dll (included by LumoGameEngine.h): the multi-line editor and
// the chat-style text show, both scroll windows. Text is GBK (code page 936) or wide.
#pragma once
#include "engine2d/include/LumoGameEngine.h"
#include "engine2d/include/LumoListWidgets.h"
#include "engine2d/include/LumoTextWidgets.h"

class LumoTextShowImpl;

// The read-only chat log: coloured text and emoticons ("/:" and 01..60, pictures of
// ClientShare\Texture\expressions.png) broken into lines at the visible width, each line aligned
// on its bottom, in a scroll window whose vertical bar follows the end. The right-click menu
// copies all (GBK CF_TEXT), clears, or saves the text through the save dialog. Colours are ARGB.
class LUMO_CLASS LumoTextShow : public LumoScrollWnd {
 public:
  LumoTextShow(iLumoLayer* parent, const CRect& rect, const D3DXCOLOR& background);
  ~LumoTextShow() override;
  LumoTextShow(const LumoTextShow&) = delete;
  LumoTextShow& operator=(const LumoTextShow&) = delete;

  void OnDraw() override;
  void OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) override;
  void OnRightClick(UINT keys, POINTS local) override;
  void OnHScrollPosChanged() override;
  void OnVScrollPosChanged() override;
  void OnDrawWidthChanged() override;
  void OnDrawHeightChanged() override;

  void AppandMixedText(const wchar_t* text, DWORD colour);
  void AppandMixedText(const char* text, DWORD colour);
  void AppandText(const wchar_t* text, DWORD colour);
  void AppandText(const char* text, DWORD colour);
  void Clear();

 private:
  LumoTextShow(iLumoLayer* parent, const CRect& rect, const D3DXCOLOR& background, LumoTextShowImpl* impl);
  // The window's bars and position after the model changed.
  void Follow();
  LumoTextShowImpl* impl_;
};

class LumoTextEdit2Impl;

// The multi-line editor in a scroll window with a vertical bar: characters wrapped at the visible
// width, a blinking caret, selection by mouse and Shift with the arrows, GBK byte pairs typed into
// the engine window, the clipboard from keys and a right-click menu. Return is not inserted: it
// tells the parent 0x1420 (13, key data). background and SetTextColor take ARGB.
class LUMO_CLASS LumoTextEdit2 : public LumoScrollWnd {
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
  void OnHScrollPosChanged() override;
  void OnVScrollPosChanged() override;
  void OnDrawWidthChanged() override;
  void OnDrawHeightChanged() override;

  void SetTextColor(DWORD argb);
  // The whole text (GBK); an empty editor leaves text as it was.
  void GetText(CString& text);
  void InsertText(const wchar_t* text);
  void Clear();

 private:
  LumoTextEdit2(LumoLayer* parent, const CRect& rect, DWORD background, LumoTextEdit2Impl* impl);
  // The caret timer, the window's bars and position after the model changed.
  void Follow();
  LumoTextEdit2Impl* impl_;
};
