// chatdemo [--shot PNG]
// The room's chat area in a window of its own, over the program folder it lies in (emoticons,
// faceconfig.xml, Filter.txt, Reply.dat, Users\1234\Config.dat and the resource library ArtPack.dll):
// every line sent comes back as the room would show it, through the chat line formatter and the
// room's routing (dirty words masked, the message filters of Users\1234\Config.dat), in the public
// pane (whispers in the private pane). The emoticon button
// opens the program's picker; the recipient box offers two made-up users.
// With --shot the demo sends a few lines itself (a masked word, emoticons, a whisper), types a line
// with emoticons into the editor, saves the window as PNG and ends: 0 when the page shows what was
// sent.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "client/DirtyWords.h"
#include "client/EmotionManager.h"
#include "client/FilterWords.h"
#include "client/MaskOffSet.h"
#include "client/Reply.h"
#include "client/RoomSinkRules.h"
#include "client/win/ChatViewFrame.h"
#include "client/win/EmotionForm.h"
#include "shared/FormatInfo.h"
#include "shared/IniFile.h"
#include "shared/win/ModuleFolder.h"
#include "shared/win/Win32Platform.h"
#include "ui/win/Application.h"
#include "ui/win/Form.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

constexpr std::int32_t kOwnId = 1234;
const char* const kOwnNick = "演示用户";

struct Demo {
  std::string dir;  // the program folder, GBK, with its trailing backslash
  win::Win32Clock clock;
  win::Win32FileSystem files;
  TDirtyWords words;
  TMaskOffSet mask;
  TReply shortCut{ReplyKind::ShortCut, files, dir};
  TReply autoReply{ReplyKind::Auto, files, dir};
  TAutoReply autoState;
  TEmotionManager emotions;
  ui::Form* form = nullptr;
  TframeChatView* frame = nullptr;
  TfrmEmotion* picker = nullptr;

  explicit Demo(std::string folder) : dir(std::move(folder)) {}

  void Build() {
    words = TDirtyWords(LoadFilterWords(files, dir));
    mask.SetFileName(dir + "Users\\" + std::to_string(kOwnId) + "\\Config.dat");
    mask.Load(files);
    shortCut.Load();
    autoReply.Load();

    form = new ui::Form;
    form->SetCaption("聊天演示");
    form->SetBounds(40, 40, 540, 600);
    frame = new TframeChatView(form, dir);
    frame->SetAlign(ui::Align::Client);
    frame->DirtyWords = &words;
    frame->MaskOffSet = &mask;
    frame->Files = &files;
    frame->Clock = &clock;
    frame->SelectTarget(901, "小白");
    frame->SelectTarget(902, "Nick \"<b>\"");
    Everybody();
    frame->FillShortCutReply(shortCut);
    frame->FillAutoReply(autoReply, autoState);
    frame->SetTipHtml("<FONT color=\"#c00000\">欢迎来到聊天演示：发出的每一行都会回到公聊区。</FONT>");
    frame->OnSendChat = [this](std::int32_t to, const std::string& toNick, bool whisper, bool, const std::string& html) {
      Echo(to, toNick, whisper, html);
    };
    frame->OnChangeFont = [this](const std::string& spec) {
      IniFile ini;
      ini.Load(files, mask.FileName());
      ini.WriteString("Font", "Chat", spec);
      ini.Save(files, mask.FileName());
    };
    IniFile config;
    config.Load(files, mask.FileName());
    frame->ApplyFontSpec(config.ReadString("Font", "Chat", "宋体,9,0,0,0,0"));
    frame->hcvPublic->InitView();

    picker = new TfrmEmotion(nullptr, emotions, files, dir + "emotions\\");
    frame->btnSelectEmotion->OnClick = [this] {
      picker->SetReceiver(form, [this](const std::string& picture, const std::string&) {
        frame->hceChat->InsertImage(dir + "emotions\\", picture);
      });
      POINT at{};
      GetCursorPos(&at);
      picker->ShowAt(at);
    };
    form->OnClose = [this](ui::CloseAction& action) {
      picker->ClearReceiver(form);
      action = ui::CloseAction::Free;
    };
  }

  void Everybody() {
    frame->cbbNickNameTo->SetItemIndex(0);
    frame->cbbNickNameToChange();
  }

  // The line the room would send back, shown where the room shows it.
  void Echo(std::int32_t to, const std::string& toNick, bool whisper, const std::string& html) {
    FormatContext ctx(dir, clock, files);
    ChatLineInfo line;
    line.fromNick = kOwnNick;
    line.fromId = kOwnId;
    line.toId = to;
    line.toNick = toNick;
    line.ownId = kOwnId;
    line.isPrivate = whisper;
    line.text = html;
    // Kinds 1 (public) and 2 (private) as the room reports its chat: filtered and masked alike.
    const ChatLineRoute route = RouteChatLine(
        FormatChatLine(ctx, line), !whisper, whisper ? 2 : 1, [this](int sw) { return mask.IsMasked(sw); }, words,
        true);
    if (!route.drop) (route.toPublic ? frame->hcvPublic : frame->hcvPrivate)->AddMessage(route.html);
  }

  // Key and right-button messages of the panes and the editor, as the room window routes them.
  void Hook(ui::Application& app) {
    app.AddHook(form, [this](MSG& msg) {
      bool handled = false;
      frame->HandleMessage(msg, handled);
      return handled;
    });
  }

  void Pump(ui::Application& app, DWORD ms) {
    const DWORD until = GetTickCount() + ms;
    while (static_cast<int>(until - GetTickCount()) > 0) {
      app.ProcessMessages();
      Sleep(10);
    }
  }

  // The scripted lines of a screenshot; true when the panes and the editor show them.
  bool Script(ui::Application& app) {
    Pump(app, 200);
    auto send = [this](const std::string& text) {
      frame->hceChat->SetHtml(ExpandEmotionCodes(FormatContext(dir, clock, files), text));
      frame->btnSendMsgClick();
    };
    send("大家好\\e105，今天来了不少人\\e112\\e140");
    send("谁是笨蛋？class 不是 ass\\E103");
    frame->SelectTarget(901, "小白");
    frame->ckStealthily->SetChecked(true);
    send("悄悄告诉你一件事\\e191");
    Everybody();
    frame->hceChat->SetText("正在输入：你好");
    frame->hceChat->InsertImage(dir + "emotions\\", "96.gif");
    frame->hceChat->InsertImage(dir + "emotions\\", "43.gif");
    Pump(app, 400);
    const std::string pub = frame->hcvPublic->view().document().BodyText();
    const std::string pri = frame->hcvPrivate->view().document().BodyText();
    return pub.find("对 大家 说: 大家好") != std::string::npos && pub.find("谁是***") != std::string::npos &&
           pri.find("谁是***") != std::string::npos && pri.find("悄悄告诉你一件事") != std::string::npos &&
           frame->hceChat->GetTextLength() > 0;
  }
};

}  // namespace
}  // namespace rk

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::wstring shot;
  for (int i = 1; argv && i + 1 < argc; ++i)
    if (std::wstring(argv[i]) == L"--shot") shot = argv[i + 1];
  if (argv) LocalFree(argv);

  rk::ui::Application app;
  rk::Demo demo(rk::ModuleFolderOf(reinterpret_cast<const void*>(&wWinMain)));
  demo.Build();
  demo.Hook(app);
  if (shot.empty()) {
    app.Run(*demo.form);
    return 0;
  }
  demo.form->Show();
  const bool shown = demo.Script(app);
  const bool saved = rk::ui::SnapshotHwnd(demo.form->hwnd(), shot);
  app.RemoveHook(demo.form);
  rk::ui::Form::Free(demo.picker);
  rk::ui::Form::Free(demo.form);
  return shown && saved ? 0 : 1;
}
