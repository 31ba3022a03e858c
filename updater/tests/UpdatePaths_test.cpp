/*
 * Checks how the updater's settings are put together from the module path, the current folder and
 * the registry values, and how addresses and local names follow from them. Settings() supplies a
 * fixed module path and current folder, so a test varies only the registry values. Many cases turn
 * on double-byte characters whose second byte looks like a letter or a backslash and must not be
 * treated as one.
 */
#include "updater/UpdatePaths.h"

#include <gtest/gtest.h>

#include "shared/Debug.h"
#include "updater/UpdaterSettings.h"

namespace rk::updater {
namespace {

// Leaves the other registry values unset, so that their defaults apply.
RegistryValues PathValue(const char* path) {
  RegistryValues r;
  r.path = path;
  return r;
}

// The current folder is on another drive than the module, so a result under D: would show that the
// wrong one was used.
UpdaterSettings Settings(RegistryValues r = {}) {
  return ComposeUpdaterSettings("C:\\Program Files\\Kyt\\KytUpdater.exe", "D:\\Work\\", r);
}

TEST(UpdaterSettings, DefaultsAndRegistryValues) {
  const UpdaterSettings d = Settings();
  EXPECT_EQ(d.ownFileName, "KytUpdater.exe");
  EXPECT_EQ(d.selfUpdateName, "KytUpdater.exe.new");
  EXPECT_EQ(d.installFolder, "C:\\Program Files\\Kyt");
  EXPECT_EQ(d.lobbyPath, "C:\\Program Files\\Kyt\\Hall.exe");
  EXPECT_EQ(d.listName, "updateV.zip");
  EXPECT_EQ(d.listFolder, "update/26/update/");
  EXPECT_EQ(d.fileFolder, "update/26/update/v/");
  EXPECT_EQ(d.transferTimeoutMs, kDefaultTransferTimeoutMs);
  EXPECT_EQ(ListUrl(d), "http://127.0.0.1/update/26/update/updateV.zip");

  // The Path names the module's own folder in other letters and slashes; the result keeps the
  // module's spelling. The 31 replaces 26 in the addresses and the 2 selects the C list and the c/
  // folder.
  const UpdaterSettings c = Settings({std::string("c:/program files/KYT/"), 31u, 2u,
                                      std::string("https://up.example:8443/"), 2500u});
  EXPECT_EQ(c.installFolder, "C:\\Program Files\\Kyt");
  EXPECT_EQ(c.listName, "updateC.zip");
  EXPECT_EQ(c.fileFolder, "update/31/update/c/");
  EXPECT_EQ(c.transferTimeoutMs, 2500u);
  EXPECT_EQ(ListUrl(c), "https://up.example:8443/update/31/update/updateC.zip");

  // The updater is elevated: a Path or a current folder elsewhere never moves the installation,
  // and a Path that tried is logged.
  struct Lines : ILogSink {
    void WriteLine(std::string_view text) override { all += std::string(text) + "\n"; }
    std::string all;
  } log;
  // log is a local object, so the previous sink has to be put back before the test ends. The
  // checks in between are EXPECTs, which do not return early.
  ILogSink* previous = SetLogSink(&log);
  for (const char* path : {"E:\\平台\\", "C:\\Windows\\System32", "C:\\Program Files\\Kyt\\sub", "", "C:\\"})
    EXPECT_EQ(Settings(PathValue(path)).lobbyPath, "C:\\Program Files\\Kyt\\Hall.exe") << path;
  // Run only for what it logs: the own folder in another case must leave no line.
  Settings(PathValue("c:\\program files\\kyt"));
  SetLogSink(previous);
  EXPECT_NE(log.all.find("(C:\\Windows\\System32)"), std::string::npos) << log.all;
  EXPECT_EQ(log.all.find("(c:\\program files\\kyt)"), std::string::npos) << "the own folder is no other folder";
  // Without a folder in the module path the current folder is all there is; a drive root stays a root.
  EXPECT_EQ(ComposeUpdaterSettings("KytUpdater.exe", "D:\\Work\\", PathValue("E:\\x")).installFolder, "D:\\Work");
  // The root keeps its backslash and the joining one is added, hence two before Hall.exe.
  EXPECT_EQ(ComposeUpdaterSettings("C:\\KytUpdater.exe", "D:\\", {}).lobbyPath, "C:\\\\Hall.exe");
  // A deadline too short to fetch anything keeps the default.
  RegistryValues quick;
  quick.transferTimeoutMs = 1;
  EXPECT_EQ(Settings(quick).transferTimeoutMs, kDefaultTransferTimeoutMs);
}

TEST(UpdaterSettings, SameFolderIgnoresAsciiCaseAndSeparatorsButNotTrailBytes) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // Case is folded on single-byte letters only: 0x61 and 0x41 after 0x81 belong to two different
  // characters. Any number of trailing separators is ignored.
  const Case cases[] = {
      {"C:\\Kyt", "c:\\kyt\\", true},
      {"C:\\Kyt\\", "C:/Kyt//", true},
      {"C:\\Kyt", "C:\\Kyt2", false},
      {"C:\\Kyt", "C:\\Ky", false},
      {"C:\\\x81\x61", "C:\\\x81\x41", false},  // trail bytes "a" and "A": two characters
      {"C:\\\x81\x5C", "C:\\\x81/", false},       // a trail byte "\" is no separator
      {"C:\\平台", "c:\\平台", true},
  };
  for (const auto& c : cases) EXPECT_EQ(SameFolder(c.a, c.b), c.same) << c.a << " | " << c.b;
}

TEST(UpdaterSettings, GbkTrailBackslashIsNotASeparator) {
  // "\x81\x5C" is one double-byte character whose trail byte is "\".
  EXPECT_EQ(FileNameOf("C:\\dir\\\x81\x5C.exe"), "\x81\x5C.exe");
  // The path ends in the byte 0x5C, but that byte is half of a character, so nothing is cut.
  EXPECT_EQ(WithoutTrailingSeparators("C:\\a\x81\x5C"), "C:\\a\x81\x5C");
  EXPECT_EQ(WithoutTrailingSeparators("C:\\a\\\\"), "C:\\a");
  EXPECT_EQ(FolderOf("C:\\a\\b\x81\x5C"), "C:\\a\\");
  // FolderOf ends its result with a backslash whatever separator it cut at, and leaves the inner
  // ones alone.
  EXPECT_EQ(FolderOf("C:/a/b.dll"), "C:/a\\");
  EXPECT_EQ(FolderOf("b.dll"), "");
}

TEST(UpdatePaths, FileAddresses) {
  const UpdaterSettings s = Settings({std::nullopt, std::nullopt, std::nullopt, std::string("127.0.0.1:8080"), std::nullopt});
  EXPECT_EQ(FileUrl(s, "Hall.exe"), "http://127.0.0.1:8080/update/26/update/v/Hall.exe.zip");
  EXPECT_EQ(FileUrl(s, "sub\\a b.dll"), "http://127.0.0.1:8080/update/26/update/v/sub/a%20b.dll.zip");
  // Both bytes of the double-byte character are escaped, so its 0x5C becomes %5C, whereas the real
  // separator in the case above becomes "/".
  EXPECT_EQ(FileUrl(s, "\x81\x5C#%.txt"), "http://127.0.0.1:8080/update/26/update/v/%81%5C%23%25.txt.zip");
  EXPECT_EQ(UpdateBaseUrl("HTTP://Host/"), "HTTP://Host");
}

// The updater's own name is matched ignoring case, and the result takes the spelling from the
// settings. The same name in a sub-folder is an ordinary file. A listed ".new" name maps to
// itself, so it shares its target with the updater's own entry.
TEST(UpdatePaths, SelfUpdateNameMapping) {
  const UpdaterSettings s = Settings();
  EXPECT_EQ(DownloadTargetName(s, "KytUpdater.exe"), "KytUpdater.exe.new");
  EXPECT_EQ(DownloadTargetName(s, "kytupdater.EXE"), "KytUpdater.exe.new");
  EXPECT_EQ(DownloadTargetName(s, "sub\\KytUpdater.exe"), "sub\\KytUpdater.exe");
  EXPECT_EQ(DownloadTargetName(s, "KytUpdater.exe.new"), "KytUpdater.exe.new");
  EXPECT_EQ(DownloadTargetName(s, "Hall.exe"), "Hall.exe");
}

TEST(UpdatePaths, DigestComparisonAndCuts) {
  const std::string lower = "0123456789abcdef0123456789abcdef";
  EXPECT_TRUE(DigestMatches(lower, lower));
  EXPECT_TRUE(DigestMatches("0123456789ABCDEF0123456789abcDEF", lower));
  EXPECT_FALSE(DigestMatches("0123456789abcdef0123456789abcdee", lower));
  EXPECT_FALSE(DigestMatches(lower.substr(1), lower));
  // The limit of 3 falls inside the character B0 A1, so its first byte is dropped as well; a limit
  // of 4 keeps it whole.
  EXPECT_EQ(CutGbk("ab\xB0\xA1" "c", 3), "ab");
  EXPECT_EQ(CutGbk("ab\xB0\xA1" "c", 4), "ab\xB0\xA1");
  EXPECT_EQ(CutGbk("abc", 10), "abc");
}

}  // namespace
}  // namespace rk::updater
