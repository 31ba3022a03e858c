// The chat editor under Wine: typed Chinese and Latin with an emoticon make the send text, keys
// reach it through the owner's pre-dispatch hook (Enter under and over the limit, Ctrl keys), its
// menu, its font style, and a screenshot of it on a form.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/win/HtmlChatEdit.h"
#include "shared/TextCodec.h"
#include "ui/tests/win/UiTestSupport.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"
#include "ui/win/Button.h"
#include "ui/win/Form.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

// Turns the forward slashes of a path macro into backslashes, so that the path compares equal to
// the picture paths in the editor's HTML.
std::string Backslashes(std::string s) {
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}
// Has to end in a separator: the tests append folder names such as Emotions directly to it.
const std::string kDir = Backslashes(RK_EDITOR_PICTURES);

// Replaces the calling thread's whole key state. The high bit, 0x80, marks a key as down; keys not
// listed count as released, so an empty list releases everything.
void SetKeys(std::initializer_list<int> held) {
  BYTE keys[256] = {};
  for (int vk : held) keys[vk] = 0x80;
  SetKeyboardState(keys);
}

void SetClipboardUnicode(const std::u16string& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // Two bytes for each UTF-16 unit plus the terminating zero, which readers of CF_UNICODETEXT rely
  // on to find the end.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * 2);
  std::memcpy(GlobalLock(h), text.c_str(), (text.size() + 1) * 2);
  GlobalUnlock(h);
  // From here on the system owns the memory, so it is not freed in this function.
  SetClipboardData(CF_UNICODETEXT, h);
  CloseClipboard();
}

// Copies the text out while the handle is locked; the clipboard keeps the handle. A clipboard that
// cannot be opened gives a marker text, which cannot be mistaken for an empty clipboard.
std::u16string ClipboardUnicode() {
  std::u16string out;
  if (!OpenClipboard(nullptr)) return u"<no clipboard>";
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    out = static_cast<const char16_t*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

// Puts one editor on a form and wires it as an owner window would: posted keys pass through the
// hook to HandleMessage, sent chat lines collect in sent, and message boxes end up in the log of
// answers instead of on the screen.
class ChatEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new ui::Form;
    form->SetBounds(0, 0, 420, 160);
    edit = new THtmlChatEdit(form, kDir);
    edit->SetBounds(8, 8, 390, 100);
    // The limit the Enter test works around: 701 bytes are refused, 700 are sent.
    edit->MaxLength = 700;
    edit->OnEnterChat = [this](THtmlChatEdit* sender) {
      EXPECT_EQ(sender, edit);
      // GetSendText also empties the editor, so taking the text here is what clears the input
      // after a send.
      sent.push_back(edit->GetSendText());
    };
    // The owner's pre-dispatch hook, as the room window has it.
    app.AddHook(this, [this](MSG& msg) {
      bool handled = false;
      edit->HandleMessage(msg, handled);
      return handled;
    });
    form->Show();
    app.ProcessMessages();
  }
  void TearDown() override {
    SetKeys({});
    // The hook uses edit, so it must be gone before the form and its editor are freed.
    app.RemoveHook(this);
    ui::Form::Free(form);
  }
  HWND editor() { return edit->editor().hwnd(); }
  // Sends each UTF-16 unit straight to the editor window, past the message loop and therefore past
  // the hook.
  void Type(std::u16string_view text) {
    for (char16_t c : text) SendMessageW(editor(), WM_CHAR, c, 1);
  }
  // A key posted to the editor and handled by the application's loop, with the given keys held.
  void Key(int vk, std::initializer_list<int> held = {}) {
    // The held keys must be down while the loop runs, not just when the message is posted, and are
    // released afterwards so that the next key is not taken for a Ctrl combination.
    SetKeys(held);
    PostMessageW(editor(), WM_KEYDOWN, vk, 1);
    app.ProcessMessages();
    SetKeys({});
  }
  ui::Application app;
  ui::AnswerRecorder answers;
  ui::Form* form = nullptr;
  THtmlChatEdit* edit = nullptr;
  std::vector<std::string> sent;
};

TEST_F(ChatEditTest, ChineseLatinAndAnEmoticonMakeTheSendTextAndOneReadyEvent) {
  // A handler attached right after construction still gets the ready event, once.
  auto* second = new THtmlChatEdit(form, kDir);
  int ready = 0;
  // Counts an event only if it names this editor as its sender.
  second->OnNavigateComplete2 = [&](THtmlChatEdit* sender) { ready += sender == second; };
  ASSERT_TRUE(ui::test::PumpUntil(app, [&] { return ready > 0; }));
  SendMessageW(editor(), WM_IME_CHAR, u'你', 1);
  SendMessageA(editor(), WM_IME_CHAR, 0xBAC3, 1);  // 好 in GBK, lead byte high
  Type(u"abc");
  // The folder picks the letter and the file number fills two digits: 5.gif from Emotions reads as
  // \e105, 12.gif from VIPEmotions as \E112.
  edit->InsertImage(kDir + "Emotions\\", "5.gif");
  Type(u"<");
  edit->InsertImage(kDir + "VIPEmotions\\", "12.gif");
  // Counted as it will be sent, in GBK and escaped: 你好 is 4 bytes, abc 3, each picture code 5 and
  // the escaped less-than sign 4, together 21.
  EXPECT_EQ(edit->GetTextLength(), 4 + 3 + 5 + 4 + 5);
  // Text leaves the pictures out and gives the less-than sign unescaped.
  EXPECT_EQ(edit->Text(), "你好abc<");
  EXPECT_EQ(edit->GetSendText(), "<FONT STYLE=\"font:10pt 宋体; color:#000000\">你好abc\\e105&lt;\\E112</FONT>");
  EXPECT_TRUE(edit->editor().IsEmpty());
  // An empty editor gives an empty string, without the FONT wrapper.
  EXPECT_EQ(edit->GetSendText(), "");
  // The line break comes out of ReadChatInfo as a single space.
  edit->SetText("a\r\nb");
  EXPECT_EQ(edit->ReadChatInfo(), "a b");
  // HTML replaces and inserts: pictures from under the program folder only, markup otherwise text.
  edit->SetHtml("<b>粗</b><img src=\"" + kDir + "Emotions\\12.gif\"><img src=\"http://x/1.gif\">");
  edit->InsertHtml("&lt;i&gt;<BR><!--  -->z");
  // The bold tag and the web picture are gone, the local picture became its code, the escaped tag
  // stayed escaped, the break turned into a space and the HTML comment vanished.
  EXPECT_EQ(edit->ReadChatInfo(), "粗\\e112&lt;i&gt; z");
  EXPECT_TRUE(edit->editor().IsEmpty());
  app.ProcessMessages();
  EXPECT_EQ(ready, 1);
}

TEST_F(ChatEditTest, ReadsWriteTheirTraceLinesWhenTheDebugMarkerExists) {
  // The file is empty; its presence in the current folder is enough to switch the trace on. It is
  // removed right after the capture so that later tests run without it.
  std::FILE* marker = std::fopen("Debug.txt", "wb");
  ASSERT_TRUE(marker);
  std::fclose(marker);
  Type(u"a<b");
  edit->InsertImage(kDir + "Emotions\\", "5.gif");
  testing::internal::CaptureStdout();
  // a and b are one byte each and the escaped sign 4, which makes 6; the picture code adds 5.
  EXPECT_EQ(edit->GetTextLength(), 6 + 5);  // no trace line
  const std::string text = edit->GetSendText();
  edit->ReadChatInfo();
  const std::string out = testing::internal::GetCapturedStdout();
  std::remove("Debug.txt");
  // The first two lines come from GetSendText, the last two from ReadChatInfo, which finds the
  // editor already emptied.
  EXPECT_EQ(out, "ReadChatInfo outerHtml:a&lt;b<img src=\"" + kDir + "Emotions\\5.gif\">\n"
                 "ReadChatInfo Result:" + text + "\n"
                 "ReadChatInfo outerHtml:\n"
                 "ReadChatInfo Result:\n");
}

TEST_F(ChatEditTest, EnterSendsWithinTheLimitAndOverItShowsTheBoxOnly) {
  Key(VK_RETURN);  // nothing typed: nothing
  EXPECT_TRUE(sent.empty());
  // One byte over MaxLength.
  edit->SetText(std::string(701, 'x'));
  Key(VK_RETURN);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(answers.log, std::vector<std::string>{"MessageBox|提示|您输入的字数超过最大字符限制！"});
  EXPECT_EQ(edit->GetTextLength(), 701);  // the content stays
  Key(VK_BACK);
  Key(VK_RETURN, {VK_SHIFT});  // 700 bytes; Shift+Enter is Enter
  ASSERT_EQ(sent.size(), 1u);
  // The FONT wrapper does not count towards the limit, so the sent line is longer than 700.
  EXPECT_EQ(sent[0].size(), 700u + std::strlen("<FONT STYLE=\"font:10pt 宋体; color:#000000\"></FONT>"));
  EXPECT_EQ(edit->GetTextLength(), 0);
  // Ctrl+Enter inserts a mark; no send.
  Type(u"a");
  Key(VK_RETURN, {VK_CONTROL});
  Type(u"b");
  EXPECT_EQ(edit->Text(), "a\r\nb");
  EXPECT_EQ(sent.size(), 1u);
  // Without a handler Enter does nothing at all, not even over the limit.
  edit->OnEnterChat = nullptr;
  edit->SetText(std::string(800, 'y'));
  Key(VK_RETURN);
  // Still the single box from the 701-byte attempt.
  EXPECT_EQ(answers.log.size(), 1u);
  EXPECT_EQ(edit->GetTextLength(), 800);
}

TEST_F(ChatEditTest, TabLeavesTheEditorWhileEnterStaysInIt) {
  auto* send = new ui::Button(form, "发送");
  send->SetBounds(8, 112, 60, 22);
  int clicks = 0;
  send->OnClick = [&] { ++clicks; };
  edit->FocusEditor();
  app.ProcessMessages();
  ASSERT_EQ(GetFocus(), editor());
  Type(u"x");
  Key(VK_RETURN);
  EXPECT_EQ(sent, std::vector<std::string>{"<FONT STYLE=\"font:10pt 宋体; color:#000000\">x</FONT>"});
  // Enter sent the line without also pressing the form's button.
  EXPECT_EQ(clicks, 0);
  Key(VK_TAB);
  EXPECT_EQ(GetFocus(), send->hwnd());
}

TEST_F(ChatEditTest, CtrlKeysSelectCopyCutPasteAndClear) {
  Type(u"聊天 chat");
  Key('A', {VK_CONTROL});
  EXPECT_EQ(edit->editor().SelectedText(), u"聊天 chat");
  Key('C', {VK_CONTROL});
  EXPECT_EQ(ClipboardUnicode(), u"聊天 chat");
  // Drops the selection; otherwise the next character would replace the selected text.
  Key(VK_END);
  Key('S');  // without Ctrl a character key is typed, as the loop translates it
  EXPECT_EQ(edit->Text(), "聊天 chats");
  // 3011 units in all, of which the first 2048 are pasted behind the 8 already there.
  SetClipboardUnicode(u"<img src=x>" + std::u16string(3000, u'a'));
  Key('V', {VK_CONTROL});
  EXPECT_EQ(edit->editor().model().Size(), 8u + 2048u);  // plain text, cut at 2048
  // Offsets are GBK bytes here: 聊天 takes 4, the space 1 and chats 5, so the pasted text starts at
  // 10.
  EXPECT_EQ(edit->Text().substr(10, 11), "<img src=x>");
  Key('F', {VK_CONTROL});  // swallowed
  Key('A', {VK_CONTROL});
  Key('X', {VK_CONTROL});
  EXPECT_TRUE(edit->editor().IsEmpty());
  // Cutting takes all 2056 units; the 2048 limit applies to pasting.
  EXPECT_EQ(ClipboardUnicode().size(), 8u + 2048u);
  Type(u"x");
  Key('Q', {VK_CONTROL});
  EXPECT_TRUE(edit->editor().IsEmpty());
}

TEST_F(ChatEditTest, RightButtonShowsTheMenuWithItsItemsEnabledForTheContent) {
  std::vector<std::pair<std::string, bool>> shown;
  ui::PopupMenu last;
  // Stands in for the popup, which would block in its own loop. The menu is copied so that its
  // items can be clicked after the handler has returned.
  edit->ShowMenu = [&](ui::PopupMenu& menu, int, int) {
    shown.clear();
    for (const auto& i : menu.items) shown.emplace_back(i.caption, i.enabled);
    last = menu;
  };
  PostMessageW(editor(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  app.ProcessMessages();
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, bool>>{{"全选(Ctrl+A)", false},
                                                              {"复制(Ctrl+C)", false},
                                                              {"粘贴(Ctrl+V)", true},
                                                              {"剪切(Ctrl+X)", false},
                                                              {"清除(Ctrl+Q)", false}}));
  Type(u"菜单");
  SendMessageW(editor(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));  // not through the hook: once as well
  // With text but no selection, select-all and clear are on while copy stays off.
  EXPECT_TRUE(shown[0].second && !shown[1].second && shown[4].second);
  last.items[0].OnClick();  // 全选
  SendMessageW(editor(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(shown[1].second && shown[3].second);
  last.items[4].OnClick();  // 清除
  EXPECT_TRUE(edit->editor().IsEmpty());
}

TEST_F(ChatEditTest, SetFontRebuildsTheFontStyleAndTheScreenshot) {
  edit->SetFont(THtmlChatEdit::fsBold, "宋体", RGB(0, 0, 0), 12);
  EXPECT_EQ(edit->FontStyle, "font:bold 12pt 宋体; color=#000000");
  edit->SetFont(THtmlChatEdit::fsItalic | THtmlChatEdit::fsUnderline, "黑\"体<", 255, 11);
  // The quote and the less-than sign are dropped from the font name, so it cannot break out of the
  // style attribute. The colour 255 is a COLORREF with red in its low byte, hence ff0000.
  EXPECT_EQ(edit->FontStyle, "font:italic 11pt 黑体; color=#ff0000; text-decoration:underline");
  EXPECT_EQ(edit->editor().BodyColourText(), "#ff0000");
  EXPECT_EQ(edit->editor().bodyFont().family, u"黑体");
  // Zero means no style flags: neither bold, italic nor underlined.
  edit->SetFont(0, "宋体", RGB(0, 0, 0xC0), 10);
  Type(u"大家好！今天一起聊天 ");
  edit->InsertImage(kDir + "Emotions\\", "5.gif");
  Key(VK_RETURN, {VK_CONTROL});
  Type(u"Hello, room 1002 ");
  edit->InsertImage(kDir + "Emotions\\", "12.gif");
  edit->FocusEditor();
  app.ProcessMessages();
  EXPECT_TRUE(ui::SnapshotWindow(*form, "chat_edit"));
  // Read after the screenshot, because reading empties the editor. The Ctrl+Enter mark gives the
  // space between the first picture and Hello.
  EXPECT_EQ(edit->ReadChatInfo(), "大家好！今天一起聊天 \\e105 Hello, room 1002 \\e112");
}

}  // namespace
}  // namespace rk
