// The chat's test program folder on disk (client/tests/win/chatprogram), read through the system's
// files as the program reads its own folder: the picker over its faceconfig.xml (the "emotions\"
// folder named in lower case, as the program names it), the frame with its Filter.txt, Reply.dat and
// the user's Config.dat font; a picked emoticon reaches the editor, the send text and the echo.
// (The template page comes from the test's own resource library; chatdemo uses the folder's.)
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/DirtyWords.h"
#include "client/EmotionGrid.h"
#include "client/EmotionManager.h"
#include "client/FilterWords.h"
#include "client/Reply.h"
#include "client/win/ChatViewFrame.h"
#include "client/win/EmotionForm.h"
#include "client/win/EmotionFrame.h"
#include "shared/IniFile.h"
#include "shared/win/ModuleFolder.h"
#include "shared/win/Win32Platform.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"
#include "ui/win/Form.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

std::string ProgramFolder() {
  std::string dir = RK_CHAT_PROGRAM;
  std::replace(dir.begin(), dir.end(), '/', '\\');
  return dir;
}

bool Contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

TEST(ChatProgramFolder, ThePickerTheFiltersTheRepliesAndTheFontComeFromTheFolder) {
  ui::Application app;
  ui::AnswerRecorder answers;
  win::Win32FileSystem files;
  win::Win32Clock clock;
  const std::string dir = ProgramFolder();

  // The picker: two tabs, 91 faces in the first (the 7th without its file, a blank cell), five in
  // the second; the face whose group names no tab is left out.
  TEmotionManager catalogue;
  auto* picker = new TfrmEmotion(nullptr, catalogue, files, dir + "emotions\\");
  ASSERT_TRUE(picker->loaded());
  ASSERT_EQ(catalogue.Tabs().size(), 2u);
  EXPECT_EQ(catalogue.Tabs()[1].tabName, "动物");
  ASSERT_EQ(picker->frames.size(), 2u);
  TframeEmotion& first = *picker->frames[0];
  EXPECT_EQ(first.grid().Entries().size(), 91u);
  EXPECT_EQ(picker->frames[1]->grid().Entries().size(), 5u);
  EXPECT_EQ(first.lblPages->Text(), "1/2");
  auto inked = [&](int index) {
    int n = 0;
    const TEmotionGrid::Point at = TEmotionGrid::ThumbPosition(index);
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) n += first.SheetPixel(at.x + x, at.y + y) != 0xFFFFFF;
    return n;
  };
  EXPECT_GT(inked(0), 100);
  EXPECT_GT(inked(5), 100);
  EXPECT_EQ(inked(6), 0);

  // The chat frame over the folder.
  auto* form = new ui::Form;
  form->SetBounds(30, 30, 530, 560);
  // The template page from the test's resource library beside the test program.
  auto* frame = new TframeChatView(form, dir, ModuleFolderOfW(reinterpret_cast<const void*>(&ProgramFolder)) +
                                                  L"ChatTemplate.dll");
  frame->SetAlign(ui::Align::Client);
  const TDirtyWords words(LoadFilterWords(files, dir));
  EXPECT_EQ(words.Words(), (std::vector<std::string>{"笨蛋", "ass", "傻瓜"}));
  frame->DirtyWords = &words;
  frame->Files = &files;
  frame->Clock = &clock;
  TReply shortCut(ReplyKind::ShortCut, files, dir);
  shortCut.Load();
  ASSERT_EQ(shortCut.Items().size(), 3u);
  frame->FillShortCutReply(shortCut);
  ASSERT_FALSE(frame->popShortCutReply.items.empty());
  EXPECT_EQ(frame->popShortCutReply.items[0].caption, "大家好，欢迎光临！");
  EXPECT_EQ(frame->popShortCutReply.items.back().caption, "编辑回复...");
  IniFile config;
  ASSERT_TRUE(config.Load(files, dir + "Users\\1234\\Config.dat"));
  frame->ApplyFontSpec(config.ReadString("Font", "Chat"));
  EXPECT_EQ(frame->hceChat->FontStyle, "font:bold 12pt 宋体; color=#ff0000");
  std::vector<std::string> sent;
  frame->OnSendChat = [&](std::int32_t, const std::string&, bool, bool, const std::string& html) {
    sent.push_back(html);
  };
  form->Show();
  app.ProcessMessages();

  // A face picked on the sheet goes into the editor and out as its code.
  picker->OnActivate = nullptr;  // other programs on the display may take activation
  picker->SetReceiver(form, [&](const std::string& picture, const std::string&) {
    frame->hceChat->InsertImage(dir + "emotions\\", picture);
  });
  picker->ShowAt({100, 100});
  app.ProcessMessages();
  SendMessageW(first.pbImgs->hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(4 * 30 + 15, 15));  // face 5
  EXPECT_TRUE(ui::SnapshotWindow(*picker, "chat-program-picker"));
  SendMessageW(first.pbImgs->hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  app.ProcessMessages();
  frame->hceChat->InsertHtml("你真笨蛋");
  frame->btnSendMsgClick();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(Contains(sent[0], "\\e105你真笨蛋")) << sent[0];
  const std::string echo = frame->hcvPrivate->view().document().BodyText();
  EXPECT_TRUE(Contains(echo, "您 对 大家 说: 你真***")) << echo;
  EXPECT_TRUE(answers.log.empty());
  picker->ClearReceiver(form);
  ui::Form::Free(form);
  ui::Form::Free(picker);
}

}  // namespace
}  // namespace rk
