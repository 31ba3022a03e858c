// The updater's main control: background, slide show, close and Start buttons, progress bar and
// the status text of the update job, driving the update procedure from a 400 ms poll.
#pragma once
#include <memory>
#include <string>

#include "updater/UpdateProcedure.h"
#include "updater/win/Button.h"
#include "updater/win/Control.h"
#include "updater/win/ImageSwitcher2.h"
#include "updater/win/ProgressBar.h"
#include "updater/win/SpriteImage.h"

namespace rk::updater {
class WindowHost;
}

class MiniPlaza : public DUI::Control, private rk::updater::IUpdateView {
 public:
  static constexpr int kPollKey = 1;

  MiniPlaza(const rk::updater::UpdaterSettings& settings, rk::IHttpClient& http,
            rk::updater::IUpdateFileSystem& files, rk::updater::ILobbyStarter& lobby);
  ~MiniPlaza() override;

  bool Create(rk::updater::WindowHost* host, POINT position);

  void Paint(const RECT& local, Gdiplus::Graphics& g) override;
  void OnNotify(DUI::Control* sender, int code, int a, int b) override;
  void OnTimer(int key, unsigned fireCount) override;
  void OnDrag(UINT keys, POINT moved, POINT relative, int button) override;

  const rk::updater::UpdateProcedure& procedure() const { return procedure_; }
  const ProgressBar& progressBar() const { return progress_; }
  const DUI::Button& startButton() const { return start_; }
  const DUI::Button& closeButton() const { return close_; }
  const ImageSwitcher2& slides() const { return slides_; }
  ImageSwitcher2& slides() { return slides_; }
  // Where a failed lobby start is reported; a message box owned by the window unless replaced.
  void SetLaunchErrorHandler(void (*handler)(const std::string& text)) { launchErrorHandler_ = handler; }

 private:
  void SetProgress(float fraction) override;
  void ShowProgressBar() override;
  void ShowStartButton() override;
  void Repaint() override;
  void ArmPollTimer() override;
  void KillPollTimer() override;
  void ShowLaunchError(const std::string& text) override;
  void Quit() override;

  rk::updater::UpdateProcedure procedure_;
  rk::updater::SpriteImage background_;
  BYTE backgroundOpacity_ = 255;
  ImageSwitcher2 slides_;
  DUI::Button close_;
  DUI::Button start_;
  ProgressBar progress_;
  void (*launchErrorHandler_)(const std::string& text) = nullptr;
};
