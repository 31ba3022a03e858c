/*
 * Downloads an update in two tasks, the signature and then the program, and starts the program
 * once AcceptDownloadedUpdate has agreed. The download service reports by window messages, which
 * Handle passes to the WMDownload methods; these act on the current taskId_ and move phase_ along.
 * A one-second timer shows the speed and ends a download that has gone quiet. Errors meet in Fail,
 * which cancels the task, removes the files and shows a box. Closing or destroying the form during
 * a download also stops it and removes the files.
 */
#include "client/win/DownloadForm.h"

#include <utility>

#include "client/UpdateDownload.h"
#include "client/win/UpdateFiles.h"
#include "shared/ConstUtils.h"
#include "shared/Debug.h"
#include "shared/win/CryptoApiVerifier.h"
#include "shared/win/Win32Platform.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"
#include "ui/win/Make.h"

namespace rk {

namespace {

using ui::Make;
using ui::MakeLabel;

}  // namespace

TfrmDownload::TfrmDownload(ui::Form* owner, Setup setup) : ui::Form(owner, nullptr), setup_(std::move(setup)) {
  Name = "frmDownload";
  SetCaption("软件更新");
  // Minimise box and system menu; desktop as owner window (its own task-bar button).
  SetBorderIcons(true, true);
  SetClientSize(430, 132);

  imgDownLoad = Make<ui::Image>(this, "imgDownLoad");
  imgDownLoad->SetBounds(12, 12, 48, 48);
  lblTaskCaption = MakeLabel(this, "lblTaskCaption", "任务名", 72, 12, 70);
  lblSizeCaption = MakeLabel(this, "lblSizeCaption", "大小(KB)", 150, 12, 70);
  lblProgressCaption = MakeLabel(this, "lblProgressCaption", "进度", 228, 12, 100);
  lblSpeedCaption = MakeLabel(this, "lblSpeedCaption", "速度(KB/S)", 336, 12, 84);
  lblTask = MakeLabel(this, "lblTask", "聊天室", 72, 34, 70);
  lblSize = MakeLabel(this, "lblSize", "", 150, 34, 70);
  lblProgress = MakeLabel(this, "lblProgress", "", 228, 34, 100);
  lblSpeed = MakeLabel(this, "lblSpeed", "", 336, 34, 84);
  Gauge = Make<ui::Gauge>(this, "Gauge");
  Gauge->SetBounds(72, 62, 346, 18);
  btn1 = Make<ui::Button>(this, "btn1", "取消更新");
  btn1->SetBounds(238, 94, 86, 26);
  btn2 = Make<ui::Button>(this, "btn2", "全部取消");
  btn2->SetBounds(332, 94, 86, 26);
  // Created disabled; StartTask turns it on.
  tmr = std::make_unique<ui::Timer>(1000, false);

  btn1->OnClick = [this] { btn1Click(); };
  btn2->OnClick = [this] { btn2Click(); };
  tmr->OnTimer = [this] { tmrTimer(); };
  OnShow = [this](bool first) {
    // Later shows must not start a second download.
    if (first) FormShow();
  };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  OnClose = [this](ui::CloseAction&) { FormClose(); };
  OnDestroy = [this] { FormDestroy(); };
  SetCancelButton(btn1);
  Centre();
  // Comes last, since it uses the picture and the gauge created above.
  FormCreate();
}

void TfrmDownload::FormCreate() {
  if (!setup_.animation.empty()) imgDownLoad->LoadPicture(setup_.animation);
  Gauge->SetPosition(0);
  done_ = false;
  // An empty setting gets its default here, before FormShow builds paths and requests from it.
  if (setup_.programDir.empty()) setup_.programDir = win::ModuleFolder();
  if (setup_.url.empty()) setup_.url = GetConst(12);
  loader_ = std::make_unique<TDownloadServiceHelper>(setup_.engineLibrary);
  loader_->CreateInstance();
  // A pointer to the loader's own service pointer, so each use checks both levels for null.
  service_ = loader_->ServiceRef();
}

void TfrmDownload::FormShow() {
  Gauge->SetFocus();
  pathToRun_ = UpdateProgramPath(setup_.programDir);
  // The signature first: it is small, and an update without one is never fetched.
  if (!StartTask(true)) {
    // Shown once the form is on screen.
    if (auto* app = ui::Application::Instance())
      app->Post(this, [this] { Fail("the update download could not start"); });
  }
}

// Starts the task for one of the two files and resets the counters that belong to a single task.
// False when there is no service, the request cannot be built or AddTask returns 0.
bool TfrmDownload::StartTask(bool signature) {
  IDownLoadService* service = service_ ? *service_ : nullptr;
  if (!service) return false;
  DownloadRequest request;
  // Window handles carry 32 significant bits even in a 64-bit process, so the narrowing loses
  // nothing.
  const std::uint32_t window = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(hwnd()));
  const bool built = signature ? BuildSignatureRequest(window, setup_.programDir, setup_.url, request)
                               : BuildUpdateRequest(window, setup_.programDir, setup_.url, request);
  if (!built) return false;
  phase_ = signature ? Phase::Signature : Phase::Program;
  received_ = 0;
  idleTicks_ = 0;
  activity_ = false;
  taskId_ = service->AddTask(request);
  if (taskId_ == 0) return false;
  // Off and on again, so that the ticks count from the start of this task.
  tmr->SetEnabled(false);
  tmr->SetEnabled(true);
  return true;
}

LRESULT TfrmDownload::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  // For the download messages wParam is the task number and lParam a byte count or a code,
  // depending on the message.
  const auto task = static_cast<std::uint32_t>(wp);
  const auto value = static_cast<std::int32_t>(lp);
  switch (msg) {
    case WM_DOWNLOAD_BEGIN:
      handled = true;
      WMDownloadBegin(task, value);
      return 0;
    case WM_DOWNLOAD_PROGRESS:
      handled = true;
      WMDownloadProgress(task, value);
      return 0;
    case WM_DOWNLOAD_DONE:
      handled = true;
      WMDownloadDone(task);
      return 0;
    case WM_DOWNLOAD_FAILED:
      handled = true;
      WMDownloadFailed(task, value);
      return 0;
    default:
      return ui::Form::Handle(msg, wp, lp, handled);
  }
}

void TfrmDownload::WMDownloadBegin(std::uint32_t task, std::int32_t total) {
  // Messages already in the queue can arrive after their task was cancelled or replaced; the
  // number tells them apart.
  if (!downloading() || task != taskId_) return;
  activity_ = true;
  // The signature has its own fixed limit, the program the one from the setup.
  const std::int32_t cap = phase_ == Phase::Signature ? kMaxUpdateSignatureBytes : setup_.maxUpdateBytes;
  if (total > cap) return Fail("the update announces " + std::to_string(total) + " bytes, over its limit");
  // The signature phase leaves size, progress and gauge untouched; they describe the program file.
  if (phase_ != Phase::Program) return;
  progress_.Begin(total);
  lblSize->SetText(progress_.SizeText());
  tmr->SetEnabled(false);
  tmr->SetEnabled(true);
  // Shows a speed at once. activity_ was set above, so this extra call does not count as an idle
  // tick.
  tmrTimer();
}

void TfrmDownload::WMDownloadProgress(std::uint32_t task, std::int32_t current) {
  if (!downloading() || task != taskId_) return;
  activity_ = true;
  received_ = current;
  const std::int32_t cap = phase_ == Phase::Signature ? kMaxUpdateSignatureBytes : setup_.maxUpdateBytes;
  // Checked again here because the bytes received may exceed the size announced at the start.
  if (current > cap) return Fail("the update download passed its limit of " + std::to_string(cap) + " bytes");
  if (phase_ != Phase::Program) return;
  progress_.Progress(current);
  Gauge->SetPosition(progress_.Gauge());
  lblProgress->SetText(progress_.ProgressText());
}

void TfrmDownload::tmrTimer() {
  if (phase_ == Phase::Program) lblSpeed->SetText(std::to_string(progress_.Tick()));
  if (!downloading()) return;
  if (activity_) {
    activity_ = false;
    idleTicks_ = 0;
  } else if (++idleTicks_ >= setup_.stallSeconds) {
    Fail("the update download sent nothing for " + std::to_string(setup_.stallSeconds) + " s");
  }
}

void TfrmDownload::WMDownloadDone(std::uint32_t task) {
  if (!downloading() || task != taskId_) return;
  if (phase_ == Phase::Signature) {
    // The signature has arrived, so the program follows; StartTask replaces taskId_ and phase_.
    if (!StartTask(false)) Fail("the update download could not start");
    return;
  }
  // The task has ended, so a later Fail has nothing to cancel.
  taskId_ = 0;
  win::Win32FileSystem files;
  win::Win32FileRemover remover;
  win::CryptoApiVerifier verifier;
  // Nothing is started before this check; a refusal goes through Fail, which removes both files.
  if (!AcceptDownloadedUpdate(files, remover, setup_.programDir, verifier))
    return Fail("the downloaded update was refused");
  phase_ = Phase::Done;
  // Lets the form close without the question in FormCloseQuery.
  done_ = true;
  tmr->SetEnabled(false);
  if (!ui::Answers().StartProgram(pathToRun_, "")) {
    // Taken back because the update did not start; phase_ is Done and not Failed, so Fail still
    // does its work.
    done_ = false;
    return Fail("the update program could not be started: " + pathToRun_);
  }
  ModalResult = ui::mrOk;
}

void TfrmDownload::WMDownloadFailed(std::uint32_t task, std::int32_t) {
  if (!downloading() || task != taskId_) return;
  taskId_ = 0;  // the task has ended
  Fail("the update download failed: " + setup_.url);
}

void TfrmDownload::Fail(const std::string& reason) {
  // The first failure wins: later ones add neither a log line nor a second box.
  if (phase_ == Phase::Failed) return;
  WriteLog(reason);
  const std::uint32_t running = taskId_;
  // Number and phase change before CancelTask, so messages of the dying task no longer match.
  taskId_ = 0;
  phase_ = Phase::Failed;
  tmr->SetEnabled(false);
  IDownLoadService* service = service_ ? *service_ : nullptr;
  if (running && service) service->CancelTask(running);
  // After the cancel, as a running task may still be writing the file.
  RemoveFiles();
  // Comes last because a message box handles messages while it is open; by then the state is
  // settled.
  ui::Answers().MessageBox(hwnd(), kDownloadError, "Error", MB_ICONERROR, MB_OK);
}

void TfrmDownload::RemoveFiles() {
  win::Win32FileRemover remover;
  if (!remover.RemoveFile(UpdateProgramPath(setup_.programDir)))
    WriteLog("update download: could not remove " + UpdateProgramPath(setup_.programDir));
  // Its result is not logged, unlike that of the program file.
  remover.RemoveFile(UpdateSignaturePath(setup_.programDir));
}

void TfrmDownload::FormCloseQuery(bool& canClose) {
  // Without a download in progress canClose keeps the value it came with and no question is asked.
  if (done_ || !downloading()) return;
  canClose = ui::Answers().MessageBox(hwnd(), "正在下载更新程序，您确定要退出？", "提示", MB_ICONINFORMATION, MB_YESNO,
                                      1) == IDYES;
}

void TfrmDownload::FormClose() {
  tmr->SetEnabled(false);
  if (!downloading()) return;
  const std::uint32_t running = taskId_;
  // Cleared first, for the same reason as in Fail.
  taskId_ = 0;
  phase_ = Phase::Idle;
  IDownLoadService* service = service_ ? *service_ : nullptr;
  if (running && service) service->CancelTask(running);  // returns once the task has ended
  RemoveFiles();
}

void TfrmDownload::FormDestroy() {
  tmr->SetEnabled(false);
  // The service's last release cancels a download still running and waits for it.
  if (loader_) loader_->CloseInstance();
  loader_.reset();
  // It pointed into the loader just destroyed, so it must not be followed again.
  service_ = nullptr;
  // For a form destroyed without FormClose having ended the download. The files go after the
  // service is released, when nothing writes to them.
  if (downloading()) {
    phase_ = Phase::Idle;
    RemoveFiles();
  }
}

}  // namespace rk
