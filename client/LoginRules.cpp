/*
 * Decides whether a login attempt may start and how each key in the two login boxes is treated.
 * The functions keep no state: the caller passes the current texts and acts on the returned
 * message or KeyResult. The refusal check builds on the account name check, which works on the
 * trimmed text.
 */
#include "client/LoginRules.h"

#include "client/HallProtocol.h"
#include "shared/GbkText.h"

namespace rk {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsDeviceName(std::string_view name) {
  std::string stem;
  // Only the part before the first dot counts, so "con.txt" gives the stem CON; without a dot,
  // find returns npos and substr takes the whole name.
  for (char c : name.substr(0, name.find('.'))) stem += Upper(c);
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" || stem == "CONOUT$")
    return true;
  return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) && stem[3] >= '1' &&
         stem[3] <= '9';
}

}  // namespace

bool IsPlainAccountName(std::string_view text) {
  const std::string name = hall::TrimAccount(text);
  if (name.empty() || name == "." || name == ".." || name.back() == '.' || name.back() == ' ') return false;
  for (std::size_t i = 0; i < name.size();) {
    // Steps by whole GBK characters, because the second byte of a pair can equal an ASCII
    // character such as '\\' and must not be tested as one.
    const std::size_t n = GbkCharSize(name, i);
    if (n == 1) {
      const unsigned char c = static_cast<unsigned char>(name[i]);
      if (c < 0x20 || c == 0x7F) return false;
      switch (c) {
        case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
          return false;
        default:
          break;
      }
    }
    i += n;
  }
  return !IsDeviceName(name);
}

std::string LoginRefusal(std::string_view account, std::string_view password) {
  if (account.empty() || password.empty()) return kEmptyLogin;
  // The empty test above sees the untrimmed text, so an account that only trimming empties is
  // refused here with kEnterAccount.
  if (!IsPlainAccountName(account)) return kEnterAccount;
  return {};
}

KeyResult AccountKey(char key, std::string_view account, std::string_view password) {
  KeyResult r;
  const bool letter = (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z');
  const bool digit = key >= '0' && key <= '9';
  r.accepted = letter || digit || key == kKeyBackspace || key == kKeyEnter || key == ' ' || key == '-' ||
               key == '.' || key == '_';
  if (!r.accepted) return r;
  if (key != kKeyEnter) {
    // Set for any accepted key but Enter, even one that leaves the account text unchanged, such as
    // backspace in an empty box.
    r.clearPassword = true;
    return r;
  }
  if (account.empty()) r.action = KeyAction::AskAccount;
  else if (!password.empty()) r.action = KeyAction::FocusPassword;
  else r.action = KeyAction::PressLogin;
  return r;
}

KeyResult PasswordKey(char key, std::string_view account, std::string_view password) {
  KeyResult r;
  r.accepted = true;
  if (key != kKeyEnter) return r;
  if (account.empty()) r.action = KeyAction::AskAccount;
  else if (password.empty()) r.action = KeyAction::AskPassword;
  else r.action = KeyAction::PressLogin;
  return r;
}

}  // namespace rk
