/*
 * Creates accounts as lines of a text file, which is read again for each new account, so no list
 * is kept in memory. Register checks its input and trims the nick, while Visitor passes an empty
 * account and password; both end in Append, which picks the user ID and writes the line under the
 * mutex. The page functions wrap the outcome in HTML, and ParseFormBody splits a posted form into
 * fields.
 */
#include "tools/webserver/SignUp.h"

#include <fstream>
#include <sstream>

#include "tools/webserver/WebServer.h"

namespace rk::web {
namespace {

// Explicit ranges keep the test independent of the locale and refuse GBK bytes. They also rule out
// a leading '#', which Append would skip as a comment line.
bool PlainAccount(const std::string& a) {
  if (a.size() < 3 || a.size() > 20) return false;
  for (char c : a)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// A blank would split the password into two words of the accounts line. Bytes above 126 fail
// whether char is signed (negative) or unsigned.
bool PlainPassword(const std::string& p) {
  if (p.empty() || p.size() > 32) return false;
  for (char c : p)
    if (c <= ' ' || c > '~') return false;
  return true;
}

}  // namespace

// The lock spans both scan and write, so two calls on one object cannot choose the same ID. IDs
// start at 30001; if the highest in the file is 30005, the next is 30006. A missing file reads as
// having no accounts.
std::optional<NewAccount> SignUp::Append(std::string account, const std::string& password, std::string nick,
                                         std::string& error) {
  std::lock_guard<std::mutex> hold(mutex_);
  std::ifstream in(file_, std::ios::binary);
  long long maxId = 30000;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string a, p, id;
    if (!(words >> a >> p) || a[0] == '#') continue;
    if (a == account) {
      error = "帐号已经存在";
      return std::nullopt;
    }
    if (words >> id) {
      // stoll throws on a word that is no number or is out of range; such a line still blocks its
      // account name but does not affect the next ID.
      try {
        maxId = std::max(maxId, std::stoll(id));
      } catch (...) {
      }
    }
  }
  in.close();
  NewAccount n;
  n.userId = maxId + 1;
  // For a visitor with ID 30006 this gives the account 30006 and the password v30006.
  n.account = account.empty() ? std::to_string(n.userId) : std::move(account);
  n.password = password.empty() ? "v" + std::to_string(n.userId) : password;
  if (nick.empty()) nick = n.account;
  std::ofstream out(file_, std::ios::binary | std::ios::app);
  out << n.account << ' ' << n.password << ' ' << n.userId << ' ' << nick << '\n';
  if (!out) {
    error = "帐号文件无法写入";
    return std::nullopt;
  }
  return n;
}

std::optional<NewAccount> SignUp::Register(const std::string& account, const std::string& password,
                                           const std::string& nick, std::string& error) {
  if (!PlainAccount(account)) {
    error = "帐号只能由3到20个字母或数字组成";
    return std::nullopt;
  }
  if (!PlainPassword(password)) {
    error = "密码只能由1到32个字母、数字或符号组成";
    return std::nullopt;
  }
  // One word in the accounts file, at most 30 bytes of whole characters.
  std::string n;
  // A byte from 0x81 up starts a two-byte character, which is kept or left out whole: at 29 bytes
  // a pair would make 31, so the loop stops. Single bytes up to the blank are dropped to keep the
  // nick one word.
  for (std::size_t i = 0; i < nick.size();) {
    const bool pair = static_cast<unsigned char>(nick[i]) >= 0x81 && i + 1 < nick.size();
    const std::size_t step = pair ? 2 : 1;
    if (n.size() + step > 30) break;
    if (pair || static_cast<unsigned char>(nick[i]) > ' ') n.append(nick, i, step);
    i += step;
  }
  return Append(account, password, n, error);
}

std::optional<NewAccount> SignUp::Visitor(std::string& error) { return Append("", "", "游客", error); }

std::string SignUpResultPage(const NewAccount& a) {
  return "<html><head><meta charset=\"gbk\"><title>注册成功</title></head><body>"
         "<span id=\"Label1\">您的帐号：</span><span id=\"Account\">" +
         a.account + "</span><br><span id=\"Label2\">您的密码：</span><span id=\"LogonPassword\">" + a.password +
         "</span></body></html>";
}

std::string SignUpErrorPage(const std::string& error) {
  return "<html><head><meta charset=\"gbk\"><title>注册失败</title></head><body><span id=\"Error\">" + error +
         "</span></body></html>";
}

bool ParseFormBody(const std::string& body, std::multimap<std::string, std::string>& fields) {
  std::size_t at = 0;
  while (at <= body.size()) {
    std::size_t amp = body.find('&', at);
    std::string pair = body.substr(at, amp == std::string::npos ? std::string::npos : amp - at);
    if (!pair.empty()) {
      // This must precede the decoding, so that an encoded plus survives: a%2Bb+c becomes "a+b c".
      for (char& c : pair)
        if (c == '+') c = ' ';
      std::size_t eq = pair.find('=');
      std::string key, value;
      // Without '=' the whole piece is the key and its value is empty. On false, fields from
      // earlier pieces stay in the map.
      if (!PercentDecode(pair.substr(0, eq), key)) return false;
      if (eq != std::string::npos && !PercentDecode(pair.substr(eq + 1), value)) return false;
      fields.emplace(std::move(key), std::move(value));
    }
    if (amp == std::string::npos) break;
    at = amp + 1;
  }
  return true;
}

}  // namespace rk::web
