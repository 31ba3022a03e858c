/*
 * Keeps remembered logins in INI files below the program folder. lastlogin.dat names the last
 * account, while each account's Config.dat holds its password, guest mark and fonts. LoadUsers
 * lists the accounts, selects one and gets its settings from ReadUserSettings; SaveLogin records
 * the account and its password. The methods that read or write an account's file check the name
 * with IsPlainAccountName before it becomes part of a path.
 */
#include "client/UserStore.h"

#include "client/AesText.h"
#include "client/HallProtocol.h"
#include "client/LoginRules.h"
#include "shared/Debug.h"
#include "shared/IniFile.h"

namespace rk {

// The prefix decides the form: "DP1:0A1B" passes the two bytes 0A 1B to Unprotect, while a value
// without the prefix goes to DecryptString with legacyKey. An empty blob counts as a failure.
bool DecodeStoredPassword(std::string_view stored, IDataProtector& protector, std::string_view legacyKey,
                          std::string& password) {
  password.clear();
  const std::string_view prefix = kProtectedPrefix;
  bool ok;
  if (stored.substr(0, prefix.size()) == prefix) {
    std::string blob;
    ok = HexToBytes(stored.substr(prefix.size()), blob) && !blob.empty() && protector.Unprotect(blob, password);
  } else {
    ok = DecryptString(stored, legacyKey, 0, password);
  }
  if (!ok) {
    // Cleared again so that nothing a failing decoder left behind reaches the caller.
    password.clear();
    WriteLog("remembered password could not be read");
  }
  return ok;
}

// An empty blob counts as a failure too, and stored is then left empty.
bool EncodeStoredPassword(std::string_view password, IDataProtector& protector, std::string& stored) {
  std::string blob;
  stored.clear();
  if (!protector.Protect(password, blob) || blob.empty()) {
    WriteLog("password could not be protected; it is not remembered");
    return false;
  }
  stored = kProtectedPrefix + BytesToHex(blob);
  return true;
}

// programDir must end with a path separator, because "Users" is appended to it directly. The three
// interfaces are held by reference and must outlive the store.
UserStore::UserStore(std::string programDir, IFileSystem& files, IDirectories& dirs, IDataProtector& protector,
                     std::string legacyKey)
    : programDir_(std::move(programDir)),
      files_(files),
      dirs_(dirs),
      protector_(protector),
      legacyKey_(std::move(legacyKey)) {}

std::string UserStore::UserFolder(std::string_view account) const {
  return programDir_ + "Users\\" + hall::TrimAccount(account) + "\\";
}

// MakeDirectory creates a single level, so this has to run before SaveLogin makes an account's
// folder.
void UserStore::EnsureUsersFolder() {
  const std::string users = programDir_ + "Users";
  if (!dirs_.DirectoryExists(users)) dirs_.MakeDirectory(users);
}

LoadedUsers UserStore::LoadUsers() {
  LoadedUsers out;
  EnsureUsersFolder();
  for (const auto& entry : dirs_.List(programDir_ + "Users")) {
    // Paths are built from the trimmed name, so a folder whose name trimming would change is
    // skipped: its ConfigPath would point to another folder.
    if (!IsPlainAccountName(entry) || entry != hall::TrimAccount(entry)) continue;
    const std::string config = ConfigPath(entry);
    // The listing holds files as well as folders; an entry without a Config.dat is no account.
    if (!files_.FileExists(config)) continue;
    IniFile ini;
    ini.Load(files_, config);
    if (ini.ReadString("user", "type", "0") == "guest") continue;
    out.accounts.push_back(entry);
  }
  std::string last;
  if (files_.FileExists(programDir_ + "lastlogin.dat")) {
    IniFile ini;
    ini.Load(files_, programDir_ + "lastlogin.dat");
    last = ini.ReadString("lastuser", "userid");
  }
  // The first account is the fallback. With "anna" and "ben" listed and "ben" as the last user,
  // the loop moves the selection from "anna" to "ben"; a last user who is not listed changes
  // nothing.
  if (!out.accounts.empty()) out.selected = out.accounts.front();
  for (const auto& a : out.accounts)
    if (!last.empty() && IniFile::SameName(a, hall::TrimAccount(last))) out.selected = a;
  out.settings = ReadUserSettings(out.selected);
  return out;
}

UserSettings UserStore::ReadUserSettings(std::string_view account) {
  UserSettings s;
  if (!IsPlainAccountName(account)) return s;
  const std::string config = ConfigPath(account);
  if (!files_.FileExists(config)) return s;
  IniFile ini;
  ini.Load(files_, config);
  if (ini.ReadString("user", "isp", "0") == "1") {
    const std::string path = ini.ReadString("user", "path");
    // A password that does not decode leaves remember false and the password empty, but the fonts
    // below are still read.
    if (!path.empty() && DecodeStoredPassword(path, protector_, legacyKey_, s.password)) {
      s.password = hall::TrimAccount(s.password);
      s.remember = true;
    }
  }
  s.fonts.chat = ini.ReadString("Font", "Chat", kDefaultFontText);
  s.fonts.laba = ini.ReadString("Font", "Laba", kDefaultFontText);
  s.fonts.roomNotice = ini.ReadString("Font", "RoomNotice", kDefaultFontText);
  s.fonts.systemNotice = ini.ReadString("Font", "SystemNotice", kDefaultFontText);
  return s;
}

bool UserStore::SaveLogin(const SaveRequest& request) {
  const std::string account = hall::TrimAccount(request.account);
  if (!IsPlainAccountName(account)) {
    WriteLog("login not saved: the account is not a plain folder name");
    return false;
  }
  EnsureUsersFolder();
  IniFile last;
  // Loaded before writing so that other entries of the file survive the save.
  last.Load(files_, programDir_ + "lastlogin.dat");
  last.WriteString("lastuser", "userid", account);
  last.Save(files_, programDir_ + "lastlogin.dat");

  const std::string folder = programDir_ + "Users\\" + account;
  const std::string config = ConfigPath(account);
  // A new account starts with a Config.dat without a password, which the code below then loads and
  // completes.
  if (!dirs_.DirectoryExists(folder)) {
    dirs_.MakeDirectory(folder);
    IniFile fresh;
    fresh.WriteString("user", "path", "");
    fresh.WriteString("font", "roomfont", kDefaultFontText);
    fresh.WriteString("font", "labafont", kDefaultFontText);
    fresh.WriteString("font", "notifyfont", kDefaultFontText);
    fresh.Save(files_, config);
  }
  if (!files_.FileExists(config)) return true;
  IniFile ini;
  ini.Load(files_, config);
  if (request.visitor) ini.WriteString("user", "type", "guest");
  std::string stored;
  // A login that is not to be remembered and a failed protection share the else branch, which
  // erases a password stored earlier instead of leaving it in force.
  if (request.remember && EncodeStoredPassword(request.password, protector_, stored)) {
    ini.WriteString("user", "path", stored);
    ini.WriteString("user", "isp", "1");
  } else {
    ini.WriteString("user", "path", "");
    ini.WriteString("user", "isp", "0");
  }
  return ini.Save(files_, config);
}

// Creates no folder, so fonts are stored only for an account that SaveLogin has set up. Loading
// the file first keeps the password entries that share it.
bool UserStore::SaveFonts(std::string_view account, const TUserFont& fonts) {
  if (!IsPlainAccountName(account) || !dirs_.DirectoryExists(programDir_ + "Users\\" + hall::TrimAccount(account)))
    return false;
  const std::string config = ConfigPath(account);
  IniFile ini;
  ini.Load(files_, config);
  ini.WriteString("Font", "Chat", fonts.chat);
  ini.WriteString("Font", "Laba", fonts.laba);
  ini.WriteString("Font", "RoomNotice", fonts.roomNotice);
  ini.WriteString("Font", "SystemNotice", fonts.systemNotice);
  return ini.Save(files_, config);
}

}  // namespace rk
