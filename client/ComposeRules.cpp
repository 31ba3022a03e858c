/*
 * Holds the limits of each kind of message and decides from them whether a text is sent.
 * DecideComposeSend tests the editor's form first and the finished text second, since the two have
 * separate limits.
 */
#include "client/ComposeRules.h"

namespace rk {

const ComposeSpec& ComposeSpecOf(ComposeKind kind) {
  static const ComposeSpec kHorn{"小喇叭", 200, 250, "Laba", true, "提示", false};
  static const ComposeSpec kSystem{"系统公告", 200, 250, "SystemNotice", false, "提示", false};
  static const ComposeSpec kRoom{"临时公告", 800, 0, "RoomNotice", false, "错误", true};
  switch (kind) {
    case ComposeKind::Horn: return kHorn;
    case ComposeKind::SystemNotice: return kSystem;
    case ComposeKind::RoomNotice: break;
  }
  // RoomNotice leaves the switch to end here, so every path returns a static object that callers
  // may keep by reference.
  return kRoom;
}

ComposeSend DecideComposeSend(ComposeKind kind, std::size_t sendFormBytes, std::string_view sendText,
                              bool hasCallback) {
  const ComposeSpec& spec = ComposeSpecOf(kind);
  ComposeSend s;
  // This test precedes the empty check, so an oversized form gives TooLong even without a
  // callback.
  if (sendFormBytes > spec.maxLength) {
    s.kind = ComposeSend::TooLong;
    return s;
  }
  if (sendText.empty() || !hasCallback) return s;
  s.text = kind == ComposeKind::SystemNotice ? SystemNoticePrefix() + std::string(sendText) : std::string(sendText);
  // The system notice's prefix counts here. A 200-byte horn form passes the first test, but 251
  // bytes of sent text fail this one.
  s.kind = spec.sentLimit != 0 && s.text.size() > spec.sentLimit ? ComposeSend::TooLong : ComposeSend::Send;
  if (s.kind == ComposeSend::TooLong) s.text.clear();
  return s;
}

bool ShouldSaveFont(std::string_view kept, std::string_view edited, bool settingsFileExists, std::int32_t ownId) {
  return edited != kept && settingsFileExists && ownId > 0;
}

std::string UserConfigPath(std::string_view programDir, std::int32_t ownId) {
  return std::string(programDir) + "Users\\" + std::to_string(ownId) + "\\Config.dat";
}

}  // namespace rk
