// The chat area's recipient choice and the builders of its own lines: the recipient box's entries
// (entry 0 is everybody, "大家"), the whisper box's state, the echo of a sent line and the public
// line of a received colour word.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

struct FormatContext;

class TChatTargets {
 public:
  TChatTargets();

  // The box's selection changed (by the user or by code); -1 is no selection.
  void SelectIndex(int index);
  void SelectTarget(std::int32_t userId, const std::string& name);
  void RenameTarget(std::int32_t userId, const std::string& name);
  void RemoveTarget(std::int32_t userId);

  std::int32_t TargetId() const { return id_; }  // 0 everybody, -1 no selection
  const std::string& TargetName() const { return name_; }
  int SelectedIndex() const { return selected_; }
  const std::vector<std::string>& Items() const { return names_; }
  int IndexOf(std::int32_t userId) const;

  bool WhisperEnabled() const { return whisperEnabled_; }
  bool WhisperChecked() const { return whisperChecked_; }
  void SetWhisperChecked(bool checked) { whisperChecked_ = checked && whisperEnabled_; }
  // A line goes as a whisper only to a user.
  bool Whisper() const { return whisperChecked_ && id_ > 0; }

 private:
  std::vector<std::int32_t> ids_{0};
  std::vector<std::string> names_;
  int selected_ = 0;
  std::int32_t id_ = 0;
  std::string name_;
  bool whisperEnabled_ = false, whisperChecked_ = false;
};

// The own line's prefix in the private pane for the current recipient.
std::string EchoPrefix(std::int32_t targetId, std::string_view targetName, bool whisper);

// The public line of a colour word received from the room.
struct ColorWordLine {
  std::string speakerName, targetName, body;
  std::int32_t speakerId = 0, targetId = 0;
  std::int16_t speakerRole = 0, speakerVip = 0, targetRole = 0, targetVip = 0;
  std::int32_t speakerSeal = -1, targetSeal = -1;
};
std::string FormatPublicChatLine(const FormatContext& ctx, const ColorWordLine& line);

}  // namespace rk
