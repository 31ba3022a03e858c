// The HTML view as a Win32 child window: paints the document with GDI and GDI+, scrolls, selects
// with the mouse, copies, shows link tooltips and reports link clicks. It never navigates.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "htmlview/HtmlDocument.h"
#include "htmlview/win/GdiTextMeasurer.h"
#include "htmlview/win/PictureCache.h"

namespace Gdiplus {
class Font;
}

namespace rk::html::win {

// Puts text on the clipboard as CF_UNICODETEXT and CF_TEXT (GBK), owned by owner; false when the
// clipboard cannot be opened or taken.
bool SetClipboardText(HWND owner, const std::u16string& text);

class HtmlViewWindow {
 public:
  static constexpr wchar_t kClassName[] = L"RkHtmlView";
  static constexpr UINT_PTR kMarqueeTimer = 1, kAnimationTimer = 2, kScrollBarTimer = 3;
  // Appends redraw the scroll bar at most this often (drawing it costs more than a line).
  static constexpr UINT kScrollBarDelayMs = 100;

  // programFolder (with or without trailing backslash): pictures load only from under it.
  explicit HtmlViewWindow(std::u16string programFolder);
  ~HtmlViewWindow();
  HtmlViewWindow(const HtmlViewWindow&) = delete;
  HtmlViewWindow& operator=(const HtmlViewWindow&) = delete;

  HWND Create(HWND parent, int x, int y, int width, int height, int id = 0);
  HWND hwnd() const { return hwnd_; }
  HtmlDocument& document() { return doc_; }

  // A left click on a link: the raw href, entity-decoded, as GBK. The page does not change.
  std::function<void(const std::string& href)> onLinkClick;
  // After every layout or scroll change (the owner moves child windows placed over the page).
  std::function<void()> onRefresh;
  // Right button down at a point in client coordinates (the owner shows its menus).
  std::function<void(POINT client)> onRightButton;

  // Page operations with repaint and scrolling. Until Initialise or LoadPage, appending does nothing.
  void Initialise() { doc_.Initialise(); }
  void LoadPage(std::string_view bytes);
  void AppendFragment(std::string_view gbk);  // scrolls to the end when auto-scroll is on
  void ClearBody();
  void SetBodyInnerHtml(std::string_view gbk);
  void Refresh();  // after document() was changed directly
  void SetAutoScroll(bool on) { autoScroll_ = on; }
  bool autoScroll() const { return autoScroll_; }
  void ScrollTo(int y);
  int scrollY() const { return scrollY_; }
  void SelectAll();
  bool CanCopy() { return doc_.CanCopy(); }
  bool CopySelection();  // CF_UNICODETEXT and CF_TEXT

  // The owner's pre-dispatch hook: key-down and right-button messages aimed at the view. True when
  // the view took the message (F5, Ctrl+A, Ctrl+C, Ctrl+F, right button). Without ctrlHeld, the
  // Ctrl key's state as the message was read.
  bool HandleMessage(const MSG& msg);
  bool HandleMessage(const MSG& msg, bool ctrlHeld);
  // Element under a point in client coordinates (scroll offset applied).
  Node* HitTest(int x, int y);
  // The title under the mouse, as the tooltip shows it (empty: no tooltip).
  const std::u16string& tooltipText() const { return tooltipText_; }
  // Paints the visible page into dc (client coordinates), as WM_PAINT does. Nothing without a window.
  void Paint(HDC dc);
  // Timers running: marquees scrolling, animated pictures advancing (only while shown).
  bool marqueeTimerOn() const { return marqueeTimerOn_; }
  bool animationTimerOn() const { return animationTimerOn_; }
  // WM_PAINT messages handled so far.
  unsigned paintCount() const { return paints_; }

 private:
  static LRESULT CALLBACK WndProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  void PaintBox(HDC dc, const Box& box, int dx, int dy, const RECT& clip);
  // baseline: in client coordinates (the box's own is in the document's).
  void DrawRun(HDC dc, const Box& box, size_t from, size_t to, int x, int baseline, std::uint32_t rgb);
  // Paints the part of the page inside area (client coordinates) into target.
  void PaintArea(HDC target, const RECT& area);
  // Paints the page inside clip (client coordinates) into the back buffer's dc.
  void PaintInto(HDC dc, const RECT& clip);
  Gdiplus::Font* TextFont(HDC dc, HFONT gdiFont);  // null: GDI+ cannot take it
  // redrawNow false: the bar takes its new range now and is drawn a little later.
  void UpdateScrollBar(bool redrawNow = true);
  void UpdateTimers();
  void StopTimers();
  void OnMouseMove(int x, int y, bool dragging);
  void UpdateTooltip(const Node* element);
  // Everything is painted again at the next paint.
  void InvalidateAll();
  // After an append: moves the back buffer up by the scroll; the next paint paints only what is new.
  struct Shown {
    int scrollY = 0;
    unsigned generation = 0;
    int stableBottom = 0;  // document y above which the append moves nothing
    RECT client{};
  };
  Shown Showing();
  void InvalidateAppended(const Shown& before);
  int ClientHeight() const;
  int MaxScroll();

  // The off-screen page a paint draws into, kept while the window's size stays.
  class BackBuffer {
   public:
    BackBuffer() = default;
    ~BackBuffer() { Release(); }
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;
    HDC Fit(HDC target, int width, int height);  // null when it cannot be made
    bool Fits(int width, int height) const { return dc_ && w_ == width && h_ == height; }
    HDC dc() const { return dc_; }
    void Release() noexcept;

   private:
    HDC dc_ = nullptr;
    HBITMAP bmp_ = nullptr;
    HGDIOBJ old_ = nullptr;
    int w_ = 0, h_ = 0;
  };

  GdiplusSession gdiplus_;
  // GDI+ fonts by their GDI font's LOGFONT (null: GDI+ could not take it), dropped past kMaxTextFonts.
  std::unordered_map<std::u16string, std::unique_ptr<Gdiplus::Font>> textFonts_;
  static constexpr size_t kMaxTextFonts = 64;
  BackBuffer back_;
  // The back buffer holds the page painted in full at backScroll_, but for the rows from backFresh_
  // (client y) down.
  bool backCurrent_ = false;
  int backScroll_ = 0;
  LONG backFresh_ = 0;
  GdiTextMeasurer measurer_;
  PictureCache pictures_;
  HtmlDocument doc_;
  HWND hwnd_ = nullptr;
  HWND tooltip_ = nullptr;
  std::u16string tooltipText_;
  bool autoScroll_ = true;
  bool scrollBarHidden_ = false;
  bool scrollBarPending_ = false;
  int scrollY_ = 0;
  bool selecting_ = false, dragged_ = false, tracking_ = false;
  POINT down_{};
  std::optional<std::string> downHref_;
  bool animatedVisible_ = false;
  bool marqueeTimerOn_ = false, animationTimerOn_ = false;
  unsigned paints_ = 0;
  DWORD lastTick_ = 0;
  TextPosition selStart_, selEnd_;
  bool hasSel_ = false;
};

}  // namespace rk::html::win
