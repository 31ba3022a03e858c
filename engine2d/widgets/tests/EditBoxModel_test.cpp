/*
 * Tests the one-line edit box model and the hot key box, which is used through the same calls.
 * Window input is played in as plain calls, such as OnChar with GBK bytes, OnKeyDown and mouse
 * points, and the results are read from the shown UTF-16 text, the caret and anchor, and the
 * notifications kept by the recorder. Modifier keys come from the fake key state, so a test must
 * set shift or ctrl before the call and reset it after. Because the recorder collects across
 * calls, tests empty it with Take() before counting.
 */
#include "engine2d/widgets/EditBoxModel.h"

#include <gtest/gtest.h>

#include "engine2d/widgets/HotKeyModel.h"
#include "engine2d/widgets/tests/Fakes.h"

namespace rk::e2d {
namespace {
using test::Recorder;
using test::Sent;

class EditBox : public ::testing::Test {
 protected:
  test::FakeMeasurer measure;
  test::FakeClipboard clip;
  test::FakeKeys keys;
  test::FakeIme ime;
  Recorder sent;
  EditSeams seams{measure, &clip, &keys, &ime};
  void Type(LumoEditBox2Model& box, std::string_view bytes) {
    // The loop variable is unsigned so that a byte such as 0xC4 arrives as 196 and not as a
    // negative number.
    for (unsigned char c : bytes) box.OnChar(c, 0);
  }
  static std::string Text(const LumoEditBox2Model& box) {
    std::string t;
    box.GetText(t);
    return t;
  }
};

TEST_F(EditBox, TypingPastTheRightBoundScrollsAQuarterBack) {
  LumoEditBox2Model box(seams, {200, 30}, 0);
  for (int i = 0; i < 29; ++i) box.OnChar('a', 0);
  // Text starts at 15 and the right bound is 200 - 15 = 185. The caret reaches 183 after 28
  // letters and would reach 189 after 29, so the text scrolls until the caret stands 42 px, a
  // quarter of the 170 px between the bounds, before the right one.
  EXPECT_EQ(box.CaretX(), 185 - 42);
  box.OnKeyDown(kVkHome, 0);
  EXPECT_EQ(box.origin(), 15);
}

TEST_F(EditBox, LeadBytesMakeOneCharacterAndBadPairsAreDropped) {
  LumoEditBox2Model box(seams, {200, 30}, 0, 0, sent.Fn());
  box.OnChar(0xC4, 0);
  EXPECT_TRUE(box.pendingLead());
  EXPECT_TRUE(box.shown().empty());
  // A lead byte alone changes no text, so nothing is notified until its trail byte arrives.
  EXPECT_TRUE(sent.sent.empty());
  box.OnChar(0xE3, 0);
  EXPECT_EQ(box.shown(), u"你");
  EXPECT_EQ(box.widths(), std::vector<int>{12});
  box.OnChar(0x81, 0);
  box.OnChar(0x20, 0);  // 0x81 0x20 is no character: dropped
  EXPECT_EQ(box.shown(), u"你");
  // One notification for the completed pair; the dropped pair sent none.
  EXPECT_EQ(sent.Take().size(), 1u);
  box.OnChar(' ', 0);
  EXPECT_EQ(box.widths().back(), 6);  // a space gets the width of "x"
  box.OnChar(0x7F, 0);                // measures 0: dropped, but the text-changed steps run
  EXPECT_EQ(box.shown(), u"你 ");
}

TEST_F(EditBox, ImeCharactersAndTypedPairsGiveOneCharacterEach) {
  LumoEditBox2Model box(seams, {200, 30}, 0);
  // An input method delivers both bytes in one value, lead byte high, whereas typed bytes come as
  // two calls.
  box.OnImeChar(0xC4E3, 0);
  box.OnChar(0xBA, 0);
  box.OnChar(0xC3, 0);
  box.OnImeChar('a', 0);
  box.OnImeChar(0x8120, 0);  // no character
  EXPECT_EQ(box.shown(), u"你好a");
  LumoHotKeyModel hk(seams, {200, 30});
  hk.OnImeChar(0xC4E3, 0);
  EXPECT_EQ(Text(hk), "无");
}

TEST_F(EditBox, PasswordShowsStarsAndKeepsTheClipboardAndImeSafe) {
  LumoEditBox2Model box(seams, {200, 30}, kEditPassword);
  // Four bytes but three characters, so three stars are shown.
  Type(box, "ab\xC4\xE3");
  EXPECT_EQ(box.shown(), u"***");
  EXPECT_EQ(Text(box), "ab\xC4\xE3");
  // Control codes 1, 3 and 24 are Ctrl+A, Ctrl+C and Ctrl+X. With everything selected, neither
  // copy nor cut may touch the clipboard, and cut must not delete the text either.
  box.OnChar(1, 0);
  box.OnChar(3, 0);
  box.OnChar(24, 0);
  EXPECT_FALSE(clip.content);
  EXPECT_EQ(box.shown(), u"***");
  box.OnFocus();
  // A repeated focus or lost focus must not close or restore the input method twice, as the two
  // calls are a pair.
  box.OnFocus();
  EXPECT_EQ(ime.closed, 1);
  box.OnLostFocus();
  EXPECT_EQ(ime.restored, 1);
  box.OnLostFocus();
  EXPECT_EQ(ime.restored, 1);
}

TEST_F(EditBox, ClipboardCopiesGbkBytesAndPastesSafely) {
  LumoEditBox2Model box(seams, {200, 30}, 0);
  Type(box, "a\xC4\xE3\xBA\xC3");
  // The first Left puts the caret before the last character; the two with Shift then select the
  // first two characters, which Ctrl+X cuts.
  box.OnKeyDown(kVkLeft, 0);
  keys.shift = true;
  box.OnKeyDown(kVkLeft, 0);
  box.OnKeyDown(kVkLeft, 0);
  keys.shift = false;
  box.OnChar(24, 0);
  EXPECT_EQ(clip.content, std::string("a\xC4\xE3"));
  EXPECT_EQ(box.shown(), u"好");
  clip.content = std::string("x\xFF\xFFy\0zz", 7);  // bad bytes and a zero before the block's end
  box.OnChar(22, 0);
  // The two 0xFF bytes turn into one replacement character each, and the paste ends at the zero,
  // so "zz" is not inserted.
  EXPECT_EQ(box.shown(), u"x\uFFFD\uFFFDy好");
  clip.content.reset();
  box.OnChar(22, 0);
  EXPECT_EQ(box.shown().size(), 5u);
}

TEST_F(EditBox, KeysTable) {
  // The caret is the end that moves with Shift held and the anchor the end that stays; equal
  // values mean no selection.
  struct Case { const char* name; int caret, anchor; int key; bool shift; int caretAfter, anchorAfter; const char16_t* text; };
  const Case cases[] = {
      {"backspace at 0", 0, 0, kVkBack, false, 0, 0, u"abcd"},
      {"delete at end", 4, 4, kVkDelete, false, 4, 4, u"abcd"},
      {"backspace", 2, 2, kVkBack, false, 1, 1, u"acd"},
      {"delete", 2, 2, kVkDelete, false, 2, 2, u"abd"},
      {"delete selection", 1, 3, kVkDelete, false, 1, 1, u"ad"},
      {"left collapses", 3, 1, kVkLeft, false, 1, 1, u"abcd"},
      {"right collapses", 1, 3, kVkRight, false, 3, 3, u"abcd"},
      {"shift left at 0", 0, 2, kVkLeft, true, 0, 2, u"abcd"},
      {"shift end", 1, 1, kVkEnd, true, 4, 1, u"abcd"},
      {"home", 3, 1, kVkHome, false, 0, 0, u"abcd"},
  };
  for (const Case& c : cases) {
    LumoEditBox2Model box(seams, {200, 30}, 0, 0, sent.Fn());
    box.SetText("abcd");
    // Put caret and anchor in place with the mouse and Shift+arrows.
    box.OnKeyDown(kVkHome, 0);
    // Plain Right moves caret and anchor together to the anchor's place, then at most one of the
    // Shift loops moves the caret alone. For caret 3 and anchor 1 that is one Right and two
    // Shift+Rights.
    for (int i = 0; i < c.anchor; ++i) box.OnKeyDown(kVkRight, 0);
    keys.shift = true;
    for (int i = c.anchor; i < c.caret; ++i) box.OnKeyDown(kVkRight, 0);
    for (int i = c.caret; i < c.anchor; ++i) box.OnKeyDown(kVkLeft, 0);
    keys.shift = c.shift;
    // Drops the notification from SetText(), so that only those of the tested key are counted.
    sent.Take();
    box.OnKeyDown(c.key, 0);
    keys.shift = false;
    EXPECT_EQ(box.caret(), c.caretAfter) << c.name;
    EXPECT_EQ(box.anchor(), c.anchorAfter) << c.name;
    EXPECT_EQ(box.shown(), c.text) << c.name;
    bool edited = box.shown() != u"abcd";
    // A key that leaves the text as it was, such as Backspace at 0, must not send a text-changed
    // message.
    EXPECT_EQ(sent.Take().size(), edited ? 1u : 0u) << c.name;
  }
}

TEST_F(EditBox, EnterNotifiesThenTextChangedAndHandlerMayDestroy) {
  auto box = std::make_unique<LumoEditBox2Model>(seams, Size{200, 30}, 0, 0, sent.Fn());
  box->OnChar(13, 0x1C0001);
  EXPECT_EQ(sent.Take(), (std::vector<Sent>{{kMsgEditEnter, 13, 0x1C0001}, {kMsgTextChanged, 0, 0}}));
  LumoEditBox2Model* raw = box.get();
  auto doomed = std::make_unique<LumoEditBox2Model>(seams, Size{200, 30}, 0, 0,
      [&](std::uint32_t code, std::uintptr_t, std::intptr_t) { if (code == kMsgEditEnter) box.reset(); });
  (void)raw;
  LumoEditBox2Model* d = doomed.get();
  // The move destroys the first box and makes this variable the owner of the second, so the
  // handler's reset() deletes the very object that is calling it. The model must not use its
  // members after such a handler returns; the call goes through d because the owner becomes null
  // during it.
  box = std::move(doomed);
  d->OnChar(13, 0);  // the handler destroys the box: nothing runs after it
  EXPECT_EQ(box, nullptr);
}

TEST_F(EditBox, ReadOnlyRefusesEveryEdit) {
  LumoEditBox2Model box(seams, {200, 30}, 0, 0, sent.Fn());
  box.SetText("abc");
  box.SetReadOnly(true);
  // SetText() still worked before the box was read-only, and its notification is dropped here.
  sent.Take();
  EXPECT_FALSE(box.SetText("zz"));
  box.OnChar('x', 0);
  box.OnKeyDown(kVkBack, 0);
  box.InsertChar(u'q');
  box.OnFocus();
  EXPECT_EQ(Text(box), "abc");
  // Without editing there is no caret to blink, so focus starts no timer.
  EXPECT_FALSE(box.timerRunning());
  EXPECT_TRUE(sent.sent.empty());
  box.SetReadOnly(false);
  EXPECT_TRUE(box.SetText("zz"));
  EXPECT_EQ(sent.Take().size(), 1u);
}

TEST_F(EditBox, ClicksPlaceTheCaretByHalves) {
  LumoEditBox2Model box(seams, {200, 30}, 0);
  box.SetText("abcd");
  // "b" covers 21 to 27 with its middle at 24, so 25 puts the caret after it and 23 before it.
  box.OnLMouseDown({15 + 6 + 4, 10});  // right half of "b"
  EXPECT_EQ(box.caret(), 2);
  box.OnLMouseDown({15 + 6 + 2, 10});  // left half
  EXPECT_EQ(box.caret(), 1);
  box.OnLMouseDown({190, 10});  // within 15 px of the right edge
  EXPECT_EQ(box.caret(), 1);
  // Left of the text's start at 15 is also outside, so the caret stays.
  box.OnLMouseDown({10, 10});
  EXPECT_EQ(box.caret(), 1);
  // Inside the bounds but past the text, which ends at 15 + 4 * 6 = 39: the caret goes to the end.
  box.OnLMouseDown({150, 10});
  EXPECT_EQ(box.caret(), 4);
  LumoEditBox2Model icon(seams, {200, 30}, 0, 16);
  // The icon's 16 px are added to the usual 15.
  EXPECT_EQ(icon.origin(), 31);
}

TEST_F(EditBox, LayoutColoursFocusAndTab) {
  LumoEditBox2Model centred(seams, {200, 40}, kEditVCentre);
  EXPECT_EQ(centred.TextTop(), (40 - 12 - 10) / 2 + 5);
  LumoEditBox2Model bottom(seams, {200, 40}, kEditBottom);
  EXPECT_EQ(bottom.TextTop(), 40 - 12 - 5);
  // Each channel is cut at 0.5: red, green and blue turn to 0 from there up and to 255 below,
  // while alpha goes the other way and is not inverted.
  EXPECT_EQ(LumoEditBox2Model::InverseColour(0.5f, 0.49f, 0, 1), 0xFF00FFFFu);
  EXPECT_EQ(LumoEditBox2Model::InverseColour(1, 1, 1, 0.2f), 0x00000000u);
  centred.OnFocus();
  EXPECT_TRUE(centred.caretShown());
  centred.OnTimer(1);
  EXPECT_FALSE(centred.caretShown());
  // Only timer 1 toggles the caret; another timer leaves it hidden.
  centred.OnTimer(2);
  EXPECT_FALSE(centred.caretShown());
  keys.shift = true;
  EXPECT_EQ(centred.OnKeyDown(kVkTab, 0), -1);
  // A direction of 1 goes to the next lower id and -1 to the next higher, wrapping at the ends. A
  // lone id has no other target and gives -1.
  EXPECT_EQ(LumoEditBox2Model::TabTarget({1, 3, 5}, 3, 1), 1);
  EXPECT_EQ(LumoEditBox2Model::TabTarget({1, 3, 5}, 1, 1), 5);
  EXPECT_EQ(LumoEditBox2Model::TabTarget({1, 3, 5}, 5, -1), 1);
  EXPECT_EQ(LumoEditBox2Model::TabTarget({1, 3, 5}, 3, -1), 5);
  EXPECT_EQ(LumoEditBox2Model::TabTarget({4}, 4, 1), -1);
  EXPECT_EQ(LumoEditBox2Model::TabTarget({4}, 4, -1), -1);
}

TEST_F(EditBox, SelectAllAndDoubleClick) {
  LumoEditBox2Model box(seams, {200, 30}, 0);
  box.SetText("abc");
  box.OnChar(1, 0);
  // Select all leaves the caret at the start and the anchor at the end, so the next typed
  // character replaces the whole text.
  EXPECT_EQ(box.caret(), 0);
  EXPECT_EQ(box.anchor(), 3);
  box.OnChar('z', 0);
  EXPECT_EQ(box.shown(), u"z");
  box.OnLMouseDblClick();
  EXPECT_EQ(box.anchor(), 1);
}

class HotKey : public EditBox {};

TEST_F(HotKey, RecordsCombinationsTable) {
  // The low byte of the value is the key; the high byte adds 1 for Shift, 2 for Ctrl, 4 for Alt
  // and 8 for the extended-key flag in bit 24. Extended Ctrl with ctrl down gives 0x0800 + 0x0200
  // + 0x11 = 0x0A11.
  struct Case { int vk; std::uint32_t flags; bool shift, ctrl, alt; std::uint16_t value; const char* text; };
  const Case cases[] = {
      {'A', 0, true, true, false, 0x0341, "Ctrl + Shift + A"},
      {0x70, 0, false, true, true, 0x0670, "Alt + Ctrl + F1 key"},
      {0x11, 1u << 24, false, true, false, 0x0A11, "Ctrl + "},
      {0x11, 1u << 24, false, false, false, 0x0811, ""},
      {0x09, 0, false, false, false, 0x0009, "TAB key"},
      {0x00, 0, false, false, false, 0x0000, "无"},
      {0xEE, 0, false, false, false, 0x00EE, "OEM specific"},
  };
  for (const Case& c : cases) {
    LumoHotKeyModel hk(seams, {200, 30}, sent.Fn());
    // Drops anything sent during construction, so that the single message counted below belongs to
    // the key.
    sent.Take();
    keys.shift = c.shift; keys.ctrl = c.ctrl; keys.alt = c.alt;
    EXPECT_EQ(hk.OnKeyDown(c.vk, c.flags), 0);
    EXPECT_EQ(hk.GetHotKey(), c.value) << c.vk;
    EXPECT_EQ(Text(hk), c.text) << c.vk;
    EXPECT_EQ(sent.Take().size(), 1u);
  }
}

TEST_F(HotKey, ReleaseRecordsAndTypingIsIgnored) {
  LumoHotKeyModel hk(seams, {200, 30});
  EXPECT_EQ(Text(hk), "无");
  keys.ctrl = true;
  hk.OnKeyDown('A', 0);
  hk.OnKeyUP('A', 0);
  keys.ctrl = false;
  // A release records as well: with no modifier held any more, Ctrl+A is replaced by the bare key
  // 0x11, which has no name to show.
  hk.OnKeyUP(0x11, 0);
  EXPECT_EQ(hk.GetHotKey(), 0x0011);
  EXPECT_EQ(Text(hk), "");
  hk.OnChar('q', 0);
  EXPECT_EQ(Text(hk), "");
  hk.SetHotKey(0x0412);
  EXPECT_EQ(Text(hk), "Alt + ");
  hk.SetHotKey(0xE7);
  EXPECT_EQ(HotKeyName(0xE7).size(), 261u);
  // The long name has to reach the box uncut.
  EXPECT_EQ(hk.shown().size(), 261u);
  hk.SetReadOnly(true);
  hk.OnKeyDown('B', 0);
  EXPECT_EQ(hk.GetHotKey(), 0xE7);
  EXPECT_EQ(HotKeyName(0xDC), "Used for miscellaneous characters; it can vary by keyboard. Windows 2000/XP: For the US standard keyboard, the '\\|' key");
}

}  // namespace
}  // namespace rk::e2d
