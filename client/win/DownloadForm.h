// The update download form (caption "软件更新"): shown modally by the login form when the hall
// server wants another version. It downloads the update program and its signature through the
// engine library's download service into the program folder ("update.exe", "update.exe.sig"),
// shows size, progress and speed, and starts program folder + "update.exe" only once the
// signature verifies with the installation's key file (UpdateKey.der); it then closes with mrOk.
// Any failure, a missing service included, shows "下载错误，请稍后再试！" and removes both files;
// the form stays open until the user closes it. A download that sends nothing for stallSeconds, or
// more than its cap, counts as failed.
//
// The login form's ShowUpdate:
//   DownloadFormSetup setup;
//   setup.animation = <the resource library's gifDownLoad>;
//   auto* f = new TfrmDownload(this, setup);  // created once, owned by the login form
//   return f->ShowModal() == ui::mrOk;        // then the hall closes and the program ends
// The key file beside the program is UpdateKey.der (client/UpdateDownload.h).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "client/DownloadProgress.h"
#include "client/win/DownloadServiceHelper.h"
#include "ui/win/Button.h"
#include "ui/win/Form.h"
#include "ui/win/Gauge.h"
#include "ui/win/Image.h"
#include "ui/win/Label.h"
#include "ui/win/Timer.h"

namespace rk {

inline constexpr std::int32_t kMaxUpdateBytes = 64 * 1024 * 1024;
inline constexpr std::int32_t kMaxUpdateSignatureBytes = 64 * 1024;
inline constexpr std::uint32_t kUpdateStallSeconds = 30;

struct DownloadFormSetup {
  std::string programDir;  // with a trailing '\'; "" for the program's own folder
  std::string url;         // the update program's address; "" for constant entry 12
  std::string animation;   // GIF bytes for imgDownLoad (the resource library's gifDownLoad)
  std::string engineLibrary = kEngineLibraryName;
  std::int32_t maxUpdateBytes = kMaxUpdateBytes;
  std::uint32_t stallSeconds = kUpdateStallSeconds;
};

class TfrmDownload : public ui::Form {
 public:
  using Setup = DownloadFormSetup;

  // Owned by the login form; a desktop-owned window with its own task-bar button.
  explicit TfrmDownload(ui::Form* owner, Setup setup = Setup());

  ui::Image* imgDownLoad;
  ui::Label* lblTaskCaption;
  ui::Label* lblSizeCaption;
  ui::Label* lblProgressCaption;
  ui::Label* lblSpeedCaption;
  ui::Label* lblTask;
  ui::Label* lblSize;
  ui::Label* lblProgress;
  ui::Label* lblSpeed;
  ui::Gauge* Gauge;
  ui::Button* btn1;
  ui::Button* btn2;
  std::unique_ptr<ui::Timer> tmr;

  void FormCreate();
  void FormShow();
  void FormCloseQuery(bool& canClose);
  void FormClose();
  void FormDestroy();
  void tmrTimer();
  void btn1Click() { Close(); }
  void btn2Click() { Close(); }

  // The service's posted messages (WParam: task ID).
  void WMDownloadBegin(std::uint32_t task, std::int32_t total);
  void WMDownloadProgress(std::uint32_t task, std::int32_t current);
  void WMDownloadDone(std::uint32_t task);
  void WMDownloadFailed(std::uint32_t task, std::int32_t code);

  const std::string& pathToRun() const { return pathToRun_; }
  std::uint32_t taskId() const { return taskId_; }  // the running task, 0 for none
  bool done() const { return done_; }
  bool downloading() const { return phase_ == Phase::Signature || phase_ == Phase::Program; }
  bool downloadingProgram() const { return phase_ == Phase::Program; }
  const DownloadProgress& progress() const { return progress_; }

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  enum class Phase { Idle, Signature, Program, Done, Failed };
  bool StartTask(bool signature);
  void Fail(const std::string& reason);
  void RemoveFiles();

  Setup setup_;
  std::unique_ptr<TDownloadServiceHelper> loader_;
  IDownLoadService** service_ = nullptr;
  std::string pathToRun_;
  DownloadProgress progress_;
  std::uint32_t taskId_ = 0;
  bool done_ = false;
  Phase phase_ = Phase::Idle;
  bool activity_ = false;      // a message of the running task since the last tick
  std::uint32_t idleTicks_ = 0;
  std::int32_t received_ = 0;  // bytes of the running task
};

}  // namespace rk
