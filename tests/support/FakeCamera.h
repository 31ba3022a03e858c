// A camera list in memory behind CameraSeam: it logs every call ("enumerate", "bind 1", "render",
// "run", "stop", "pages") and fails the calls named in `failing` (their names without arguments).
#pragma once
#include <set>
#include <string>
#include <vector>

#include "shared/CameraSeam.h"

namespace rk::test {

class FakeCamera : public CameraSeam {
 public:
  explicit FakeCamera(std::vector<std::string> cameraNames = {}) : names(std::move(cameraNames)) {}
  std::vector<std::string> names;
  std::vector<std::string> log;
  std::set<std::string> failing;
  void* previewWindow = nullptr;  // while the graph runs
  void* pagesParent = nullptr;
  std::int32_t bound = -1;
  bool running = false;

  std::vector<std::string> Enumerate() override {
    log.push_back("enumerate");
    listed_ = std::int32_t(names.size());
    return names;
  }
  bool Bind(std::int32_t position) override {
    log.push_back("bind " + std::to_string(position));
    bound = -1;
    if (failing.count("bind") || position < 0 || position >= listed_) return false;
    bound = position;
    return true;
  }
  bool RenderPreview(void* window) override {
    log.push_back("render");
    if (failing.count("render") || bound < 0 || !window) return false;
    active_ = window;
    return true;
  }
  bool Run() override {
    log.push_back("run");
    if (failing.count("run") || !active_) return false;
    running = true;
    previewWindow = active_;
    return true;
  }
  void Stop() override {
    log.push_back("stop");
    running = false;
    previewWindow = active_ = nullptr;
  }
  bool ShowPropertyPages(void* parent) override {
    log.push_back("pages");
    if (failing.count("pages") || bound < 0) return false;
    pagesParent = parent;
    return true;
  }

 private:
  std::int32_t listed_ = 0;
  void* active_ = nullptr;
};

}  // namespace rk::test
