// The HTML editor as a Win32 child window: text and emoticon pictures typed and edited in one body
// font, painted double-buffered with the HTML view's measurer and picture cache; caret, selection
// by mouse and Shift keys, IME input, clipboard, plain-text drop, scrolling. The content and its send
// form live in the portable EditorModel.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "htmleditor/EditorLayout.h"
#include "htmleditor/EditorModel.h"
#include "htmlview/win/GdiTextMeasurer.h"
#include "htmlview/win/PictureCache.h"

namespace Gdiplus {
class Font;
}

namespace rk::edit::win {

class EditorDropTarget;

class HtmlEditorWindow {
 public:
  static constexpr wchar_t kClassName[] = L"RkHtmlEditor";
  static constexpr UINT kReadyMessage = WM_APP + 0x2E0;
  static constexpr UINT_PTR kBlinkTimer = 1, kAnimationTimer = 2, kDragScrollTimer = 3;

  // programFolder: pictures are admitted only from under it (the HTML view's path rule).
  explicit HtmlEditorWindow(std::u16string programFolder);
  ~HtmlEditorWindow();
  HtmlEditorWindow(const HtmlEditorWindow&) = delete;
  HtmlEditorWindow& operator=(const HtmlEditorWindow&) = delete;

  // A Unicode child window; onReady is posted from here.
  HWND Create(HWND parent, int x, int y, int width, int height, int id = 0);
  HWND hwnd() const { return hwnd_; }

  // Once, posted at creation: a handler attached after Create still gets it.
  std::function<void()> onReady;
  // Right-button and key-down messages before editing (true: taken, the editor does nothing more).
  // Called once per message, from PreDispatch or else from the window procedure.
  std::function<bool(const MSG&)> preFilter;
  // After every change of the content.
  std::function<void()> onChange;

  // The owner's pre-dispatch hook: runs preFilter on messages for this window; true when taken.
  bool PreDispatch(const MSG& msg);

  // Replace and insert (the caret ends after what was inserted).
  void Clear();
  void SetText(std::u16string_view plain);
  void SetHtml(std::string_view gbkHtml);
  void InsertText(std::u16string_view plain);
  bool InsertPicture(std::u16string_view path);
  void InsertHtml(std::string_view gbkHtml);
  void InsertMark();

  // Commands.
  void SelectAll();
  bool Copy();
  bool Cut();
  bool PastePlain();
  void Focus();
  bool CanSelectAll() const { return model_.CanSelectAll(); }
  bool CanCopy() const { return model_.CanCopy(); }
  bool CanCut() const { return model_.CanCopy(); }

  // Reads: never change the content.
  const EditorModel& model() const { return model_; }
  std::string SendForm() const { return model_.SendForm(); }
  std::size_t SendFormLength() const { return model_.SendFormLength(); }
  std::u16string Text() const { return model_.Text(); }
  std::u16string SelectedText() const { return model_.SelectedText(); }
  bool IsEmpty() const { return model_.IsEmpty(); }
  std::string DebugHtml() const { return model_.DebugHtml(); }

  // Body font: colour as 0x00BBGGRR. Default 宋体 10 pt black.
  void SetBodyFont(const std::u16string& family, int sizePt, COLORREF colour, bool bold, bool italic, bool underline);
  std::string BodyColourText() const;  // "#rrggbb", lower case
  const html::FontSpec& bodyFont() const { return font_; }
  COLORREF bodyColour() const { return colour_; }

  // Caret and geometry in client coordinates (scroll applied), for the IME and tests.
  void SetCaret(std::size_t pos, bool extend = false);
  EditorLayout::Caret CaretRect() const;
  POINT PointOf(std::size_t pos) const;  // middle of the caret's height at pos
  const EditorLayout& layout() const { return layout_; }
  int scrollY() const { return scrollY_; }
  void ScrollTo(int y);
  bool caretShown() const { return focused_ && blinkOn_; }
  bool animationTimerOn() const { return animationTimerOn_; }

  // The drop target (registered with OLE when it was initialised); for tests, without a reference.
  IDropTarget* dropTarget();
  // Paints the client area into dc, as WM_PAINT does.
  void Paint(HDC dc);

 private:
  static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  bool Filter(UINT msg, WPARAM wp, LPARAM lp);  // preFilter, unless PreDispatch ran it already
  void KeyDown(WPARAM key);
  void Char(char16_t c);
  void Changed();               // content changed: lay out, show the caret, notify
  void Relayout();
  void UpdateScrollBar();
  void CaretIntoView();
  void CaretMoved();            // blink restarts, IME window follows
  void MoveCaret(std::size_t pos, bool extend);
  void UpdateImeWindow();
  void UpdateAnimation();
  int ClientHeight() const;
  int MaxScroll() const;
  void PaintInto(HDC dc, const RECT& rc);
  void DrawRun(HDC dc, const std::wstring& run, const std::vector<INT>& dx, int x, int baseline, COLORREF colour);
  void MouseAt(int x, int y, bool extend);

  html::win::GdiplusSession gdiplus_;
  html::win::GdiTextMeasurer measurer_;
  html::win::PictureCache pictures_;
  EditorModel model_;
  EditorLayout layout_;
  html::FontSpec font_;
  std::unique_ptr<Gdiplus::Font> textFont_;  // GDI+ font of font_ (null: GDI draws)
  html::FontSpec textFontSpec_;
  bool textFontMade_ = false;
  COLORREF colour_ = RGB(0, 0, 0);
  HWND hwnd_ = nullptr;
  EditorDropTarget* drop_ = nullptr;
  bool dropRegistered_ = false;
  bool readyFired_ = false;
  int scrollY_ = 0;
  bool inLayout_ = false, layoutAgain_ = false;
  bool focused_ = false, blinkOn_ = false;
  bool selecting_ = false;
  POINT dragAt_{};
  bool animatedVisible_ = false, animationTimerOn_ = false;
  char16_t pendingHigh_ = 0;  // first half of a pair typed as two WM_CHARs
  struct Filtered {
    UINT msg = 0;
    WPARAM wp = 0;
    LPARAM lp = 0;
    bool pending = false;
  } filtered_;
  // Back buffer.
  HDC backDc_ = nullptr;
  HBITMAP backBmp_ = nullptr;
  HGDIOBJ backOld_ = nullptr;
  int backW_ = 0, backH_ = 0;
  void ReleaseBack() noexcept;
};

}  // namespace rk::edit::win
