// The hall's sign-up pages on the local web server: a new account (or a visitor account) is appended
// to the hall server's accounts file ("account password userid nick" lines, GBK), and the result page
// holds the elements the client reads: Label1, Account, Label2 and LogonPassword.
#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace rk::web {

struct NewAccount {
  std::string account, password;
  long long userId = 0;
};

class SignUp {
 public:
  explicit SignUp(std::string accountsFile) : file_(std::move(accountsFile)) {}

  // account: letters and digits, 3 to 20; password: 1 to 32 printable ASCII characters without
  // blanks; nick: GBK, at most 30 bytes (blank: the account). The error text when refused.
  std::optional<NewAccount> Register(const std::string& account, const std::string& password, const std::string& nick,
                                     std::string& error);
  // A visitor: the next user ID as its account, a password made from it.
  std::optional<NewAccount> Visitor(std::string& error);

 private:
  std::optional<NewAccount> Append(std::string account, const std::string& password, std::string nick,
                                   std::string& error);
  std::string file_;
  std::mutex mutex_;
};

// The result page (GBK).
std::string SignUpResultPage(const NewAccount& a);
std::string SignUpErrorPage(const std::string& error);
// Fields of an application/x-www-form-urlencoded body ('+' is a blank); false when malformed.
bool ParseFormBody(const std::string& body, std::multimap<std::string, std::string>& fields);

}  // namespace rk::web
