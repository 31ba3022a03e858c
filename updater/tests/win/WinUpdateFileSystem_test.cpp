// The updater's files under Wine: long and double-byte listed paths through the wide functions,
// a locked installed file, and a folder that is a reparse point.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>

#include "shared/Md5.h"
#include "shared/TextCodec.h"
#include "updater/UpdatePaths.h"
#include "updater/tests/UpdateFakes.h"
#include "updater/win/WinUpdateFileSystem.h"

namespace rk::updater {
namespace {

using test::FakeHttp;
using test::RecordingView;
using test::TempFolder;

// The files are named with GBK bytes, while the wide Windows functions used here need UTF-16, so a
// path passes through here before it reaches the system.
std::wstring Wide(const std::string& gbk) {
  const std::u16string w = GbkToUtf16(gbk);
  return std::wstring(w.begin(), w.end());
}

std::string Entry(const std::string& content, const std::string& name) {
  return Md5::HexOf(content) + "|" + name + "|" + std::to_string(content.size()) + "\n";
}

// The names in a folder, as GBK.
std::set<std::string> Names(const std::string& folder) {
  // Folders are collected as well as files, so a leftover folder shows up too. A folder that
  // cannot be opened gives the same empty set as one without entries.
  std::set<std::string> names;
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(Wide(folder + "\\*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring n = data.cFileName;
    if (n != L"." && n != L"..") names.insert(Utf16ToGbk(std::u16string(n.begin(), n.end())));
  } while (FindNextFileW(h, &data));
  FindClose(h);
  return names;
}

std::string ReadWide(const std::string& gbkPath) {
  std::FILE* f = _wfopen(Wide(gbkPath).c_str(), L"rb");
  // A marker instead of an empty string keeps an absent file apart from one of zero bytes.
  if (!f) return "<missing>";
  std::string s;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

class UpdaterFiles : public testing::Test {
 protected:
  void Use(const std::string& folder) {
    install = folder;
    // The byte of "/" is 0x2F, below the range of GBK trail bytes, so replacing it byte by byte
    // cannot change half of a character.
    for (char& c : install)
      if (c == '/') c = '\\';
    RegistryValues r;
    r.updateHost = "up";
    settings = ComposeUpdaterSettings(install + "\\KytUpdater.exe", "C:\\", r);
  }
  void SetUp() override { Use(dir.path()); }

  std::string Run(const std::string& list, const std::string& name, const std::string& body) {
    // A test may call Run twice; a new view keeps the flags of the first run out of the second.
    view = RecordingView{};
    http.Serve("http://up/update/26/update/updateV.zip", {200, list});
    http.Serve(FileUrl(settings, name), {200, body});
    WinUpdateFileSystem files(install);
    // The one view plays both the lobby starter and the window, so view.started and
    // view.startShown can be checked together.
    UpdateProcedure procedure(settings, http, files, view, view);
    procedure.StartUpdate();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // This loop takes the place of the window's timer: it polls for as long as the procedure keeps
    // the timer armed. The deadline turns a hang into a failed expectation.
    while (view.timerArmed && std::chrono::steady_clock::now() < deadline) {
      Sleep(5);
      procedure.OnTimer();
    }
    EXPECT_FALSE(view.timerArmed) << "the procedure did not end";
    return procedure.Job()->Read().status;
  }

  TempFolder dir;
  std::string install;
  UpdaterSettings settings;
  FakeHttp http;
  RecordingView view;
};

TEST_F(UpdaterFiles, LongAndDoubleByteListedPathsAreCreatedWhereTheyFitAndRefusedWhereNot) {
  // "誠" and "昞" end in the byte "\": each is one character, never a separator.
  const std::string part = "誠昞誠昞誠";
  // Five characters in ten bytes hold only if the literals are compiled as GBK; in UTF-8 they
  // would take fifteen, and the trail byte check below would mean nothing.
  ASSERT_EQ(part.size(), 10u);
  ASSERT_EQ(part[1], '\\');
  // Fills the full path up to 250 characters at most: 1 is the separator after install, 5 the
  // length of the file name, 6 one folder with its separator. An install path of 40 characters
  // gives room = 204 / 6 = 34, so 40 + 1 + 204 + 5 = 250 characters, while deep alone has 34 * 11
  // + 6 = 380 bytes.
  const std::size_t room = (250 - Wide(install).size() - 1 - 5) / 6;
  std::string deep;
  for (std::size_t i = 0; i < room; ++i) deep += part + "\\";
  deep += "昞.dll";
  ASSERT_GT(deep.size(), 300u);
  EXPECT_EQ(Run(Entry("深", deep), deep, "深"), "更新全部完成！");
  EXPECT_EQ(ReadWide(install + "\\" + deep), "深");
  EXPECT_EQ(Names(install), std::set<std::string>{part}) << "no folder was cut at a trail byte";

  // About 420 bytes of folders: beyond MAX_PATH in characters, refused before anything is made.
  std::string longName;
  while (longName.size() < 410) longName += "dddddddddd\\";
  longName += "f.dll";
  const std::string status = Run(Entry("x", longName), longName, "x");
  EXPECT_NE(status.find("失败:文件创建错误，请关闭平台程序后重试(206)"), std::string::npos) << status;
  EXPECT_TRUE(view.startShown);
  EXPECT_EQ(Names(install), std::set<std::string>{part});
}

TEST_F(UpdaterFiles, ALockedInstalledFileFailsTheJobAndStaysAsItWas) {
  const std::string path = install + "\\a.dll";
  {
    std::FILE* f = _wfopen(Wide(path).c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    std::fputs("installed", f);
    std::fclose(f);
  }
  // Share mode 0 makes other attempts to open the file fail until the handle is closed, which is
  // why it is closed before ReadWide looks at the content.
  HANDLE locked = CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  const std::string status = Run(Entry("new", "a.dll"), "a.dll", "new");
  CloseHandle(locked);
  EXPECT_NE(status.find("失败:文件创建错误，请关闭平台程序后重试("), std::string::npos) << status;
  EXPECT_EQ(ReadWide(path), "installed");
  EXPECT_EQ(Names(install), std::set<std::string>{"a.dll"}) << "the partial file is removed";
  EXPECT_TRUE(view.startShown);
  EXPECT_TRUE(view.started.empty());
}

TEST_F(UpdaterFiles, NothingIsWrittenThroughAFolderThatIsAReparsePoint) {
  // The test makes neither the link nor its target; both must be in place under this folder before
  // it runs.
  const char* folder = std::getenv("RK_REPARSE_FOLDER");
  ASSERT_NE(folder, nullptr);
  Use(std::string(folder) + "\\install");
  const std::string elsewhere = std::string(folder) + "\\elsewhere";
  // Leftovers of an earlier run would make the check for an empty folder fail at the end.
  DeleteFileW(Wide(elsewhere + "\\a.dll").c_str());
  DeleteFileW(Wide(elsewhere + "\\a.dll.kytpart").c_str());
  const DWORD a = GetFileAttributesW(Wide(install + "\\link").c_str());
  // This check has to precede the next one: INVALID_FILE_ATTRIBUTES has all bits set, so a missing
  // link would pass as a reparse point.
  ASSERT_NE(a, INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(a & FILE_ATTRIBUTE_REPARSE_POINT) << "the link is no reparse point here";

  const std::string status = Run(Entry("new", "link\\a.dll"), "link\\a.dll", "new");
  EXPECT_NE(status.find("失败:文件创建错误，请关闭平台程序后重试(1920)"), std::string::npos) << status;
  EXPECT_TRUE(Names(elsewhere).empty());
  EXPECT_TRUE(view.startShown);
}

}  // namespace
}  // namespace rk::updater
