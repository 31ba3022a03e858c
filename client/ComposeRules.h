// The compose dialogs' rules without windows: the horn, the system notice and the temporary
// notice, their limits, what each sends, and when a changed font is written to the user's file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace rk {

enum class ComposeKind { Horn, SystemNotice, RoomNotice };

struct ComposeSpec {
  const char* caption;
  std::size_t maxLength;   // of the editor's send form
  std::size_t sentLimit;   // of the text as sent (the request's field); 0: none
  const char* fontKey;     // in section "Font" of the user's settings file
  bool fixedSize10;        // the horn's font is always 10 points
  const char* boxCaption;
  bool boxError;           // error icon, else warning
};
const ComposeSpec& ComposeSpecOf(ComposeKind kind);

inline const char* SystemNoticePrefix() {
  return "<FONT STYLE=\"FONT:bold 11pt 宋体; color: red\">【系统通知】：</FONT>";
}

// Sending: nothing (empty text or no callback), the too-long box (the dialog keeps the text), or
// the text for the callback. A horn or system notice that the request's 250-byte field would cut
// is too long as well, so it never loses its tail or its closing tag.
struct ComposeSend {
  enum Kind { Nothing, TooLong, Send } kind = Nothing;
  std::string text;
};
ComposeSend DecideComposeSend(ComposeKind kind, std::size_t sendFormBytes, std::string_view sendText,
                              bool hasCallback);
inline const char* TooLongText() { return "您输入的字数超过最大字符限制！"; }

// A font text is written when it changed, the user's settings file exists and the own ID is above 0.
bool ShouldSaveFont(std::string_view kept, std::string_view edited, bool settingsFileExists, std::int32_t ownId);
// "Users\<own ID>\Config.dat" under the program folder (with its trailing '\').
std::string UserConfigPath(std::string_view programDir, std::int32_t ownId);

}  // namespace rk
