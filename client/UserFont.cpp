/*
 * Holds one account's font texts and saves them all whenever one changes. Assign or Load has to
 * name the account first, because with an empty account Set changes the text in memory but answers
 * false.
 */
#include "client/UserFont.h"

#include "client/HallProtocol.h"

namespace rk {

void UserFonts::Assign(std::string_view account, const TUserFont& fonts) {
  account_ = hall::TrimAccount(account);
  fonts_ = fonts;
}

void UserFonts::Load(std::string_view account) { Assign(account, store_.ReadUserSettings(account).fonts); }

const std::string& UserFonts::Get(UserFontKind kind) const {
  switch (kind) {
    case UserFontKind::Laba: return fonts_.laba;
    case UserFontKind::RoomNotice: return fonts_.roomNotice;
    case UserFontKind::SystemNotice: return fonts_.systemNotice;
    case UserFontKind::Chat: break;
  }
  return fonts_.chat;
}

// The cast is valid because Get refers to members of fonts_, which is not const here.
std::string& UserFonts::Slot(UserFontKind kind) { return const_cast<std::string&>(Get(kind)); }

bool UserFonts::Set(UserFontKind kind, const std::string& text) {
  std::string& slot = Slot(kind);
  if (slot == text) return true;
  slot = text;
  // The slot is already changed, so a failed save still leaves the new text in use.
  return !account_.empty() && store_.SaveFonts(account_, fonts_);
}

}  // namespace rk
