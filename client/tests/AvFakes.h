// A recording AV control and file system for the frame models' tests.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "client/AVShowFrame.h"
#include "shared/TextCodec.h"

namespace rk::testing {

// Logs a call as its name followed by its arguments, separated by spaces, so tests can compare the
// order of calls as plain strings. Calls without arguments leave the bare name, and UTF-16 text is
// turned into GBK first.
struct RecordingControl : AvControlSeam {
  std::vector<std::string> calls;
  std::uint8_t captureResult = 1;
  std::string failing;  // the method that throws next
  void Call(const std::string& name, const std::string& text) {
    calls.push_back(text.empty() ? name : name + " " + text);
    // The call is logged before it throws, and failing is cleared first, so one call fails and a
    // retry goes through.
    if (failing == name) {
      failing.clear();
      throw AvError(name, 0x80004005u);
    }
  }
  void OpenStream(const std::u16string& a, std::int32_t port, std::int32_t param, std::uint8_t self) override {
    Call("OpenStream", Utf16ToGbk(a) + " " + std::to_string(port) + " " + std::to_string(param) + " " +
                           std::to_string(self));
  }
  void CloseStream() override { Call("CloseStream", ""); }
  void SetParamA(std::int32_t v) override { Call("SetParamA", std::to_string(v)); }
  void SetParamB(std::int32_t v) override { Call("SetParamB", std::to_string(v)); }
  void EnableVideo(std::int32_t v) override { Call("EnableVideo", std::to_string(v)); }
  void EnableAudio(std::int32_t v) override { Call("EnableAudio", std::to_string(v)); }
  void ZoomVideo() override { Call("ZoomVideo", ""); }
  std::uint8_t CaptureFrame(const std::u16string& path) override {
    Call("CaptureFrame", Utf16ToGbk(path));
    return captureResult;
  }
};

// Paths are matched as exact strings, with no folding of case or separators. The test fills files
// itself, while CreateFolder adds to folders, so FolderExists answers true afterwards.
struct FakeFrameFiles : IFrameFiles {
  std::set<std::string> files, folders;
  std::vector<std::string> created;
  bool refuseCreate = false;
  bool FileExists(const std::string& p) override { return files.count(p) > 0; }
  bool FolderExists(const std::string& p) override { return folders.count(p) > 0; }
  bool CreateFolder(const std::string& p) override {
    // A refused creation leaves no trace, so created lists successes only.
    if (refuseCreate) return false;
    created.push_back(p);
    folders.insert(p);
    return true;
  }
};

}  // namespace rk::testing
