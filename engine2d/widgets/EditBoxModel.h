// Model of LumoEditBox2, the single-line text field: 16-bit characters with one measured width
// each, caret and anchor, horizontal scrolling, password mode, read-only, clipboard, GBK lead bytes
// typed as two characters, and the notifications 0x50B (text changed) and 0x141C (Enter).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine2d/Geometry.h"
#include "engine2d/widgets/Seams.h"

namespace rk::e2d {

enum EditBoxFlags : std::uint16_t { kEditPassword = 0x01, kEditVCentre = 0x08, kEditBottom = 0x10 };

struct EditSeams {
  ITextMeasurer& measure;
  IClipboard* clipboard = nullptr;
  IKeyState* keys = nullptr;
  IInputMethod* ime = nullptr;
};

class LumoEditBox2Model {
 public:
  static constexpr int kMargin = 15;
  static constexpr int kVMargin = 5;
  static constexpr std::uint32_t kCaretTimer = 1, kCaretPeriod = 400;

  // iconWidth: the icon frame's width, 0 without an icon.
  LumoEditBox2Model(const EditSeams& seams, Size size, std::uint16_t flags, int iconWidth = 0, NotifyFn notify = {});
  virtual ~LumoEditBox2Model() = default;
  LumoEditBox2Model(const LumoEditBox2Model&) = delete;
  LumoEditBox2Model& operator=(const LumoEditBox2Model&) = delete;

  // The whole text as GBK; outside password mode the shown text is the real text.
  bool GetText(std::string& text) const;
  // Replaces all text (0 when read-only).
  virtual bool SetText(std::string_view gbk);
  void InsertChar(char16_t ch);
  void MoveCursorToFirst();
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool readOnly() const { return readOnly_; }

  // The Tab key asks the owner to move the focus: +1 to the next lower sibling index, -1 (Shift) to
  // the next higher; 0 for every other key.
  virtual int OnKeyDown(int virtualKey, std::uint32_t flags);
  virtual void OnChar(std::uint32_t code, std::uint32_t flags);
  // WM_IME_CHAR: a double-byte code (lead byte high) is one character, a single byte as OnChar.
  virtual void OnImeChar(std::uint32_t code, std::uint32_t flags);
  void OnLMouseDown(Point p);
  void OnLMouseDblClick();
  void OnFocus();
  void OnLostFocus();
  void OnTimer(std::uint32_t id);
  void OnSizeChanged(int dw, int dh) { size_.cx += dw; size_.cy += dh; EnsureCaretVisible(); }

  // Drawing figures.
  const std::u16string& shown() const { return shown_; }
  const std::vector<int>& widths() const { return widths_; }
  int caret() const { return caret_; }
  int anchor() const { return anchor_; }
  int origin() const { return origin_; }
  bool focused() const { return focused_; }
  bool caretShown() const { return caretShown_; }
  bool timerRunning() const { return timer_; }
  bool pendingLead() const { return pending_; }
  std::uint16_t flags() const { return flags_; }
  Size size() const { return size_; }
  int lineHeight() const { return lineHeight_; }
  int LeftBound() const { return kMargin + iconWidth_; }
  int TextTop() const { return LineTop(lineHeight_); }
  int LineTop(int itemHeight) const;
  int WidthBefore(int index) const;
  // x of the caret inside the box.
  int CaretX() const { return origin_ + WidthBefore(caret_); }

  // The inverse colour of selected text: each channel 255 when the text's rounds to 0, 0 when it
  // rounds to 1 (0.5 counts as 1); alpha 255 for an opaque text.
  static std::uint32_t InverseColour(float r, float g, float b, float a);
  // Focus traversal among visible "EditBox2" siblings (sorted indexes, self included).
  static int TabTarget(const std::vector<int>& candidates, int self, int direction);

 protected:
  virtual void OnTxtChanged() {}
  // The text-model core: replaces the selection with chars (measured; zero-width dropped).
  void InsertUnFilteredWChars(std::u16string_view chars);
  const EditSeams& seams() const { return seams_; }
  void Notify(std::uint32_t code, std::uintptr_t w, std::intptr_t l) {
    if (notify_) notify_(code, w, l);
  }
  AliveFlag alive_;

 private:
  void EnsureCaretVisible();
  void Copy();
  void Paste();
  std::u16string RealRange(int from, int to) const;
  bool password() const { return flags_ & kEditPassword; }

  EditSeams seams_;
  Size size_;
  std::uint16_t flags_;
  int iconWidth_;
  NotifyFn notify_;
  std::u16string shown_, real_;
  std::vector<int> widths_;
  bool focused_ = false, caretShown_ = false, timer_ = false;
  int caret_ = 0, anchor_ = 0;
  int origin_;
  int xWidth_, lineHeight_, starWidth_;
  bool pending_ = false;
  std::uint8_t lead_ = 0;
  bool readOnly_ = false;
  bool imeClosed_ = false;
};

}  // namespace rk::e2d
