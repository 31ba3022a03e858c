// The chat pane under Wine: the template page from a resource library, formatter lines painted in
// its styles, the reset at 150 lines, scrolling, link clicks, the right-click menus over a real
// hit test, the keys it takes, copying to the clipboard and disarming an element.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/win/HtmlChatView.h"
#include "htmlview/win/ViewSnapshot.h"
#include "shared/DelphiFormat.h"
#include "shared/FormatInfo.h"
#include "shared/TextCodec.h"
#include "shared/win/ModuleFolder.h"
#include "ui/win/Application.h"
#include "ui/win/Form.h"
#include "ui/win/Snapshot.h"
#include "ui/win/Timer.h"

namespace rk {
namespace {

// Widens the macro's path byte by byte, which holds for ASCII paths.
std::wstring PicturesFolder() {
  std::string s = RK_TEST_PICTURES;
  std::replace(s.begin(), s.end(), '/', '\\');
  return std::wstring(s.begin(), s.end());
}

// wchar_t is a 16-bit unit on Windows, so the units are copied unchanged before the conversion to
// GBK.
std::string Narrow(const std::wstring& w) { return Utf16ToGbk(std::u16string(w.begin(), w.end())); }

// The address of a function in this test program identifies its module, so the result lies beside
// the test program whatever the current folder is.
std::wstring Beside(const wchar_t* name) {
  return ModuleFolderOfW(reinterpret_cast<const void*>(&PicturesFolder)) + name;
}

// A fixed time, so that formatted lines end in a known (18:05:09).
struct Clock : IClock {
  std::uint32_t TickCount() override { return 1; }
  LocalTime Now() override { return {2026, 12, 26, 18, 5, 9, 0}; }
};
// Satisfies the formatter's need for a file system while reporting that no file exists.
struct NoFiles : IFileSystem {
  bool FileExists(const std::string&) override { return false; }
  bool ReadFile(const std::string&, std::string&) override { return false; }
  bool WriteFile(const std::string&, std::string_view) override { return false; }
};

// Copies the text while the handle is locked; the handle stays the clipboard's. Returns an empty
// string when there is no Unicode text, and a marker when the clipboard cannot be opened.
std::u16string ClipboardText() {
  std::u16string text;
  if (!OpenClipboard(nullptr)) return u"<no clipboard>";
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const char16_t*>(GlobalLock(h))) {
      text = p;
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return text;
}

// Called before a copy is tested, so that text left over from earlier cannot pass for the result.
void ClearClipboard() {
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
}

bool Contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

// Holds one chat pane on a shown form, plus a formatter context with a fixed clock and no files.
// Tests feed formatted lines to AddMessage and then look up positions in the page's layout to
// click on. Menus are caught by ShowMenu and land in shown, shownAt and enabled, so no real popup
// opens unless a test resets that handler.
class ChatViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new ui::Form;
    form->SetBounds(40, 40, 620, 420);
    // Shown without taking activation from other test programs on the display.
    ShowWindow(form->hwnd(), SW_SHOWNOACTIVATE);
    chat = new THtmlChatView(form, PicturesFolder());
    chat->SetAlign(ui::Align::Client);
    // Has to be set before InitView, which loads the template; a later change does not affect a
    // page already set up.
    chat->TemplateLibrary = Beside(L"ChatTemplate.dll");
    chat->ShowMenu = [this](ui::PopupMenu& menu, POINT at) {
      // The address is kept, not a copy, so that tests can tell UserMenu from GeneralMenu by
      // comparing pointers.
      shown = &menu;
      shownAt = at;
      enabled.clear();
      for (const auto& it : menu.items) enabled.push_back(it.enabled);
    };
    app.ProcessMessages();
  }
  void TearDown() override { ui::Form::Free(form); }

  // Formats a line from id to the whole room, which reads 对 大家 because no receiver is set. The
  // break tag is added here, since the formatter's line is used without one.
  std::string Public(std::int32_t id, const std::string& nick, const std::string& text) {
    ChatLineInfo l;
    l.fromId = id;
    l.fromNick = nick;
    l.text = text;
    l.ownId = 1;
    return FormatChatLine(ctx, l) + "<BR>";
  }
  // The receiver and the own id are both 1, so the line counts as whispered to this user and reads
  // 对 你 悄悄说.
  std::string Private(std::int32_t id, const std::string& nick, const std::string& text) {
    ChatLineInfo l;
    l.fromId = id;
    l.fromNick = nick;
    l.toId = 1;
    l.ownId = 1;
    l.text = text;
    l.isPrivate = true;
    return FormatChatLine(ctx, l) + "<BR>";
  }
  std::string Body() { return chat->view().document().BodyText(); }

  // Centre (client coordinates) of the first text box inside the link with this href.
  POINT LinkPoint(const std::string& href) {
    auto& view = chat->view();
    // Boxes are laid out in page coordinates, so the scroll offset is taken off to get a client
    // position: a box at y 300, 16 high, on a page scrolled by 100 gives 208.
    for (const html::Box* t : view.document().layout().texts()) {
      const html::Node* a = html::HtmlDocument::LinkOf(t->element);
      if (a && html::HtmlDocument::Attribute(*a, "href") == href)
        return {t->x + t->w / 2, t->y + t->h / 2 - view.scrollY()};
    }
    // Records the failure but lets the test go on with the point 0, 0.
    ADD_FAILURE() << "no link " << href;
    return {0, 0};
  }
  // All text boxes of elements inside one with this class, in client coordinates.
  std::vector<RECT> ClassBoxes(const char16_t* cls) {
    std::vector<RECT> out;
    auto& view = chat->view();
    for (const html::Box* t : view.document().layout().texts()) {
      // Climbs from the box's element to the root, because the class may sit on an outer element.
      // The break after the first match keeps a box from being listed twice when such elements are
      // nested.
      for (const html::Node* n = t->element; n; n = n->parent()) {
        const auto* c = n->IsElement() ? n->Attr(u"class") : nullptr;
        // Compares the whole attribute, so an element with two class names would not match.
        if (c && *c == cls) {
          out.push_back({t->x, t->y - view.scrollY(), t->x + t->w, t->y + t->h - view.scrollY()});
          break;
        }
      }
    }
    return out;
  }
  void RightClick(POINT p) {
    // Cleared first so that a menu from an earlier click cannot end the wait. After five seconds
    // without a menu it stays null and the caller's check fails.
    shown = nullptr;
    PostMessageW(chat->view().hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
    DWORD end = GetTickCount() + 5000;
    // The signed difference stays right when the tick count wraps: one millisecond past the end is
    // 4294967295 unsigned, but -1 as an int, and the loop stops.
    while (!shown && static_cast<int>(end - GetTickCount()) > 0) {
      app.ProcessMessages();
      Sleep(2);
    }
  }
  // Hands the key directly to HandleMessage with the Ctrl state as an argument, so the real
  // keyboard state plays no part. The result tells whether the pane took the key.
  bool Key(WPARAM vk, bool ctrl) {
    MSG m{chat->view().hwnd(), WM_KEYDOWN, vk, 1, 0, {}};
    bool handled = false;
    chat->HandleMessage(m, ctrl, handled);
    return handled;
  }

  ui::Application app;
  ui::Form* form = nullptr;
  THtmlChatView* chat = nullptr;
  Clock clock;
  NoFiles files;
  // Members are initialised in the order of their declaration, so clock and files must stay above
  // ctx, which is built from them.
  FormatContext ctx{Narrow(PicturesFolder()), clock, files};
  ui::PopupMenu* shown = nullptr;
  POINT shownAt{};
  std::vector<bool> enabled;
};

TEST_F(ChatViewTest, LinesOfEveryKindRenderInTheTemplatesStyles) {
  chat->InitView("about:blank", false);
  ASSERT_TRUE(chat->initialised());
  // The template came from the library: its rules are in the page.
  EXPECT_GT(chat->view().document().sheet().size(), 0u);
  chat->AddMessage(FormatSystemMessage("欢迎来到聊天室！") + "<BR>");
  chat->AddMessage(Public(1234, "小明", "今天天气真好 Let's chat"));
  chat->AddMessage(Private(88, "小红", "晚上见"));
  chat->AddMessage(Public(77, "阿飞", "<b>大家好</b><script>x</script>\\e105\\e112"));
  chat->AddMessage(FormatVideoRequest(ctx, "阿强", 99));
  app.ProcessMessages();
  std::string body = Body();
  EXPECT_TRUE(Contains(body, "【系统消息】欢迎来到聊天室！"));
  EXPECT_TRUE(Contains(body, "小明(1234) 对 大家 说: 今天天气真好 Let's chat (18:05:09)"));
  EXPECT_TRUE(Contains(body, "小红(88) 对 你 悄悄说: 晚上见"));
  // Counts calls of AddMessage, not break tags: the video request is passed without an added break
  // and still makes five.
  EXPECT_EQ(chat->LineCounter(), 5);

  // Painted: the body's margin puts the first line 6 pixels in, the nick class in its blue, the
  // whisper class in its red.
  const auto& texts = chat->view().document().layout().texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front()->x, 6);
  // Taken after the messages were processed, so that the pane has been laid out with the new
  // lines.
  html::win::ViewPixels px = html::win::CaptureView(chat->view());
  int blue = 0, red = 0;
  // Colours are written with red in the high byte, unlike a COLORREF. The tolerance of 40 also
  // lets in pixels slightly off the pure colour, as smoothed glyph edges are.
  for (const RECT& r : ClassBoxes(u"nickrgb")) blue += px.CountNear(r, 0x0B4EA2, 40);
  for (const RECT& r : ClassBoxes(u"red")) red += px.CountNear(r, 0xE1251B, 40);
  EXPECT_GT(blue, 40);
  EXPECT_GT(red, 40);
  // And nowhere near the view's own default black for those runs.
  int blackInRed = 0;
  for (const RECT& r : ClassBoxes(u"red")) blackInRed += px.CountNear(r, 0x000000, 30);
  // Some dark pixels are tolerated, but fewer than a quarter of the red ones: 200 red pixels would
  // allow 49.
  EXPECT_LT(blackInRed, red / 4);
  EXPECT_TRUE(ui::SnapshotWindow(*form, "chat_view"));
}

TEST_F(ChatViewTest, WithoutTheLibraryLinesGoToABlankPageAndBeforeInitViewNowhere) {
  chat->TemplateLibrary = Beside(L"NoSuchArtPack.dll");
  // Before InitView there is no page to take the line, so it is dropped and not counted.
  chat->AddMessage("早到的一行<BR>");
  EXPECT_EQ(chat->LineCounter(), 0);
  EXPECT_EQ(Body(), "");
  chat->InitView();
  ASSERT_TRUE(chat->initialised());
  // No style rules at all shows that the page is the blank one and not the template.
  EXPECT_EQ(chat->view().document().sheet().size(), 0u);
  chat->AddMessage("第一行<BR>");
  EXPECT_TRUE(Contains(Body(), "第一行"));
  // A second InitView keeps the page and its lines, even with the library now there.
  chat->TemplateLibrary = Beside(L"ChatTemplate.dll");
  chat->InitView();
  EXPECT_TRUE(Contains(Body(), "第一行"));
  EXPECT_EQ(chat->view().document().sheet().size(), 0u);
  // A relative name is never searched for.
  std::string bytes;
  // Refused although a library of that name lies beside the program; the next call finds it by its
  // full path.
  EXPECT_FALSE(ReadLibraryResource(L"ChatTemplate.dll", L"template", L"html", bytes));
  EXPECT_TRUE(ReadLibraryResource(Beside(L"ChatTemplate.dll"), L"template", L"html", bytes));
  EXPECT_TRUE(Contains(bytes, ".nickrgb"));
  // Emptied so that the check below cannot pass on the bytes of the previous read.
  bytes.clear();
  EXPECT_TRUE(ReadLibraryResource(Beside(L"ChatTemplate.dll"), L"named", L"page", bytes));
  EXPECT_TRUE(Contains(bytes, ".nickrgb"));
  // A resource the library does not hold gives false.
  EXPECT_FALSE(ReadLibraryResource(Beside(L"ChatTemplate.dll"), L"editor", L"html", bytes));
}

TEST_F(ChatViewTest, TheLibraryIsArtPackBesideTheProgramUnlessGiven) {
  // Without a folder argument the library is looked for beside the program; with one, as for other
  // below, in that folder. Both panes belong to the form and are freed with it.
  auto* plain = new THtmlChatView(form);
  EXPECT_EQ(plain->TemplateLibrary, Beside(L"ArtPack.dll"));
  EXPECT_EQ(chat->TemplateLibrary, Beside(L"ChatTemplate.dll"));
  auto* other = new THtmlChatView(form, L"C:\\Prog\\");
  EXPECT_EQ(other->TemplateLibrary, L"C:\\Prog\\ArtPack.dll");
}

// The page holds 150 lines. The next one clears it, puts back the last five kept lines, 146 to
// 150, and adds itself, which leaves six.
TEST_F(ChatViewTest, The151stLineClearsThePageAndKeepsTheNewestSix) {
  chat->InitView();
  // The semicolon closes the number, so that a search for L1; does not hit L10 or L146.
  for (int i = 1; i <= 150; ++i) chat->AddMessage(Format("<FONT>L%d;</FONT><BR>", {i}));
  EXPECT_TRUE(Contains(Body(), "L1;"));
  EXPECT_EQ(chat->LineCounter(), 150);
  // A manual clear does not count as a reset: the last five come back at the next one.
  chat->Clear();
  EXPECT_EQ(Body(), "");
  EXPECT_EQ(chat->LineCounter(), 150);
  chat->AddMessage("<FONT>L151;</FONT><BR>");
  std::string body = Body();
  // Counting starts again with the new line; the five that were put back are not included.
  EXPECT_EQ(chat->LineCounter(), 1);
  // Each mark is searched from the start of the page and must not lie before the previous one,
  // which proves the order as well as the presence.
  size_t at = 0;
  for (int i = 146; i <= 151; ++i) {
    const std::string mark = Format("L%d;", {i});
    size_t next = body.find(mark);
    ASSERT_NE(next, std::string::npos) << i;
    EXPECT_GE(next, at) << i;
    at = next;
  }
  EXPECT_FALSE(Contains(body, "L145;"));
  // The new line is itself kept, as the newest, for the next reset.
  EXPECT_EQ(chat->KeptLines().Lines().back(), "<FONT>L151;</FONT><BR>");
}

TEST_F(ChatViewTest, AppendingFollowsTheEndOnlyWithEnableScroll) {
  chat->InitView();
  ASSERT_TRUE(chat->EnableScroll());
  // Sixty lines are more than the window can show, so there is something to scroll.
  for (int i = 0; i < 60; ++i) chat->AddMessage(Public(1000 + i, "用户", "第" + std::to_string(i) + "行"));
  auto& view = chat->view();
  RECT rc;
  GetClientRect(view.hwnd(), &rc);
  // The largest scroll offset is the page height less the visible height: 1200 with a client
  // height of 380 would give 820.
  const int bottom = view.document().ScrollHeight() - rc.bottom;
  ASSERT_GT(bottom, 0);
  EXPECT_EQ(view.scrollY(), bottom);
  // The last line is on screen.
  EXPECT_TRUE(Contains(Body(), "第59行"));

  chat->SetEnableScroll(false);
  // A place away from the end, so that an unwanted jump to the bottom would show.
  view.ScrollTo(40);
  for (int i = 0; i < 5; ++i) chat->AddMessage(Public(7, "阿飞", "不动"));
  EXPECT_EQ(view.scrollY(), 40);
  chat->SetEnableScroll(true);
  chat->AddMessage(Public(7, "阿飞", "到底"));
  // Worked out again rather than taken from bottom, because six more lines have made the page
  // higher.
  EXPECT_EQ(view.scrollY(), view.document().ScrollHeight() - rc.bottom);
}

TEST_F(ChatViewTest, ALinkClickRaisesOnSelectAndTheRoomWindowReadsIt) {
  chat->InitView();
  std::vector<std::string> selected;
  chat->OnSelect = [&](const std::string& a) { selected.push_back(a); };
  chat->AddMessage(FormatVideoRequest(ctx, "阿飞", 77));
  app.ProcessMessages();
  std::string before = Body();
  // The number in the link is the id 77 given to the request.
  POINT p = LinkPoint("rm:agree_77");
  // Press and release at the same point, sent directly, make up the click.
  SendMessageW(chat->view().hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  SendMessageW(chat->view().hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  EXPECT_EQ(selected, std::vector<std::string>{"rm:agree_77"});
  // The click is only reported; it neither navigates away nor alters the page.
  EXPECT_EQ(Body(), before);
}

// The nick contains a space on purpose: it has to survive in the link, in the selected name and in
// the copied text.
TEST_F(ChatViewTest, ARightClickOnANickShowsTheUserMenuAndItsItemsWork) {
  chat->InitView();
  chat->AddMessage(Public(1234, "小 明", "你好"));
  chat->AddMessage(Public(55, "阿飞", "嗨"));
  app.ProcessMessages();
  RightClick(LinkPoint("id:1234:小 明"));
  ASSERT_EQ(shown, &chat->UserMenu);
  EXPECT_EQ(chat->SelectedUserId(), 1234);
  EXPECT_EQ(chat->SelectedUserName(), "小 明");
  std::vector<std::string> captions;
  for (const auto& it : chat->UserMenu.items) captions.push_back(it.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"复制昵称", "复制ID", "-", "选中赠送用户", "选中聊天对象", "用户定位"}));
  // The menu appears at the click, on screen.
  POINT screen = LinkPoint("id:1234:小 明");
  ClientToScreen(chat->view().hwnd(), &screen);
  EXPECT_EQ(shownAt.x, screen.x);
  EXPECT_EQ(shownAt.y, screen.y);

  ClearClipboard();
  // The ID item first, then the nick item, so the second copy must replace the text of the first.
  chat->UserMenu.items[1].OnClick();
  EXPECT_EQ(ClipboardText(), u"1234");
  chat->UserMenu.items[0].OnClick();
  EXPECT_EQ(ClipboardText(), GbkToUtf16("小 明"));

  std::vector<std::string> calls;
  auto record = [&](const char* what) {
    // calls is captured by reference to collect across handlers, while what must be copied, since
    // the parameter is gone once the handler runs.
    return [&calls, what](std::int32_t id, const std::string& nick) {
      calls.push_back(std::string(what) + std::to_string(id) + nick);
    };
  };
  chat->OnSelectToGift = record("gift:");
  chat->OnSelectToChat = record("chat:");
  chat->OnFindinUserList = record("find:");
  // Index 2 is the separator, so the three callbacks sit at 3 to 5. Each receives the id and nick
  // of the last right-clicked user.
  chat->UserMenu.items[3].OnClick();
  chat->UserMenu.items[4].OnClick();
  chat->UserMenu.items[5].OnClick();
  EXPECT_EQ(calls, (std::vector<std::string>{"gift:1234小 明", "chat:1234小 明", "find:1234小 明"}));

  // The other nick, through the owner's pre-dispatch hook this time.
  POINT q = LinkPoint("id:55:阿飞");
  // Calls the handler without the message loop. The menu is shown before HandleMessage returns, so
  // shown can be checked at once.
  MSG m{chat->view().hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(q.x, q.y), 0, {}};
  bool handled = false;
  shown = nullptr;
  chat->HandleMessage(m, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(shown, &chat->UserMenu);
  EXPECT_EQ(chat->SelectedUserId(), 55);
}

TEST_F(ChatViewTest, TheRealUserMenuCopiesTheIdChosenWithTheKeyboard) {
  // With no handler set the pane opens a real popup menu, which runs its own message loop until it
  // is closed.
  chat->ShowMenu = nullptr;  // the system's menu
  chat->InitView();
  chat->AddMessage(Public(4321, "阿强", "嗨"));
  app.ProcessMessages();
  ClearClipboard();
  // While the menu is open: down twice to "复制ID", Enter.
  int ticks = 0;
  bool sawMenu = false;
  // The test's code is held up while the menu is open, but timer messages are still dispatched
  // inside the menu's loop, so the keys are posted from there.
  ui::Timer timer(50);
  timer.OnTimer = [&] {
    ++ticks;
    // #32768 is the window class of system menus. The flag makes sure the keys are posted once,
    // not at every tick.
    if (!sawMenu && FindWindowW(L"#32768", nullptr)) {
      sawMenu = true;
      HWND menu = FindWindowW(L"#32768", nullptr);
      for (WPARAM k : {VK_DOWN, VK_DOWN, VK_RETURN}) {
        PostMessageW(menu, WM_KEYDOWN, k, 0);
        // Bits 30 and 31 mark the message as the release of a key that was down.
        PostMessageW(menu, WM_KEYUP, k, 0xC0000000);
      }
    }
    // About five seconds at 50 ms a tick. Closing the menu then lets a test whose keys had no
    // effect fail instead of hanging.
    if (ticks > 100) EndMenu();
  };
  POINT p = LinkPoint("id:4321:阿强");
  PostMessageW(chat->view().hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
  // One second longer than the timer's limit, so the menu is closed before the wait gives up.
  DWORD end = GetTickCount() + 6000;
  while (ClipboardText() != u"4321" && static_cast<int>(end - GetTickCount()) > 0) {
    app.ProcessMessages();
    Sleep(5);
  }
  EXPECT_TRUE(sawMenu);
  EXPECT_EQ(ClipboardText(), u"4321");
  EXPECT_EQ(chat->SelectedUserId(), 4321);
}

TEST_F(ChatViewTest, ARightClickElsewhereShowsTheGeneralMenuEnabledByContent) {
  chat->InitView();
  RECT rc;
  GetClientRect(chat->view().hwnd(), &rc);
  // Near the lower edge and below the few lines added here, so the click hits no link.
  POINT empty{rc.right / 2, rc.bottom - 20};
  RightClick(empty);
  ASSERT_EQ(shown, &chat->GeneralMenu);
  // Select all, copy and clear, in the order of the items; with an empty page there is nothing for
  // them to work on.
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(chat->GeneralMenu.items[0].caption, "全选(Ctrl+A)");
  EXPECT_EQ(chat->GeneralMenu.items[1].caption, "复制(Ctrl+C)");
  EXPECT_EQ(chat->GeneralMenu.items[2].caption, "清除(Ctrl+Q)");

  chat->AddMessage(FormatSystemMessage("测试") + "<BR>");
  RightClick(empty);
  // There is text but no selection yet, so copy alone is off.
  EXPECT_EQ(enabled, (std::vector<bool>{true, false, true}));
  // Over a link that is not a user's: the general menu too.
  chat->AddMessage(FormatVideoRequest(ctx, "阿飞", 77));
  app.ProcessMessages();
  // Gives copy something to work on, so that all three items are enabled over the link.
  chat->SelectAll();
  RightClick(LinkPoint("rm:refuse_77"));
  EXPECT_EQ(shown, &chat->GeneralMenu);
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, true}));
  // A user link without a name part is no user's.
  chat->AddMessage("<a href=\"id:5\">五号</a><BR>");
  app.ProcessMessages();
  RightClick(LinkPoint("id:5"));
  EXPECT_EQ(shown, &chat->GeneralMenu);
  // A nick set in a FONT inside its link is still the user's.
  chat->AddMessage("<a href=\"id:9:阿九\"><FONT STYLE=\"color:red\"><B>阿九</B></FONT></a><BR>");
  app.ProcessMessages();
  // The text sits two elements deep in the link, so the hit test has to climb through B and FONT
  // to find it.
  RightClick(LinkPoint("id:9:阿九"));
  EXPECT_EQ(shown, &chat->UserMenu);
  EXPECT_EQ(chat->SelectedUserId(), 9);
  // 清除 empties the page.
  RightClick(empty);
  chat->GeneralMenu.items[2].OnClick();
  EXPECT_EQ(Body(), "");
}

TEST_F(ChatViewTest, KeysCtrlASelectsCtrlCCopiesF5AndCtrlFDoNothing) {
  chat->InitView();
  chat->AddMessage(Public(1234, "小明", "复制这一行"));
  app.ProcessMessages();
  ClearClipboard();
  // Without Ctrl the letter is not taken and selects nothing.
  EXPECT_FALSE(Key('A', false));
  EXPECT_FALSE(chat->view().CanCopy());
  EXPECT_TRUE(Key('A', true));
  EXPECT_TRUE(chat->view().CanCopy());
  EXPECT_TRUE(Key('C', true));
  std::u16string copied = ClipboardText();
  // Searched for rather than compared, because the selection covers the whole line, including the
  // time.
  EXPECT_NE(copied.find(GbkToUtf16("小明(1234) 对 大家 说: 复制这一行")), std::u16string::npos);
  std::string before = Body();
  // F5 and Ctrl+F are taken so that nothing else acts on them. Ctrl+Q and Enter are left alone,
  // and the page is the same after all four.
  EXPECT_TRUE(Key(VK_F5, false));
  EXPECT_TRUE(Key('F', true));
  EXPECT_FALSE(Key('Q', true));
  EXPECT_FALSE(Key(VK_RETURN, false));
  EXPECT_EQ(Body(), before);
  // A message for another window is not the view's.
  MSG other{form->hwnd(), WM_KEYDOWN, 'A', 1, 0, {}};
  bool handled = false;
  // Ctrl+A would be taken if it were addressed to the pane; the other window handle is what makes
  // the difference.
  chat->HandleMessage(other, true, handled);
  EXPECT_FALSE(handled);
  // The double right click is taken and does nothing.
  MSG dbl{chat->view().hwnd(), WM_RBUTTONDBLCLK, 0, MAKELPARAM(5, 5), 0, {}};
  shown = nullptr;
  chat->HandleMessage(dbl, false, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(shown, nullptr);
}

// DisarmElement works on the first element with the given id: true keeps its text without the
// link, false removes the text too. Since it also takes the id away, repeated calls move on
// through elements that share one id.
TEST_F(ChatViewTest, DisarmingAnElementLeavesItsTextOrNothing) {
  chat->InitView();
  // Both lines get the same id, action_88, and differ in the number after 礼物 and in the link.
  auto line = [](int n, const std::string& inner) {
    return Format("<FONT>礼物%d</FONT> <SPAN ID=\"action_88\">%s</SPAN><BR>", {n, inner});
  };
  chat->AddMessage(line(1, "<a href=\"zb:recvgift_1\" class=\"red\">转播&lt;b&gt;</a>"));
  chat->AddMessage(line(2, "<a href=\"zb:recvgift_2\" class=\"red\">转播</a>"));
  app.ProcessMessages();
  auto& doc = chat->view().document();
  // The first of the repeated ids: its link becomes plain text, decoded text never markup again.
  ASSERT_TRUE(chat->DisarmElement("action_88", true));
  EXPECT_TRUE(Contains(Body(), "礼物1 转播<b>"));
  // The lookup now yields the second element, because the first no longer carries the id.
  html::Node* second = doc.FindFirstById("action_88");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(doc.InnerText(*second), "转播");
  std::vector<std::string> selected;
  chat->OnSelect = [&](const std::string& a) { selected.push_back(a); };
  // No text on the page may still lead to the disarmed link, wherever its box ended up.
  for (const html::Box* t : doc.layout().texts())
    EXPECT_FALSE(html::HtmlDocument::LinkOf(t->element) &&
                 html::HtmlDocument::Attribute(*html::HtmlDocument::LinkOf(t->element), "href") == "zb:recvgift_1");
  // The second one, emptied.
  ASSERT_TRUE(chat->DisarmElement("action_88", false));
  // Both elements have been dealt with, so the id is found nowhere.
  EXPECT_EQ(doc.FindFirstById("action_88"), nullptr);
  EXPECT_FALSE(Contains(Body(), "礼物2 转播"));
  EXPECT_TRUE(Contains(Body(), "礼物2"));
  // With no element left to match, the call reports false; an empty id is refused the same way.
  EXPECT_FALSE(chat->DisarmElement("action_88", true));
  EXPECT_FALSE(chat->DisarmElement("", true));
}

}  // namespace
}  // namespace rk
