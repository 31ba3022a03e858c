// The login form and the sign-up form under Wine, against the local web server's sign-up pages and
// the hall test server: remembered users and their protected passwords, the account box's keys, the
// command line, refused account texts, a new account made through the visible sign-up page and
// logged in at the hall server, a visitor account, and the user's fonts in the user's folder.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "client/AesText.h"
#include "client/LoginRules.h"
#include "client/MaskOffSet.h"
#include "client/win/HallPlatform.h"
#include "client/win/LoginForm.h"
#include "client/win/WbRegistForm.h"
#include "shared/IniFile.h"
#include "shared/win/Win32Platform.h"
#include "shared/win/WinInetHttp.h"
#include "shared/win/WireLinkInf.h"
#include "tests/support/LinkServerClient.h"
#include "tests/support/ServerPort.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

bool PumpUntil(ui::Application& app, const std::function<bool()>& done, DWORD ceilingMs = 15000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ceilingMs) return false;
    app.ProcessMessages();
    if (!done()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

std::string Web(const std::string& target) {
  return "http://127.0.0.1:" + std::to_string(rk::test::ServerPort("clientsignup")) + target;
}

// The hall window's side: counts login starts and, when given a session, starts the hall login.
struct FakeHost : ILoginHost {
  int connects = 0, updates = 0;
  hall::HallSession* session = nullptr;
  void ConnectHallServer() override {
    ++connects;
    if (session) session->ConnectHallServer(1);
  }
  bool ShowUpdateForm(ui::Form&) override {
    ++updates;
    return true;
  }
};

class LoginFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(rk::test::ServerPort("clientsignup"), 0) << "no web server fixture";
    char base[MAX_PATH];
    GetTempPathA(sizeof base, base);
    static int serial = 0;
    dir = std::string(base) + "login" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++serial) + "\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    store = std::make_unique<UserStore>(dir, files, dirs, dpapi);
    fonts = std::make_unique<UserFonts>(*store);
    settings.programDir = dir;
    settings.loginBarUrl = Web("/hall/loginbar.html");
    settings.registerPattern = Web("/hall/register.html?mode=%d&promotion=%d");
    settings.findPasswordUrl = Web("/findpassword.html");
    settings.maskOff = &maskOff;
  }
  void TearDown() override {
    if (form) ui::Form::Free(form);
    app.ProcessMessages();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  TfrmLogin& Make() {
    form = new TfrmLogin(nullptr, host, *store, *fonts, files, http, settings);
    return *form;
  }
  // A remembered user as an earlier login left it.
  void Remember(const std::string& account, const std::string& password, bool remember, bool visitor = false) {
    ASSERT_TRUE(store->SaveLogin({account, password, remember, visitor}));
  }
  IniFile Config(const std::string& account) {
    IniFile ini;
    ini.Load(files, store->ConfigPath(account));
    return ini;
  }
  HWND AccountEdit() {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(form->cbbUserID->hwnd(), &info);
    return info.hwndItem;
  }
  // Keys as typed: key down through the application's loop, so that its navigation sees them.
  void Type(HWND window, const std::wstring& keys) {
    SendMessageW(window, EM_SETSEL, 0x7FFF, 0x7FFF);  // the caret at the end
    for (wchar_t k : keys) {
      if (k == L'\r') PostMessageW(window, WM_KEYDOWN, VK_RETURN, 1);
      else PostMessageW(window, WM_CHAR, k, 1);
    }
    app.ProcessMessages();
  }

  ui::Application app;
  ui::AnswerRecorder answers;
  win::Win32FileSystem files;
  win::Win32Directories dirs;
  win::DpapiProtector dpapi;
  WinInetHttpClient http;
  std::unique_ptr<UserStore> store;
  std::unique_ptr<UserFonts> fonts;
  TMaskOffSet maskOff;
  FakeHost host;
  LoginSettings settings;
  std::string dir;
  TfrmLogin* form = nullptr;
};

TEST_F(LoginFormTest, ListsRememberedUsersAndReadsTheirProtectedPasswordsBack) {
  Remember("1001", "pw one", true);
  Remember("alice", "not kept", false);
  Remember("30001", "guestpw", true, true);  // a visitor: not listed
  Remember("bob", "x", true);                // the last login
  // A password in the old form is still read, and the next save protects it.
  IniFile old = Config("1001");
  old.WriteString("user", "path", EncryptString("old pw", kDefaultPasswordKey));
  old.Save(files, store->ConfigPath("1001"));
  IniFile bob = Config("bob");
  bob.WriteString("Font", "Chat", "黑体,12,255,1,0,0");
  bob.Save(files, store->ConfigPath("bob"));

  TfrmLogin& f = Make();
  std::vector<std::string> listed;
  for (int i = 0; i < f.cbbUserID->count(); ++i) listed.push_back(f.cbbUserID->Item(i));
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"1001", "alice", "bob"}));
  EXPECT_EQ(f.cbbUserID->Text(), "bob");
  EXPECT_EQ(f.edtPassword->Text(), "x");
  EXPECT_TRUE(f.ckNotepwd->checked());
  EXPECT_EQ(fonts->account(), "bob");
  EXPECT_EQ(fonts->Get(UserFontKind::Chat), "黑体,12,255,1,0,0");
  EXPECT_EQ(f.cbbServers->Item(f.cbbServers->itemIndex()), "Linoza-电信登录点");

  // Picking another user reads its settings.
  for (int i = 0; i < f.cbbUserID->count(); ++i)
    if (f.cbbUserID->Item(i) == "1001") f.cbbUserID->SetItemIndex(i);
  SendMessageW(f.hwnd(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(f.cbbUserID->hwnd()), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(f.cbbUserID->hwnd()));
  EXPECT_EQ(f.edtPassword->Text(), "old pw");
  EXPECT_TRUE(f.ckNotepwd->checked());
  f.cbbUserID->SetText("alice");
  f.cbbUserIDChange();
  EXPECT_EQ(f.edtPassword->Text(), "");
  EXPECT_FALSE(f.ckNotepwd->checked());

  // The login bar page replaces the banner picture once it has loaded.
  f.Show();
  ASSERT_TRUE(PumpUntil(app, [&] { return f.wbLoginBar->visible(); }));
  EXPECT_FALSE(f.imgLoginbar->visible());
  EXPECT_EQ(f.wbLoginBar->bounds().w, 340);
  f.cbbUserID->SetText("1001");
  f.cbbUserIDChange();
  app.ProcessMessages();
  EXPECT_TRUE(ui::SnapshotWindow(f, "login"));

  // A successful login saves the account with its password protected for this user.
  f.LoginAccepted();
  EXPECT_EQ(f.ModalResult, ui::mrOk);
  EXPECT_EQ(f.loggedInAccount(), "1001");
  const std::string saved = Config("1001").ReadString("user", "path");
  EXPECT_EQ(saved.rfind("DP1:", 0), 0u) << saved;
  EXPECT_EQ(saved.find(BytesToHex("old pw")), std::string::npos);
  EXPECT_EQ(maskOff.FileName(), store->ConfigPath("1001"));
  IniFile last;
  last.Load(files, dir + "lastlogin.dat");
  EXPECT_EQ(last.ReadString("lastuser", "userid"), "1001");
  f.LoadUsers();
  EXPECT_EQ(f.cbbUserID->Text(), "1001");
  EXPECT_EQ(f.edtPassword->Text(), "old pw");
  EXPECT_TRUE(answers.log.empty());
}

TEST_F(LoginFormTest, AccountBoxKeys) {
  Remember("1001", "pw one", true);
  TfrmLogin& f = Make();
  f.Show();
  ASSERT_EQ(f.edtPassword->Text(), "pw one");
  const HWND edit = AccountEdit();
  ASSERT_NE(edit, nullptr);

  // Keys other than letters, digits, blank, "-", "." and "_" are swallowed and change nothing.
  Type(edit, L"#@/\\:你");
  EXPECT_EQ(f.cbbUserID->Text(), "1001");
  EXPECT_EQ(f.edtPassword->Text(), "pw one");
  // Enter with account and password moves to the password box and clears nothing.
  Type(edit, L"\r");
  EXPECT_TRUE(f.edtPassword->focused());
  EXPECT_EQ(f.edtPassword->Text(), "pw one");
  EXPECT_TRUE(f.ckNotepwd->checked());
  EXPECT_EQ(host.connects, 0);
  // An accepted key clears the remembered password and its tick.
  Type(edit, L"2");
  EXPECT_EQ(f.cbbUserID->Text(), "10012");
  EXPECT_EQ(f.edtPassword->Text(), "");
  EXPECT_FALSE(f.ckNotepwd->checked());
  // Backspace back to the remembered account: its password comes back with the change.
  Type(edit, L"\b");
  EXPECT_EQ(f.cbbUserID->Text(), "1001");
  EXPECT_EQ(f.edtPassword->Text(), "pw one");
  Type(edit, L"a-b._ Z");
  EXPECT_EQ(f.cbbUserID->Text(), "1001a-b._ Z");
  EXPECT_EQ(f.edtPassword->Text(), "");
  // Enter without a password presses the login button, which refuses.
  Type(edit, L"\r");
  ASSERT_EQ(answers.log, (std::vector<std::string>{"MessageBox|登录错误|帐号和密码不能为空！"}));
  // Enter with an empty account asks for it.
  f.cbbUserID->SetText("");
  Type(edit, L"\r");
  EXPECT_EQ(answers.log.back(), "MessageBox|LoginError|请输入帐号或用户号！");

  // The password box: Enter asks for what is missing, or logs in.
  const HWND pw = f.edtPassword->hwnd();
  Type(pw, L"\r");
  EXPECT_EQ(answers.log.back(), "MessageBox|LoginError|请输入帐号或用户号！");
  f.cbbUserID->SetText("1001");
  f.edtPassword->SetText("");
  Type(pw, L"\r");
  EXPECT_EQ(answers.log.back(), "MessageBox|LoginError|请输入用户密码！");
  Type(pw, L"secret\r");
  EXPECT_EQ(f.edtPassword->Text(), "secret");
  EXPECT_EQ(host.connects, 1);
  EXPECT_FALSE(f.cbbUserID->enabled());  // busy until the session answers
  EXPECT_FALSE(f.edtPassword->enabled());
  EXPECT_FALSE(f.btnLogin->enabled());
  EXPECT_EQ(answers.log.size(), 4u);
}

TEST_F(LoginFormTest, CommandLineAndRefusedAccountTexts) {
  Remember("1001", "kept", true);
  Remember("alice", "kept too", false);
  settings.netType = 2;  // any type but telecom is netcom
  TfrmLogin& f = Make();
  EXPECT_EQ(f.cbbServers->Item(f.cbbServers->itemIndex()), "Linoza-网通登录点");

  f.StartLogin({});
  EXPECT_EQ(host.connects, 0);
  EXPECT_TRUE(answers.log.empty());
  // One argument: the password box gets "", even for an account with a remembered password.
  f.StartLogin({"1001"});
  EXPECT_EQ(answers.log, (std::vector<std::string>{"MessageBox|登录错误|帐号和密码不能为空！"}));
  EXPECT_EQ(host.connects, 0);

  // Texts that are not one plain folder name never log in.
  for (const char* bad : {"..\\evil", "a/b", "..", "NUL", "x:y", "com1.txt", " . "}) {
    answers.log.clear();
    f.StartLogin({bad, "pw"});
    EXPECT_EQ(answers.log, (std::vector<std::string>{"MessageBox|LoginError|请输入帐号或用户号！"})) << bad;
    EXPECT_EQ(host.connects, 0) << bad;
    EXPECT_TRUE(f.btnLogin->enabled()) << bad;
  }
  EXPECT_FALSE(dirs.DirectoryExists(dir + "evil"));

  // The account's own remember tick counts; the password is the one given.
  answers.log.clear();
  f.StartLogin({"alice", "given"});
  EXPECT_EQ(host.connects, 1);
  EXPECT_FALSE(f.ckNotepwd->checked());
  EXPECT_EQ(f.PasswordText(), "given");
  f.StartLogin({"1001", "given"});
  EXPECT_EQ(host.connects, 2);
  EXPECT_TRUE(f.ckNotepwd->checked());
  EXPECT_EQ(f.AccountText(), "1001");
  EXPECT_EQ(f.PasswordText(), "given");
  EXPECT_TRUE(answers.log.empty());

  // The hall session's answers.
  f.ShowError("帐号或密码错误！");
  EXPECT_EQ(answers.log.back(), "MessageBox|登录失败|帐号或密码错误！");
  EXPECT_EQ(f.PasswordText(), "");
  EXPECT_TRUE(f.btnLogin->enabled());
  EXPECT_EQ(f.loginMode(), kLoginAfterError);
  f.SetLoginBusy(true);
  f.AlreadyLoggedIn();
  EXPECT_EQ(answers.log.back(), "MessageBox|提示|该用户号已经在本机上登录了！");
  EXPECT_TRUE(f.cbbUserID->enabled());
  ui::AnswerRecorder::Answer yes, no;
  yes.button = IDYES;
  no.button = IDNO;
  answers.script.push_back(yes);
  EXPECT_TRUE(f.AskUpdate());
  EXPECT_EQ(answers.log.back(), "MessageBox|提示|您的软件需要更新才能够正常登录，请选择“是”");
  answers.script.push_back(no);
  EXPECT_FALSE(f.AskUpdate());
  f.UpdateNeeded();
  EXPECT_EQ(f.ModalResult, ui::mrCancel);
  f.Show();
  f.ShowUpdate();
  EXPECT_EQ(host.updates, 1);
  EXPECT_FALSE(f.visible());
}

// Everything a person does: opens the sign-up page, fills it in and submits it; the result page
// names the new account, which the login form receives and logs in with at the hall server.
TEST_F(LoginFormTest, ANewAccountFromTheVisibleSignUpPageLogsIn) {
  const int hallPort = rk::test::ServerPort("hallserver");
  ASSERT_NE(hallPort, 0) << "no hall server fixture";
  // The hall server reads the accounts the web server appends to.
  rk::test::LinkServerClient control;
  ASSERT_TRUE(control.Open(hallPort));
  ASSERT_EQ(control.Command("CTRL"), "OK hallserver");
  ASSERT_EQ(control.Command(std::string("ACCOUNTS ") + RK_SIGNUP_ACCOUNTS).rfind("OK", 0), 0u);

  struct LoginslFiles : IFileSystem {
    std::string text;
    bool FileExists(const std::string&) override { return true; }
    bool ReadFile(const std::string&, std::string& bytes) override {
      bytes = text;
      return true;
    }
    bool WriteFile(const std::string&, std::string_view) override { return false; }
  } loginsl;
  loginsl.text = "[server]\r\nServerCount=1\r\nServer1=127.0.0.1\r\nServerPort=" + std::to_string(hallPort) + "\r\n";
  struct View : hall::IHallView {
    std::vector<hall::HallLoginView> logins;
    void LoggedIn(const hall::HallLoginView& v) override { logins.push_back(v); }
    void CloseHall() override {}
  } view;
  TfrmLogin& f = Make();
  TWireLinkHelper helper;
  ASSERT_TRUE(helper.CreateInstance());
  win::WireHallLink link(helper.LinkRef());
  win::Win32UserMutex mutex;
  hall::HallSeams seams;
  seams.link = &link;
  seams.resolve = [](const std::string&) -> std::uint32_t { return 0; };
  seams.mutex = &mutex;
  seams.form = &f;
  seams.view = &view;
  seams.files = &loginsl;
  hall::HallConfig config;
  config.programDir = dir;
  config.mutexPrefix = "logintest" + std::to_string(GetCurrentProcessId());
  config.ownVersion = 0x04000001;
  hall::HallSession session(config, seams);
  ASSERT_TRUE(session.LoadServers());
  win::HallSocketSink sink(session);
  ASSERT_EQ((*helper.LinkRef())->SetEventSink(&sink), S_OK);
  host.session = &session;

  const std::string account = "new" + std::to_string(GetCurrentProcessId()) + std::to_string(GetTickCount() % 100000);
  f.Show();
  bool filled = false, shown = false;
  // Inside the sign-up form's modal run, as its user: each step waits for the page (from the modal
  // loop itself), then acts; the form is closed when the steps end or take too long.
  TfrmWbRegist* reg = nullptr;
  std::size_t step = 0;
  const DWORD start = GetTickCount();
  std::function<bool()> steps[] = {
      [&] {
        auto regs = app.FormsOf<TfrmWbRegist>();
        if (regs.size() != 1 || !regs[0]->wbRgst->FieldControl("account")) return false;
        reg = regs[0];
        EXPECT_TRUE(reg->visible());
        EXPECT_EQ(GetWindow(reg->hwnd(), GW_OWNER), f.hwnd());
        ui::Control* accountBox = reg->wbRgst->FieldControl("account");
        accountBox->SetFocus();
        for (char c : account) PostMessageW(accountBox->hwnd(), WM_CHAR, static_cast<WPARAM>(c), 1);
        return true;
      },
      [&] {
        if (reg->wbRgst->ValueOf("account") != account) return false;
        EXPECT_TRUE(reg->wbRgst->SetFieldValue("password", "pw9"));
        EXPECT_TRUE(reg->wbRgst->SetFieldValue("nick", "新朋友"));
        return true;
      },
      [&] {
        shown = ui::SnapshotWindow(*reg, "wbregist");
        ui::Control* submit = reg->wbRgst->FieldControl("btnSubmit");
        if (submit) SendMessageW(submit->hwnd(), BM_CLICK, 0, 0);
        return true;
      },
      [&] {
        if (!reg->wbRgst->Document("Account")) return false;
        EXPECT_EQ(reg->wbRgst->ValueOf("Account"), account);
        ui::SnapshotWindow(*reg, "wbregist_result");
        filled = true;
        return true;
      },
  };
  std::function<void()> poll = [&] {
    while (step < std::size(steps) && steps[step]()) ++step;
    if (step < std::size(steps) && GetTickCount() - start < 15000) return app.Post(&f, poll);
    if (auto regs = app.FormsOf<TfrmWbRegist>(); !regs.empty()) PostMessageW(regs[0]->hwnd(), WM_CLOSE, 0, 0);
  };
  app.Post(&f, poll);
  f.btnRegist->Click();  // returns when the sign-up form has closed
  EXPECT_TRUE(filled);
  EXPECT_TRUE(shown);
  ASSERT_TRUE(PumpUntil(app, [&] { return host.connects == 1; }));
  EXPECT_EQ(f.AccountText(), account);
  EXPECT_EQ(f.PasswordText(), "pw9");
  EXPECT_EQ(f.loginMode(), kLoginNormal);
  ASSERT_TRUE(PumpUntil(app, [&] { return !view.logins.empty() || !answers.log.empty(); }, 20000));
  EXPECT_TRUE(answers.log.empty()) << answers.log[0];
  ASSERT_EQ(view.logins.size(), 1u);
  EXPECT_EQ(view.logins[0].nick, "新朋友");
  EXPECT_EQ(f.loggedInAccount(), account);
  EXPECT_EQ(f.ModalResult, ui::mrOk);
  EXPECT_TRUE(files.FileExists(store->ConfigPath(account)));
  EXPECT_TRUE(app.FormsOf<TfrmWbRegist>().empty());  // freed after closing

  (*helper.LinkRef())->SetEventSink(nullptr);
  (*helper.LinkRef())->Close(0);
}

TEST_F(LoginFormTest, VisitorAccountsComeFromTheHiddenPageAndAreRememberedAsGuests) {
  IniFile promo;
  promo.WriteInteger("Other", "PromotionID", 77);
  promo.Save(files, dir + "loginsl.dat");
  TfrmLogin& f = Make();
  f.Show();
  f.btnVisitorLogin->Click();
  EXPECT_FALSE(f.btnRegist->enabled());
  EXPECT_FALSE(f.cbbUserID->enabled());
  EXPECT_TRUE(f.ckNotepwd->checked());
  auto regs = app.FormsOf<TfrmWbRegist>();
  ASSERT_EQ(regs.size(), 1u);
  EXPECT_FALSE(regs[0]->visible());
  EXPECT_EQ(regs[0]->Address(), Web("/hall/register.html?mode=2&promotion=77"));
  ASSERT_TRUE(PumpUntil(app, [&] { return host.connects == 1; }));
  EXPECT_TRUE(app.FormsOf<TfrmWbRegist>().empty());
  const std::string account = f.AccountText();
  EXPECT_FALSE(account.empty());
  EXPECT_TRUE(std::all_of(account.begin(), account.end(), [](char c) { return c >= '0' && c <= '9'; })) << account;
  EXPECT_EQ(f.PasswordText(), "v" + account);
  EXPECT_TRUE(f.ckNotepwd->checked());
  EXPECT_TRUE(f.btnRegist->enabled());
  EXPECT_EQ(f.loginMode(), kLoginVisitor);

  f.LoginAccepted();
  IniFile c = Config(account);
  EXPECT_EQ(c.ReadString("user", "type"), "guest");
  EXPECT_EQ(c.ReadString("user", "isp"), "1");
  EXPECT_EQ(c.ReadString("user", "path").rfind("DP1:", 0), 0u);
  f.LoadUsers();
  EXPECT_EQ(f.cbbUserID->count(), 0);  // visitors are not listed
  f.cbbUserID->SetText(account);        // but typed, its settings count
  f.cbbUserIDChange();
  EXPECT_EQ(f.PasswordText(), "v" + account);
  EXPECT_TRUE(answers.log.empty());
}

TEST_F(LoginFormTest, AVisitorPageThatFailsGivesTheInputsBack) {
  settings.registerPattern = Web("/_test/status/500?mode=%d&promotion=%d");
  TfrmLogin& f = Make();
  f.btnVisitorLogin->Click();
  EXPECT_FALSE(f.btnLogin->enabled());
  ASSERT_TRUE(PumpUntil(app, [&] { return app.FormsOf<TfrmWbRegist>().empty(); }));
  ASSERT_TRUE(PumpUntil(app, [&] { return f.btnLogin->enabled(); }));
  EXPECT_TRUE(f.btnVisitorLogin->enabled());
  EXPECT_EQ(host.connects, 0);
}

TEST_F(LoginFormTest, AVisitorPageThatNeverAnswersGivesTheInputsBack) {
  settings.registerPattern = Web("/_test/bytes/10?wait=20000&mode=%d&promotion=%d");
  settings.visitorTimeoutMs = 300;
  TfrmLogin& f = Make();
  const DWORD start = GetTickCount();
  f.btnVisitorLogin->Click();
  EXPECT_FALSE(f.btnLogin->enabled());
  ASSERT_TRUE(PumpUntil(app, [&] { return f.btnLogin->enabled() && app.FormsOf<TfrmWbRegist>().empty(); }));
  EXPECT_LT(GetTickCount() - start, 10000u);
  EXPECT_EQ(host.connects, 0);
  EXPECT_TRUE(answers.log.empty());
}

TEST_F(LoginFormTest, FontsAreWrittenToAndReadFromTheLoginsFolder) {
  TfrmLogin& f = Make();
  f.StartLogin({"carol", "pw"});
  ASSERT_EQ(host.connects, 1);
  f.LoginAccepted();
  EXPECT_EQ(fonts->account(), "carol");
  ASSERT_TRUE(fonts->Set(UserFontKind::SystemNotice, "黑体,11,16711680,0,1,0"));
  ASSERT_TRUE(fonts->Set(UserFontKind::Chat, "宋体,10,255,1,0,0"));
  EXPECT_EQ(Config("carol").ReadString("Font", "SystemNotice"), "黑体,11,16711680,0,1,0");
  EXPECT_TRUE(files.FileExists(dir + "Users\\carol\\Config.dat"));

  // The next start reads them with the user.
  ui::Form::Free(form);
  form = nullptr;
  fonts = std::make_unique<UserFonts>(*store);
  TfrmLogin& again = Make();
  EXPECT_EQ(again.AccountText(), "carol");
  EXPECT_EQ(fonts->Get(UserFontKind::SystemNotice), "黑体,11,16711680,0,1,0");
  EXPECT_EQ(fonts->Get(UserFontKind::Chat), "宋体,10,255,1,0,0");
  EXPECT_EQ(fonts->Get(UserFontKind::Laba), kDefaultFontText);
}

}  // namespace
}  // namespace rk
