// The hall's Win32 seams under Wine: mutex, DPAPI, folders, version text, and the hall session over
// the real socket library against the hall test server.
#include "client/win/HallPlatform.h"

#include <gtest/gtest.h>

#include "client/AesText.h"
#include "shared/IniFile.h"
#include "shared/win/WireLinkInf.h"
#include "shared/win/Win32Platform.h"
#include "socketlink/tests/win/LinkTestSupport.h"
#include "tests/support/LinkServerClient.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ServerPort.h"

namespace {

using namespace rk;
using namespace rk::hall;

// The process ID in the name keeps test programs running at the same time apart. A folder that
// already exists is simply used again, and the trailing backslash lets callers append file names
// directly.
std::string TempFolder(const char* name) {
  char base[MAX_PATH];
  GetTempPathA(sizeof base, base);
  std::string dir = std::string(base) + name + std::to_string(GetCurrentProcessId()) + "\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

// The process ID is part of the name because named mutexes are visible outside the process: one
// held by another run would turn the first Created into Existed.
TEST(Win32UserMutex, SecondHolderOfANameSeesItExistsAndABadNameFails) {
  const std::string name = "HallTest" + std::to_string(GetCurrentProcessId()) + "12345";
  win::Win32UserMutex first, second, third;
  EXPECT_EQ(first.Acquire(name), IUserMutex::Result::Created);
  EXPECT_EQ(second.Acquire(name), IUserMutex::Result::Existed);
  EXPECT_NE(second.handle(), nullptr);  // kept in both cases
  // Windows destroys a named mutex when its last handle closes. Both holders must therefore let go
  // before the third can get Created; a handle left open in either would make it Existed.
  second.Release();
  EXPECT_EQ(second.handle(), nullptr);
  first.Release();
  EXPECT_EQ(third.Acquire(name), IUserMutex::Result::Created);

  rk::test::LogCapture log;
  win::Win32UserMutex bad;
  // Windows accepts a backslash in a mutex name only after a namespace prefix such as Global or
  // Local, so this creation fails.
  EXPECT_EQ(bad.Acquire("No\\Such\\Namespace" + name), IUserMutex::Result::Failed);
  EXPECT_EQ(bad.handle(), nullptr);
  EXPECT_TRUE(log.Contains("CreateMutex failed"));
}

TEST(DpapiProtector, RemembersPasswordsAsDp1AndReadsThemBack) {
  win::DpapiProtector dpapi;
  std::string blob, plain;
  ASSERT_TRUE(dpapi.Protect("密码 pw", blob));
  EXPECT_EQ(blob.find("密码"), std::string::npos);
  ASSERT_TRUE(dpapi.Unprotect(blob, plain));
  EXPECT_EQ(plain, "密码 pw");
  // Foreign bytes and a blob cut to its first 10 bytes must both be refused through the return
  // value.
  EXPECT_FALSE(dpapi.Unprotect("not a protection blob", plain));
  EXPECT_FALSE(dpapi.Unprotect(blob.substr(0, 10), plain));

  const std::string dir = TempFolder("userstore");
  win::Win32FileSystem files;
  win::Win32Directories dirs;
  UserStore store(dir, files, dirs, dpapi);
  ASSERT_TRUE(store.SaveLogin({"1001", "x", false, false}));  // makes the folder and its Config.dat
  // Puts the password into the entry in the older form, encrypted text without the DP1: prefix,
  // which ReadUserSettings must still decode. The next SaveLogin that remembers the password
  // replaces it with the DPAPI form.
  IniFile old;
  old.Load(files, store.ConfigPath("1001"));
  old.WriteString("user", "isp", "1");
  old.WriteString("user", "path", EncryptString("old", "vqj"));
  old.Save(files, store.ConfigPath("1001"));
  EXPECT_EQ(store.ReadUserSettings("1001").password, "old");

  ASSERT_TRUE(store.SaveLogin({"1001", "new one", true, false}));
  IniFile saved;
  saved.Load(files, store.ConfigPath("1001"));
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // value begins with the prefix.
  EXPECT_EQ(saved.ReadString("user", "path").rfind("DP1:", 0), 0u);
  const LoadedUsers users = store.LoadUsers();
  EXPECT_EQ(users.accounts, (std::vector<std::string>{"1001"}));
  EXPECT_EQ(users.selected, "1001");
  EXPECT_TRUE(users.settings.remember);
  EXPECT_EQ(users.settings.password, "new one");
  EXPECT_TRUE(dirs.DirectoryExists(dir + "Users"));
  // Config.dat is a file, so a directory check on its path has to say no.
  EXPECT_FALSE(dirs.DirectoryExists(dir + "Users\\1001\\Config.dat"));
}

TEST(FileVersion, TheFirstTranslationsFileVersion) {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dir = path;
  dir.erase(dir.rfind('\\') + 1);
  EXPECT_EQ(win::GetFileVersionText(dir + "VersionSample.dll"), "4.0.0.1");
  EXPECT_EQ(PackVersion(win::GetFileVersionText(dir + "VersionSample.dll")), 0x04000001u);
}

// Relies on the test program being linked without a version resource; adding one breaks these
// checks. A missing resource and a missing file both read as empty text.
TEST(FileVersion, AProgramWithoutAVersionResourcePacksToZero) {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  EXPECT_EQ(win::GetFileVersionText(path), "");
  EXPECT_EQ(win::GetFileVersionText("C:\\no\\such.exe"), "");
  rk::test::LogCapture log;
  EXPECT_EQ(win::OwnVersion(), 0u);
  EXPECT_TRUE(log.Contains("版本号得到错误"));
}

// Records the login callbacks as text in the order they arrive, so a test can compare the whole
// sequence at once. AskUpdate declines and leaves no entry.
struct Form : IHallLoginForm {
  std::string account = "12345", password = "secret";
  std::vector<std::string> events;
  std::string AccountText() override { return account; }
  std::string PasswordText() override { return password; }
  void ShowError(const std::string& t) override { events.push_back("error " + t); }
  void LoginAccepted() override { events.push_back("accepted"); }
  void AlreadyLoggedIn() override { events.push_back("duplicate"); }
  void UpdateNeeded() override { events.push_back("update needed"); }
  bool AskUpdate() override { return false; }
  void ShowUpdate() override {}
};
struct View : IHallView {
  std::vector<HallLoginView> logins;
  void LoggedIn(const HallLoginView& v) override { logins.push_back(v); }
  void CloseHall() override {}
};

// Answers every path with the same server list, so the configured program folder need not exist.
// Writes are refused.
class MemoryFiles : public IFileSystem {
 public:
  std::string loginsl;
  bool FileExists(const std::string&) override { return true; }
  bool ReadFile(const std::string&, std::string& bytes) override {
    bytes = loginsl;
    return true;
  }
  bool WriteFile(const std::string&, std::string_view) override { return false; }
};

TEST(HallOverWireLink, LogsInReportsADuplicateLoginAndAServerThatHangsUp) {
  const int port = rk::test::ServerPort("hallserver");
  if (port == 0) GTEST_SKIP() << "no hall server fixture";
  MemoryFiles files;
  // The first server refuses connections: the session fails over to the hall server.
  files.loginsl = "[server]\r\nServerCount=2\r\nServer1=127.0.0.2\r\nServer2=127.0.0.1\r\nServerPort=" +
                  std::to_string(port) + "\r\n";
  TWireLinkHelper helper;
  ASSERT_TRUE(helper.CreateInstance());
  win::WireHallLink link(helper.LinkRef());
  Form form;
  View view;
  win::Win32UserMutex mutex, other;
  // The seams hold plain pointers to the locals above. Those are declared before the session and
  // so are destroyed after it.
  HallSeams seams;
  seams.link = &link;
  seams.resolve = [](const std::string&) -> std::uint32_t { return 0; };
  seams.mutex = &mutex;
  seams.form = &form;
  seams.view = &view;
  seams.files = &files;
  HallConfig config;
  config.programDir = "C:\\App\\";
  // The session's mutex name is "Hall", this prefix and the account; the competing Acquire below
  // must build exactly the same name.
  config.mutexPrefix = "test" + std::to_string(GetCurrentProcessId());
  config.ownVersion = 0x04000001;
  HallSession session(config, seams);
  ASSERT_TRUE(session.LoadServers());
  win::HallSocketSink sink(session);
  (*helper.LinkRef())->SetConnectTimeout(3000);
  // The sink carries the link's events to the session, so it has to be in place before connecting.
  ASSERT_EQ((*helper.LinkRef())->SetEventSink(&sink), S_OK);

  // Another instance of the program holds the account's mutex already.
  ASSERT_EQ(other.Acquire("Hall" + config.mutexPrefix + "12345"), IUserMutex::Result::Created);
  session.ConnectHallServer(1);
  ASSERT_TRUE(rk::test::PumpUntil([&] { return !view.logins.empty() || !form.events.empty(); }));
  EXPECT_EQ(form.events, (std::vector<std::string>{"duplicate"}));
  ASSERT_EQ(view.logins.size(), 1u);
  EXPECT_EQ(view.logins[0].userId, 12345);
  EXPECT_EQ(view.logins[0].nick, "tester");
  EXPECT_EQ(mutex.handle(), nullptr);  // released again

  // A hall server that hangs up instead of answering: the login form gets the error back.
  rk::test::LinkServerClient control;
  // A second connection to the same port becomes a control channel with CTRL and then switches the
  // hang-up behaviour on.
  ASSERT_TRUE(control.Open(port));
  ASSERT_EQ(control.Command("CTRL"), "OK hallserver");
  ASSERT_EQ(control.Command("HANGUP 1"), "OK");
  // Frees the account's name and empties the record, so that the next wait can end only through an
  // event of the second session.
  other.Release();
  form.events.clear();
  HallSession again(config, seams);
  win::HallSocketSink againSink(again);
  ASSERT_EQ((*helper.LinkRef())->SetEventSink(&againSink), S_OK);
  ASSERT_TRUE(again.LoadServers());
  again.ConnectHallServer(1);
  // The result is kept instead of asserted at once: a failed ASSERT leaves the test immediately,
  // and the server would go on hanging up on later tests.
  const bool reported = rk::test::PumpUntil([&] { return !form.events.empty(); });
  control.Command("HANGUP 0");
  ASSERT_TRUE(reported);
  EXPECT_EQ(form.events, (std::vector<std::string>{"error 与服务器连接超时！请检查网络状况！"}));

  (*helper.LinkRef())->SetEventSink(nullptr);
  (*helper.LinkRef())->Close(0);
  // Both sinks live on the stack, so the link must have dropped its references before they go out
  // of scope: the first when it was replaced, the second when the sink was cleared.
  EXPECT_EQ(sink.References(), 0);
  EXPECT_EQ(againSink.References(), 0);
}

}  // namespace
