#include "updater/UpdateProcedure.h"

#include "updater/UpdatePaths.h"

namespace rk::updater {

PollAction DecidePoll(UpdatePhase phase, const JobSnapshot& job) {
  PollAction a;
  if (phase == UpdatePhase::List) {
    a.setProgress = true;
    a.progress = 0;
  } else if (job.expectedTotal != 0) {
    a.setProgress = true;
    a.progress = static_cast<float>(job.downloadedTotal) / static_cast<float>(job.expectedTotal);
  }
  if (job.step == kStepSucceeded) {
    a.killTimer = true;
    a.next = phase == UpdatePhase::List ? PollAction::AnalyzeList : PollAction::LaunchHall;
  } else if (job.step == kStepFailed) {
    a.killTimer = true;
    a.next = phase == UpdatePhase::List ? PollAction::LaunchHall : PollAction::ShowStart;
  }
  return a;
}

void UpdateProcedure::StartUpdate() {
  UpdateRecord list{settings_.listName, JoinPath(settings_.installFolder, settings_.listName), 0, ""};
  job_ = downloader_.Start(JobKind::List, {list});
  lastStep_ = 0;  // the step a job is created with; its worker may be further along already
  phase_ = UpdatePhase::List;
  view_.ArmPollTimer();
  view_.ShowProgressBar();
  view_.Repaint();
}

void UpdateProcedure::OnTimer() {
  if (!job_) return;
  const PollAction a = DecidePoll(phase_, job_->Read());
  if (a.setProgress) view_.SetProgress(a.progress);
  if (a.killTimer) view_.KillPollTimer();
  switch (a.next) {
    case PollAction::AnalyzeList: AnalyzeUpdateList(); break;
    case PollAction::LaunchHall: LaunchHall(); break;
    case PollAction::ShowStart: view_.ShowStartButton(); break;
    case PollAction::None: break;
  }
  if (job_ && job_->Step() != lastStep_) {
    lastStep_ = job_->Step();
    view_.Repaint();
  }
}

void UpdateProcedure::AnalyzeUpdateList() {
  // The list job's worker read the list, deleted it and compared it with the installed files.
  std::vector<UpdateRecord> downloads = job_->Downloads();
  if (!downloads.empty()) {
    job_ = downloader_.Start(JobKind::Files, std::move(downloads));
    lastStep_ = 0;  // the next poll shows the new job's text, however far its worker got
    phase_ = UpdatePhase::Files;
    view_.ArmPollTimer();
    return;
  }
  view_.SetProgress(1.0f);
  LaunchHall();
}

void UpdateProcedure::LaunchHall() {
  if (files_.FileExists(settings_.lobbyPath) && lobby_.Start(settings_.lobbyPath, settings_.installFolder)) {
    view_.Quit();
    return;
  }
  view_.ShowLaunchError("无法启动" + settings_.lobbyPath);
}

}  // namespace rk::updater
