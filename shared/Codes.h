// Code tables the engine and the room window test: roles, VIP levels, stars, mic types, chat and
// kick kinds, gift group codes, gift kinds, platforms and message filter switches.
// Display names of these codes live in APIUtils.
#pragma once
#include <cstdint>

namespace rk {

// User rights (SessionRecord +114, UserRecord +42).
namespace UserRole {
inline constexpr std::uint16_t kRegistered = 1;
inline constexpr std::uint16_t kVipMember = 10;
inline constexpr std::uint16_t kAgent = 25;
inline constexpr std::uint16_t kTempAdmin = 29;
inline constexpr std::uint16_t kRoomAdmin = 30;
inline constexpr std::uint16_t kDeputyOwner = 49;
inline constexpr std::uint16_t kOwner = 50;
inline constexpr std::uint16_t kDistrictHead = 60;
inline constexpr std::uint16_t kService = 70;
inline constexpr std::uint16_t kOperations = 80;
inline constexpr std::uint16_t kCityLord = 100;
inline constexpr std::uint16_t kCityQueen = 200;
inline constexpr std::uint16_t kServiceStaff = 235;
inline constexpr std::uint16_t kSystemStaff = 255;
}  // namespace UserRole

// Entry lines and role icons look only at the low byte of a role (0x0132 counts as 50).
constexpr std::uint8_t RoleLowByte(std::uint16_t role) { return static_cast<std::uint8_t>(role & 0xFF); }
// A temporary notice needs a role above 28.
constexpr bool RoleMaySendTempNotice(std::uint16_t role) { return role > 28; }
// Only system staff may send the system notice.
constexpr bool RoleMaySendSystemNotice(std::uint16_t role) { return role == UserRole::kSystemStaff; }
// Plain registered users may not whisper.
constexpr bool RoleMaySendPrivateChat(std::uint16_t role) { return role != UserRole::kRegistered; }
// Private chat between others is shown to the owner and to roles of 235 and up.
constexpr bool RoleSeesOthersPrivateChat(std::uint16_t role) { return role >= 235 || role == UserRole::kOwner; }
// A video request from a role of 50 or more is accepted without asking.
constexpr bool RoleVideoAutoAccepted(std::uint16_t role) { return role >= 50; }
// City lord and queen are castle roles, which end by reverting to CastleRoleRevert(vip).
constexpr bool IsCastleRole(std::uint16_t role) { return role == UserRole::kCityLord || role == UserRole::kCityQueen; }
constexpr std::uint16_t CastleRoleRevert(std::uint16_t vip) { return static_cast<std::uint16_t>(vip / 100); }

// VIP levels (SessionRecord +116, UserRecord +44).
namespace VipLevel {
inline constexpr std::uint16_t kNone = 100;  // registered, no VIP
inline constexpr std::uint16_t kBlue = 1010;
inline constexpr std::uint16_t kRank1020 = 1020, kRank1030 = 1030, kRank1040 = 1040, kRank1050 = 1050;
inline constexpr std::uint16_t kRank1060 = 1060, kRank1065 = 1065, kRank1070 = 1070;
inline constexpr std::uint16_t kHost2Star = 2011, kHost3Star = 2012, kHost4Star = 2013, kHost5Star = 2014;
inline constexpr std::uint16_t kBestMc = 2015;
inline constexpr std::uint16_t kWeekStarFirst = 2016, kWeekStarLast = 2023;
inline constexpr std::uint16_t kSuperHost = 2025;
inline constexpr std::uint16_t kQueenTitle = 2030;
inline constexpr std::uint16_t kAgent = 2500;
}  // namespace VipLevel

// The "hundreds" of a level (1065 -> 10; hosts are 20).
constexpr int VipHundreds(std::uint16_t vip) { return vip / 100; }
// In rooms without free mics a mic request needs a level above 100.
constexpr bool VipMayRequestMic(std::uint16_t vip) { return vip > VipLevel::kNone; }
// Levels 1050..1099 have their video requests accepted on any private mic.
constexpr bool VipVideoAutoAccepted(std::uint16_t vip) { return VipHundreds(vip) == 10 && vip >= 1050; }
// On a private mic open to all, levels above 100 are accepted.
constexpr bool VipAcceptedOnOpenMic(std::uint16_t vip) { return vip > VipLevel::kNone; }
// On a VIP-only private mic, levels whose hundreds exceed 9 are accepted.
constexpr bool VipAcceptedOnVipMic(std::uint16_t vip) { return VipHundreds(vip) > 9; }
// Levels whose hundreds are below 2 see the upgrade link in place of the VIP mic link.
constexpr bool VipSeesUpgradeLink(std::uint16_t vip) { return VipHundreds(vip) < 2; }

// Weekly stars (UserRecord +46; 0 = none). The same values appear as VIP levels.
namespace StarCode {
inline constexpr std::uint16_t kNone = 0;
inline constexpr std::uint16_t kWeekStar1 = 2016, kWeekStar2 = 2017, kWeekStar3 = 2018, kWeekStar4 = 2019;
inline constexpr std::uint16_t kWeekStar5 = 2020, kWeekStar6 = 2021, kWeekStar7 = 2022, kWeekStar8 = 2023;
}  // namespace StarCode
constexpr bool IsWeekStar(std::uint16_t code) { return code >= StarCode::kWeekStar1 && code <= StarCode::kWeekStar8; }

// Mic types: signed 16-bit everywhere.
namespace MicType {
inline constexpr std::int16_t kNotOnMic = -1;
inline constexpr std::int16_t kOff = 0;
inline constexpr std::int16_t kPublic = 1;
inline constexpr std::int16_t kPrivateOpen = 2;     // open to all
inline constexpr std::int16_t kPrivateVip = 3;      // VIP only
inline constexpr std::int16_t kPrivateConsent = 4;  // needs the owner's consent
}  // namespace MicType
constexpr bool IsPrivateMic(std::int16_t type) { return type >= MicType::kPrivateOpen && type <= MicType::kPrivateConsent; }

// Kinds of chat lines handed to the view sink; kinds 1 to 4 are masked by the room's filters 0 to 3.
namespace ChatKind {
inline constexpr int kSystem = 0;   // tip or system line
inline constexpr int kPublic = 1;   // public chat, seal lines between others
inline constexpr int kPrivate = 2;  // private chat to me, welcome line, seal lines about me
inline constexpr int kEntry = 3;    // user entered, left or was kicked
inline constexpr int kGift = 4;     // gift line
}  // namespace ChatKind

// IClientEngine.KickUser and MSG_KICKED +56.
namespace KickKind {
inline constexpr int kKick = 1;
inline constexpr int kKickAndBlacklist = 2;
inline constexpr int kKickAndBanIp = 3;
inline constexpr int kBlacklist = 4;
}  // namespace KickKind

// Receiver ids of gift broadcasts that name a group.
namespace GiftGroup {
inline constexpr std::int32_t kAllHosts = -2;       // "所有主持"
inline constexpr std::int32_t kAllAdmins = -3;      // "所有管理员"
inline constexpr std::int32_t kVipAndAbove = -4;    // "VIP用户以上"
inline constexpr std::int32_t kRegisteredAndAbove = -5;  // "注册用户以上"
}  // namespace GiftGroup
constexpr bool IsGiftGroup(std::int32_t receiver) { return receiver <= GiftGroup::kAllHosts && receiver >= GiftGroup::kRegisteredAndAbove; }

// Gift kind (i16 in gift deliveries and lines).
namespace GiftKind {
inline constexpr std::int16_t kPinkTotal = 4;  // gift lines show the running total in pink
}  // namespace GiftKind
// Kinds 3 and 5 earn the receiver gold, the others points.
constexpr bool GiftKindEarnsGold(std::int16_t kind) { return kind == 3 || kind == 5; }

// Platform type of a broadcast's sender (u16): 1 and 2 are the two other platforms.
namespace PlatformType {
inline constexpr std::uint16_t kOther1 = 1;
inline constexpr std::uint16_t kOther2 = 2;
}  // namespace PlatformType

// Message filter switches the engine asks through IClientViewSink.IsKindMasked.
namespace FilterSwitch {
inline constexpr int kGroupGiftBroadcast = 4;
inline constexpr int kGiftLinesAboutMe = 5;
inline constexpr int kBigGiftSound = 6;
inline constexpr int kBigGiftShake = 7;
inline constexpr int kBigGiftLine = 8;
inline constexpr int kLuckyGift = 9;
inline constexpr int kFlashGift = 10;
}  // namespace FilterSwitch

}  // namespace rk
