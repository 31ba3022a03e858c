// IClientEngine: the room engine as the room window drives it. One engine holds one room session;
// RoomEngine.dll's CreateClientEngine makes them. The 40 methods keep their slot order: hosts built
// against this header call them through the vtable.
#pragma once
#include <cstdint>

#include "shared/ComBase.h"

namespace rk {

// Forward declarations are enough because the interface only passes pointers to these types; code
// that reads their fields needs the full definitions.
struct IClientViewSink;
struct SessionRecord;
struct RoomRecord;
struct RoomNotices;
struct UserRecord;

// {97733342-29E5-4956-8BA0-AFD867995709}
inline constexpr GUID IID_IClientEngine = {
    0x97733342, 0x29E5, 0x4956, {0x8B, 0xA0, 0xAF, 0xD8, 0x67, 0x99, 0x57, 0x09}};

// IUnknown's three methods fill the first vtable slots, so method n below sits at zero-based index
// n + 2: SetViewSink at 3, ShakeWindow at 42. Inserting, removing or reordering a method, or
// changing a parameter's width, breaks hosts already built. Most calls return nothing, so a host
// learns of results through the view sink.
struct IClientEngine : public IUnknown {
  // The engine reads *sinkRef anew for every callback; the caller keeps it valid (or null).
  virtual void STDMETHODCALLTYPE SetViewSink(IClientViewSink** sinkRef) = 0;             // 1
  virtual void STDMETHODCALLTYPE AddServer(std::int32_t ipNetworkOrder) = 0;             // 2
  virtual void STDMETHODCALLTYPE ClearServers() = 0;                                     // 3
  // There is no return value to test: OnRoomEntered and OnLoginFailed on the sink tell the host
  // how the attempt ended.
  virtual void STDMETHODCALLTYPE EnterRoom(std::int32_t roomId, std::int32_t userId,     // 4
                                           const char* roomPassword, const char* passwordMd5,
                                           std::uint16_t port, std::uint8_t hidden) = 0;
  virtual void STDMETHODCALLTYPE LeaveRoom() = 0;                                        // 5
  // Takes the MicType codes, as 32 bits here but 16 in InviteToMic.
  virtual void STDMETHODCALLTYPE RequestMic(std::int32_t micType) = 0;                   // 6
  // The mic type comes before the user id. Both are integers, so swapped arguments still compile.
  virtual void STDMETHODCALLTYPE InviteToMic(std::int16_t micType, std::int32_t userId) = 0;  // 7
  virtual void STDMETHODCALLTYPE ReleaseMic() = 0;                                       // 8
  virtual void STDMETHODCALLTYPE DropFromMic(std::int32_t userId) = 0;                   // 9
  virtual void STDMETHODCALLTYPE SetHasVideo(std::int32_t flag) = 0;                     // 10
  // The sink's OnAutoReply hands over a sender id, nick and private flag, which correspond to the
  // first three arguments here.
  virtual void STDMETHODCALLTYPE SendChat(std::int32_t toId, const char* toName,         // 11
                                          std::uint8_t isPrivate, std::uint8_t isAutoReply,
                                          const char* text) = 0;
  virtual void STDMETHODCALLTYPE SendGift(std::int32_t toId, std::int32_t giftId,        // 12
                                          std::int32_t count, const char* message,
                                          std::uint8_t isWorld) = 0;
  virtual void STDMETHODCALLTYPE SendCheque(std::int32_t toId, std::int16_t pictureId,   // 13
                                            std::int32_t amount, const char* toName) = 0;
  // The record is read-only and the interface has no call to give it back, so the host must not
  // free it. The same holds for FindUser, GetRoom and GetNotices.
  virtual const SessionRecord* STDMETHODCALLTYPE GetSession() = 0;                   // 14
  virtual const UserRecord* STDMETHODCALLTYPE FindUser(std::int32_t userId) = 0;     // 15
  virtual void STDMETHODCALLTYPE UpdateProfile(const char* text1, const char* text2,     // 16
                                               const char* text3, std::int16_t value) = 0;
  virtual void STDMETHODCALLTYPE ExchangePoints(std::int32_t points) = 0;                // 17
  virtual void STDMETHODCALLTYPE RollDice(std::int16_t kind) = 0;                        // 18
  virtual void STDMETHODCALLTYPE AddFavoriteRoom() = 0;                                  // 19
  virtual void STDMETHODCALLTYPE QueryUserInfo(std::int32_t userId) = 0;                 // 20
  virtual void STDMETHODCALLTYPE ApplySeal(std::int32_t userId, std::int32_t sealId,     // 21
                                           const char* userName) = 0;
  virtual void STDMETHODCALLTYPE ClearSeal(std::int32_t userId, const char* userName) = 0;  // 22
  virtual void STDMETHODCALLTYPE QueryUserIp(std::int32_t userId) = 0;                   // 23
  virtual void STDMETHODCALLTYPE AddTempAdmin(std::int32_t userId) = 0;                  // 24
  virtual void STDMETHODCALLTYPE CancelTempAdmin(std::int32_t userId) = 0;               // 25
  virtual void STDMETHODCALLTYPE AddRoomAdmin(std::int32_t userId) = 0;                  // 26
  // The kind takes the KickKind values 1 to 4 and comes before the user id, unlike in BanChat.
  virtual void STDMETHODCALLTYPE KickUser(std::uint8_t kind, std::int32_t userId) = 0;   // 27
  // By RoleMaySendTempNotice this needs a role above 28: a temporary admin (29) qualifies, an
  // agent (25) does not.
  virtual void STDMETHODCALLTYPE SendTempNotice(const char* html) = 0;                   // 28
  // Stricter than the temporary notice: RoleMaySendSystemNotice accepts role 255 alone, so even
  // 235 is refused.
  virtual void STDMETHODCALLTYPE SendSystemNotice(const char* html) = 0;                 // 29
  // The isWorld flag is 32 bits wide here and 8 in SendGift; keep both as they are, since the
  // widths are part of the binary contract.
  virtual void STDMETHODCALLTYPE SendHorn(const char* html, std::int32_t isWorld) = 0;   // 30
  virtual const RoomRecord* STDMETHODCALLTYPE GetRoom() = 0;                         // 31
  virtual const RoomNotices* STDMETHODCALLTYPE GetNotices() = 0;                     // 32
  // Each record has its own send flag, so room data and notices can be chosen separately within
  // one call.
  virtual void STDMETHODCALLTYPE UpdateRoomSettings(const RoomRecord* room,          // 33
                                                    std::uint8_t sendRoom,
                                                    const RoomNotices* notices,
                                                    std::uint8_t sendNotices) = 0;
  virtual void STDMETHODCALLTYPE RequestVideo(std::int32_t userId) = 0;                  // 34
  virtual void STDMETHODCALLTYPE StopVideo(std::int32_t userId) = 0;                     // 35
  virtual void STDMETHODCALLTYPE DropViewer(std::int32_t userId) = 0;                    // 36
  // Not every request needs an answer: the rules in Codes.h accept roles of 50 and up, and levels
  // 1050 to 1099, without asking. Level 1065 passes, 1040 does not.
  virtual void STDMETHODCALLTYPE AnswerVideo(std::int32_t userId, std::uint8_t accept) = 0;  // 37
  // The duration is in milliseconds, so one minute is 60000 and the 32-bit limit is a little under
  // 25 days.
  virtual void STDMETHODCALLTYPE BanChat(std::int32_t userId, std::int32_t kind,         // 38
                                         std::int32_t durationMs, std::uint8_t on) = 0;
  virtual void STDMETHODCALLTYPE DetachLink() = 0;                                       // 39
  virtual void STDMETHODCALLTYPE ShakeWindow(std::int32_t userId) = 0;                   // 40

 protected:
  // Protected and non-virtual: deleting through the interface does not compile, so hosts let go
  // with Release, and the destructor takes no vtable slot.
  ~IClientEngine() = default;
};

// RoomEngine.dll's exports, as the host finds them by name.
using CreateClientEngineFn = void(WINAPI*)(IClientEngine** engine);
using SetApplicationFn = void(WINAPI*)(void* application);

}  // namespace rk

#ifdef _WIN32
// Imported by the room client through RoomEngine.dll's import library: its application object at
// start, nullptr at its end.
extern "C" void WINAPI SetApplication(void* application);
#endif
