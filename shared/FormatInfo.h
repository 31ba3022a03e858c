// The HTML fragments of the chat panes, the horn pane, the rolling tip bar and the room note.
// Nick names, gift names and other outside names are escaped here (and quote-escaped inside
// attribute values); chat, notice and horn bodies from peers pass the allow-list sanitizer first,
// then their emoticon codes become pictures.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "shared/Platform.h"

namespace rk {

// What the builders need of their surroundings.
struct FormatContext {
  FormatContext(std::string programDir, IClock& clock, IFileSystem& files,
                std::function<std::string()> payPage = {})
      : dir(std::move(programDir)), clock(clock), files(files), payPage(std::move(payPage)) {}

  std::string dir;  // program folder with its trailing '\'
  IClock& clock;    // local time of chat lines, tick for unique element ids
  IFileSystem& files;
  std::function<std::string()> payPage;  // the recharge page address (constant entry 4)
  // Download address of the Flash player control named in the dice line.
  std::string flashCodebase =
      "http://127.0.0.1:8080/pub/shockwave/cabs/flash/swflash.cab#version=8,0,0,0";
};

// Gift broadcast, castle and cheque records as the formatter needs them (texts already taken out
// of their fixed fields; dates as OLE Automation dates).
struct GiftBroadcastInfo {
  std::int32_t roomId = 0;
  std::int32_t senderId = 0;
  std::string senderNick;
  std::int32_t receiverId = 0;  // or a group code (-2 .. -5)
  std::string receiverNick;
  std::int32_t giftId = 0;
  std::int32_t count = 0;
  std::string giftName;
  double date = 0;
  std::string extraText;
  std::int32_t platformType = 0;
  bool otherPlatform = false;
};

struct CastleInfo {
  std::int32_t lordId = 0;
  std::string lordNick;
  std::int32_t queenId = 0;
  std::string queenNick;
  double captureDate = 0;
  std::int32_t cavalry = 0;
};

struct ChequeInfo {
  std::int32_t pictureId = 0;
  std::int32_t amount = 0;  // in units of ten thousand
  std::int32_t senderId = 0;
  std::string senderNick;
  std::int32_t receiverId = 0;
  std::string receiverNick;
  double date = 0;
};

struct ChatLineInfo {
  std::string fromNick, toNick, text;
  std::int32_t fromId = 0, toId = 0, ownId = 0;
  std::int32_t senderRole = 0, senderVip = 0, receiverRole = 0, receiverVip = 0;
  std::int32_t senderSeal = -1, receiverSeal = -1;
  bool isPrivate = false;
};

struct GiftLineInfo {
  std::string senderNick;
  std::int32_t senderId = 0, senderRole = 0, senderVip = 0, senderSeal = -1;
  std::string receiverNick;
  std::int32_t receiverId = 0, receiverRole = 0, receiverVip = 0, receiverSeal = -1;
  std::int32_t giftId = 0;
  std::string giftName;
  std::int32_t giftKind = 0;
  std::int32_t pictures = 0;
  std::int32_t count = 0;
  std::int32_t total = 0;
  std::string unit;
};

// The rolling tip shows at most this many gift pictures; its count text stays as sent.
inline constexpr std::int32_t kRollingTipMaxPictures = 30;

// Building blocks.
std::string ApplyFontStyle(std::string_view text);
std::string FormatSealImage(const FormatContext& ctx, std::int32_t sealId);
std::string FormatLevelIcon(const FormatContext& ctx, std::int32_t role, std::int32_t vipLevel);
std::int32_t ParseColorWordIndex(std::string_view text);
std::string ExpandEmotionCodes(const FormatContext& ctx, std::string_view text);
// A chat body as received lines show it: cleaned by the peer-HTML sanitizer, then the emoticon
// codes of its text (never inside a tag) turned into pictures.
std::string FormatChatBody(const FormatContext& ctx, std::string_view text);
std::string FormatTipMessage(std::string_view text);
std::string FormatSystemMessage(std::string_view text);
std::string FormatSystemNotice(const FormatContext& ctx, std::string_view text);
std::string CopyText(std::string_view text);
std::string FormatNothing(std::string_view text);

// Date and time texts. An OLE date outside the years 100..9999 (or not a number) gives the
// fixed texts kNoShortDate / kNoLongDate.
inline constexpr const char* kNoShortDate = "00-00 00:00";
inline constexpr const char* kNoLongDate = "0000-00-00 00:00:00";
std::string FormatClockTime(const LocalTime& t);       // hh:mm:ss
std::string FormatShortDate(double oleDate);           // mm-dd hh:mm
std::string FormatLongDate(double oleDate);            // yyyy-mm-dd hh:mm:ss

// Line builders.
std::string FormatNoticeLine(const FormatContext& ctx, std::string_view text, std::string_view author,
                             std::int32_t authorId);
std::string FormatChatLine(const FormatContext& ctx, const ChatLineInfo& line);
std::string FormatGiftLine(const FormatContext& ctx, const GiftLineInfo& gift);
std::string FormatGroupGiftBroadcast(std::string_view senderNick, std::string_view receiverNick,
                                     std::string_view giftName, std::int32_t count, std::int32_t roomId,
                                     std::int32_t target, std::int32_t senderId, std::string_view unit);
std::string FormatRollingTip(const FormatContext& ctx, const GiftBroadcastInfo& gift, std::string_view unit);
std::string FormatGroupGiftLine(const FormatContext& ctx, const GiftBroadcastInfo& gift, std::string_view unit);
std::string FormatRoomNotePage(const FormatContext& ctx, const CastleInfo& castle);
std::string FormatHornLine(const FormatContext& ctx, std::string_view senderNick, std::string_view text,
                           std::int32_t senderId, std::int32_t hornKind, std::int32_t platformType,
                           std::int32_t vipLevel, std::int32_t role, std::int32_t seal, std::int32_t roomId);
std::string FormatVideoRequest(const FormatContext& ctx, std::string_view nick, std::int32_t userId);
std::string FormatVipEnterTip(const FormatContext& ctx, std::string_view nick, std::int32_t userId,
                              std::int32_t role, std::int32_t star, std::int32_t vipLevel);
std::string FormatDiceLine(const FormatContext& ctx, std::int32_t points, std::int32_t userId,
                           std::string_view nick);
std::string FormatLuckyGiftLine(std::int32_t userId, std::string_view nick, std::string_view giftName, bool isOwn,
                                std::int32_t coins, std::int32_t multiple);
std::string FormatLuckyGiftBroadcast(std::int32_t userId, std::int32_t roomId, std::string_view nick,
                                     std::int32_t coins, std::int32_t multiple, std::string_view giftName);
std::string FormatChequeLine(const FormatContext& ctx, const ChequeInfo& cheque);
std::string FormatPrivateMicTip(const FormatContext& ctx, std::int32_t userId, std::string_view nick,
                                std::int32_t ownVip, std::int32_t micType);

// Name of a gift broadcast's receiver group (-2 .. -5); "" for other codes.
std::string GroupTargetName(std::int32_t code);

}  // namespace rk
