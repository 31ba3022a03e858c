// What the portable widget models ask of the platform: text measurement, the clipboard as GBK
// bytes, the keyboard's state, the input method and a save target. The Win32 side implements them
// over GDI, the clipboard of the engine's window, GetKeyState, IMM and the save dialog; tests fake them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine2d/Geometry.h"
#include "engine2d/Layer.h"

namespace rk::e2d {

class ITextMeasurer {
 public:
  virtual ~ITextMeasurer() = default;
  // Extent of the text drawn on one line in the widget's font (DT_CALCRECT); {0, 0} for nothing.
  virtual Size Measure(std::u16string_view text) = 0;
};

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // Replaces the clipboard's content with CF_TEXT bytes (GBK, without terminator); false on failure.
  virtual bool SetText(std::string_view gbk) = 0;
  // The CF_TEXT bytes up to the first zero or the end of the block; nothing without CF_TEXT.
  virtual std::optional<std::string> GetText() = 0;
  virtual bool HasText() = 0;
};

class IKeyState {
 public:
  virtual ~IKeyState() = default;
  // True while the virtual key is held (the high bit of its key state).
  virtual bool IsDown(int virtualKey) = 0;
};

class IInputMethod {
 public:
  virtual ~IInputMethod() = default;
  // Detaches and closes the engine window's input context, remembering what it was.
  virtual void CloseForPassword() = 0;
  // Puts back what CloseForPassword found.
  virtual void Restore() = 0;
};

class ISaveTarget {
 public:
  virtual ~ISaveTarget() = default;
  // Asks for a file ("*.txt") and writes the bytes to it; false when cancelled or the write failed.
  virtual bool Save(std::string_view gbk) = 0;
};

// A notification a model sends to its parent or owner: code, WPARAM, LPARAM.
using NotifyFn = std::function<void(std::uint32_t code, std::uintptr_t wParam, std::intptr_t lParam)>;

// Tells a model whether a handler it called destroyed it.
class AliveFlag {
 public:
  AliveFlag() : token_(std::make_shared<char>()) {}
  AliveFlag(const AliveFlag&) = delete;
  AliveFlag& operator=(const AliveFlag&) = delete;
  std::weak_ptr<char> Watch() const { return token_; }

 private:
  std::shared_ptr<char> token_;
};

// Virtual keys the models read.
enum : int {
  kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12,
  kVkEnd = 0x23, kVkHome = 0x24, kVkLeft = 0x25, kVkRight = 0x27, kVkDelete = 0x2E
};

}  // namespace rk::e2d
