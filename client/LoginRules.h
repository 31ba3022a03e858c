// The login form's input rules: which account texts name a user folder, and what keys in the account
// and password boxes do.
#pragma once
#include <string>
#include <string_view>

namespace rk {

inline constexpr const char* kEnterAccount = "请输入帐号或用户号！";
inline constexpr const char* kEnterPassword = "请输入用户密码！";
inline constexpr const char* kEmptyLogin = "帐号和密码不能为空！";

// True when the trimmed text is one plain folder name: not empty, no path separators, ':', wildcard
// or other characters a file name cannot hold, no control characters, not "." or "..", no trailing
// dot, not a device name (CON, PRN, AUX, NUL, COM1..9, LPT1..9, with or without an extension).
// GBK trail bytes are never taken for separators.
bool IsPlainAccountName(std::string_view account);

// Why the login button may not start a login: kEmptyLogin (caption "登录错误") when the account or the
// password is empty, kEnterAccount (caption "LoginError") when the account is not a plain folder
// name; "" when the login may start.
std::string LoginRefusal(std::string_view account, std::string_view password);

enum class KeyAction {
  None,          // nothing beyond accepting or swallowing the key
  AskAccount,    // message kEnterAccount (caption "LoginError")
  AskPassword,   // message kEnterPassword (caption "LoginError")
  FocusPassword,
  PressLogin,
};

struct KeyResult {
  bool accepted = false;       // false: the key is swallowed
  bool clearPassword = false;  // clears the password box and the remember tick
  KeyAction action = KeyAction::None;
};

inline constexpr char kKeyBackspace = 8;
inline constexpr char kKeyEnter = 13;

// A key typed into the account box. Accepted: backspace, Enter, blank, "-", ".", "_", digits and
// Latin letters. Enter with an empty account asks for it; with a password it moves to the password
// box; without one it presses the login button. Every other accepted key clears the remembered
// password; Enter clears nothing.
KeyResult AccountKey(char key, std::string_view account, std::string_view password);

// A key typed into the password box: only Enter does something.
KeyResult PasswordKey(char key, std::string_view account, std::string_view password);

}  // namespace rk
