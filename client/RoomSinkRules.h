// What the room window does with the engine's reports, decided without windows: which pane a line
// goes to and whether a filter drops it, hidden entries, video windows, the stream address, gift
// catalogue answers, auto replies, colour-word lines and the window's own texts.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rk {

class TDirtyWords;
struct FormatContext;

// A chat line: dropped by the user's filter switch of its kind, or shown with "<BR>" in one pane.
struct ChatLineRoute {
  bool drop = false;
  bool toPublic = false;
  bool flash = false;  // a private line flashes an inactive window
  std::string html;    // filtered, with "<BR>"
};
// masked(switch) answers the program's message filter for switches 0 to 3.
ChatLineRoute RouteChatLine(std::string_view html, bool toPublic, std::uint32_t kind,
                            const std::function<bool(int)>& masked, const TDirtyWords& dirty, bool windowActive);

// Hidden users are listed only for rights 70, 235 and 255.
bool ListEnteringUser(std::uint32_t hidden, std::int16_t ownRights);

// The line selector of the hall login picks the other address when both are set.
std::string StreamAddress(std::uint16_t lineSelector, std::uint32_t address, std::uint32_t altAddress);

struct VideoRoute {
  enum Kind { Ignore, PublicFrame, PrivateWindow } kind = Ignore;
  int frame = -1;  // PublicFrame: 0 to 2
};
VideoRoute RouteVideoStart(std::int16_t micType, std::int16_t micIndex);
VideoRoute RouteVideoStop(std::int32_t micIndex);

// The control bar's private-mic manager button for the own mic state: false disables, true
// enables, nothing leaves it.
std::optional<bool> PrivateMicButtonFor(std::int16_t micType);

// The gift catalogue's unit, else the world-gift catalogue's ("个" when neither lists the gift).
std::string GiftUnitFallback(const std::string& giftUnit, const std::string& worldUnit);

// An auto reply when it is on and has a text: the text in the editor's font style.
std::optional<std::string> AutoReplyHtml(bool on, std::string_view text, std::string_view fontStyle);

// The public line of a received colour word: the catalogue's HTML for the word's index; nothing
// when the catalogue lacks it. lookup(indexText) gives the entry's HTML or nullopt.
struct ColorWordLine;
std::optional<std::string> ColorWordChatLine(const FormatContext& ctx, std::string_view text,
                                             const std::function<std::optional<std::string>(const std::string&)>& lookup,
                                             ColorWordLine line);

std::string PrivateMicDroppedText(std::string_view nick, std::int32_t userId);
std::string RoomCaption(std::int32_t roomId, std::string_view ownNick);
std::string RoomNameLabel(std::int32_t roomId, std::string_view roomName);
bool ShowsOwnerSettings(std::int32_t role);

// A private-mic viewer report: 0 removes, 1 adds, anything else changes nothing.
enum class ViewerChange { None, Remove, Add };
ViewerChange ViewerChangeFor(std::uint32_t added);

}  // namespace rk
