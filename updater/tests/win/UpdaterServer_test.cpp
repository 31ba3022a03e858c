// The update procedure under Wine against the local web server: WinINet, the installed files, the
// registry settings, the lobby stand-in and KytUpdater.exe itself.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "shared/Md5.h"
#include "shared/win/WinInetHttp.h"
#include "tests/support/ServerPort.h"
#include "updater/tests/UpdateFakes.h"
#include "updater/win/LoadUpdaterSettings.h"
#include "updater/win/ShellLobbyStarter.h"
#include "updater/win/WinUpdateFileSystem.h"

namespace rk::updater {
namespace {

using test::RecordingView;
using test::TempFolder;

// The result keeps its trailing backslash, so callers append a relative name directly. A path
// without a backslash would give an empty string, since npos + 1 is 0.
std::string ModuleFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path);
  return s.substr(0, s.rfind('\\') + 1);
}

// The web server's root, where each test writes its own update tree under update/<area>/.
std::string ServerRoot() {
  // getenv returns null for an unset variable, and a std::string must not be built from null. The
  // empty string stands for "not set", and SetUp stops the test on it.
  const char* root = std::getenv("RK_UPDATE_ROOT");
  return root ? root : "";
}

// Folders are made first, because an ofstream does not create them. The split is at the last
// backslash, so a path must use backslashes: "v\sub\c.dll.zip" makes "v\sub\". Binary mode keeps
// the bytes as given, which the hashes and sizes from Entry depend on. The stream is a temporary,
// so the file is closed before the function returns.
void WriteFile(const std::string& path, const std::string& bytes) {
  const std::string folder = path.substr(0, path.rfind('\\') + 1);
  WinUpdateFileSystem().MakeFolders(folder);
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened gives the marker "<missing>", so a comparison can tell it from an
// empty file. The marker holds no "working folder: ", so WaitForHallRecord simply keeps waiting on
// it.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One line of an update list: hash, name and size in bytes, split by bars. Entry("new", "a.dll")
// gives the MD5 of "new", then "|a.dll|3" and a line feed. Hash and size come from the same
// content, so a test gets a mismatch by serving a different body.
std::string Entry(const std::string& content, const std::string& name) {
  return Md5::HexOf(content) + "|" + name + "|" + std::to_string(content.size()) + "\n";
}

// What the server received so far.
std::string ServerLog(int port) {
  // The log is fetched over HTTP from the same server that the updater talks to. The body is read
  // as soon as Get returns, and the result of Get is not looked at, so a failed request shows up
  // as an empty or partial log.
  WinInetHttpClient http("test");
  struct Collect : IHttpSink {
    std::string body;
    void OnBegin(std::uint64_t) override {}
    bool OnData(const char* d, std::size_t n) override { return body.append(d, n), true; }
  } sink;
  http.NewTransfer()->Get({"http://127.0.0.1:" + std::to_string(port) + "/_test/log", "", {}}, sink);
  return sink.body;
}

// A port on 127.0.0.1 that nothing listens on.
int ClosedPort() {
  // Winsock must be started before the first socket call. The zeroed address asks bind for port 0,
  // which makes the system pick a free port, and getsockname then tells which one. The socket
  // never listens and is closed again, so a connection to that port finds no server.
  WSADATA wsa;
  WSAStartup(MAKEWORD(2, 2), &wsa);
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  int len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  closesocket(s);
  return ntohs(a.sin_port);
}

// The lobby stand-in's record once it is whole (it ends with its working folder's line); "" when
// none arrived within ms.
std::string WaitForHallRecord(const std::string& path, int ms) {
  // The steady clock keeps the deadline right when the system time changes. The file is read
  // before the deadline is checked, so even a wait of 0 ms reads it once. Requiring a line end
  // after the last "working folder: " rejects a record that is still being written.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const std::string record = ReadFile(path);
    const std::size_t last = record.rfind("working folder: ");
    if (last != std::string::npos && record.find("\r\n", last) != std::string::npos) return record;
    if (std::chrono::steady_clock::now() >= deadline) return "";
    Sleep(50);
  }
}

class UpdaterServer : public testing::Test {
 protected:
  void SetUp() override {
    port = rk::test::ServerPort("updatesrv");
    ASSERT_NE(port, 0) << "update server fixture missing";
    ASSERT_FALSE(ServerRoot().empty());
    install = dir.path();
    // Backslashes are needed before anything else uses the path: WriteFile splits at them, and the
    // lobby's record is compared with this text letter by letter.
    for (char& c : install)
      if (c == '/') c = '\\';
    ASSERT_TRUE(CopyFileA((ModuleFolder() + "..\\tools\\hall\\Hall.exe").c_str(), (install + "\\Hall.exe").c_str(), FALSE));
  }
  // The registry values are filled in by hand, so the tests that use this do not depend on the
  // user's registry. Hall type 1 goes with updateV.zip and the v folder, which is what most trees
  // here contain.
  UpdaterSettings Settings(int area, std::uint32_t hallType = 1) {
    RegistryValues r;
    r.path = install;
    r.agentArea = static_cast<std::uint32_t>(area);
    r.hallType = hallType;
    r.updateHost = "127.0.0.1:" + std::to_string(port);
    return ComposeUpdaterSettings(install + "\\KytUpdater.exe", "C:\\", r);
  }
  static std::string Tree(int area) { return ServerRoot() + "\\update\\" + std::to_string(area) + "\\update\\"; }

  // Runs the procedure with WinINet and the real lobby start until it stops polling.
  std::string Run(const UpdaterSettings& s) {
    // The client is declared before the procedure that refers to it, so it is destroyed after it.
    WinInetHttpClient http("KytUpdate");
    UpdateProcedure procedure(s, http, files, lobby, view);
    procedure.StartUpdate();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // No window or message loop exists here, so the test plays the timer and calls OnTimer every
    // 20 ms. The procedure ends its work by disarming the timer. The 120 seconds only keep a stuck
    // run from hanging the test.
    while (view.timerArmed && std::chrono::steady_clock::now() < deadline) {
      Sleep(20);
      procedure.OnTimer();
    }
    EXPECT_FALSE(view.timerArmed) << "the procedure did not end";
    return procedure.Job()->Read().status;
  }
  // The lobby is a process of its own and may write its record after Run has returned, so the wait
  // is long. It costs nothing when the record is already there.
  std::string HallRecord(int ms = 120000) { return WaitForHallRecord(install + "\\HallStarted.txt", ms); }

  int port = 0;
  TempFolder dir;
  std::string install;
  WinUpdateFileSystem files;
  ShellLobbyStarter lobby;
  RecordingView view;
};

TEST_F(UpdaterServer, AChangedFileIsReplacedAnUnchangedOneNotFetchedThenTheLobbyStarts) {
  WriteFile(install + "\\a.dll", "old");
  WriteFile(install + "\\b.dll", "same");
  // The three entries cover the three cases: a.dll differs from the list, b.dll already matches
  // it, and sub/c.dll is not installed, nor is its folder. The first line starts with a semicolon
  // and ends in CRLF while the entries end in LF, so the reader has to cope with both.
  WriteFile(Tree(51) + "updateV.zip", ";files\r\n" + Entry("new", "a.dll") + Entry("same", "b.dll") + Entry("深", "sub/c.dll"));
  WriteFile(Tree(51) + "v\\a.dll.zip", "new");
  WriteFile(Tree(51) + "v\\b.dll.zip", "same");
  WriteFile(Tree(51) + "v\\sub\\c.dll.zip", "深");
  EXPECT_EQ(Run(Settings(51)), "更新全部完成！");
  EXPECT_EQ(ReadFile(install + "\\a.dll"), "new");
  EXPECT_EQ(ReadFile(install + "\\b.dll"), "same");
  EXPECT_EQ(ReadFile(install + "\\sub\\c.dll"), "深");
  const std::string log = ServerLog(port);
  // This check also proves that the log arrived. On an empty log the next one, that b.dll was not
  // requested, would pass without meaning anything.
  EXPECT_NE(log.find("GET /update/51/update/v/a.dll.zip"), std::string::npos) << log;
  EXPECT_EQ(log.find("/update/51/update/v/b.dll.zip"), std::string::npos) << log;
  // The downloaded list must not stay behind in the install folder.
  EXPECT_EQ(GetFileAttributesA((install + "\\updateV.zip").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(view.quit);
  // The stand-in ran from the install folder with it as its working folder.
  const std::string record = HallRecord();
  EXPECT_NE(record.find("program: " + install + "\\Hall.exe"), std::string::npos) << record;
  EXPECT_NE(record.find("working folder: " + install + "\r\n"), std::string::npos) << record;
}

TEST_F(UpdaterServer, FilesOneByteShortOrLongFailTheCheckAndLeaveTheInstalledFile) {
  WriteFile(install + "\\a.dll", "installed");
  WriteFile(Tree(52) + "updateV.zip", Entry("123456789", "a.dll"));
  // The list promises 9 bytes; the bodies have 8 and 10. Each is wrong in size as well as in hash.
  for (const char* body : {"12345678", "1234567890"}) {
    SCOPED_TRACE(body);
    // Run waits on timerArmed and the checks read startShown and quit, so the flags of the
    // previous pass must not carry over.
    view = RecordingView{};
    WriteFile(Tree(52) + "v\\a.dll.zip", body);
    const std::string status = Run(Settings(52));
    EXPECT_NE(status.find("失败:文件校验错误"), std::string::npos) << status;
    EXPECT_EQ(ReadFile(install + "\\a.dll"), "installed");
    EXPECT_EQ(GetFileAttributesA((install + "\\a.dll.kytpart").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(view.startShown);
    EXPECT_FALSE(view.quit);
  }
  // That something does not start can only be shown by waiting, so this wait is cut to 5 seconds.
  // WaitForHallRecord returns "" when no whole record came.
  EXPECT_EQ(HallRecord(5000).size(), 0u) << "the lobby must not start after a failed file";
}

TEST_F(UpdaterServer, AnEmptyListStartsTheLobby) {
  WriteFile(Tree(53) + "updateV.zip", "");
  // The whole status is compared: it ends right after the colon, with no reason given. An empty
  // list still leads to the lobby, unlike a file that fails its check.
  EXPECT_EQ(Run(Settings(53)), "正在获取更新信息，请稍候..失败:");
  EXPECT_TRUE(view.quit);
  EXPECT_FALSE(HallRecord().empty());
}

TEST_F(UpdaterServer, AClosedPortFailsWithCode2AndTheLobbyStarts) {
  UpdaterSettings s = Settings(53);
  // Only the host is swapped after the settings are composed; the other values stay those of a
  // normal run.
  s.updateHost = "127.0.0.1:" + std::to_string(ClosedPort());
  const std::string status = Run(s);
  // rfind with position 0 is a prefix test. Whatever the status adds after this text is not
  // compared.
  EXPECT_EQ(status.rfind("正在获取更新信息，请稍候..失败:无法连接到该文件", 0), 0u) << status;
  EXPECT_TRUE(view.quit);
  EXPECT_FALSE(view.startShown);
  EXPECT_FALSE(HallRecord().empty());
}

TEST_F(UpdaterServer, EndlessOverlongTricklingAndSilentBodiesEndWithinTheDeadline) {
  // tests/update-routes.txt: what the server answers for each of these names.
  struct Case {
    const char* name;
    const char* failure;
  };
  const Case cases[] = {
      {"endless.dll", "失败:文件校验错误"},   // no length, never ends
      {"long.dll", "失败:文件校验错误"},      // 10 MB where 1000 bytes are listed
      {"trickle.dll", "失败:无法读取该文件"}, // 16 bytes every 200 ms
      {"silent.dll", "失败:无法读取该文件"},  // no answer for a minute
  };
  // Every case lists 1000 bytes, which decides the expected failure. The first two bodies run past
  // that size and fail the check. The trickle would need 63 pieces of 16 bytes, over 12 seconds at
  // 200 ms each, so the 1500 ms limit ends it first.
  const std::string listed(1000, 'x');
  UpdaterSettings s = Settings(60);
  s.transferTimeoutMs = 1500;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view = RecordingView{};
    WriteFile(install + "\\" + c.name, "installed");
    WriteFile(Tree(60) + "updateV.zip", Entry(listed, c.name));
    const auto start = std::chrono::steady_clock::now();
    const std::string status = Run(s);
    // The bound is generous beside the 1500 ms limit, yet shorter than the minute for which the
    // silent answer stays away, so waiting that answer out would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_NE(status.find(c.failure), std::string::npos) << status;
    EXPECT_EQ(ReadFile(install + "\\" + c.name), "installed");
    EXPECT_EQ(GetFileAttributesA((install + "\\" + c.name + ".kytpart").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(view.startShown);
  }
}

TEST_F(UpdaterServer, AnEndlessOrTricklingListEndsAndTheLobbyStartsWithoutAnUpdate) {
  struct Case {
    int area;
    const char* failure;
  };
  // Nothing is written to the tree for these areas; the server itself produces the bad lists. A
  // failed list ends in view.quit, where a failed file shows the start button instead.
  for (const Case c : {Case{61, "失败:文件校验错误"}, Case{62, "失败:无法读取该文件"}}) {
    SCOPED_TRACE(c.area);
    view = RecordingView{};
    UpdaterSettings s = Settings(c.area);
    s.transferTimeoutMs = 1500;
    const std::string status = Run(s);
    EXPECT_NE(status.find(c.failure), std::string::npos) << status;
    EXPECT_EQ(GetFileAttributesA((install + "\\updateV.zip").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesA((install + "\\updateV.zip.kytpart").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(view.quit);
  }
  EXPECT_FALSE(HallRecord().empty());
}

TEST_F(UpdaterServer, AnElevatedUpdaterStartsTheLobbyOnlyThroughTheDesktopShell) {
  // Where the shell cannot start it, an elevated updater reports the failure and starts nothing.
  const auto noShell = [](const std::wstring&, const std::wstring&) { return false; };
  // The injected function refuses each start, so false shows that the starter has not fallen back
  // to launching the lobby directly.
  EXPECT_FALSE(ShellLobbyStarter(true, noShell).Start(install + "\\Hall.exe", install));
  EXPECT_TRUE(ShellLobbyStarter(true).Start(install + "\\Hall.exe", install));
  const std::string record = HallRecord();
  EXPECT_NE(record.find("program: " + install + "\\Hall.exe"), std::string::npos) << record;
  // Equal first and last positions mean one "program:" line. The check above has already ruled out
  // that both are npos.
  EXPECT_EQ(record.find("program:"), record.rfind("program:")) << "started once: " << record;
}

TEST_F(UpdaterServer, RegistrySettingsAndHallType2SelectTheCList) {
  // The process id makes the key this run's own, apart from an installed program's settings and
  // from other test runs.
  const std::string word = "rk-updater-test-" + std::to_string(GetCurrentProcessId());
  const std::string key = PlazaKeyPath(word.c_str());
  HKEY k;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), 0);
  const std::string host = "127.0.0.1:" + std::to_string(port);
  // The planted host is a closed port, so an update that used it could not succeed.
  const std::string planted = "127.0.0.1:" + std::to_string(ClosedPort());
  const DWORD area = 54, type = 2;
  // The length of a REG_SZ value counts the closing null, hence size() + 1.
  RegSetValueExA(k, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(install.c_str()), static_cast<DWORD>(install.size() + 1));
  RegSetValueExA(k, "AgentArea", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&area), sizeof area);
  RegSetValueExA(k, "HallType", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&type), sizeof type);
  // The user's key does not choose the server: only the settings file beside the updater does.
  RegSetValueExA(k, "UpdateHost", 0, REG_SZ, reinterpret_cast<const BYTE*>(planted.c_str()), static_cast<DWORD>(planted.size() + 1));
  const std::string module = install + "\\KytUpdater.exe";
  // The settings file does not exist yet, so the default host must come back although the key
  // already holds UpdateHost.
  EXPECT_EQ(LoadUpdaterSettings(word.c_str(), module).updateHost, kDefaultUpdateHost);
  WriteFile(install + "\\KytUpdater.ini", "[Update]\r\nUpdateHost=" + host + "\r\nTransferTimeout=90\r\n");
  const UpdaterSettings s = LoadUpdaterSettings(word.c_str(), module);
  EXPECT_EQ(s.installFolder, install);
  EXPECT_EQ(s.listName, "updateC.zip");
  EXPECT_EQ(s.updateHost, host);
  // The file gives the timeout in seconds and the settings hold milliseconds: 90 becomes 90000.
  EXPECT_EQ(s.transferTimeoutMs, 90000u);
  // The update is run as well, to show that hall type 2 changes both the list name and the folder
  // the files come from, c instead of v.
  WriteFile(Tree(54) + "updateC.zip", Entry("c-side", "x.dll"));
  WriteFile(Tree(54) + "c\\x.dll.zip", "c-side");
  EXPECT_EQ(Run(s), "更新全部完成！");
  EXPECT_EQ(ReadFile(install + "\\x.dll"), "c-side");

  // Values of the wrong type count as missing.
  RegSetValueExA(k, "AgentArea", 0, REG_SZ, reinterpret_cast<const BYTE*>("54"), 3);
  // AgentArea has just become the text "54" and HallType two raw bytes. The defaults 26 and 1 must
  // come back, not the 54 and 2 that the bytes could be read as.
  RegSetValueExA(k, "HallType", 0, REG_BINARY, reinterpret_cast<const BYTE*>("\2\0"), 2);
  const UpdaterSettings d = LoadUpdaterSettings(word.c_str(), module);
  EXPECT_EQ(d.agentArea, 26u);
  EXPECT_EQ(d.hallType, 1u);
  // A Path naming another folder (a system folder, say) never becomes the install folder.
  for (const std::string& other : {std::string("C:\\windows\\system32"), "C:\\" + std::string(600, 'p')}) {
    // The second value is over 600 characters, longer than MAX_PATH, so a value that does not fit
    // a usual path buffer is covered too.
    RegSetValueExA(k, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(other.c_str()), static_cast<DWORD>(other.size() + 1));
    EXPECT_EQ(LoadUpdaterSettings(word.c_str(), module).installFolder, install);
  }
  RegCloseKey(k);
  RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
}

TEST_F(UpdaterServer, KytUpdaterUpdatesTheInstallationAndStartsTheLobbyFromIt) {
  // The real program reads the key of kPlazaWord, so this test cannot use a key name of its own as
  // the previous one does.
  const std::string key = PlazaKeyPath(kPlazaWord);
  HKEY k;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), 0);
  const std::string host = "127.0.0.1:" + std::to_string(port);
  const DWORD area = 55;
  RegSetValueExA(k, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(install.c_str()), static_cast<DWORD>(install.size() + 1));
  RegSetValueExA(k, "AgentArea", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&area), sizeof area);
  WriteFile(install + "\\KytUpdater.ini", "[Update]\r\nUpdateHost=" + host + "\r\n");
  // The second entry is the updater itself, which is running while its new version is installed.
  WriteFile(Tree(55) + "updateV.zip", Entry("fresh", "data\\d.txt") + Entry("v2", "KytUpdater.exe"));
  WriteFile(Tree(55) + "v\\data\\d.txt.zip", "fresh");
  WriteFile(Tree(55) + "v\\KytUpdater.exe.zip", "v2");

  // Started from another folder: the install folder comes from the registry.
  const std::string exe = install + "\\KytUpdater.exe";
  ASSERT_TRUE(CopyFileA((ModuleFolder() + "KytUpdater.exe").c_str(), exe.c_str(), FALSE));
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  // Without this flag hProcess is not filled in, and the test could neither wait for the updater
  // nor read its exit code.
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpFile = exe.c_str();
  info.lpDirectory = "C:\\";
  info.nShow = SW_SHOWNORMAL;
  ASSERT_TRUE(ShellExecuteExA(&info)) << GetLastError();
  ASSERT_NE(info.hProcess, nullptr);
  const DWORD waited = WaitForSingleObject(info.hProcess, 180000);
  EXPECT_EQ(waited, WAIT_OBJECT_0);
  if (waited != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 98);  // a hung updater ends with the test
  // 99 remains if the exit code cannot be read, and 98 marks an updater ended above, so a failure
  // tells the two apart.
  DWORD code = 99;
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hProcess);
  EXPECT_EQ(code, 0u);
  // Windows removes a key that is still open once its last handle is closed, so the next call
  // completes the deletion.
  RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
  RegCloseKey(k);

  EXPECT_EQ(ReadFile(install + "\\data\\d.txt"), "fresh");
  // Windows does not let a running program's file be overwritten, so the new version is placed
  // beside it as .new and the old file must keep its content.
  EXPECT_EQ(ReadFile(install + "\\KytUpdater.exe.new"), "v2");
  EXPECT_NE(ReadFile(install + "\\KytUpdater.exe"), "v2");
  // The updater may exit before the lobby has written its record, so this waits instead of reading
  // the file once.
  const std::string record = HallRecord();
  EXPECT_NE(record.find("program: " + install + "\\Hall.exe"), std::string::npos) << record;
  EXPECT_NE(record.find("working folder: " + install + "\r\n"), std::string::npos) << record;
}

}  // namespace
}  // namespace rk::updater
