// Test doubles for the update procedure: a scripted HTTP client, the native file system under a
// temporary folder, a recording view and lobby starter.
#pragma once
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "shared/HttpClient.h"
#include "updater/UpdateFileSystem.h"
#include "updater/UpdateProcedure.h"

namespace rk::updater::test {

struct FakeResponse {
  int status = 200;
  std::string body;
  std::size_t cutAfter = std::string::npos;  // the connection breaks after this many body bytes
  bool refuse = false;                       // no connection, like a closed port
  unsigned pieceDelayMs = 0;                 // pause before each 1000-byte piece
  // The body stops after this many bytes until FakeHttp::Release or a cancel (or, as a backstop
  // against a test that never releases, two minutes).
  std::size_t holdAfter = std::string::npos;
};

class FakeHttp : public IHttpClient {
 public:
  void Serve(const std::string& url, FakeResponse r);
  void SetRefuseAll(bool refuse) { refuse_ = refuse; }  // like a closed port
  void Release();  // held bodies go on
  std::vector<std::string> Requests() const;
  std::vector<HttpRequest> FullRequests() const;
  std::unique_ptr<IHttpTransfer> NewTransfer() override;

 private:
  friend class FakeTransfer;
  mutable std::mutex mu_;
  std::condition_variable changed_;
  bool released_ = false;
  std::map<std::string, FakeResponse> responses_;
  std::vector<HttpRequest> requests_;
  bool refuse_ = false;
};

// Native files; "\" in paths is read as "/".
class NativeFiles : public IUpdateFileSystem {
 public:
  bool FileExists(const std::string& path) override;
  bool MakeFolders(const std::string& folder) override;
  std::FILE* OpenRead(const std::string& path) override;
  std::FILE* OpenWrite(const std::string& path, std::uint32_t& error) override;
  bool CloseWrite(std::FILE* file) override;
  bool Remove(const std::string& path) override;
  bool Replace(const std::string& from, const std::string& to, std::uint32_t& error) override;
};

class RecordingView : public IUpdateView, public ILobbyStarter {
 public:
  void SetProgress(float f) override { progress.push_back(f); }
  void ShowProgressBar() override { barShown = true; }
  void ShowStartButton() override { startShown = true; }
  void Repaint() override { ++repaints; }
  void ArmPollTimer() override { timerArmed = true; }
  void KillPollTimer() override { timerArmed = false; }
  void ShowLaunchError(const std::string& text) override { launchError = text; }
  void Quit() override { quit = true; }
  bool Start(const std::string& program, const std::string& folder) override {
    started.push_back(program + "|" + folder);
    return lobbyStarts;
  }

  std::vector<float> progress;
  bool barShown = false, startShown = false, timerArmed = false, quit = false, lobbyStarts = true;
  int repaints = 0;
  std::string launchError;
  std::vector<std::string> started;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;  // "<missing>" when absent
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace rk::updater::test
