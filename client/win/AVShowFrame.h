// TframeAVShow: one video window of a room, a panel that hosts one AV control (AvControlHost) and
// shows one user's mic stream with a name bar, a level badge, a hover tool bar, a spectrum strip
// and a user menu. The portable TframeAVShowModel holds the rules; this panel keeps its child
// windows in step with it. The waiting animation, the idle picture, the tool bar and the strip are
// child windows above the control's window.
//
// How the room window uses it:
// - Public mics: three frames frameAV1..3 of 242 x 206 in the left column (at 1, 1 + 208 i), alive
//   as long as the room window; OpenVideo/CloseVideo follow the mic events, and all three are closed
//   when the room closes or loses its connection.
// - A private mic: a frame named "f<UserId>", the first public frame's size, child of the room
//   window; MakeFloating, the room's handlers, TPriMicMng::Add (the frame is its IPriMicFrame); only
//   for a slot of 0 or more it is placed at SlotLeft/SlotTop, shown and opened. Its OnRelease
//   calls TPriMicMng::Forget; the manager frees it only through PostRelease.
// - Events the room connects: OnCaptureVideo (the path as a system chat line), OnSelectUserToChat,
//   OnSelectUserToGift, OnFindUserInUserList, OnCancelMic (public mics only), OnCloseVideo (floating
//   frames: stop that private video or release the own mic, then TPriMicMng::Remove), OnGiveGift
//   and OnSelectGift (the quick gift pop-up at that screen point).
//
// Every call on the control throws AvError on failure, to whoever called the frame: OpenVideo and
// CloseVideo to the room, button handlers to the application's handler. Creation throws AvError
// when the control cannot be created.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/AVShowFrame.h"
#include "client/PriMicMngClass.h"
#include "client/win/AvControlHost.h"
#include "client/win/SpectrumPanel.h"
#include "ui/win/Button.h"
#include "ui/win/Image.h"
#include "ui/win/Label.h"
#include "ui/win/Panel.h"
#include "ui/win/PopupMenu.h"
#include "ui/win/Timer.h"

namespace rk {

class TResDLL;


// Posted to the frame by the control's first-picture event; wParam numbers the open it belongs to.
constexpr UINT WM_AVSHOW_VIDEOOUT = WM_USER + 123;

class TframeAVShow : public ui::Panel, public IPriMicFrame {
 public:
  // programFolder ends in '\'; loginText is the user text the program was started with (the
  // capture folder's name); art gives "gifVideoBack" and "gifVideoWait" (may be null).
  TframeAVShow(ui::Control* owner, std::string programFolder, std::string loginText, TResDLL* art,
               win::AvClassSource source = {});
  ~TframeAVShow() override;

  // Events (each called only when assigned).
  std::function<void(std::int32_t)>& OnCloseVideo;
  std::function<void(const std::string&)>& OnCaptureVideo;
  std::function<void(std::int32_t, const std::string&)>& OnSelectUserToChat;
  std::function<void(std::int32_t, const std::string&)>& OnSelectUserToGift;
  std::function<void(std::int32_t, const std::string&)>& OnFindUserInUserList;
  std::function<void(std::int32_t, const std::string&)>& OnCancelMic;
  std::function<void(std::int32_t)>& OnGiveGift;
  std::function<void(int x, int y)>& OnSelectGift;
  // The frame's own deferred release, right before it is freed (the room: TPriMicMng::Forget).
  std::function<void(TframeAVShow&)> OnRelease;

  void ShowToolButtons(bool visible);
  void MakeFloating();
  void OpenVideo(bool isSelf, std::int32_t userId, const std::string& nickName, std::uint16_t role, std::uint16_t vip,
                 std::uint16_t micKind, const std::u16string& address, std::uint16_t port, std::int32_t param,
                 std::uint8_t selfFlag);
  void CloseVideo() override;

  // IPriMicFrame
  std::int32_t ShownUserId() const override { return model_.UserId(); }
  void SetNickName(const std::string& nick) override;
  void PostRelease() noexcept override;

  const TframeAVShowModel& model() const { return model_; }
  win::AvControlHost* avngn() const { return avngn_.get(); }
  // Where the hover bar reads the cursor (tests give their own).
  std::function<POINT()> CursorPos;
  // The user menu as it pops up now ("取消主持" only for a public mic).
  void PreparePopMenu();
  // The hover tick (Timer1's handler).
  void Timer1Timer();

  ui::Panel* pnlVideoClient = nullptr;
  ui::Image* imgFlash = nullptr;
  ui::Image* imgVideoBack = nullptr;
  TSpectrumPanel* pnlSpectrum = nullptr;
  ui::Panel* pnlVideoTop = nullptr;
  ui::Button *btnZoomIn = nullptr, *btnVideoSwitch = nullptr, *btnAudioSwitch = nullptr, *btnCaptureVideo = nullptr,
             *btnCloseVideo = nullptr;
  ui::Panel* pnlVideoBottom = nullptr;
  ui::Image* imgGif = nullptr;
  ui::Label* lblName = nullptr;
  ui::Button *btnGift1 = nullptr, *btnGift2 = nullptr, *btnVideoRecvMenu = nullptr;
  ui::PopupMenu popMenu;
  ui::Timer Timer1{500, false};

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  class Files;
  class ClientPanel;
  class ControlRef final : public AvControlSeam {
   public:
    explicit ControlRef(std::unique_ptr<win::AvControlHost>& host) : host_(host) {}
    void OpenStream(const std::u16string& a, std::int32_t port, std::int32_t param, std::uint8_t self) override;
    void CloseStream() override;
    void SetParamA(std::int32_t v) override;
    void SetParamB(std::int32_t v) override;
    void EnableVideo(std::int32_t on) override;
    void EnableAudio(std::int32_t on) override;
    void ZoomVideo() override;
    std::uint8_t CaptureFrame(const std::u16string& path) override;

   private:
    win::AvControlHost& Host();
    std::unique_ptr<win::AvControlHost>& host_;
  };

  // The control's events.
  class Sink final : public win::IAvControlEvents {
   public:
    explicit Sink(TframeAVShow& frame) : frame_(frame) {}
    void OnVideoOut() override { frame_.avngnVideoOut(); }
    void OnVolumeOut(std::uint32_t) override {}
    void OnFftOut(const std::int16_t* data, std::uint32_t length) override { frame_.avngnFFTOut(data, length); }
    void OnClick() override { frame_.avngnClick(); }
    void OnMouseDown() override { frame_.avngnMouseDown(); }

   private:
    TframeAVShow& frame_;
  };
  void avngnVideoOut();
  void avngnFFTOut(const std::int16_t* data, std::uint32_t length);
  void avngnClick();
  void avngnMouseDown();

  void Apply();  // the model's state into the child windows
  void Layout();
  void Drag(std::uint32_t command);
  void FloatingMouseDown(ui::Control& sender, int x, int y, int button);
  void ReleaseControl();  // the control goes before the frame's windows

  std::unique_ptr<Files> files_;
  Sink sink_{*this};
  std::unique_ptr<win::AvControlHost> avngn_;
  ControlRef control_{avngn_};
  TframeAVShowModel model_;
  std::uint32_t openNumber_ = 0;
  std::string shownBadge_;
  bool releasing_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace rk
