/*
 * Checks the login code from the cipher up to the account folders on disk. The lower tests pin the
 * block cipher, the text form of old passwords and the rules for names and keys. The store tests
 * run on in-memory files, a set of folder names and a reversible protector, all owned by one
 * fixture: a test seeds or saves an account, calls the store, then parses the Config.dat bytes it
 * left. Fonts go through the same store and file, so a save of one part has to leave the rest
 * alone.
 */
#include <gtest/gtest.h>

#include <set>

#include "client/AesText.h"
#include "client/LoginRules.h"
#include "client/UserFont.h"
#include "client/UserStore.h"
#include "client/tests/MemoryFiles.h"
#include "shared/Aes.h"
#include "shared/IniFile.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace rk;

// EXPECT is used because ASSERT needs a void function. A bad digit therefore marks the test as
// failed and the caller goes on with whatever bytes were left.
std::string Unhex(std::string_view hex) {
  std::string b;
  EXPECT_TRUE(HexToBytes(hex, b)) << hex;
  return b;
}

// One plaintext block goes through keys of 16, 24 and 32 bytes, so AES-128, AES-192 and AES-256
// each meet their published answer.
TEST(Aes, Fips197Vectors) {
  struct Case {
    const char* key;
    const char* cipher;
  } cases[] = {
      {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
  };
  const std::string plain = Unhex("00112233445566778899aabbccddeeff");
  for (const auto& c : cases) {
    const Aes aes(Unhex(c.key));
    ASSERT_TRUE(aes.ok());
    Aes::Block in;
    std::copy(plain.begin(), plain.end(), in.begin());
    const Aes::Block out = aes.Encrypt(in);
    // The expected text is decoded and encoded again, so the letter case that BytesToHex writes
    // cannot make the comparison fail.
    EXPECT_EQ(BytesToHex(std::string(out.begin(), out.end())), BytesToHex(Unhex(c.cipher)));
    EXPECT_EQ(aes.Decrypt(out), in);
  }
  // Five bytes is not an AES key length, and the constructor reports that through ok() instead of
  // throwing.
  EXPECT_FALSE(Aes("short").ok());
}

// The form is 16 hex digits of plaintext length, low byte first, then the cipher blocks in hex.
// For "abc" that is 16 digits starting 03, plus one 16-byte block as 32 digits, 48 in all.
TEST(AesText, OldPasswordFormRoundTripsAndChecksItsLength) {
  const std::string three = EncryptString("abc", kDefaultPasswordKey);
  EXPECT_EQ(three.size(), 48u);
  EXPECT_EQ(three.substr(0, 16), "0300000000000000");
  const std::string sixteen = EncryptString("0123456789abcdef", kDefaultPasswordKey);
  EXPECT_EQ(sixteen.size(), 16u + 32u);  // one block, no block of zero fill
  EXPECT_EQ(EncryptString("", "vqj"), "0000000000000000");
  std::string plain;
  // Encrypting with the constant and decrypting with the literal pins the constant's value.
  // Changing it would make this test fail.
  ASSERT_TRUE(DecryptString(three, "vqj", 0, plain));
  EXPECT_EQ(plain, "abc");
  ASSERT_TRUE(DecryptString(sixteen, "vqj", 0, plain));
  EXPECT_EQ(plain, "0123456789abcdef");
  ASSERT_TRUE(DecryptString(EncryptString("密码", "a much longer key text", 2), "a much longer key text", 2, plain));
  EXPECT_EQ(plain, "密码");
  // A wrong key still returns true, because the length field is readable text and 3 fits in one
  // block. Success says that the form is well made, not that the key was right.
  ASSERT_TRUE(DecryptString(three, "other", 0, plain));  // another key: other bytes
  EXPECT_NE(plain, "abc");

  // The cuts give an odd digit count (47), a cipher part of 15 bytes (46) and a header that is too
  // short (14). The replaced headers claim 17 bytes, a huge length, and digits that are not hex.
  for (const std::string bad : {three.substr(0, 47), three.substr(0, 46), three.substr(0, 14),
                                "1100000000000000" + three.substr(16),  // length 17 > one block
                                "FFFFFFFFFFFFFFFF" + three.substr(16), "ZZ" + three.substr(2)}) {
    EXPECT_FALSE(DecryptString(bad, "vqj", 0, plain)) << bad;
    // The output still holds the bytes of the wrong-key call before the first pass, so this shows
    // that a failure clears it.
    EXPECT_EQ(plain, "");
  }
}

TEST(LoginRules, PlainAccountNames) {
  // Outer spaces are allowed. In the name starting with byte 87, the 5C is the second half of a
  // double-byte character and must not count as a backslash. COM0 and CONSOLE only resemble device
  // names.
  const char* good[] = {"12345", " alice ", "a.b", "中文", "\x87\x5C" "x", "a-b_c", "COM0", "CONSOLE", "..a"};
  // An account name becomes a folder name, so separators, wildcards, control characters and a
  // trailing dot are refused. Windows device names are refused in either letter case, and with an
  // extension as well.
  const char* bad[] = {"", "   ", ".", "..", "a\\b", "a/b", "c:x", "a*", "a?", "a\"", "a<", "a>", "a|b",
                       "a\tb", "x\x7F", "abc.", "con", "CON.txt", "Nul", "com1", "LPT9.log", "conin$"};
  for (const char* a : good) EXPECT_TRUE(IsPlainAccountName(a)) << a;
  for (const char* a : bad) EXPECT_FALSE(IsPlainAccountName(a)) << a;
}

// An empty result means that the login may go on. The check for empty boxes comes first; a name of
// spaces passes it and is stopped by the name rule, which has the other message.
TEST(LoginRules, LoginButton) {
  EXPECT_EQ(LoginRefusal("12345", "pw"), "");
  EXPECT_EQ(LoginRefusal("12345", ""), "帐号和密码不能为空！");
  EXPECT_EQ(LoginRefusal("", "pw"), "帐号和密码不能为空！");
  EXPECT_EQ(LoginRefusal("..\\x", "pw"), "请输入帐号或用户号！");
  EXPECT_EQ(LoginRefusal("   ", "pw"), "请输入帐号或用户号！");
}

// Keys that can edit the account also clear the password, so a password never stays beside a
// changed name. Refused keys leave it alone, and Enter is accepted without clearing anything.
TEST(LoginRules, AccountAndPasswordKeys) {
  struct Case {
    char key;
    const char* account;
    const char* password;
    bool accepted, clears;
    KeyAction action;
  } account[] = {
      {'a', "x", "p", true, true, KeyAction::None},
      {'Z', "", "", true, true, KeyAction::None},
      {'7', "x", "", true, true, KeyAction::None},
      {kKeyBackspace, "x", "p", true, true, KeyAction::None},
      {' ', "x", "p", true, true, KeyAction::None},
      {'-', "x", "p", true, true, KeyAction::None},
      {'.', "x", "p", true, true, KeyAction::None},
      {'_', "x", "p", true, true, KeyAction::None},
      {'@', "x", "p", false, false, KeyAction::None},
      {'\\', "x", "p", false, false, KeyAction::None},
      {'\xD6', "x", "p", false, false, KeyAction::None},
      {kKeyEnter, "", "p", true, false, KeyAction::AskAccount},
      {kKeyEnter, "x", "p", true, false, KeyAction::FocusPassword},
      {kKeyEnter, "x", "", true, false, KeyAction::PressLogin},
  };
  for (const auto& c : account) {
    const KeyResult r = AccountKey(c.key, c.account, c.password);
    // The key is printed as a number because Backspace and Enter have no readable form.
    EXPECT_EQ(r.accepted, c.accepted) << int(c.key);
    EXPECT_EQ(r.clearPassword, c.clears) << int(c.key);
    EXPECT_EQ(r.action, c.action) << int(c.key);
  }
  // Enter in the password box asks for the account first, then for the password, and presses the
  // login button only when both are filled.
  EXPECT_EQ(PasswordKey(kKeyEnter, "", "p").action, KeyAction::AskAccount);
  EXPECT_EQ(PasswordKey(kKeyEnter, "x", "").action, KeyAction::AskPassword);
  EXPECT_EQ(PasswordKey(kKeyEnter, "x", "p").action, KeyAction::PressLogin);
  EXPECT_EQ(PasswordKey('a', "x", "").action, KeyAction::None);
}

// Folders as a set of paths beside the files of MemoryFiles.
struct FakeDirs : IDirectories {
  std::set<std::string> dirs;
  std::vector<std::string> listing;  // Users\ entries in listing order
  // Lookup is by exact text, so letter case and a trailing backslash matter.
  bool DirectoryExists(const std::string& p) override { return dirs.count(p) != 0; }
  // A new folder does not appear in the listing; a test that wants it listed must set the listing
  // itself.
  bool MakeDirectory(const std::string& p) override {
    dirs.insert(p);
    return true;
  }
  std::vector<std::string> List(const std::string&) override { return listing; }
};

// Protection that tags and reverses the bytes, so that a wrong blob is detected.
struct FakeProtector : IDataProtector {
  bool fail = false;
  bool Protect(std::string_view plain, std::string& blob) override {
    if (fail) return false;
    // "new pw" becomes "Pwp wen": the tag first, then the text backwards.
    blob = "P" + std::string(plain.rbegin(), plain.rend());
    return true;
  }
  bool Unprotect(std::string_view blob, std::string& plain) override {
    if (fail || blob.empty() || blob[0] != 'P') return false;
    // Reading backwards and stopping one short of the end leaves out the leading tag, so "Psbob"
    // gives "bobs".
    plain.assign(blob.rbegin(), blob.rend() - 1);
    return true;
  }
};

class UserStoreTest : public ::testing::Test {
 protected:
  const std::string dir = "C:\\App\\";
  // Seeds all three places the store looks at: the folder, the listing entry and the settings
  // file. The parent Users folder is left out on purpose of the set.
  void User(const std::string& name, const std::string& config) {
    dirs.dirs.insert(dir + "Users\\" + name);
    dirs.listing.push_back(name);
    files.files[dir + "Users\\" + name + "\\Config.dat"] = config;
  }
  // Parses the bytes as they are now, so call it again after each save. Asking for an account
  // without a file adds an empty one to the map, which would upset a test that counts files.
  IniFile Config(const std::string& name) { return IniFile(files.files[dir + "Users\\" + name + "\\Config.dat"]); }

  rk::testing::MemoryFiles files;
  FakeDirs dirs;
  FakeProtector protector;
  // Declared last, so the files, folders and protector it works on are built before it and
  // destroyed after it.
  UserStore store{dir, files, dirs, protector};
};

TEST_F(UserStoreTest, ListingSkipsGuestsBadNamesAndFoldersWithoutSettings) {
  User("1001", "[user]\r\nisp=0\r\n");
  User("guest1", "[user]\r\ntype=guest\r\n");
  User("bob", "[user]\r\nisp=1\r\npath=DP1:" + BytesToHex("Psbob") + "\r\n[Font]\r\nChat=黑体,12,255,1,0,0\r\n");
  dirs.listing.push_back("nosettings");
  // This name has a settings file too, so only the name rule can keep it out of the list.
  dirs.listing.push_back("CON");
  files.files[dir + "Users\\CON\\Config.dat"] = "";
  // The stored name differs from the folder in letter case. It must still match, and the selection
  // takes the folder's spelling.
  files.files[dir + "lastlogin.dat"] = "[lastuser]\r\nuserid=BOB\r\n";
  const LoadedUsers u = store.LoadUsers();
  // The seeding added only the account folders, so LoadUsers itself made this one.
  EXPECT_TRUE(dirs.DirectoryExists(dir + "Users"));
  EXPECT_EQ(u.accounts, (std::vector<std::string>{"1001", "bob"}));
  EXPECT_EQ(u.selected, "bob");
  EXPECT_TRUE(u.settings.remember);
  EXPECT_EQ(u.settings.password, "bobs");
  EXPECT_EQ(u.settings.fonts.chat, "黑体,12,255,1,0,0");
  EXPECT_EQ(u.settings.fonts.laba, kDefaultFontText);
  // A guest folder is still used when its name is typed.
  EXPECT_FALSE(store.ReadUserSettings("guest1").remember);
  EXPECT_EQ(store.ReadUserSettings("guest1").fonts.chat, kDefaultFontText);
}

TEST_F(UserStoreTest, MissingLastAccountSelectsTheFirst) {
  User("1001", "[user]\r\nisp=1\r\npath=\r\n");
  User("1002", "");
  files.files[dir + "lastlogin.dat"] = "[lastuser]\r\nuserid=7777\r\n";
  const LoadedUsers u = store.LoadUsers();
  EXPECT_EQ(u.selected, "1001");
  EXPECT_FALSE(u.settings.remember);  // isp 1 with an empty path clears the tick
  EXPECT_EQ(u.settings.password, "");
  dirs.listing.clear();
  // With no accounts there is no first one to fall back on, and the selection is empty.
  EXPECT_EQ(store.LoadUsers().selected, "");
}

TEST_F(UserStoreTest, SavedPasswordsAreProtectedAndTheOldFormIsReplaced) {
  User("1001", "[user]\r\ntype=0\r\nisp=1\r\npath=" + EncryptString(" old pw ", "vqj") + "\r\n[MaskOff]\r\nx=1\r\n");
  UserSettings s = store.ReadUserSettings("1001");
  EXPECT_EQ(s.password, "old pw");  // trimmed
  EXPECT_TRUE(s.remember);

  // The fields are account, password, remember and visitor. The spaces around the account are
  // trimmed before the folder is chosen.
  ASSERT_TRUE(store.SaveLogin({" 1001 ", "new pw", true, false}));
  IniFile c = Config("1001");
  EXPECT_EQ(c.ReadString("user", "path"), "DP1:" + BytesToHex("Pwp wen"));
  EXPECT_EQ(c.ReadString("user", "isp"), "1");
  EXPECT_EQ(c.ReadString("MaskOff", "x"), "1");  // other sections stay
  EXPECT_EQ(store.ReadUserSettings("1001").password, "new pw");
  EXPECT_EQ(IniFile(files.files[dir + "lastlogin.dat"]).ReadString("lastuser", "userid"), "1001");

  // Saving without the tick must also wipe the password stored earlier, not just reset the flag.
  ASSERT_TRUE(store.SaveLogin({"1001", "new pw", false, false}));
  EXPECT_EQ(Config("1001").ReadString("user", "path"), "");
  EXPECT_EQ(Config("1001").ReadString("user", "isp"), "0");
}

TEST_F(UserStoreTest, UnreadableOrUnprotectablePasswordsLeaveTheBoxEmptyAndLog) {
  // In turn: a blob with the wrong tag, bad hex after the prefix, an empty blob, text in neither
  // form, and an old form cut to 40 digits, which leaves 12 cipher bytes instead of a block.
  for (const std::string path : {std::string("DP1:") + BytesToHex("Xnot ours"), std::string("DP1:zz"), std::string("DP1:"),
                                 std::string("not hex"), EncryptString("abc", "vqj").substr(0, 40)}) {
    // A fresh capture for each pass keeps an earlier message from satisfying the check below.
    rk::test::LogCapture log;
    files.files.clear();
    User("1001", "[user]\r\nisp=1\r\npath=" + path + "\r\n");
    const UserSettings s = store.ReadUserSettings("1001");
    EXPECT_EQ(s.password, "") << path;
    EXPECT_FALSE(s.remember) << path;
    EXPECT_TRUE(log.Contains("password")) << path;
  }
  rk::test::LogCapture log;
  protector.fail = true;
  // The save succeeds although protection fails; only the password is dropped, and isp goes to 0
  // so that the next start does not expect one.
  ASSERT_TRUE(store.SaveLogin({"1001", "pw", true, false}));
  EXPECT_EQ(Config("1001").ReadString("user", "path"), "");  // never in clear
  EXPECT_EQ(Config("1001").ReadString("user", "isp"), "0");
  EXPECT_TRUE(log.Contains("protected"));
}

TEST_F(UserStoreTest, NewAndVisitorAccountsAndRefusedNames) {
  ASSERT_TRUE(store.SaveLogin({"55555", "guestpw", true, true}));
  EXPECT_TRUE(dirs.DirectoryExists(dir + "Users\\55555"));
  IniFile c = Config("55555");
  EXPECT_EQ(c.ReadString("user", "type"), "guest");
  EXPECT_EQ(c.ReadString("user", "isp"), "1");
  EXPECT_EQ(c.ReadString("font", "roomfont"), kDefaultFontText);
  EXPECT_EQ(c.ReadString("font", "notifyfont"), kDefaultFontText);
  dirs.listing = {"55555"};
  EXPECT_TRUE(store.LoadUsers().accounts.empty());  // guests are not listed

  for (const char* bad : {"..\\evil", "a/b", "..", "NUL", "x:y"}) {
    // The file count before and after shows that a refused name is turned away before anything is
    // written.
    const std::size_t before = files.files.size();
    EXPECT_FALSE(store.SaveLogin({bad, "pw", true, false})) << bad;
    EXPECT_EQ(files.files.size(), before) << bad;
    EXPECT_FALSE(store.SaveFonts(bad, TUserFont{})) << bad;
  }
}

TEST_F(UserStoreTest, FontsLiveInTheSameFolderAsTheLogin) {
  ASSERT_TRUE(store.SaveLogin({"alice", "pw", false, false}));
  TUserFont f;
  f.chat = "黑体,10,255,0,1,0";
  f.systemNotice = "宋体,11,0,1,0,0";
  ASSERT_TRUE(store.SaveFonts(" alice ", f));
  const UserSettings s = store.ReadUserSettings("alice");
  EXPECT_EQ(s.fonts.chat, f.chat);
  EXPECT_EQ(s.fonts.systemNotice, f.systemNotice);
  EXPECT_EQ(s.fonts.laba, kDefaultFontText);
  EXPECT_EQ(store.ConfigPath("alice"), "C:\\App\\Users\\alice\\Config.dat");
  // Unlike SaveLogin, SaveFonts does not create a missing account folder.
  EXPECT_FALSE(store.SaveFonts("nobody", f));
}

TEST_F(UserStoreTest, ProgramFontsAreWrittenBackToTheAccountTheyWereReadFrom) {
  User("bob", "[user]\r\nisp=0\r\n[Font]\r\nLaba=黑体,12,255,1,0,0\r\n");
  UserFonts fonts(store);
  fonts.Load(" bob ");
  EXPECT_EQ(fonts.account(), "bob");
  EXPECT_EQ(fonts.Get(UserFontKind::Laba), "黑体,12,255,1,0,0");
  EXPECT_EQ(fonts.Get(UserFontKind::Chat), kDefaultFontText);
  ASSERT_TRUE(fonts.Set(UserFontKind::RoomNotice, "宋体,10,0,0,1,0"));
  IniFile c = Config("bob");
  EXPECT_EQ(c.ReadString("Font", "RoomNotice"), "宋体,10,0,0,1,0");
  EXPECT_EQ(c.ReadString("Font", "Laba"), "黑体,12,255,1,0,0");  // the others kept
  EXPECT_EQ(c.ReadString("user", "isp"), "0");                   // the rest of the file too
  // A second object has nothing in memory, so the font it returns must have come from the file.
  UserFonts again(store);
  again.Load("bob");
  EXPECT_EQ(again.Get(UserFontKind::RoomNotice), "宋体,10,0,0,1,0");

  // Nobody logged in, or an account without a folder: kept in memory only.
  UserFonts none(store);
  const std::size_t before = files.files.size();
  // False reports that nothing was stored, yet the new font is in use at once.
  EXPECT_FALSE(none.Set(UserFontKind::Chat, "宋体,12,0,0,0,0"));
  EXPECT_EQ(none.Get(UserFontKind::Chat), "宋体,12,0,0,0,0");
  none.Assign("ghost", TUserFont{});
  EXPECT_FALSE(none.Set(UserFontKind::Chat, "宋体,14,0,0,0,0"));
  EXPECT_EQ(files.files.size(), before);
}

}  // namespace
