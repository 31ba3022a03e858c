// Keys, characters, clicks and pastes into the edit box, the hot-key field and the editor: caret,
// widths and line starts stay consistent, and the editor's incremental wrapping equals a fresh one.
#include <cstdlib>

#include "engine2d/widgets/EditBoxModel.h"
#include "engine2d/widgets/HotKeyModel.h"
#include "engine2d/widgets/TextEditModel.h"
#include "engine2d/widgets/fuzz/FuzzInput.h"
#include "engine2d/widgets/tests/Fakes.h"

using namespace rk::e2d;

namespace {
// Turns fuzz bytes into input for an edit box, a hot-key field and an editor that share one fake
// clipboard and keyboard. The first byte sets up the edit box; after it, the low three bits of
// each operation byte choose the action and higher bits a variant. The two boxes are checked after
// each step, the editor once at the end. A failed check aborts, which the fuzzer reports as a
// crash.
void Check(bool ok) {
  if (!ok) std::abort();
}

// Caret and anchor are positions between characters, so the length itself is allowed. GetText is
// only run, and its result is not compared.
void CheckBox(const LumoEditBox2Model& box) {
  int len = static_cast<int>(box.shown().size());
  Check(box.widths().size() == box.shown().size());
  Check(box.caret() >= 0 && box.caret() <= len && box.anchor() >= 0 && box.anchor() <= len);
  Check(box.origin() <= box.LeftBound());
  for (int w : box.widths()) Check(w >= 1);
  std::string gbk;
  box.GetText(gbk);
  if (box.flags() & kEditPassword) {
    for (char16_t c : box.shown()) Check(c == u'*');
  }
}

void CheckEditor(const LumoTextEdit2Model& e, rk::e2d::test::FakeMeasurer& m, rk::e2d::test::FakeClipboard& clip) {
  const auto& chars = e.chars();
  const auto& lines = e.lineStarts();
  int n = static_cast<int>(chars.size());
  Check(e.caret() >= 0 && e.caret() <= n && e.anchor() >= 0 && e.anchor() <= n);
  Check(lines.empty() == chars.empty());
  if (!lines.empty()) Check(lines[0] == 0);
  // Starts must rise strictly and stay inside the text: for 10 characters 0, 4, 8 passes, while 0,
  // 4, 4 and 0, 10 fail.
  for (std::size_t i = 1; i < lines.size(); ++i) Check(lines[i] > lines[i - 1] && lines[i] < chars.size());
  std::u16string all;
  for (const auto& c : chars) all.push_back(c.ch);
  // Must have the same size as the editor under test, since the width decides where lines break.
  // Given the whole text in one call, it yields the wrapping that the many small edits must have
  // reached.
  LumoTextEdit2Model fresh(m, &clip, nullptr, {90, 80});
  fresh.InsertText(all);
  Check(fresh.lineStarts() == lines);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  test::FakeMeasurer measure;
  test::FakeClipboard clip;
  test::FakeKeys keys;
  test::FakeIme ime;
  EditSeams seams{measure, &clip, &keys, &ime};
  std::uint8_t mode = in.Byte();
  // For mode 0xC5 the box is 40 + 5 = 45 wide, is a password field and gets 16 as its last
  // argument.
  LumoEditBox2Model box(seams, {40 + (mode & 0x3F), 24}, (mode & 0x40) ? kEditPassword : 0, (mode & 0x80) ? 16 : 0);
  LumoHotKeyModel hot(seams, {120, 24});
  LumoTextEdit2Model editor(measure, &clip, &keys, {90, 80});
  int steps = 0;
  while (!in.empty() && ++steps < 400) {
    std::uint8_t op = in.Byte();
    switch (op % 8) {
      case 0: {
        if (op & 0x80) {
          std::uint32_t code = in.Word();
          box.OnImeChar(code, 0);
          editor.OnImeChar(code, 0);
          hot.OnImeChar(code, 0);
          break;
        }
        std::uint32_t code = in.Byte();
        box.OnChar(code, 0);
        editor.OnChar(code, 0);
        hot.OnChar(code, 0);
        break;
      }
      case 1: {
        int vk = in.Byte();
        box.OnKeyDown(vk, 0);
        editor.OnKeyDown(vk, 0);
        hot.OnKeyDown(vk, (op & 0x80) ? 1u << 24 : 0);
        hot.OnKeyUP(vk, 0);
        break;
      }
      case 2: {
        Point p{in.Signed() * 2, in.Signed()};
        box.OnLMouseDown(p);
        editor.OnLMouseDown(p);
        break;
      }
      case 3:
        // These are raw bytes, so the content may end in half of a two-byte GBK character; a later
        // character code 22 pastes it.
        clip.content = in.Bytes(40);
        break;
      case 4:
        // The modifiers stay as set here for the steps that follow, until this case runs again.
        keys.shift = op & 0x10;
        keys.ctrl = op & 0x20;
        keys.alt = op & 0x40;
        break;
      case 5:
        editor.OnTouchMov({in.Signed(), in.Signed()});
        break;
      case 6:
        if (op & 0x10) { box.OnFocus(); editor.OnFocus(); } else { box.OnLostFocus(); editor.OnLostFocus(); }
        box.SetReadOnly(op & 0x20);
        break;
      case 7:
        editor.OnRightClick({in.Signed(), in.Signed()});
        editor.OnMenuChoice(in.Byte() % 8);
        box.OnLMouseDblClick();
        break;
    }
    CheckBox(box);
    CheckBox(hot);
  }
  CheckEditor(editor, measure, clip);
  return 0;
}
