// The program's four user fonts (chat, horn, room notice, system notice). The login form reads them
// with the account's settings; the dialogs and room windows change them, and every change is
// written to that same account's "Users\<account>\Config.dat", section Font.
#pragma once
#include <string>
#include <string_view>

#include "client/UserStore.h"

namespace rk {

enum class UserFontKind { Chat, Laba, RoomNotice, SystemNotice };

class UserFonts {
 public:
  explicit UserFonts(UserStore& store) : store_(store) {}

  // The fonts read for account (the login form's account box).
  void Assign(std::string_view account, const TUserFont& fonts);
  // Reads them from account's settings (the defaults when it has none).
  void Load(std::string_view account);

  const std::string& account() const { return account_; }
  const TUserFont& fonts() const { return fonts_; }
  const std::string& Get(UserFontKind kind) const;
  // Changes one font text. Written when it differs and the account's folder exists; true when the
  // file holds the new text (or nothing changed).
  bool Set(UserFontKind kind, const std::string& text);

 private:
  std::string& Slot(UserFontKind kind);
  UserStore& store_;
  std::string account_;
  TUserFont fonts_;
};

}  // namespace rk
