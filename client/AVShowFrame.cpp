/*
 * Keeps the state of one video frame and turns stream events and user actions into calls on the
 * control, the file interface and the owner's callbacks. OpenVideo sets the user id, and a
 * non-zero id is what counts as open; CloseVideo zeroes it, after which late pictures, spectrum
 * blocks and switch clicks change nothing. Each open also takes a new number, so a first-picture
 * message can be matched to the open it was posted for. The overlay flags are only set here; the
 * view reads them back through the getters.
 */
#include "client/AVShowFrame.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "shared/DelphiFormat.h"
#include "shared/GbkText.h"
#include "shared/TextCodec.h"

namespace rk {
namespace {

constexpr std::int32_t kStreamParam = 2500;

// Compares only the part before the first dot, in upper case, so "con.txt" counts as CON. COM1 to
// COM9 and LPT1 to LPT9 match; COM0 and COM10 do not.
bool IsDeviceName(std::string_view name) {
  std::string up;
  for (char c : name.substr(0, name.find('.'))) up += char(std::toupper(static_cast<unsigned char>(c)));
  for (const char* dev : {"CON", "PRN", "AUX", "NUL"})
    if (up == dev) return true;
  return up.size() == 4 && (up.rfind("COM", 0) == 0 || up.rfind("LPT", 0) == 0) && up[3] >= '1' && up[3] <= '9';
}

}  // namespace

std::string LevelBadgePath(std::string_view programFolder, std::uint16_t role, std::uint16_t vip) {
  int code = role;
  if (role != 49 && role != 50 && role != 100 && role != 200) {
    // The division truncates: role 10 with vip 1050 gives band 10 and "1050.gif", while vip 1100
    // gives band 11 and falls back to "10.gif".
    const int band = std::int16_t(vip) / 100;
    if (band == 10 || band == 20) code = vip;
  }
  return Format("%sDat\\%d.gif", {programFolder, code});
}

bool IsPlainFolderName(std::string_view gbk) {
  if (gbk.empty() || gbk.size() > 200 || gbk == "." || gbk == "..") return false;
  if (gbk.back() == '.' || gbk.back() == ' ' || IsDeviceName(gbk)) return false;
  for (std::size_t i = 0; i < gbk.size();) {
    // Two-byte characters are stepped over whole, because a GBK trail byte can have the value of a
    // backslash or a bar and must not be taken for one.
    const std::size_t n = GbkCharSize(gbk, i);
    if (n == 2) {
      if (i + 1 >= gbk.size()) return false;
      i += 2;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(gbk[i]);
    if (c < 0x20 || c == 0x7F || c >= 0x80) return false;  // a lead byte without its trail byte too
    if (std::string_view("\\/:*?\"<>|").find(char(c)) != std::string_view::npos) return false;
    ++i;
  }
  return true;
}

TframeAVShowModel::TframeAVShowModel(AvControlSeam& control, IFrameFiles& files, std::string programFolder,
                                     std::string loginText)
    : control_(control), files_(files), programFolder_(std::move(programFolder)), loginText_(std::move(loginText)) {}

std::uint32_t TframeAVShowModel::OpenVideo(bool isSelf, std::int32_t userId, const std::string& nickName,
                                           std::uint16_t role, std::uint16_t vip, std::uint16_t micKind,
                                           const std::u16string& address, std::uint16_t port, std::int32_t param,
                                           std::uint8_t selfFlag) {
  // Counted up before anything else, so the first open is number 1 and messages still carrying an
  // earlier number no longer match in FirstPicture.
  const std::uint32_t number = ++openNumber_;
  toolButtons_ = true;
  userId_ = userId;
  nickName_ = nickName;
  micKind_ = std::int16_t(micKind);
  timer_ = true;
  wait_ = true;
  back_ = false;
  control_.SetParamA(kStreamParam);
  control_.SetParamB(kStreamParam);
  control_.OpenStream(address, port, param, selfFlag);
  // The stream starts with video on: the switch is put up with it.
  videoOn_ = true;
  videoDown_ = false;
  // With isSelf the sound starts off and its switch starts down; otherwise the sound is on and the
  // switch up.
  audioOn_ = !isSelf;
  control_.EnableAudio(audioOn_ ? 1 : 0);
  audioDown_ = isSelf;
  gifts_ = true;
  const std::string badge = LevelBadgePath(programFolder_, role, vip);
  if (files_.FileExists(badge)) badge_ = badge;
  return number;
}

void TframeAVShowModel::CloseVideo() {
  toolButtons_ = false;
  toolBar_ = false;
  // From here IsOpen() is false. The capture count is left alone, so numbering runs on across
  // streams.
  userId_ = 0;
  micKind_ = -1;
  timer_ = false;
  control_.CloseStream();
  nickName_.clear();
  back_ = true;
  wait_ = false;
  spectrum_ = false;
  gifts_ = false;
  badge_.clear();
}

bool TframeAVShowModel::FirstPicture(std::uint32_t open, int controlHeight, int stripHeight) {
  if (!IsOpen() || open != openNumber_) return false;
  back_ = false;
  wait_ = false;
  spectrumInControl_ = true;
  // Leaves 2 pixels below the strip: a control 240 high with a strip of 30 puts the top at 208.
  spectrumTop_ = controlHeight - stripHeight - 2;
  return true;
}

bool TframeAVShowModel::FftOut(const std::int16_t* data, std::uint32_t length) {
  if (!IsOpen() || !data) return false;
  // An empty block counts as all zero too, so a length of 0 also returns false and leaves the
  // strip as it was.
  if (std::all_of(data, data + length, [](std::int16_t v) { return v == 0; })) return false;
  spectrum_ = true;
  // Capped before narrowing to 16 bits; a length of 65536 would otherwise wrap to 0.
  levels_.SetSpectrum(data, std::uint16_t(std::min<std::uint32_t>(length, 65535)));
  return true;
}

void TframeAVShowModel::ZoomClicked() { control_.ZoomVideo(); }

bool TframeAVShowModel::VideoSwitchClicked() {
  if (!IsOpen()) return false;
  videoOn_ = !videoOn_;
  videoDown_ = !videoOn_;
  control_.EnableVideo(videoOn_ ? 1 : 0);
  back_ = !videoOn_;
  return true;
}

bool TframeAVShowModel::AudioSwitchClicked() {
  if (!IsOpen()) return false;
  audioOn_ = !audioOn_;
  audioDown_ = !audioOn_;
  control_.EnableAudio(audioOn_ ? 1 : 0);
  // The strip stays hidden until FftOut next gets a block with a value other than zero.
  spectrum_ = false;
  return true;
}

std::optional<std::string> TframeAVShowModel::CaptureClicked() {
  // The login text becomes a folder level, so text with separators or ".." is refused before any
  // path is built from it.
  if (!IsPlainFolderName(loginText_)) return std::nullopt;
  std::string folder = programFolder_ + "Users";
  // The folder grows by one level per pass, Users, then the login text, then capture, because
  // CreateFolder makes a single level at a time.
  for (const std::string& level : {std::string(), "\\" + loginText_, std::string("\\capture")}) {
    folder += level;
    if (!files_.FolderExists(folder) && !files_.CreateFolder(folder)) return std::nullopt;
  }
  // Captures by reference, so each call uses the current count: user 12 with count 7 gives
  // "12007.bmp".
  auto name = [&] { return Format("%s\\%d%.3d.bmp", {folder, userId_, captureCount_}); };
  if (captureCount_ == std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  ++captureCount_;
  std::string path = name();
  // Skips names left by earlier runs, since the count starts at 0 in a new model; the check inside
  // stops it before the count would overflow.
  while (files_.FileExists(path)) {
    if (captureCount_ == std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    ++captureCount_;
    path = name();
  }
  if (control_.CaptureFrame(GbkToUtf16(path)) != 1) return std::nullopt;
  if (OnCaptureVideo) OnCaptureVideo(path);
  return path;
}

bool TframeAVShowModel::CloseButtonClicked() {
  // Called while the user id is still set. If the handler closes the frame itself, the test below
  // returns false and nothing is closed twice.
  if (OnCloseVideo) OnCloseVideo(userId_);
  if (!IsOpen()) return false;
  CloseVideo();
  return true;
}

void TframeAVShowModel::Gift1Clicked() {
  if (OnGiveGift) OnGiveGift(userId_);
}

void TframeAVShowModel::Gift2Clicked(int screenRight, int screenBottom) {
  if (OnSelectGift) OnSelectGift(screenRight, screenBottom);
}

void TframeAVShowModel::MenuChosen(MenuItem item) {
  if (!IsOpen() || !MenuItemVisible(item)) return;
  const SelectUser* handler = nullptr;
  switch (item) {
    case MenuItem::SelectToChat: handler = &OnSelectUserToChat; break;
    case MenuItem::SelectToGift: handler = &OnSelectUserToGift; break;
    case MenuItem::CancelMic: handler = &OnCancelMic; break;
    case MenuItem::FindUser: handler = &OnFindUserInUserList; break;
  }
  if (handler && *handler) (*handler)(userId_, nickName_);
}

void TframeAVShowModel::PictureClicked() {
  // Copies: a handler may change the frame.
  const std::int32_t id = userId_;
  const std::string nick = nickName_;
  if (OnSelectUserToChat) OnSelectUserToChat(id, nick);
  if (OnSelectUserToGift) OnSelectUserToGift(id, nick);
  if (OnFindUserInUserList) OnFindUserInUserList(id, nick);
}

std::optional<std::uint32_t> TframeAVShowModel::ControlMouseDown() const {
  // An idle frame has -1 here, so it gives no drag command, and neither do kinds 0 and 1.
  if (micKind_ > 1) return kDragCommand;
  return std::nullopt;
}

std::optional<std::uint32_t> TframeAVShowModel::FloatingMouseDown(bool leftOnly, int x, int y, int frameWidth) const {
  if (!leftOnly) return std::nullopt;
  // The edges are outside: for a width of 200, x must be 1 to 199 and y 1 to 19.
  if (x > 0 && x < frameWidth && y > 0 && y < kDragBandHeight) return kDragCommand;
  return 0u;
}

void TframeAVShowModel::HoverTick(const ScreenRect& r, int x, int y) {
  if (!timer_ || !IsOpen()) return;
  toolBar_ = r.left < x && x < r.right && r.top < y && y < r.bottom;
}

}  // namespace rk
