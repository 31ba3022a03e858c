// The reply dialogs under Wine: the input's 200-byte limit in GBK bytes, its emoticon codes shown as
// pictures and read back, Enter, an emoticon from the picker, Esc and the close box; the list
// dialog's add, modify and delete with the selection moving, what 确定 saves reading back, and
// 取消, Esc and the close box changing nothing.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "client/EmotionGrid.h"
#include "client/EmotionManager.h"
#include "client/ReplyController.h"
#include "client/tests/MemoryFiles.h"
#include "client/win/EmotionForm.h"
#include "client/win/ReplyEditForm.h"
#include "client/win/ReplyInputForm.h"
#include "shared/IniFile.h"
#include "shared/win/Win32Platform.h"
#include "ui/tests/win/UiTestSupport.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

std::string Backslashes(std::string s) {
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}
// The program folder of the dialogs: its "emotions\" holds 5.gif and 12.gif.
const std::string kDir = Backslashes(RK_EDITOR_PICTURES);
const std::string kDat = "P\\Reply.dat";

std::string ReadPicture(const char* name) {
  std::ifstream in(kDir + "Emotions\\" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The recorder, with the icon of each box.
struct Answers : ui::AnswerRecorder {
  std::vector<UINT> icons;
  int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT icon, UINT buttons,
                 int defaultButton) override {
    icons.push_back(icon);
    return AnswerRecorder::MessageBox(owner, text, caption, icon, buttons, defaultButton);
  }
};

class ReplyFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    room = new ui::Form;
    room->SetBounds(100, 100, 300, 200);
    room->Show();
  }
  void TearDown() override { ui::Form::Free(room); }

  // Runs fn from inside the modal loop that is current once ready() holds (steps posted together
  // run in order, each waiting for its own condition).
  void When(std::function<bool()> ready, std::function<void()> fn, int line = __builtin_LINE()) {
    app.Post(room, [this, ready, fn, line] {
      if (!ui::test::PumpUntil(app, ready)) {
        ADD_FAILURE() << "the condition of the step at line " << line << " never held";
        CloseOpenDialogs();
        return;
      }
      fn();
    });
  }
  void CloseOpenDialogs() {
    for (ui::Form* f : app.Forms())
      if (f != room && f->modal()) f->ModalResult = ui::mrCancel;
  }
  static bool Ready(TfrmReplyInput* in) {
    return in && IsWindowVisible(in->hwnd()) && !in->Timer1.enabled();
  }
  static void Type(TfrmReplyInput& in, std::u16string_view text) {
    for (char16_t c : text) SendMessageW(in.hceInput->editor().hwnd(), c > 0x7F ? WM_IME_CHAR : WM_CHAR, c, 1);
  }
  // The input dialog: shown with text, then act() from its modal loop; the result of Execute.
  std::string RunInput(TfrmReplyInput& in, const std::string& text, std::function<void()> act) {
    in.SetText(text);
    When([&in] { return Ready(&in); }, std::move(act));
    return in.Execute();
  }

  ui::Application app;
  Answers answers;
  win::Win32Clock clock;
  testing::MemoryFiles files;
  FormatContext ctx{kDir, clock, files};
  ui::Form* room = nullptr;
};

TEST_F(ReplyFormsTest, InputLimitCountsTheSendFormsGbkBytes) {
  auto* in = new TfrmReplyInput(room, ctx, nullptr);
  EXPECT_EQ(in->Text(), "输入");
  EXPECT_EQ(in->Label1->Text(), "您最多可以输入 200 字符。");
  EXPECT_EQ(in->hceInput->MaxLength, 200);
  EXPECT_EQ(in->hceInput->FontStyle, "font:10pt 宋体; color:#000000");
  EXPECT_EQ(in->btnEmotion->Text() + in->btnConfirm->Text() + in->btnCancel->Text(), "表情确定取消");
  EXPECT_EQ(GetWindow(in->hwnd(), GW_OWNER), room->hwnd());
  std::string chinese;
  for (int i = 0; i < 100; ++i) chinese += "你";
  std::string entities;
  for (int i = 0; i < 50; ++i) entities += "&lt;";
  std::string codes;
  for (int i = 0; i < 40; ++i) codes += i % 2 ? "\\e105" : "\\e112";
  struct Case {
    const char* name;
    std::string text;
    bool accepted;
  } cases[] = {
      {"200 letters", std::string(200, 'x'), true},
      {"201 letters", std::string(201, 'x'), false},
      {"100 Chinese characters, 200 bytes", chinese, true},
      {"and one letter more", chinese + "x", false},
      {"50 escaped '<', 200 bytes", entities, true},
      {"40 emoticons, 200 bytes", codes, true},
      {"40 emoticons and a blank", codes + " a", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t boxes = answers.log.size();
    std::int32_t length = -1;
    const std::string got = RunInput(*in, c.text, [&] {
      length = in->hceInput->GetTextLength();
      in->btnConfirm->Click();
    });
    EXPECT_EQ(static_cast<std::size_t>(length), c.text.size()) << "shown as its send form";
    EXPECT_EQ(got, c.accepted ? c.text : "");
    ASSERT_EQ(answers.log.size(), boxes + (c.accepted ? 0 : 1));
    if (!c.accepted) {
      EXPECT_EQ(answers.log.back(), "MessageBox|提示|回复限制长度为200字符，您输入的字符数超过了此长度");
      EXPECT_EQ(answers.icons.back(), static_cast<UINT>(MB_ICONWARNING));
    }
  }
  EXPECT_FALSE(IsWindowVisible(in->hwnd()));
  EXPECT_TRUE(IsWindowEnabled(room->hwnd()));
}

TEST_F(ReplyFormsTest, InputTypedEnterEmoticonAndTheWaysOut) {
  // The program's picker with one tab of two faces.
  TEmotionManager catalogue;
  testing::MemoryFiles pictures;
  const std::string folder = "C:\\Prog\\emotions\\";
  pictures.files[folder + "5.gif"] = ReadPicture("5.gif");
  pictures.files[folder + "12.gif"] = ReadPicture("12.gif");
  ASSERT_FALSE(pictures.files[folder + "5.gif"].empty());
  pictures.files[folder + "faceconfig.xml"] =
      "<root><FaceTab><nType>1</nType><TabName>默认</TabName></FaceTab>"
      "<FC><FP>5.gif</FP><nType>1</nType><FN>笑</FN></FC><FC><FP>12.gif</FP><nType>1</nType><FN>哭</FN></FC></root>";
  auto* picker = new TfrmEmotion(nullptr, catalogue, pictures, folder);
  picker->OnActivate = nullptr;  // other programs on the display may take activation
  auto* in = new TfrmReplyInput(room, ctx, picker);

  // Typed Chinese and Latin, a face picked at the button, then Enter in the editor confirms.
  std::string got = RunInput(*in, "\\e112旧", [&] {
    EXPECT_EQ(in->hceInput->Text(), "旧");  // the code became a picture
    in->hceInput->Clear();
    Type(*in, u"你好 ok");
    PostMessageW(in->btnEmotion->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 20));
    PostMessageW(in->btnEmotion->hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(60, 20));
    ASSERT_TRUE(ui::test::PumpUntil(app, [&] { return IsWindowVisible(picker->hwnd()) != FALSE; }));
    RECT r;
    GetWindowRect(picker->hwnd(), &r);
    POINT pressed{60, 20};
    ClientToScreen(in->btnEmotion->hwnd(), &pressed);
    const auto at = PickerPosition({pressed.x, pressed.y}, TfrmEmotion::kWidth, TfrmEmotion::kHeight,
                                   GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // At the press (the window system may nudge it by its frame), not below the button's corner.
    EXPECT_LT(std::abs(r.left - at.x), 24) << "opened at the press";
    EXPECT_LT(std::abs(r.top - at.y), 24);
    TframeEmotion& f = *picker->frames[0];
    SendMessageW(f.pbImgs->hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(15, 15));
    SendMessageW(f.pbImgs->hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(15, 15));
    EXPECT_FALSE(IsWindowVisible(picker->hwnd()));
    app.ProcessMessages();
    EXPECT_TRUE(ui::SnapshotWindow(*in, "reply_input"));
    PostMessageW(in->hceInput->editor().hwnd(), WM_KEYDOWN, VK_RETURN, 1);
  });
  EXPECT_EQ(got, "你好 ok\\e105");
  EXPECT_TRUE(answers.log.empty());

  // 取消, Esc and the close box give nothing, whatever was typed.
  const std::function<void()> outs[] = {
      [&] { in->btnCancel->Click(); },
      [&] { PostMessageW(in->hwnd(), WM_COMMAND, IDCANCEL, 0); },
      [&] { PostMessageW(in->hwnd(), WM_CLOSE, 0, 0); },
  };
  for (const auto& out : outs) {
    got = RunInput(*in, "keep", [&] {
      Type(*in, u"更多");
      out();
    });
    EXPECT_EQ(got, "");
  }
  // Enter over the limit: the editor's own box, the dialog stays open.
  got = RunInput(*in, std::string(201, 'y'), [&] {
    PostMessageW(in->hceInput->editor().hwnd(), WM_KEYDOWN, VK_RETURN, 1);
    When([&] { return answers.log.size() == 1; }, [&] {
      EXPECT_TRUE(IsWindowVisible(in->hwnd()));
      in->btnCancel->Click();
    });
  });
  EXPECT_EQ(got, "");
  ui::Form::Free(in);  // clears its receiver at the picker
  ui::Form::Free(picker);
}

class ReplyEditTest : public ReplyFormsTest {
 protected:
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (int i = 0; i < dlg->lvReply->count(); ++i) out.push_back(dlg->lvReply->Cell(i, 0));
    return out;
  }
  // Runs the dialog the way the room does, with script() from inside its loop.
  bool Run(TReply& replies, std::function<void()> script) {
    dlg = nullptr;
    When([this] {
      for (auto* f : app.FormsOf<TfrmReplyEdit>())
        if (!f->released()) dlg = f;
      return dlg && IsWindowVisible(dlg->hwnd());
    }, std::move(script));
    return TfrmReplyEdit::Run(room, ctx, nullptr, replies);
  }
  // A click on button; the input dialog it opens gets text typed and confirmed (or cancelled).
  void Edit(ui::Button* button, std::u16string text, bool confirm = true) {
    When([this] { return Ready(dlg->input()); }, [this, text, confirm] {
      TfrmReplyInput& in = *dlg->input();
      in.hceInput->Clear();
      Type(in, text);
      (confirm ? in.btnConfirm : in.btnCancel)->Click();
    });
    button->Click();
    EXPECT_FALSE(IsWindowVisible(dlg->input()->hwnd()));
  }
  TfrmReplyEdit* dlg = nullptr;
};

TEST_F(ReplyEditTest, AddModifyDeleteThenConfirmSavesWhatReadsBack) {
  files.files[kDat] = "[ShortCut]\r\n7=one\r\n3=two\r\n[Auto]\r\n1=我不在\r\n";
  TReplyController replies(files, "P\\", [] { return 1010; });
  ASSERT_TRUE(Run(replies.ShortcutReplies(), [&] {
    EXPECT_EQ(dlg->Text(), "编辑常用语");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(GetWindow(dlg->hwnd(), GW_OWNER), room->hwnd());
    dlg->btnModify->Click();  // nothing selected: no input
    dlg->btnDelete->Click();
    EXPECT_EQ(dlg->input(), nullptr);
    EXPECT_EQ(dlg->lvReply->count(), 2);

    Edit(dlg->btnAdd, u"第三");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"one", "two", "第三"}));
    EXPECT_EQ(dlg->lvReply->selected(), 2);
    dlg->lvReply->SetSelected(0);
    Edit(dlg->btnModify, u"uno");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"uno", "two", "第三"}));
    EXPECT_EQ(dlg->lvReply->selected(), 0);
    Edit(dlg->btnAdd, u"");  // an empty result adds nothing
    Edit(dlg->btnModify, u"dropped", false);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"uno", "two", "第三"}));
    EXPECT_TRUE(ui::SnapshotWindow(*dlg, "reply_edit"));

    dlg->lvReply->SetSelected(2);
    dlg->btnDelete->Click();  // the last of three: the new last is selected
    EXPECT_EQ(dlg->lvReply->selected(), 1);
    EXPECT_EQ(dlg->list().Selected(), 1);
    dlg->lvReply->SetSelected(0);
    dlg->btnDelete->Click();  // the first: the one now in its place
    EXPECT_EQ(Rows(), std::vector<std::string>{"two"});
    EXPECT_EQ(dlg->lvReply->selected(), 0);
    Edit(dlg->btnAdd, u"a<b");
    dlg->btnConfirm->Click();
  }));
  replies.RepliesEdited(ReplyKind::ShortCut);

  const std::vector<std::string> saved{"two", "a&lt;b"};
  EXPECT_EQ(replies.ShortcutReplies().Items(), saved);
  IniFile ini(files.files[kDat]);
  EXPECT_EQ(ini.ReadSection("ShortCut"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(ini.ReadString("Auto", "1"), "我不在");
  TReplyController reopened(files, "P\\", [] { return 1010; });
  EXPECT_EQ(reopened.ShortcutReplies().Items(), saved);
  EXPECT_EQ(reopened.ShortCutMenu()[1].caption, "a&lt;b");
  EXPECT_EQ(reopened.ShortCutClick(1).text, "a&lt;b");
  EXPECT_TRUE(answers.log.empty());
  app.ProcessMessages();
  EXPECT_TRUE(app.FormsOf<TfrmReplyEdit>().empty());  // released after its run
}

TEST_F(ReplyEditTest, CancelEscAndTheCloseBoxChangeNothing) {
  const std::string dat = "[Auto]\r\n5=a\r\n9=b\r\n";
  files.files[kDat] = dat;
  TReply autos(ReplyKind::Auto, files, "P\\");
  enum Out { CancelButton, Escape, CloseBox };
  for (Out out : {CancelButton, Escape, CloseBox}) {
    SCOPED_TRACE(out);
    answers.log.clear();
    EXPECT_FALSE(Run(autos, [&] {
      dlg->lvReply->SetSelected(0);
      dlg->btnDelete->Click();
      Edit(dlg->btnAdd, u"新的");
      // A refused reply keeps the list as it was, after the box.
      Edit(dlg->btnAdd, std::u16string(201, u'z'));
      EXPECT_EQ(Rows(), (std::vector<std::string>{"b", "新的"}));
      EXPECT_EQ(answers.log.size(), 1u);
      if (out == CancelButton) dlg->btnCancel->Click();
      if (out == Escape) PostMessageW(dlg->hwnd(), WM_COMMAND, IDCANCEL, 0);
      if (out == CloseBox) PostMessageW(dlg->hwnd(), WM_CLOSE, 0, 0);
    }));
    EXPECT_EQ(files.files[kDat], dat);
    EXPECT_EQ(autos.Items(), (std::vector<std::string>{"a", "b"}));
    app.ProcessMessages();
  }
}

TEST_F(ReplyEditTest, AMissingFileIsMadeByTheFirstConfirmedEdit) {
  TReplyController replies(files, "P\\", [] { return 1010; });
  ASSERT_TRUE(Run(replies.AutoReplies(), [&] {
    EXPECT_EQ(dlg->lvReply->count(), 0);
    dlg->btnDelete->Click();  // empty: nothing
    dlg->btnModify->Click();
    Edit(dlg->btnAdd, u"马上回来");
    dlg->btnConfirm->Click();
  }));
  EXPECT_EQ(IniFile(files.files[kDat]).ReadString("Auto", "1"), "马上回来");
  EXPECT_FALSE(IniFile(files.files[kDat]).SectionExists("ShortCut"));
}

}  // namespace
}  // namespace rk
