// Fakes of the widget seams: a measurer with fixed advances and recorders of the other seams.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine2d/widgets/Seams.h"

namespace rk::e2d::test {

// ASCII 6 px, other characters (CJK) 12 px, all 12 high; U+E000 is 100000 px wide (wider than any
// view). Control characters measure 0; spaces count only before a later visible character, so a lone
// space measures 0 (as trailing blanks do on the real font).
class FakeMeasurer : public ITextMeasurer {
 public:
  int ascii = 6, cjk = 12, height = 12;
  Size Measure(std::u16string_view text) override {
    std::int64_t w = 0, pendingSpaces = 0;
    bool any = false;
    for (char16_t c : text) {
      if (c == u' ') { pendingSpaces += ascii; continue; }
      if (c < 0x20 || c == 0x7F) continue;
      w += pendingSpaces;
      pendingSpaces = 0;
      w += c == 0xE000 ? 100000 : c < 0x80 ? ascii : cjk;
      any = true;
    }
    if (text.empty()) return {0, 0};
    return {static_cast<std::int32_t>(w), any || !text.empty() ? height : 0};
  }
};

class FakeClipboard : public IClipboard {
 public:
  std::optional<std::string> content;
  bool SetText(std::string_view gbk) override { content = std::string(gbk); return true; }
  std::optional<std::string> GetText() override { return content; }
  bool HasText() override { return content.has_value(); }
};

class FakeKeys : public IKeyState {
 public:
  bool shift = false, ctrl = false, alt = false;
  bool IsDown(int vk) override {
    return (vk == kVkShift && shift) || (vk == kVkControl && ctrl) || (vk == kVkMenu && alt);
  }
};

class FakeIme : public IInputMethod {
 public:
  int closed = 0, restored = 0;
  void CloseForPassword() override { ++closed; }
  void Restore() override { ++restored; }
};

class FakeSave : public ISaveTarget {
 public:
  bool confirm = true;
  std::vector<std::string> written;
  bool Save(std::string_view gbk) override {
    if (!confirm) return false;
    written.emplace_back(gbk);
    return true;
  }
};

struct Sent {
  std::uint32_t code;
  std::uintptr_t w;
  std::intptr_t l;
  friend bool operator==(const Sent&, const Sent&) = default;
};

class Recorder {
 public:
  std::vector<Sent> sent;
  NotifyFn Fn() {
    return [this](std::uint32_t c, std::uintptr_t w, std::intptr_t l) { sent.push_back({c, w, l}); };
  }
  std::vector<Sent> Take() { auto s = std::move(sent); sent.clear(); return s; }
};

}  // namespace rk::e2d::test
