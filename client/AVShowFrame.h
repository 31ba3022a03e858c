// The model of one video frame (TframeAVShow): which stream it shows, what its overlays show, and
// what the user's actions do. The Win32 frame reflects this state in its child windows and hands
// the control's events and the user's input to it.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "client/ScreenRect.h"

#include "client/AvControlSeam.h"
#include "client/SpectrumPanel.h"

namespace rk {

// What the frame needs of the file system (GBK paths).
class IFrameFiles {
 public:
  virtual ~IFrameFiles() = default;
  virtual bool FileExists(const std::string& path) = 0;
  virtual bool FolderExists(const std::string& path) = 0;
  virtual bool CreateFolder(const std::string& path) = 0;  // one level
};

// "<folder>Dat\<code>.gif": the code is Role for rights 49, 50, 100 and 200; otherwise Vip when
// Vip (as a signed 16-bit value) div 100 is 10 or 20; otherwise Role.
std::string LevelBadgePath(std::string_view programFolder, std::uint16_t role, std::uint16_t vip);

// A text that can be one folder name: not empty, no control characters, none of \ / : * ? " < > |,
// not "." or "..", no trailing dot or space, no device name, whole GBK characters.
bool IsPlainFolderName(std::string_view gbk);


inline constexpr std::uint32_t kDragCommand = 0xF012;  // SC_MOVE | HTCAPTION
inline constexpr int kDragBandHeight = 20;

class TframeAVShowModel {
 public:
  using UserCallback = std::function<void(std::int32_t)>;
  using SelectUser = std::function<void(std::int32_t, const std::string&)>;
  UserCallback OnCloseVideo, OnGiveGift;
  std::function<void(const std::string&)> OnCaptureVideo;
  SelectUser OnSelectUserToChat, OnSelectUserToGift, OnFindUserInUserList, OnCancelMic;
  std::function<void(int x, int y)> OnSelectGift;

  enum class MenuItem { SelectToChat, SelectToGift, CancelMic, FindUser };

  TframeAVShowModel(AvControlSeam& control, IFrameFiles& files, std::string programFolder, std::string loginText);

  // Opens a stream over whatever is open; the result numbers this open for the first-picture message.
  std::uint32_t OpenVideo(bool isSelf, std::int32_t userId, const std::string& nickName, std::uint16_t role,
                          std::uint16_t vip, std::uint16_t micKind, const std::u16string& address, std::uint16_t port,
                          std::int32_t param, std::uint8_t selfFlag);
  void CloseVideo();
  bool IsOpen() const { return userId_ != 0; }

  // The posted first-picture message of open number `open`: false (nothing changes) when it belongs
  // to an earlier open or the frame is idle. Otherwise the strip moves into the control at left 2.
  bool FirstPicture(std::uint32_t open, int controlHeight, int stripHeight);
  // Event 203: true when the strip was shown and given the block (some value not zero, frame open).
  bool FftOut(const std::int16_t* data, std::uint32_t length);

  void ZoomClicked();
  bool VideoSwitchClicked();  // true when the switch acted (open stream); the strip is repainted
  bool AudioSwitchClicked();
  // The capture's file when the control wrote it (OnCaptureVideo has then been called).
  std::optional<std::string> CaptureClicked();
  // After OnCloseVideo: true when the frame is still open, closed itself and must post its release.
  bool CloseButtonClicked();
  void Gift1Clicked();
  void Gift2Clicked(int screenRight, int screenBottom);
  bool MenuAllowed() const { return IsOpen(); }
  bool MenuItemVisible(MenuItem item) const { return item != MenuItem::CancelMic || micKind_ == 1; }
  void MenuChosen(MenuItem item);
  void PictureClicked();  // the control's click or one on the name

  // The control's button-down: the drag command for a floating private frame.
  std::optional<std::uint32_t> ControlMouseDown() const;
  // Button-down on a floating frame's own parts (x, y in the sender's coordinates): nothing unless
  // the left button alone is down; then the drag command inside the name band, else 0.
  std::optional<std::uint32_t> FloatingMouseDown(bool leftOnly, int x, int y, int frameWidth) const;

  // Timer tick: the tool bar shows while the cursor is strictly inside the frame's client rectangle.
  void HoverTick(const ScreenRect& frameClientOnScreen, int cursorX, int cursorY);

  // State the frame shows.
  std::int32_t UserId() const { return userId_; }
  const std::string& NickName() const { return nickName_; }
  void SetNickName(const std::string& nick) { nickName_ = nick; }
  std::int16_t MicKind() const { return micKind_; }
  bool AudioOn() const { return audioOn_; }
  bool VideoOn() const { return videoOn_; }
  std::int32_t CaptureCount() const { return captureCount_; }
  bool ToolButtonsVisible() const { return toolButtons_; }
  bool TimerEnabled() const { return timer_; }
  bool WaitVisible() const { return wait_; }
  bool BackVisible() const { return back_; }
  bool SpectrumVisible() const { return spectrum_; }
  bool SpectrumInControl() const { return spectrumInControl_; }
  int SpectrumTop() const { return spectrumTop_; }
  bool GiftsEnabled() const { return gifts_; }
  bool AudioSwitchDown() const { return audioDown_; }
  bool VideoSwitchDown() const { return videoDown_; }
  bool ToolBarVisible() const { return toolBar_; }
  const std::string& Badge() const { return badge_; }  // "" when cleared
  const TSpectrumLevels& Spectrum() const { return levels_; }

 private:
  AvControlSeam& control_;
  IFrameFiles& files_;
  std::string programFolder_, loginText_;
  std::int32_t userId_ = 0;
  std::string nickName_;
  std::int16_t micKind_ = -1;
  bool audioOn_ = false, videoOn_ = false;
  std::int32_t captureCount_ = 0;
  std::uint32_t openNumber_ = 0;
  bool toolButtons_ = false, timer_ = false, wait_ = false, back_ = true, spectrum_ = false;
  bool spectrumInControl_ = false, gifts_ = false, audioDown_ = true, videoDown_ = false, toolBar_ = false;
  int spectrumTop_ = 0;
  std::string badge_;
  TSpectrumLevels levels_;
};

}  // namespace rk
