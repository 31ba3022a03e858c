#include "updater/UpdateProcedure.h"

#include <new>

#include "updater/Md5Digest.h"
#include "updater/UpdateList.h"
#include "updater/UpdatePaths.h"

namespace rk::updater {
namespace {

bool InstalledMatches(IUpdateFileSystem& files, const std::string& path, const std::string& digest) {
  std::FILE* f = files.OpenRead(path);
  if (!f) return false;
  Md5Digest md5;
  return md5.UpdateFromStream(f) && DigestMatches(digest, md5.HexDigest());
}

bool ReadAll(std::FILE* stream, std::string& out) {
  if (!stream) return false;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(stream, std::fclose);
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) out.append(buf, n);
  return !std::ferror(f.get());
}

}  // namespace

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

ListAnalysis CompareWithInstalled(const std::string& listText, const UpdaterSettings& s, IUpdateFileSystem& files) {
  ListAnalysis out;
  const ParsedList list = ParseUpdateList(listText);
  if (!list.valid) return out;
  for (const auto& e : list.entries) {
    const std::string installed = JoinPath(s.installFolder, e.name);
    const std::string target = JoinPath(s.installFolder, DownloadTargetName(s, e.name));
    if (installed.size() > kMaxPathBytes || target.size() > kMaxPathBytes) return ListAnalysis{};
    if (InstalledMatches(files, installed, e.digest)) continue;
    // The running updater is never overwritten: its new version waits beside it, fetched once.
    if (target != installed && InstalledMatches(files, target, e.digest)) continue;
    out.downloads.push_back({e.name, target, e.size, e.digest});
  }
  out.valid = true;
  return out;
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
  const std::string listPath = JoinPath(settings_.installFolder, settings_.listName);
  ListAnalysis analysis;
  try {
    std::string text;
    if (ReadAll(files_.OpenRead(listPath), text)) analysis = CompareWithInstalled(text, settings_, files_);
  } catch (const std::bad_alloc&) {
    analysis = ListAnalysis{};  // a list too large to hold counts as malformed
  }
  files_.Remove(listPath);
  if (!analysis.downloads.empty()) {
    job_ = downloader_.Start(JobKind::Files, std::move(analysis.downloads));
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
