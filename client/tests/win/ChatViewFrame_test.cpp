// The chat area under Wine: a typed line goes out as typed with its echo in the private pane (dirty
// words masked there only, emoticons as pictures), the recipient and whisper boxes, the font bar's
// text and colour dialog, the tool bar's menus fed from the filters and replies, the rolling tip bar
// and the room note with its clock; screenshots of the frame and the note.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client/DirtyWords.h"
#include "client/MaskOffSet.h"
#include "client/Reply.h"
#include "client/tests/MemoryFiles.h"
#include "client/win/ChatViewFrame.h"
#include "client/win/HTMLRoomNote.h"
#include "shared/FormatInfo.h"
#include "shared/OleDate.h"
#include "shared/win/ModuleFolder.h"
#include "ui/tests/win/UiTestSupport.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"
#include "ui/win/Form.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

std::string Backslashes(std::string s) {
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}
const std::string kDir = Backslashes(RK_TEST_PICTURES);

std::wstring TemplateLibrary() {
  return ModuleFolderOfW(reinterpret_cast<const void*>(&Backslashes)) + L"ChatTemplate.dll";
}

bool Contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

struct FakeClock : IClock {
  LocalTime now{2026, 12, 26, 18, 5, 9, 0};
  std::uint32_t TickCount() override { return 1; }
  LocalTime Now() override { return now; }
};

struct Sent {
  std::int32_t id;
  std::string name;
  bool whisper, autoReply;
  std::string html;
};

class ChatFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new ui::Form;
    form->SetBounds(30, 30, 530, 560);  // the room window's centre is 514 wide
    frame = new TframeChatView(form, kDir, TemplateLibrary());
    frame->SetAlign(ui::Align::Client);
    frame->DirtyWords = &words;
    frame->Files = &files;
    frame->Clock = &clock;
    frame->OnSendChat = [this](std::int32_t id, const std::string& name, bool whisper, bool autoReply,
                               const std::string& html) { sent.push_back({id, name, whisper, autoReply, html}); };
    frame->OnChangeFont = [this](const std::string& spec) { fontSpecs.push_back(spec); };
    frame->ShowMenu = [this](ui::PopupMenu& menu) { shown = &menu; };
    frame->hcvPublic->InitView();
    form->Show();
    app.ProcessMessages();
  }
  void TearDown() override { ui::Form::Free(form); }

  std::string Private() { return frame->hcvPrivate->view().document().BodyText(); }
  std::string Public() { return frame->hcvPublic->view().document().BodyText(); }
  // The sources of the private pane's pictures.
  std::vector<std::string> PrivatePictures() {
    std::vector<std::string> out;
    std::function<void(const html::Node&)> walk = [&](const html::Node& n) {
      if (n.Is(html::Tag::Img))
        if (auto src = html::HtmlDocument::Attribute(n, "src")) out.push_back(*src);
      for (const auto& c : n.children()) walk(*c);
    };
    walk(frame->hcvPrivate->view().document().body());
    return out;
  }
  std::vector<std::string> Captions(const ui::PopupMenu& m) {
    std::vector<std::string> out;
    for (const auto& it : m.items) out.push_back(it.caption);
    return out;
  }
  void Type(const std::string& gbk) {
    frame->hceChat->SetText(gbk);
    app.ProcessMessages();
  }

  ui::Application app;
  ui::AnswerRecorder answers;
  testing::MemoryFiles files;
  FakeClock clock;
  TDirtyWords words{{"笨蛋", "ass"}};
  ui::Form* form = nullptr;
  TframeChatView* frame = nullptr;
  std::vector<Sent> sent;
  std::vector<std::string> fontSpecs;
  ui::PopupMenu* shown = nullptr;
};

TEST_F(ChatFrameTest, ATypedLineGoesOutAsTypedWithItsMaskedEchoInThePrivatePane) {
  frame->SelectTarget(1234, "Nick");
  Type("你真笨蛋 class ");
  frame->hceChat->InsertImage(kDir + "Emotions\\", "5.gif");
  const std::string typed = frame->hceChat->Text();
  frame->btnSendMsgClick();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 1234);
  EXPECT_EQ(sent[0].name, "Nick");
  EXPECT_FALSE(sent[0].whisper);
  EXPECT_FALSE(sent[0].autoReply);
  // As typed: the word and the emoticon code unchanged, in the editor's font style.
  EXPECT_TRUE(Contains(sent[0].html, "你真笨蛋 class \\e105")) << sent[0].html;
  EXPECT_TRUE(Contains(sent[0].html, "font:10pt 宋体")) << sent[0].html;
  EXPECT_EQ(frame->hceChat->GetTextLength(), 0);  // the editor was emptied
  // The echo: the word masked (not the "ass" of "class" inside the markup), the picture shown.
  EXPECT_TRUE(Contains(Private(), "您 对 Nick(1234) 说: 你真*** cl***")) << Private();
  EXPECT_FALSE(Contains(Private(), "笨蛋"));
  // The send form's FONT keeps its style through the echo's cleaning.
  bool styled = false;
  std::function<void(const html::Node&)> walk = [&](const html::Node& n) {
    if (n.Is(html::Tag::Font))
      if (auto style = html::HtmlDocument::Attribute(n, "style")) styled |= Contains(*style, "font:10pt 宋体");
    for (const auto& c : n.children()) walk(*c);
  };
  walk(frame->hcvPrivate->view().document().body());
  EXPECT_TRUE(styled);
  const std::vector<std::string> pictures = PrivatePictures();
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_TRUE(Contains(pictures[0], "Emotions\\5.gif")) << pictures[0];

  // A whisper: the red line and the flag; a nick with markup characters stays text.
  frame->SelectTarget(77, "A\"<b>");
  ASSERT_TRUE(frame->ckStealthily->enabled());
  SendMessageW(frame->ckStealthily->hwnd(), BM_CLICK, 0, 0);  // as the user clicks it
  ASSERT_TRUE(frame->ckStealthily->checked());
  frame->SendText("悄悄话一句");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(sent[1].whisper);
  EXPECT_EQ(sent[1].name, "A\"<b>");
  EXPECT_TRUE(Contains(Private(), "您 对 A\"<b>(77) 悄悄说: 悄悄话一句")) << Private();

  // To everybody.
  frame->RemoveTarget(77);
  frame->SendText("大家好");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].id, 0);
  EXPECT_EQ(sent[2].name, "大家");
  EXPECT_FALSE(sent[2].whisper);
  EXPECT_TRUE(Contains(Private(), "您 对 大家 说: 大家好"));

  // Colour words go raw: no echo, never a whisper.
  frame->SelectTarget(1234, "Nick");
  frame->ckStealthily->SetChecked(true);
  const std::string before = Private();
  frame->SendRaw("\\ColorWord3");
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[3].html, "\\ColorWord3");
  EXPECT_FALSE(sent[3].whisper);
  EXPECT_EQ(Private(), before);
}

TEST_F(ChatFrameTest, RecipientsAreChosenRenamedAndRemovedWithTheWhisperBoxForUsersOnly) {
  auto box = [this] {
    std::vector<std::string> items;
    for (int i = 0; i < frame->cbbNickNameTo->count(); ++i) items.push_back(frame->cbbNickNameTo->Item(i));
    return items;
  };
  std::string name;
  EXPECT_EQ(box(), std::vector<std::string>{"大家"});
  EXPECT_EQ(frame->cbbNickNameTo->itemIndex(), 0);
  EXPECT_EQ(frame->GetTarget(name), 0);
  EXPECT_EQ(name, "大家");
  EXPECT_FALSE(frame->ckStealthily->enabled());

  frame->SelectTarget(1234, "Nick");
  frame->SelectTarget(1234, "Nick");
  EXPECT_EQ(box(), (std::vector<std::string>{"大家", "Nick"}));
  EXPECT_EQ(frame->cbbNickNameTo->itemIndex(), 1);
  EXPECT_TRUE(frame->ckStealthily->enabled());
  frame->ckStealthily->SetChecked(true);

  // Back to everybody through the box: the whisper box is unchecked and disabled.
  frame->cbbNickNameTo->SetItemIndex(0);
  frame->cbbNickNameToChange();
  EXPECT_FALSE(frame->ckStealthily->enabled());
  EXPECT_FALSE(frame->ckStealthily->checked());

  // A blank name adds nothing and leaves the box without selection, the recipient is the ID.
  frame->SelectTarget(55, " \t");
  EXPECT_EQ(box().size(), 2u);
  EXPECT_EQ(frame->cbbNickNameTo->itemIndex(), -1);
  EXPECT_EQ(frame->GetTarget(name), 55);

  // Renaming the selected user changes the name the next line carries.
  frame->SelectTarget(1234, "Nick");
  frame->RenameTarget(1234, "Nick2");
  EXPECT_EQ(box(), (std::vector<std::string>{"大家", "Nick2"}));
  frame->SendText("hi");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "Nick2");

  // Removing the selected one falls back to everybody; an absent ID changes nothing.
  frame->RemoveTarget(1234);
  EXPECT_EQ(box(), std::vector<std::string>{"大家"});
  EXPECT_EQ(frame->cbbNickNameTo->itemIndex(), 0);
  EXPECT_EQ(frame->GetTarget(name), 0);
  EXPECT_EQ(name, "大家");
  EXPECT_FALSE(frame->ckStealthily->enabled());
  frame->RemoveTarget(999);
  EXPECT_EQ(frame->GetTarget(name), 0);

  // No selection: the line is refused with a system line, the editor keeps it, nothing goes out.
  frame->cbbNickNameTo->SetItemIndex(-1);
  frame->cbbNickNameToChange();
  EXPECT_EQ(frame->GetTarget(name), -1);
  frame->RemoveTarget(999);  // -1 is not "the selected index" of an absent ID
  EXPECT_EQ(frame->GetTarget(name), -1);
  Type("还在");
  frame->btnSendMsgClick();
  frame->SendRaw("\\ColorWord1");
  EXPECT_TRUE(sent.size() == 1u);
  EXPECT_TRUE(Contains(Private(), "请选择聊天对象！"));
  EXPECT_GT(frame->hceChat->GetTextLength(), 0);
}

TEST_F(ChatFrameTest, TheFontBarKeepsItsSpecAndTellsTheRoomOfEveryChange) {
  frame->ApplyFontSpec("Arial,12,255,1,0,0");
  TframeFont& bar = *frame->frmFont;
  EXPECT_FALSE(frame->pnlFont->visible());
  EXPECT_TRUE(bar.btnBold->down());
  EXPECT_FALSE(bar.btnItalic->down());
  EXPECT_EQ(bar.cmbFontSize->Item(bar.cmbFontSize->itemIndex()), "12");
  EXPECT_EQ(bar.cmbFontName->Item(bar.cmbFontName->itemIndex()), "Arial");
  EXPECT_EQ(bar.Spec(), "Arial,12,255,1,0,0");
  EXPECT_EQ(frame->hceChat->FontStyle, "font:bold 12pt Arial; color=#ff0000");
  EXPECT_TRUE(fontSpecs.empty());  // applying the stored font is no change

  frame->btnSelectFontClick();
  EXPECT_TRUE(frame->pnlFont->visible());
  bar.btnItalic->Click();
  ASSERT_EQ(fontSpecs.size(), 1u);
  EXPECT_EQ(fontSpecs.back(), "Arial,12,255,1,1,0");
  EXPECT_EQ(frame->hceChat->FontStyle, "font:bold italic 12pt Arial; color=#ff0000");

  // The colour dialog: confirmed takes its colour, cancelled changes nothing.
  ui::AnswerRecorder::Answer colour;
  colour.color = RGB(0, 128, 255);
  answers.script.push_back(colour);
  bar.btnColorClick();
  ASSERT_EQ(fontSpecs.size(), 2u);
  EXPECT_EQ(fontSpecs.back(), "Arial,12,16744448,1,1,0");
  EXPECT_TRUE(Contains(frame->hceChat->FontStyle, "color=#0080ff"));
  ui::AnswerRecorder::Answer cancel;
  cancel.ok = false;
  answers.script.push_back(cancel);
  bar.btnColorClick();
  EXPECT_EQ(fontSpecs.size(), 2u);
  EXPECT_EQ(answers.log, (std::vector<std::string>{"ChooseColor", "ChooseColor"}));

  // Size box: a listed size, then a typed non-number (8).
  bar.cmbFontSize->SetItemIndex(7);
  bar.cmbFontSizeChange();
  EXPECT_EQ(fontSpecs.back(), "Arial,18,16744448,1,1,0");
  bar.cmbFontSize->SetItemIndex(-1);
  bar.cmbFontSize->SetText("abc");
  bar.cmbFontSizeChange();
  EXPECT_EQ(fontSpecs.back(), "Arial,8,16744448,1,1,0");

  // A bad stored font text never breaks the bar: defaults fill in, an unlisted size selects nothing.
  frame->ApplyFontSpec("宋体,x");
  EXPECT_EQ(bar.GetFont(), ChatFont{});
  frame->ApplyFontSpec("宋体,13,0,0,0,0");
  EXPECT_EQ(bar.cmbFontSize->itemIndex(), -1);
  EXPECT_EQ(frame->hceChat->FontStyle, "font:13pt 宋体; color=#000000");
}

TEST_F(ChatFrameTest, ToolBarMenusClearScrollMaskAndReply) {
  frame->hcvPublic->AddMessage(FormatSystemMessage("公聊一行") + "<BR>");
  frame->ShowSystemTip("私聊一行");
  EXPECT_TRUE(Contains(Private(), "【系统消息】私聊一行"));

  frame->btnClearScreenClick();
  ASSERT_EQ(shown, &frame->popClear);
  EXPECT_EQ(Captions(frame->popClear),
            (std::vector<std::string>{"清除公聊信息", "清除私聊信息", "禁止公屏滚动", "禁止私屏滚动"}));
  frame->popClear.items[TframeChatView::N1].OnClick();
  EXPECT_EQ(Public(), "");
  EXPECT_NE(Private(), "");
  frame->popClear.items[TframeChatView::N2].OnClick();
  EXPECT_EQ(Private(), "");
  frame->popClear.items[TframeChatView::N3].OnClick();
  EXPECT_TRUE(frame->popClear.items[TframeChatView::N3].checked);
  EXPECT_FALSE(frame->hcvPublic->EnableScroll());
  EXPECT_TRUE(frame->hcvPrivate->EnableScroll());
  frame->popClear.items[TframeChatView::N3].OnClick();
  EXPECT_TRUE(frame->hcvPublic->EnableScroll());
  frame->popClear.items[TframeChatView::N5].OnClick();
  EXPECT_FALSE(frame->hcvPrivate->EnableScroll());
  frame->ckScroll->SetChecked(false);
  frame->ckScrollClick();
  EXPECT_FALSE(frame->hcvPublic->EnableScroll());
  frame->ckScroll->SetChecked(true);
  frame->ckScrollClick();
  EXPECT_TRUE(frame->hcvPublic->EnableScroll() && frame->hcvPrivate->EnableScroll());

  // The filters' menu shows the switches and flips one into the user's file.
  TMaskOffSet mask;
  mask.SetFileName("U\\Config.dat");
  mask.SetSwitch(0, true);
  frame->MaskOffSet = &mask;
  frame->btnMaskOffSetClick();
  ASSERT_EQ(shown, &frame->popMaskOffType);
  ASSERT_EQ(frame->popMaskOffType.items.size(), static_cast<std::size_t>(TMaskOffSet::kCount));
  EXPECT_EQ(frame->popMaskOffType.items[1].caption, TMaskOffSet::kCaptions[1]);
  EXPECT_TRUE(frame->popMaskOffType.items[0].checked);
  EXPECT_FALSE(frame->popMaskOffType.items[2].checked);
  frame->popMaskOffType.items[2].OnClick();
  EXPECT_TRUE(mask.IsMasked(2));
  EXPECT_TRUE(Contains(files.files["U\\Config.dat"], "[MaskOff]"));

  // Shortcut replies: an empty editor and a click on send shows them and sends nothing; an item
  // puts its whole text in the editor.
  files.files[kDir + "Reply.dat"] =
      "[ShortCut]\r\n1=你好，欢迎光临本房间，有什么可以帮您的吗？\r\n2=再见\r\n[Auto]\r\n1=我不在\r\n";
  TReply shortcuts(ReplyKind::ShortCut, files, kDir), autos(ReplyKind::Auto, files, kDir);
  shortcuts.Load();
  autos.Load();
  frame->FillShortCutReply(shortcuts);
  shown = nullptr;
  frame->btnSendMsgClick();
  EXPECT_EQ(shown, &frame->popShortCutReply);
  EXPECT_TRUE(sent.empty());
  ASSERT_EQ(frame->popShortCutReply.items.size(), 4u);
  EXPECT_EQ(frame->popShortCutReply.items[3].caption, "编辑回复...");
  frame->popShortCutReply.items[0].OnClick();
  EXPECT_EQ(frame->hceChat->Text(), "你好，欢迎光临本房间，有什么可以帮您的吗？");
  bool editAuto = false;
  frame->OnEditReply = [&](bool a) { editAuto = a; };
  TAutoReply state;
  frame->FillAutoReply(autos, state);
  frame->popAutoReply.items.back().OnClick();
  EXPECT_TRUE(editAuto);
  frame->btnAutoReply->Tag = 0;
  shown = nullptr;
  frame->btnAutoReplyClick();
  EXPECT_EQ(shown, nullptr);
  frame->btnAutoReply->Tag = 1;
  frame->btnAutoReplyClick();
  EXPECT_EQ(shown, &frame->popAutoReply);
}

TEST_F(ChatFrameTest, TheRoomsHookReachesThePanesAndTheEditorThroughTheFrame) {
  bool paneMenu = false;
  bool editMenu = false;
  frame->hcvPrivate->ShowMenu = [&](ui::PopupMenu&, POINT) { paneMenu = true; };
  frame->hceChat->ShowMenu = [&](ui::PopupMenu&, int, int) { editMenu = true; };
  frame->ShowSystemTip("一行");
  auto route = [this](HWND to, UINT message, WPARAM wp) {
    MSG m{to, message, wp, 1, 0, {}};
    bool handled = false;
    frame->HandleMessage(m, handled);
    return handled;
  };
  EXPECT_TRUE(route(frame->hcvPrivate->view().hwnd(), WM_RBUTTONDOWN, MK_RBUTTON));
  EXPECT_TRUE(paneMenu);
  EXPECT_TRUE(route(frame->hceChat->editor().hwnd(), WM_RBUTTONDOWN, MK_RBUTTON));
  EXPECT_TRUE(editMenu);
  EXPECT_FALSE(route(frame->btnSendMsg->hwnd(), WM_RBUTTONDOWN, MK_RBUTTON));
  EXPECT_FALSE(route(frame->hcvPublic->view().hwnd(), WM_KEYDOWN, 'Z'));
}

TEST_F(ChatFrameTest, TheRollingTipBarShowsItsHtmlAndTheFrameItsScreenshot) {
  html::HtmlDocument& tip = frame->pnlTop->view().document();
  EXPECT_NE(tip.FindFirstById("rollingtip"), nullptr);
  frame->SetTipHtml("<MARQUEE scrollamount=2><FONT color=red><b>恭喜</b>小明送出 99 朵玫瑰</FONT></MARQUEE>");
  EXPECT_EQ(tip.FindFirstById("rollingtip"), nullptr);
  EXPECT_EQ(tip.BodyText(), "恭喜小明送出 99 朵玫瑰");

  FormatContext ctx(kDir, clock, files);
  ChatLineInfo l;
  l.fromId = 88;
  l.fromNick = "小红";
  l.ownId = 1;
  l.text = "今天天气真好\\e105";
  frame->hcvPublic->AddMessage(FormatChatLine(ctx, l) + "<BR>");
  l.fromId = 1234;
  l.fromNick = "Nick";
  l.text = "大家晚上好";
  frame->hcvPublic->AddMessage(FormatChatLine(ctx, l) + "<BR>");
  frame->SelectTarget(1234, "Nick");
  frame->SendText("你好 Nick\\e112");
  frame->ApplyFontSpec("宋体,10,0,0,0,0");
  frame->btnSelectFontClick();
  Type("还有一句");
  frame->hceChat->InsertImage(kDir + "Emotions\\", "5.gif");
  app.ProcessMessages();
  EXPECT_TRUE(frame->pnlFont->visible());
  EXPECT_EQ(frame->btnMaskOffSet->hint(), "屏蔽设置");
  // The tip a few seconds on, as a user sees it.
  for (int ms : {6000, 6000}) tip.StepMarquees(ms);  // a marquee moves at most 100 steps a call
  frame->pnlTop->view().Refresh();
  EXPECT_TRUE(ui::SnapshotWindow(*form, "chat_frame"));
}

// ---- room note ----

class RoomNoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new ui::Form;
    form->SetBounds(40, 40, 520, 140);
    note = new THTMLRoomNote(form, ui::Wide(kDir), &clock);
    note->SetAlign(ui::Align::Client);
    form->Show();
    app.ProcessMessages();
  }
  void TearDown() override { ui::Form::Free(form); }
  std::string TimeText() {
    html::Node* t = note->view().document().FindFirstById("time");
    return t ? note->view().document().InnerText(*t) : "<none>";
  }
  ui::Application app;
  FakeClock clock;
  testing::MemoryFiles files;
  ui::Form* form = nullptr;
  THTMLRoomNote* note = nullptr;
};

TEST_F(RoomNoteTest, PageBackgroundAndClock) {
  EXPECT_EQ(THTMLRoomNote::InitialPage("", "#FEE9BC"),
            "<HEAD><STYLE>body{margin:2; font:10pt; color:000000; background-color:#FEE9BC; border: 0; "
            "overflow-X: hidden; overflow-Y: hidden};</STYLE></HEAD><BODY ></BODY>");
  EXPECT_EQ(THTMLRoomNote::InitialPage("C:\\p\\Dat\\NoteBK.bmp", "#FEE9BC"),
            "<HEAD><STYLE>body{margin:0; font:11pt; color:000000; border: 0; overflow-X: hidden; overflow-Y: "
            "hidden; background: url(\"C:\\p\\Dat\\NoteBK.bmp\") repeat fixed center center};</STYLE></HEAD>"
            "<BODY ></BODY>");
  note->InitPage(kDir + "Dat\\NoteBK.bmp", "#FEE9BC");
  EXPECT_TRUE(note->view().document().initialised());
  EXPECT_FALSE(note->clockRunning());

  // The engine's page: the counter from the capture date, rewritten on the clock's time.
  CastleInfo castle;
  castle.lordId = 1234;
  castle.lordNick = "城主";
  castle.queenId = 88;
  castle.queenNick = "城后";
  castle.cavalry = 30;
  castle.captureDate = *DateTimeToOleDate({2026, 12, 25, 16, 2, 5, 0});
  FormatContext ctx(kDir, clock, files);
  note->SetNoteHtml(FormatRoomNotePage(ctx, castle));
  EXPECT_TRUE(note->clockRunning());
  EXPECT_EQ(TimeText(), "1天2小时3分4秒");
  EXPECT_TRUE(Contains(note->view().document().BodyText(), "城主(1234) 用30个骑兵攻下了主城送给 城后(88)"));
  for (int ms : {6000, 6000, 3000}) note->view().document().StepMarquees(ms);
  note->view().Refresh();
  EXPECT_TRUE(ui::SnapshotWindow(*form, "room_note"));
  // The timer rewrites it once a second.
  clock.now.second = 19;
  EXPECT_TRUE(ui::test::PumpUntil(app, [&] { return TimeText() == "1天2小时3分14秒"; }, 5000)) << TimeText();

  // No menu: right-button messages on the note are taken, others are not.
  MSG m{note->view().hwnd(), WM_RBUTTONDOWN, 0, 0, 0, {}};
  bool handled = false;
  note->HandleMessage(m, handled);
  EXPECT_TRUE(handled);
  m.message = WM_RBUTTONDBLCLK;
  handled = false;
  note->HandleMessage(m, handled);
  EXPECT_TRUE(handled);
  m.message = WM_LBUTTONDOWN;
  handled = false;
  note->HandleMessage(m, handled);
  EXPECT_FALSE(handled);
  m = {form->hwnd(), WM_RBUTTONDOWN, 0, 0, 0, {}};
  note->HandleMessage(m, handled);
  EXPECT_FALSE(handled);

  // A page without a capture date stops the clock.
  castle.lordId = 0;
  note->SetNoteHtml(FormatRoomNotePage(ctx, castle));
  EXPECT_FALSE(note->clockRunning());
  EXPECT_TRUE(Contains(note->view().document().BodyText(), "目前Linoza还没有城主城后"));
}

}  // namespace
}  // namespace rk
