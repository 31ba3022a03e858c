// The update procedure as the updater window drives it: fetch the list, compare the installed
// files, fetch what differs, start the lobby. The window supplies the view; a 400 ms poll timer
// calls OnTimer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shared/HttpClient.h"
#include "updater/Downloader.h"
#include "updater/ListAnalysis.h"
#include "updater/UpdateFileSystem.h"
#include "updater/UpdateJob.h"
#include "updater/UpdaterSettings.h"

namespace rk::updater {

enum class UpdatePhase { List = 0, Files = 1 };

// What the procedure needs of the window.
class IUpdateView {
 public:
  virtual ~IUpdateView() = default;
  virtual void SetProgress(float fraction) = 0;  // rounded and clamped by the bar
  virtual void ShowProgressBar() = 0;
  virtual void ShowStartButton() = 0;
  virtual void Repaint() = 0;  // the status text changed
  virtual void ArmPollTimer() = 0;   // key 1, repeating, 400 ms
  virtual void KillPollTimer() = 0;
  virtual void ShowLaunchError(const std::string& text) = 0;  // message box, the window stays
  virtual void Quit() = 0;  // ends the message loop with exit code 0
};

class ILobbyStarter {
 public:
  virtual ~ILobbyStarter() = default;
  // Starts the program with folder as its working folder; false when it did not start.
  virtual bool Start(const std::string& program, const std::string& folder) = 0;
};

// One poll tick decided from the job's state.
struct PollAction {
  enum Next { None, AnalyzeList, LaunchHall, ShowStart };
  bool setProgress = false;
  float progress = 0;
  bool killTimer = false;
  Next next = None;
};
PollAction DecidePoll(UpdatePhase phase, const JobSnapshot& job);

class UpdateProcedure {
 public:
  UpdateProcedure(const UpdaterSettings& settings, IHttpClient& http, IUpdateFileSystem& files,
                  ILobbyStarter& lobby, IUpdateView& view)
      : settings_(settings), files_(files), lobby_(lobby), view_(view), downloader_(settings, http, files) {}

  void StartUpdate();
  void OnTimer();  // the poll
  void AnalyzeUpdateList();  // acts on the list job's result
  void LaunchHall();
  void Stop() { downloader_.Stop(); }

  const UpdateJob* Job() const { return job_.get(); }
  UpdatePhase Phase() const { return phase_; }

 private:
  const UpdaterSettings& settings_;
  IUpdateFileSystem& files_;
  ILobbyStarter& lobby_;
  IUpdateView& view_;
  Downloader downloader_;
  std::shared_ptr<const UpdateJob> job_;
  std::int32_t lastStep_ = 0;
  UpdatePhase phase_ = UpdatePhase::List;
};

}  // namespace rk::updater
