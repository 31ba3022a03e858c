// The form layer under Wine: hooks inside the system's modal loops, Release inside a handler, posts,
// modal runs, timers and the GBK byte limit of edit boxes.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <thread>

#include "ui/tests/win/UiTestSupport.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"
#include "ui/win/Controls.h"
#include "ui/win/ComboBox.h"
#include "ui/win/Edit.h"
#include "ui/win/Form.h"
#include "ui/win/Timer.h"
#include "ui/win/Controls.h"

namespace rk::ui {
namespace {

using test::PumpUntil;

// Numbers from WM_APP up are left to applications, so this one does not collide with a system
// message. The hook tests post it to a form and count it in their hooks; a count that moves while
// a box or menu is open shows that the system's own loop passes its messages through the chain
// too.
constexpr UINT kProbe = WM_APP + 77;

// gtest builds a new fixture for each test, so the tests share no Application. It outlives the
// locals of a test body, which the handlers on forms capture by reference.
class FormsTest : public ::testing::Test {
 protected:
  Application app;
};

// Finds the thread's visible message box ("#32770") and presses its OK or Cancel.
BOOL CALLBACK FindBoxProc(HWND h, LPARAM lp) {
  wchar_t cls[32] = {};
  GetClassNameW(h, cls, 32);
  if (IsWindowVisible(h) && std::wstring(cls) == L"#32770") {
    *reinterpret_cast<HWND*>(lp) = h;
    return FALSE;
  }
  return TRUE;
}

// EnumThreadWindows looks at the calling thread's windows, so this must run on the thread that
// opened the box; the timer handlers do, because the box's loop dispatches them. The result is
// null while no box is visible, and the callers then try again at the next tick.
HWND FindBox() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindBoxProc, reinterpret_cast<LPARAM>(&found));
  return found;
}

// MessageBox blocks until the box closes, so the timer handler does the work from inside the box's
// loop: tick 2 posts the probe, the hook counts it, and from tick 3 on the handler presses OK.
TEST_F(FormsTest, HooksRunInsideAMessageBoxAndTimersTickThere) {
  Form* form = new Form;
  form->Show();
  int probes = 0, ticks = 0;
  app.AddHook(this, [&](MSG& m) {
    if (m.message != kProbe) return false;
    ++probes;
    return true;
  });
  Timer timer(20);
  timer.OnTimer = [&] {
    ++ticks;
    if (ticks == 2) PostMessageW(form->hwnd(), kProbe, 0, 0);
    // Waiting for the probe as well as for tick 3 keeps the box open until its loop has handled
    // the message. At 20 ms a tick the ceiling comes after about 5 seconds.
    if ((ticks >= 3 && probes > 0) || ticks > 250)  // a ceiling: a failure, not a hang
      if (HWND box = FindBox()) PostMessageW(box, WM_COMMAND, IDOK, 0);
  };
  SystemAnswers system;
  int button = system.MessageBox(form->hwnd(), "里面", "标题", MB_ICONINFORMATION, MB_OKCANCEL, 0);
  EXPECT_EQ(button, IDOK);
  EXPECT_EQ(probes, 1);  // seen by the chain while the box's own loop ran
  EXPECT_GE(ticks, 3);
  app.RemoveHook(this);
  Form::Free(form);
}

// The popup blocks in the menu's own loop, so the timer posts the probe at tick 2 and ends the
// menu once the hook has seen it. No item is chosen, hence Popup returns false and the first
// item's handler does not run.
TEST_F(FormsTest, HooksRunInsideAMenu) {
  Form* form = new Form;
  form->Show();
  int probes = 0;
  app.AddHook(this, [&](MSG& m) {
    if (m.message != kProbe) return false;
    ++probes;
    return true;
  });
  int ticks = 0;
  Timer timer(20);
  timer.OnTimer = [&] {
    ++ticks;
    if (ticks == 2) PostMessageW(form->hwnd(), kProbe, 0, 0);
    if (probes > 0 || ticks > 100) EndMenu();
  };
  bool clicked = false;
  PopupMenu menu;
  menu.items.push_back({"一", [&] { clicked = true; }});
  menu.items.push_back({"-"});
  menu.items.push_back({"二", {}, true, true});
  EXPECT_FALSE(menu.Popup(form->hwnd(), 100, 100));
  EXPECT_EQ(probes, 1);
  EXPECT_FALSE(clicked);
  Form::Free(form);
}

// The first probe is counted by both hooks, and the first hook removes itself during that call;
// the second probe reaches the remaining hook alone. That gives first = 1 and second = 2.
TEST_F(FormsTest, AHookMayRemoveItselfAndLaterHooksStillRun) {
  Form* form = new Form;
  int first = 0, second = 0;
  // These lend two distinct addresses as hook keys; their values are not read.
  int tokenA = 0, tokenB = 0;
  app.AddHook(&tokenA, [&](MSG& m) {
    if (m.message == kProbe) {
      ++first;
      // The chain is being walked at this moment, so the removal must neither skip the next hook
      // for this message nor let this one be called again.
      app.RemoveHook(&tokenA);
    }
    return false;
  });
  app.AddHook(&tokenB, [&](MSG& m) {
    if (m.message == kProbe) ++second;
    return m.message == kProbe;
  });
  PostMessageW(form->hwnd(), kProbe, 0, 0);
  PostMessageW(form->hwnd(), kProbe, 0, 0);
  ASSERT_TRUE(PumpUntil(app, [&] { return second == 2; }));
  EXPECT_EQ(first, 1);
  Form::Free(form);
}

// Both hooks return false, so a probe passes the first, then the second, and goes on to dispatch.
// Three probes must give 3 and 3; a chain run twice for one message would count 6.
TEST_F(FormsTest, EachMessagePassesTheChainOnce) {
  Form* form = new Form;
  form->Show();
  int seen = 0, delivered = 0;
  app.AddHook(this, [&](MSG& m) {
    if (m.message == kProbe) ++seen;
    return false;  // not handled: navigation and dispatch follow
  });
  app.AddHook(&seen, [&](MSG& m) {
    if (m.message == kProbe) ++delivered;
    return false;
  });
  for (int i = 0; i < 3; ++i) PostMessageW(form->hwnd(), kProbe, 0, 0);
  PostMessageW(form->hwnd(), WM_KEYDOWN, VK_SHIFT, 1);
  ASSERT_TRUE(PumpUntil(app, [&] { return delivered == 3; }));
  app.ProcessMessages();
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(delivered, 3);
  // A box opened by the default button (Enter, through the form's navigation) still runs the chain.
  auto* edit = new Edit(form);
  edit->SetBounds(10, 10, 100, 22);
  auto* ok = new Button(form, "确定");
  ok->SetBounds(10, 40, 80, 24);
  form->SetDefaultButton(ok);
  Timer timer(20);
  int ticks = 0;
  // delivered stands at 3 here, so a higher value means that the probe posted at tick 2 went
  // through the chain inside the box, and the box may close.
  timer.OnTimer = [&] {
    if (++ticks == 2) PostMessageW(form->hwnd(), kProbe, 0, 0);
    if (delivered > 3 || ticks > 200)
      if (HWND box = FindBox()) PostMessageW(box, WM_COMMAND, IDOK, 0);
  };
  bool boxed = false;
  ok->OnClick = [&] {
    SystemAnswers system;
    system.MessageBox(form->hwnd(), "框", "标题", MB_ICONINFORMATION, MB_OK, 0);
    boxed = true;
  };
  edit->SetFocus();
  PostMessageW(edit->hwnd(), WM_KEYDOWN, VK_RETURN, 1);
  ASSERT_TRUE(PumpUntil(app, [&] { return boxed; }));
  EXPECT_EQ(delivered, 4);
  app.RemoveHook(this);
  app.RemoveHook(&seen);
  Form::Free(form);
}

// Both forms are released from the click handler of a button on one of them. caller also owns
// form, so the deferred deletion must cope with a form that its owner may take along.
TEST_F(FormsTest, ReleaseInsideAHandlerDeletesAfterTheMessage) {
  Form* caller = new Form;
  Form* form = new Form(caller);
  auto* button = new Button(form, "关闭");
  button->SetBounds(10, 10, 80, 24);
  bool destroyed = false;
  form->OnDestroy = [&] { destroyed = true; };
  button->OnClick = [&] {
    form->Release();
    caller->Release();
    EXPECT_FALSE(destroyed);  // still alive inside its own handler
    button->SetText("still here");
  };
  form->Show();
  PostMessageW(caller->hwnd(), WM_COMMAND, MAKEWPARAM(button->id(), BN_CLICKED), reinterpret_cast<LPARAM>(button->hwnd()));
  // The click goes to the form that holds the button.
  SendMessageW(form->hwnd(), WM_COMMAND, MAKEWPARAM(button->id(), BN_CLICKED), reinterpret_cast<LPARAM>(button->hwnd()));
  ASSERT_TRUE(PumpUntil(app, [&] { return app.Forms().empty(); }));
  EXPECT_TRUE(destroyed);
}

// A form released while a box is open (a post run by the box's own loop) is deleted only after the
// box has returned, since the code that opened it may still be running on that form.
TEST_F(FormsTest, ReleaseWhileABoxIsOpenDeletesAfterTheBox) {
  Form* form = new Form;
  form->Show();
  // destroyedInBox starts as true, so the test fails if the timer handler does not get to take its
  // sample.
  bool destroyed = false, destroyedInBox = true, released = false;
  form->OnDestroy = [&] { destroyed = true; };
  Timer timer(20);
  // The first tick posts the release and returns, so that the box's loop can run it. A later tick
  // that finds the box copies destroyed while the box is still open, then presses OK.
  timer.OnTimer = [&] {
    if (!released) {
      released = true;
      app.Post(nullptr, [&] { form->Release(); });
      return;
    }
    if (HWND box = FindBox()) {
      destroyedInBox = destroyed;
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      timer.SetEnabled(false);
    }
  };
  timer.SetEnabled(true);
  EXPECT_FALSE(app.InBox());
  Answers().MessageBox(form->hwnd(), "释放", "释放", MB_ICONINFORMATION, MB_OK);
  EXPECT_TRUE(released);
  EXPECT_FALSE(destroyedInBox);
  EXPECT_FALSE(app.InBox());
  ASSERT_TRUE(PumpUntil(app, [&] { return destroyed; }));
}

TEST_F(FormsTest, OwnerDeletesOwnedFormsNewestFirstAndFormsOfFilters) {
  struct Child : Form {
    using Form::Form;
  };
  Form* owner = new Form;
  std::vector<int> order;
  auto* a = new Child(owner);
  auto* b = new Child(owner);
  a->OnDestroy = [&] { order.push_back(1); };
  b->OnDestroy = [&] { order.push_back(2); };
  owner->OnDestroy = [&] { order.push_back(0); };
  EXPECT_EQ(app.Forms().size(), 3u);
  EXPECT_EQ(app.FormsOf<Child>().size(), 2u);
  Form::Free(owner);
  // The owner's OnDestroy comes before those of the forms it owns; these follow newest first, b
  // (2) before a (1).
  EXPECT_EQ(order, (std::vector<int>{0, 2, 1}));
  EXPECT_TRUE(app.Forms().empty());
}

// The three posts are still queued when form is freed. The one bound to the deleted form is
// dropped, the one bound to a live form runs, and nullptr ties a post to no form.
TEST_F(FormsTest, PostIsDroppedOnceItsFormIsGone) {
  Form* form = new Form;
  bool ranForGone = false, ranForLive = false, ranForNone = false;
  Form* live = new Form;
  app.Post(form, [&] { ranForGone = true; });
  app.Post(live, [&] { ranForLive = true; });
  app.Post(nullptr, [&] { ranForNone = true; });
  Form::Free(form);
  ASSERT_TRUE(PumpUntil(app, [&] { return ranForLive && ranForNone; }));
  EXPECT_FALSE(ranForGone);
  // From a worker thread too.
  bool fromWorker = false;
  // join() blocks this thread without pumping, so Post must return without waiting for it, or both
  // threads would hang.
  std::thread([&] { app.Post(live, [&] { fromWorker = true; }); }).join();
  ASSERT_TRUE(PumpUntil(app, [&] { return fromWorker; }));
  Form::Free(live);
}

// The second post has to be reachable from the nested ProcessMessages call. If it had to wait for
// the first to return, the first would use up its 3000 ms and leave seen false.
TEST_F(FormsTest, APostThatWaitsForALaterPostSeesItRun) {
  // Both wait in the same pass; the first pumps messages until the second has run.
  bool second = false, seen = false, done = false;
  app.Post(nullptr, [&] {
    seen = PumpUntil(app, [&] { return second; }, 3000);
    done = true;
  });
  app.Post(nullptr, [&] { second = true; });
  // The outer ceiling is longer than the inner 3000 ms, so done is set even when the inner wait
  // fails.
  ASSERT_TRUE(PumpUntil(app, [&] { return done; }, 6000));
  EXPECT_TRUE(seen);
}

// The exception must be caught around the single post: its text reaches OnException, and the post
// queued after it still runs.
TEST_F(FormsTest, ExceptionsInHandlersReachOnException) {
  std::vector<std::string> errors;
  app.OnException = [&](const std::string& e) { errors.push_back(e); };
  bool after = false;
  app.Post(nullptr, [] { throw std::runtime_error("boom"); });
  app.Post(nullptr, [&] { after = true; });
  ASSERT_TRUE(PumpUntil(app, [&] { return after; }));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

TEST_F(FormsTest, ShowModalReturnsTheResultAndCloseGivesCancel) {
  Form* main = new Form;
  main->Show();
  Form* dialog = new Form(main, main->hwnd());
  Timer timer(20);
  bool mainDisabled = false;
  timer.OnTimer = [&] {
    mainDisabled = !IsWindowEnabled(main->hwnd());
    dialog->ModalResult = mrYes;
  };
  EXPECT_EQ(dialog->ShowModal(), mrYes);
  EXPECT_TRUE(mainDisabled);
  EXPECT_TRUE(IsWindowEnabled(main->hwnd()));
  EXPECT_FALSE(IsWindowVisible(dialog->hwnd()));

  bool queried = false;
  dialog->OnCloseQuery = [&](bool& can) { queried = true; can = true; };
  timer.OnTimer = [&] { dialog->Close(); };
  // The first run ended with mrYes; that old value must neither end this run nor become its
  // result.
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_TRUE(queried);

  // A refused close keeps the run going until a result is set.
  int refusals = 0;
  dialog->OnCloseQuery = [&](bool& can) { can = false; ++refusals; };
  // Ticks 1 and 2 ask for a close and are refused, which makes refusals 2; tick 3 sets mrOk. The
  // count staying at 2 shows that a set result ends the run without asking OnCloseQuery.
  timer.OnTimer = [&] {
    if (refusals < 2) dialog->Close();
    else dialog->ModalResult = mrOk;
  };
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(refusals, 2);

  // Close action Free inside the modal run: the form goes once the run is over.
  dialog->OnCloseQuery = nullptr;
  dialog->OnClose = [](CloseAction& a) { a = CloseAction::Free; };
  timer.OnTimer = [&] { dialog->Close(); };
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  // The handler still points at dialog, which the pumping below deletes, so the timer has to stop
  // first.
  timer.SetEnabled(false);
  ASSERT_TRUE(PumpUntil(app, [&] { return app.Forms().size() == 1; }));
  Form::Free(main);
}

TEST_F(FormsTest, TimerRules) {
  int zero = 0, clock = 0, disabledInHandler = 0, depth = 0, maxDepth = 0, nested = 0;
  Timer never(0);
  never.OnTimer = [&] { ++zero; };
  Timer stopper(10);
  stopper.OnTimer = [&] {
    ++disabledInHandler;
    stopper.SetEnabled(false);
  };
  Timer reentrant(10);
  reentrant.OnTimer = [&] {
    ++nested;
    // depth goes up on entry and down on exit, so a tick delivered inside the loop below would
    // make maxDepth 2. That loop pumps for 60 ms, several of the timer's 10 ms intervals, to give
    // such a tick its chance.
    maxDepth = std::max(maxDepth, ++depth);
    // A nested loop inside the handler: ticks due meanwhile are dropped, not nested.
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 60) {
      app.ProcessMessages();
      Sleep(5);
    }
    --depth;
    if (nested >= 3) reentrant.SetEnabled(false);
  };
  Timer tick(15);
  tick.OnTimer = [&] { ++clock; };
  ASSERT_TRUE(PumpUntil(app, [&] { return clock >= 20 && nested >= 3; }));
  EXPECT_EQ(zero, 0);
  EXPECT_EQ(disabledInHandler, 1);
  EXPECT_EQ(maxDepth, 1);
  // Re-enabled, a timer fires again; a timer deleted inside its handler is safe.
  auto doomed = std::make_unique<Timer>(10);
  int doomedTicks = 0;
  // reset() destroys the timer while its handler runs, and the captures may go with it, so the
  // count is raised first and nothing follows.
  doomed->OnTimer = [&] {
    ++doomedTicks;
    doomed.reset();
  };
  stopper.SetEnabled(true);
  ASSERT_TRUE(PumpUntil(app, [&] { return disabledInHandler == 2 && doomedTicks == 1; }));
  // Changing the interval restarts the count: a long interval shortened fires soon.
  int restarted = 0;
  // A minute is far beyond PumpUntil's 5 second ceiling, so the wait can succeed only if
  // SetInterval replaces the time already running.
  Timer slow(60000);
  slow.OnTimer = [&] { ++restarted; };
  slow.SetInterval(10);
  ASSERT_TRUE(PumpUntil(app, [&] { return restarted > 0; }));
}

// In GBK an ASCII letter takes one byte and a Chinese character two. With a limit of 5, "ab中" uses
// 4; 文 would make 6 and is refused whole, x fits as the fifth byte, and another 中 would make 7.
TEST_F(FormsTest, EditByteLimitCutsOnCharacterBoundaries) {
  Form* form = new Form;
  auto* edit = new Edit(form);
  edit->SetBounds(10, 10, 200, 22);
  form->Show();
  int changes = 0;
  edit->OnChange = [&] { ++changes; };
  edit->SetMaxBytes(5);
  edit->SetFocus();
  for (wchar_t c : std::wstring(L"ab中文")) PostMessageW(edit->hwnd(), WM_CHAR, c, 1);
  ASSERT_TRUE(PumpUntil(app, [&] { return edit->Text() == "ab中"; }));
  PostMessageW(edit->hwnd(), WM_CHAR, L'x', 1);
  ASSERT_TRUE(PumpUntil(app, [&] { return edit->Text() == "ab中x"; }));
  PostMessageW(edit->hwnd(), WM_CHAR, L'中', 1);
  app.ProcessMessages();
  EXPECT_EQ(edit->Text(), "ab中x");
  EXPECT_GE(changes, 4);
  const int before = changes;
  // Three characters are 6 bytes, so two of them remain with 4. The cut must not raise an OnChange
  // of its own: the count goes up by exactly 1.
  edit->SetText("一二三");  // code changes are cut too and raise OnChange
  EXPECT_EQ(edit->Text(), "一二");
  EXPECT_EQ(changes, before + 1);
  // OnKeyPress may swallow or change keys.
  edit->SetText("");
  edit->SetMaxBytes(0);
  edit->OnKeyPress = [](char16_t& k) {
    if (k == u'q') k = 0;
    else if (k == u'a') k = u'b';
  };
  for (wchar_t c : std::wstring(L"qaz")) PostMessageW(edit->hwnd(), WM_CHAR, c, 1);
  ASSERT_TRUE(PumpUntil(app, [&] { return edit->Text() == "bz"; }));
  Form::Free(form);
}

// The placeholder sits in the window as real text, so Text() has to report an empty value while
// WindowText returns what the window holds. Swapping it in and out is no edit, and OnChange must
// stay silent.
TEST_F(FormsTest, PlaceholderIsGreyTextUntilFocus) {
  Form* form = new Form;
  auto* other = new Edit(form);
  other->SetBounds(10, 40, 100, 22);
  auto* edit = new Edit(form);
  edit->SetBounds(10, 10, 100, 22);
  form->Show();
  other->SetFocus();
  int changes = 0;
  edit->OnChange = [&] { ++changes; };
  edit->SetPlaceholder("请输入帐号");
  EXPECT_TRUE(edit->showingPlaceholder());
  EXPECT_EQ(edit->Text(), "");
  EXPECT_EQ(EditRules::WindowText(edit->hwnd()), "请输入帐号");
  EXPECT_EQ(edit->textColor(), RGB(153, 153, 153));
  edit->SetFocus();
  EXPECT_FALSE(edit->showingPlaceholder());
  EXPECT_EQ(EditRules::WindowText(edit->hwnd()), "");
  other->SetFocus();
  EXPECT_TRUE(edit->showingPlaceholder());
  EXPECT_EQ(changes, 0);
  Form::Free(form);
}

TEST_F(FormsTest, SystemInputBoxIsAModalFormOfOurOwn) {
  Form* main = new Form;
  main->Show();
  Timer timer(20);
  int ticks = 0;
  timer.OnTimer = [&] {
    ++ticks;
    for (Form* f : app.Forms()) {
      if (f == main || !IsWindowVisible(f->hwnd())) continue;
      for (Control* c : f->children())
        if (auto* e = dynamic_cast<Edit*>(c)) {
          if (ticks == 2) e->SetText("新的值");
          // Posted rather than sent, so the loops over forms and children finish before the box
          // reacts to the key.
          if (ticks == 4) PostMessageW(e->hwnd(), WM_KEYDOWN, VK_RETURN, 1);  // the default button
        }
      if (ticks > 250) f->Close();  // a ceiling: a failure, not a hang
    }
  };
  SystemAnswers system;
  std::string value = "旧";
  EXPECT_TRUE(system.InputBox(main->hwnd(), "输入", "名字：", value, true));
  EXPECT_EQ(value, "新的值");
  EXPECT_TRUE(IsWindowEnabled(main->hwnd()));
  timer.OnTimer = [&] {  // closed: Cancel, the value stays
    for (Form* f : app.Forms())
      if (f != main && IsWindowVisible(f->hwnd())) PostMessageW(f->hwnd(), WM_CLOSE, 0, 0);
  };
  EXPECT_FALSE(system.InputBox(main->hwnd(), "输入", "名字：", value, false));
  EXPECT_EQ(value, "新的值");
  EXPECT_EQ(app.Forms().size(), 1u);
  Form::Free(main);
}

TEST_F(FormsTest, ComboBoxEditPartKeepsTheByteLimit) {
  Form* form = new Form;
  auto* combo = new ComboBox(form, true);
  combo->SetBounds(10, 10, 150, 200);
  combo->AddItem("宋体", 7);
  form->Show();
  int changes = 0;
  combo->editRules().MaxBytes = 3;
  combo->editRules().OnChange = [&] { ++changes; };
  // cbSize must be set or GetComboBoxInfo fails. The call gives the edit window inside the combo
  // box, hwndItem, which is where typed characters arrive.
  COMBOBOXINFO info{sizeof info};
  ASSERT_TRUE(GetComboBoxInfo(combo->hwnd(), &info));
  for (wchar_t c : std::wstring(L"a中文")) PostMessageW(info.hwndItem, WM_CHAR, c, 1);
  ASSERT_TRUE(PumpUntil(app, [&] { return combo->Text() == "a中"; }));
  // The text can match while 文 is still queued; this pass delivers it before the second check.
  // With a limit of 3, a and 中 already fill the box.
  app.ProcessMessages();
  EXPECT_EQ(combo->Text(), "a中");
  EXPECT_GE(changes, 2);
  int selects = 0;
  combo->OnSelect = [&] { ++selects; };
  combo->SetItemIndex(0);
  EXPECT_EQ(combo->ItemData(combo->itemIndex()), 7);
  EXPECT_EQ(selects, 0);  // code changes raise no OnSelect
  Form::Free(form);
}

// While rec exists, Answers() leads to it instead of real dialogs. Calls take the script's entries
// in order: IDNO for the message box, then the text for the input box, which counts as confirmed.
TEST_F(FormsTest, RecorderAnswersAndLogs) {
  AnswerRecorder rec;
  rec.script.push_back({IDNO});
  AnswerRecorder::Answer input;
  input.text = "密码";
  rec.script.push_back(input);
  int pumped = 0;
  rec.Pump = [&](const std::string&) { ++pumped; };
  EXPECT_EQ(Answers().MessageBox(nullptr, "确定吗？", "提示", MB_ICONQUESTION, MB_YESNO), IDNO);
  std::string value;
  EXPECT_TRUE(Answers().InputBox(nullptr, "输入", "密码：", value, true));
  EXPECT_EQ(value, "密码");
  Form* form = new Form;
  auto* link = new LinkLabel(form);
  link->SetText("主页");
  link->Url = "http://127.0.0.1/home";
  link->SetBounds(0, 0, 60, 20);
  SendMessageW(link->hwnd(), WM_LBUTTONUP, 0, 0);
  // A file address is neither opened nor logged, so the log keeps its three entries and pumped
  // stays at 3.
  link->Url = "file:///C:/x";
  SendMessageW(link->hwnd(), WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"MessageBox|提示|确定吗？", "InputBox|输入|密码：|masked",
                                               "OpenAddress|http://127.0.0.1/home"}));
  EXPECT_EQ(pumped, 3);
  Form::Free(form);
}

}  // namespace
}  // namespace rk::ui
