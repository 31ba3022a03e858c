/*
 * Holds the decisions behind a room's incoming events as free functions without stored state:
 * whether a chat line is shown, where video goes, who is listed and which texts appear. Callers
 * pass in the current state and act on the returned value; an empty optional means there is
 * nothing to do or show.
 */
#include "client/RoomSinkRules.h"

#include "client/ChatTargets.h"
#include "client/DirtyWords.h"
#include "shared/APIUtils.h"
#include "shared/DelphiFormat.h"
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"

namespace rk {

ChatLineRoute RouteChatLine(std::string_view html, bool toPublic, std::uint32_t kind,
                            const std::function<bool(int)>& masked, const TDirtyWords& dirty, bool windowActive) {
  ChatLineRoute r;
  const std::uint32_t k = kind & 0xFF;
  r.toPublic = toPublic;
  // An unset masked function counts as no switch being on.
  auto off = [&](int sw) { return masked && masked(sw); };
  if (toPublic) {
    // Public kinds 1, 3 and 4 use switches 0, 2 and 3; switch 1 belongs to private kind 2. Other
    // kinds cannot be masked.
    if ((k == 1 && off(0)) || (k == 3 && off(2)) || (k == 4 && off(3))) {
      r.drop = true;
      return r;
    }
  } else if (k == 2 && off(1)) {
    r.drop = true;
    return r;
  }
  // Kind 0 skips the word filter.
  r.html = (k != 0 ? FilterDirtyWords(html, dirty) : std::string(html)) + "<BR>";
  r.flash = !toPublic && !windowActive;
  return r;
}

bool ListEnteringUser(std::uint32_t hidden, std::int16_t ownRights) {
  if ((hidden & 0xFF) == 0) return true;
  return ownRights == 70 || ownRights == 235 || ownRights == 255;
}

std::string StreamAddress(std::uint16_t lineSelector, std::uint32_t address, std::uint32_t altAddress) {
  // The alternative address needs both a non-zero selector and a non-zero value; otherwise the
  // main one is used.
  return IpToStr(lineSelector != 0 && altAddress != 0 ? altAddress : address);
}

VideoRoute RouteVideoStart(std::int16_t micType, std::int16_t micIndex) {
  VideoRoute r;
  // A type 1 index outside 0 to 2, or a type below 1, leaves the route at its default.
  if (micType == 1) {
    if (micIndex >= 0 && micIndex <= 2) {
      r.kind = VideoRoute::PublicFrame;
      r.frame = micIndex;
    }
  } else if (micType > 1) {
    r.kind = VideoRoute::PrivateWindow;
  }
  return r;
}

VideoRoute RouteVideoStop(std::int32_t micIndex) {
  VideoRoute r;
  // Bit 15 marks a private stream and is tested first; negative 32-bit values down to -32768 carry
  // it too.
  if (static_cast<std::uint32_t>(micIndex) & 0x8000) {
    r.kind = VideoRoute::PrivateWindow;
  } else if (micIndex >= 0 && micIndex <= 2) {
    r.kind = VideoRoute::PublicFrame;
    r.frame = micIndex;
  }
  return r;
}

std::optional<bool> PrivateMicButtonFor(std::int16_t micType) {
  // Types 0 and 1 give no value, so the button keeps its state.
  if (micType == -1) return false;
  if (micType > 1) return true;
  return std::nullopt;
}

std::string GiftUnitFallback(const std::string& giftUnit, const std::string& worldUnit) {
  // "个" acts as the generic unit, which gives way to a non-empty world unit.
  if (giftUnit != "个") return giftUnit;
  return worldUnit.empty() ? "个" : worldUnit;
}

std::optional<std::string> AutoReplyHtml(bool on, std::string_view text, std::string_view fontStyle) {
  if (!on || text.empty()) return std::nullopt;
  return Format("<FONT STYLE=\"%s\">%s</FONT>", {fontStyle, text});
}

std::optional<std::string> ColorWordChatLine(const FormatContext& ctx, std::string_view text,
                                             const std::function<std::optional<std::string>(const std::string&)>& lookup,
                                             ColorWordLine line) {
  const std::int32_t index = ParseColorWordIndex(text);
  // Both a lookup and a non-negative index are needed, because calling an empty std::function
  // throws.
  if (!lookup || index < 0) return std::nullopt;
  std::optional<std::string> html = lookup(std::to_string(index));
  if (!html) return std::nullopt;
  line.body = std::string(GbkCut(*html, 3000));
  return FormatPublicChatLine(ctx, line);
}

std::string PrivateMicDroppedText(std::string_view nick, std::int32_t userId) {
  return Format("%s(%d) 主动断开了您的私麦连接。", {EscapeHtmlLine(nick), userId});
}

std::string RoomCaption(std::int32_t roomId, std::string_view ownNick) {
  return Format("%d房间(%s)", {roomId, ownNick});
}

std::string RoomNameLabel(std::int32_t roomId, std::string_view roomName) {
  return Format("(%d)%s", {roomId, roomName});
}

// Matches exact roles rather than a threshold: 100 does not qualify although 50 does.
bool ShowsOwnerSettings(std::int32_t role) { return role == 49 || role == 50 || role == 235 || role == 255; }

ViewerChange ViewerChangeFor(std::uint32_t added) {
  // Only the low 16 bits count, so 0x10001 still means Add.
  switch (added & 0xFFFF) {
    case 0: return ViewerChange::Remove;
    case 1: return ViewerChange::Add;
    default: return ViewerChange::None;
  }
}

}  // namespace rk
