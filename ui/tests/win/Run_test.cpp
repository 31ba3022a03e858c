// The application's run, keyboard navigation of the active form and the show events.
#include <gtest/gtest.h>

#include <cwchar>
#include <windows.h>

#include <string>
#include <vector>

#include "ui/tests/win/UiTestSupport.h"
#include "ui/win/Application.h"
#include "ui/win/Controls.h"
#include "ui/win/Edit.h"
#include "ui/win/Form.h"
#include "ui/win/Timer.h"
#include "ui/win/Controls.h"

namespace rk::ui {
namespace {

using test::PumpUntil;

// Run shows the main form and handles messages until it closes. The forms were created as main,
// other, owned and go in the reverse order; the callback comes last and finds app.Forms() empty.
// Run deletes them itself, so the test calls no Free.
TEST(Run, ClosingTheMainFormEndsRunAndDeletesTheRestNewestFirst) {
  Application app;
  std::vector<std::string> order;
  Form* main = new Form;
  Form* other = new Form;
  Form* owned = new Form(main);
  main->OnDestroy = [&] { order.push_back("main"); };
  other->OnDestroy = [&] { order.push_back("other"); };
  owned->OnDestroy = [&] { order.push_back("owned"); };
  bool shown = false;
  main->OnShow = [&](bool first) {
    shown = first;
    // Posted, because the form is still in the middle of being shown; the close then arrives
    // through the loop that Run drives.
    PostMessageW(main->hwnd(), WM_CLOSE, 0, 0);
  };
  app.Run(*main, [&] {
    order.push_back("after:" + std::to_string(app.Forms().size()));
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(order, (std::vector<std::string>{"owned", "other", "main", "after:0"}));
}

TEST(Run, ShowEventsAndActivation) {
  Application app;
  Form* form = new Form;
  std::vector<std::string> events;
  // The handler is set after the constructor has returned and is still called, so creation is
  // reported later than construction, ahead of the first show.
  form->OnCreate = [&] { events.push_back("create"); };
  form->OnShow = [&](bool first) { events.push_back(first ? "show first" : "show"); };
  form->OnHide = [&] { events.push_back("hide"); };
  form->OnActivate = [&](bool on) {
    if (on) events.push_back("activate");
  };
  form->Show();
  SetActiveWindow(form->hwnd());  // other test programs may hold the foreground
  ASSERT_TRUE(PumpUntil(app, [&] { return GetActiveWindow() == form->hwnd(); }));
  form->Hide();
  form->Show();
  form->Close();  // Hide by default
  EXPECT_FALSE(IsWindowVisible(form->hwnd()));
  // Close hid the form without deleting it, so the pointer stays valid and the test has to free
  // it.
  EXPECT_TRUE(app.IsLive(form));
  const std::vector<std::string> want = {"create", "show first", "activate", "hide", "show", "hide"};
  std::vector<std::string> seen;
  // The second Show may activate the form again, depending on other programs, so only the first
  // "activate" is kept and the comparison stays stable.
  for (const auto& e : events)
    if (e != "activate" || std::find(seen.begin(), seen.end(), "activate") == seen.end()) seen.push_back(e);
  EXPECT_EQ(seen, want);
  Form::Free(form);
}

TEST(Run, KeyboardNavigationOfTheActiveForm) {
  Application app;
  Form* form = new Form;
  auto* a = new Edit(form);
  a->SetBounds(10, 10, 100, 22);
  auto* b = new Edit(form);
  b->SetBounds(10, 40, 100, 22);
  auto* ok = new Button(form, "确定");
  ok->SetBounds(10, 70, 80, 24);
  auto* cancel = new Button(form, "取消");
  cancel->SetBounds(100, 70, 80, 24);
  int oks = 0, cancels = 0;
  ok->OnClick = [&] { ++oks; };
  cancel->OnClick = [&] { ++cancels; };
  form->SetDefaultButton(ok);
  form->SetCancelButton(cancel);
  form->Show();
  // Other test programs of the shared display may take the activation (and with it the focus) at
  // any time: the Tab is tried again, from an active form, when the focus went elsewhere.
  bool tabbed = false;
  for (int attempt = 0; attempt < 5 && !tabbed; ++attempt) {
    SetActiveWindow(form->hwnd());
    ASSERT_TRUE(PumpUntil(app, [&] { return GetActiveWindow() == form->hwnd(); }));
    a->SetFocus();
    if (!a->focused()) continue;
    PostMessageW(a->hwnd(), WM_KEYDOWN, VK_TAB, 1);
    // The wait ends when b has the focus or when the form loses the activation. The second test of
    // b->focused() tells the two apart, and a lost activation leads to another attempt.
    tabbed = PumpUntil(app, [&] { return b->focused() || GetActiveWindow() != form->hwnd(); }) && b->focused();
  }
  ASSERT_TRUE(tabbed);
  PostMessageW(b->hwnd(), WM_KEYDOWN, VK_RETURN, 1);
  ASSERT_TRUE(PumpUntil(app, [&] { return oks == 1; }));
  PostMessageW(b->hwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
  ASSERT_TRUE(PumpUntil(app, [&] { return cancels == 1; }));
  // A control with its own key handler sees Enter first; the default button does not.
  char16_t seen = 0;
  // With a handler on b, Enter must reach it as character 13 and not click the default button, so
  // oks stays at the 1 from before.
  b->OnKeyPress = [&](char16_t& k) {
    seen = k;
    k = 0;
  };
  PostMessageW(b->hwnd(), WM_KEYDOWN, VK_RETURN, 1);
  PostMessageW(b->hwnd(), WM_CHAR, 13, 1);
  ASSERT_TRUE(PumpUntil(app, [&] { return seen == 13; }));
  // One more pass lets a late click on the default button show up in oks before it is checked.
  app.ProcessMessages();
  EXPECT_EQ(oks, 1);
  // The same for the edit part of an editable combo box with a key handler.
  auto* combo = new ComboBox(form, true);
  combo->SetBounds(10, 100, 120, 200);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(combo->hwnd(), &info));
  // Cleared, or the 13 left by the edit would end the next wait at once.
  seen = 0;
  combo->editRules().OnKeyPress = [&](char16_t& k) {
    seen = k;
    k = 0;
  };
  PostMessageW(info.hwndItem, WM_KEYDOWN, VK_RETURN, 1);
  ASSERT_TRUE(PumpUntil(app, [&] { return seen == 13; }));
  app.ProcessMessages();
  EXPECT_EQ(oks, 1);
  Form::Free(form);
}

BOOL CALLBACK FindOwnHint(HWND h, LPARAM lp) {
  wchar_t cls[32] = {};
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  // EnumWindows walks the top-level windows of the whole desktop, so the process is checked before
  // the class name. TRUE goes on to the next window; FALSE below stops at the first match.
  if (pid != GetCurrentProcessId() || !GetClassNameW(h, cls, 32) || std::wcscmp(cls, L"RkUiHint") != 0) return TRUE;
  *reinterpret_cast<HWND*>(lp) = h;
  return FALSE;
}

// The mouse moves are posted with client coordinates, so the real pointer plays no part. Moving to
// plain, which has no hint, must hide the one that is showing.
TEST(Run, TheHintOfTheControlUnderTheMouseShows) {
  Application app;
  Form* form = new Form;
  auto* button = new Button(form, "帮助");
  button->SetBounds(10, 10, 80, 24);
  button->SetHint("打开帮助页");
  auto* plain = new Button(form, "无");
  plain->SetBounds(100, 10, 80, 24);
  form->Show();
  // This program's hint window (other test programs on the display have their own).
  auto ownHint = [] {
    HWND found = nullptr;
    EnumWindows(FindOwnHint, reinterpret_cast<LPARAM>(&found));
    return found;
  };
  auto hintShown = [&] {
    HWND h = ownHint();
    return h && IsWindowVisible(h);
  };
  PostMessageW(button->hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  ASSERT_TRUE(PumpUntil(app, hintShown));
  EXPECT_NE(GetActiveWindow(), ownHint());
  PostMessageW(plain->hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  ASSERT_TRUE(PumpUntil(app, [&] { return !hintShown(); }));
  PostMessageW(button->hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  ASSERT_TRUE(PumpUntil(app, hintShown));
  // The hint is showing at this point, and nothing is pumped before the check, so it must vanish
  // within Free itself.
  Form::Free(form);  // the hint of a deleted form goes with it
  EXPECT_FALSE(hintShown());
}

TEST(Run, GifAnimatesOnlyWhileVisible) {
  Application app;
  // A two-frame GIF (red, then blue; 2x2, 20 ms a frame), as ImageMagick writes it.
  static const unsigned char kGif[] = {
      0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0xf0, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x21, 0xf9, 0x04, 0x00, 0x02, 0x00, 0x00, 0x00, 0x21, 0xff, 0x0b, 0x4e, 0x45, 0x54, 0x53, 0x43, 0x41,
      0x50, 0x45, 0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02,
      0x00, 0x00, 0x02, 0x02, 0x84, 0x51, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x02, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
      0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x80, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x02, 0x02, 0x84, 0x51, 0x00,
      0x3b};
  Form* form = new Form;
  auto* image = new Image(form);
  image->SetBounds(0, 0, 20, 20);
  // The length is passed along because the bytes contain zeros, at which a plain C string would
  // end.
  ASSERT_TRUE(image->LoadPicture(std::string(reinterpret_cast<const char*>(kGif), sizeof kGif)));
  ASSERT_EQ(image->picture().frameCount(), 2u);
  form->Show();
  // count() compares the frame with the one seen at the last poll. With two frames, three changes
  // mean that the animation has started over, as in 0, 1, 0, 1.
  size_t changes = 0, last = image->frame();
  auto count = [&] {
    if (image->frame() != last) {
      last = image->frame();
      ++changes;
    }
    return changes >= 3;
  };
  ASSERT_TRUE(PumpUntil(app, count));
  form->Hide();
  // This pass handles what was queued before the form was hidden, so that frozen is read after it.
  app.ProcessMessages();
  const size_t frozen = image->frame();
  // Fifteen ticks of 10 ms span about seven frames of 20 ms, and they keep messages flowing while
  // the picture has to stand still.
  Timer clock(10);
  int ticks = 0;
  clock.OnTimer = [&] { ++ticks; };
  ASSERT_TRUE(PumpUntil(app, [&] { return ticks >= 15; }));
  EXPECT_EQ(image->frame(), frozen);
  Form::Free(form);
}

}  // namespace
}  // namespace rk::ui
