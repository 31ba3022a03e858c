// Remembered users of the login form: the account list under "Users\", the last account, the
// remembered password and the user's fonts, all in one per-user folder "Users\<account>\".
//
// Passwords are kept as "DP1:" + hexadecimal of the current user's data protection blob; the old
// AES form is still read and is replaced at the next save.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "shared/Platform.h"

namespace rk {

// The platform's per-user data protection (DPAPI on Windows).
class IDataProtector {
 public:
  virtual ~IDataProtector() = default;
  virtual bool Protect(std::string_view plain, std::string& blob) = 0;
  virtual bool Unprotect(std::string_view blob, std::string& plain) = 0;
};

// Folders (GBK paths).
class IDirectories {
 public:
  virtual ~IDirectories() = default;
  virtual bool DirectoryExists(const std::string& path) = 0;
  virtual bool MakeDirectory(const std::string& path) = 0;  // one level
  // Names of the folders and files in path ("." and ".." left out), in the listing's order.
  virtual std::vector<std::string> List(const std::string& path) = 0;
};

inline constexpr const char* kDefaultFontText = "宋体,9,0,0,0,0";
inline constexpr const char* kProtectedPrefix = "DP1:";

// The four font texts of the user (name, size, colour, bold, italic, underline).
struct TUserFont {
  std::string chat = kDefaultFontText;
  std::string laba = kDefaultFontText;
  std::string roomNotice = kDefaultFontText;
  std::string systemNotice = kDefaultFontText;
};

// The stored [user] path value as a password. "" and false (with a log line) when it does not
// decode: bad hexadecimal, a blob that does not unprotect, an old form whose length does not fit.
bool DecodeStoredPassword(std::string_view stored, IDataProtector& protector, std::string_view legacyKey,
                          std::string& password);
// "DP1:" + hexadecimal of the protected password; false when protection fails.
bool EncodeStoredPassword(std::string_view password, IDataProtector& protector, std::string& stored);

struct UserSettings {
  bool remember = false;   // ckNotepwd
  std::string password;    // for the password box
  TUserFont fonts;
};

struct LoadedUsers {
  std::vector<std::string> accounts;  // the account list, in the listing's order
  std::string selected;               // the account box
  UserSettings settings;              // of the selected account
};

struct SaveRequest {
  std::string account;
  std::string password;
  bool remember = false;
  bool visitor = false;  // login mode 2
};

class UserStore {
 public:
  UserStore(std::string programDir, IFileSystem& files, IDirectories& dirs, IDataProtector& protector,
            std::string legacyKey = "vqj");

  // "Users\<account>\" under the program folder (trimmed account).
  std::string UserFolder(std::string_view account) const;
  std::string ConfigPath(std::string_view account) const { return UserFolder(account) + "Config.dat"; }

  LoadedUsers LoadUsers();
  // The settings of one account text (the account box's change handler).
  UserSettings ReadUserSettings(std::string_view account);
  // After a successful login. False (nothing written) for an account that is not a plain name.
  bool SaveLogin(const SaveRequest& request);
  // Writes the four fonts to the user's Config.dat [Font]; false when the account is not plain or
  // its folder is missing.
  bool SaveFonts(std::string_view account, const TUserFont& fonts);

 private:
  void EnsureUsersFolder();

  std::string programDir_;
  IFileSystem& files_;
  IDirectories& dirs_;
  IDataProtector& protector_;
  std::string legacyKey_;
};

}  // namespace rk
