// Model of LumoTextEdit2, the multi-line editor: wide characters with their measured sizes,
// wrapped character by character at the visible width, caret and selection by mouse and keys, GBK
// lead bytes, the clipboard and a LumoMenu3 context menu. Enter is reported, not inserted.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine2d/widgets/MenuModel.h"
#include "engine2d/widgets/ScrollModel.h"
#include "engine2d/widgets/Seams.h"

namespace rk::e2d {

class LumoTextEdit2Model {
 public:
  static constexpr int kLineHeight = 17, kTop = 3, kLeft = 1, kCaretHeight = 12;
  static constexpr std::uint32_t kCaretTimer = 1, kCaretPeriod = 400;
  struct Char {
    char16_t ch;
    int width, height;
  };

  LumoTextEdit2Model(ITextMeasurer& measure, IClipboard* clipboard, IKeyState* keys, Size size, NotifyFn notify = {});
  LumoTextEdit2Model(const LumoTextEdit2Model&) = delete;
  LumoTextEdit2Model& operator=(const LumoTextEdit2Model&) = delete;

  // The whole text as GBK; an empty editor leaves text as it was.
  void GetText(std::string& text) const;
  void InsertText(std::u16string_view text);
  void Clear();
  // Text colour as floats; selected characters take the inverse (channels below 1 become 255).
  void SetTextColor(std::uint32_t argb);
  std::uint32_t TextArgb() const;
  std::uint32_t SelectedArgb() const;

  const std::vector<Char>& chars() const { return chars_; }
  const std::vector<std::uint32_t>& lineStarts() const { return lines_; }
  int caret() const { return caret_; }
  int anchor() const { return anchor_; }
  bool caretShown() const { return caretShown_; }
  bool timerRunning() const { return timer_; }
  ScrollWndModel& scroll() { return scroll_; }
  LumoMenu3Model* menu() { return menu_.get(); }

  Rect GetCharRect(int index) const;
  int FindCharByPos(Point content) const;
  // Visible characters with their layer rectangles and whether they are selected, then the caret.
  void Draw(const std::function<void(char16_t, const Rect&, bool selected)>& glyph) const;
  std::optional<Rect> CaretRect(int ibeamWidth) const;

  void OnChar(std::uint32_t code, std::uint32_t keyData);
  // WM_IME_CHAR: a double-byte code (lead byte high) is one character, a single byte as OnChar.
  void OnImeChar(std::uint32_t code, std::uint32_t keyData);
  void OnKeyDown(int virtualKey, std::uint32_t keyData);
  void OnLMouseDown(Point local);
  void OnTouchMov(Size delta);
  void OnWheel(int delta) { scroll_.OnWheel(delta); }
  void OnFocus() { caretShown_ = timer_ = true; }
  void OnLostFocus() { caretShown_ = timer_ = false; }
  void OnTimer(std::uint32_t id) {
    if (id == kCaretTimer) caretShown_ = !caretShown_;
  }
  // Builds and pops the context menu; returns where it pops.
  Point OnRightClick(Point p);
  void OnMenuChoice(int id);

 private:
  Char Measure(char16_t c);
  void DeleteSelection();
  void ReTypeSet(std::size_t from = 0);
  void EnsureCaretVisible();
  void SelectAll();
  void Copy();
  void Paste();
  void Cut();
  void OnCharInput(char16_t c);
  int LineOf(int index) const;
  int LineEnd(int line) const;

  ITextMeasurer& measure_;
  IClipboard* clipboard_;
  IKeyState* keys_;
  NotifyFn notify_;
  ScrollWndModel scroll_;
  std::vector<Char> chars_;
  std::vector<std::uint32_t> lines_;
  float colour_[4] = {0, 0, 0, 1};
  bool caretShown_ = false, timer_ = false;
  bool pending_ = false;
  std::uint8_t lead_ = 0;
  int anchor_ = 0, caret_ = 0;
  Point drag_;
  int lastDrawHeight_ = 0;
  std::unique_ptr<LumoMenu3Model> menu_;
  int selectAllId_ = -1, copyId_ = -1, cutId_ = -1, pasteId_ = -1;
};

}  // namespace rk::e2d
