// A scene over fake window and clock, and layers that log every handler call.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine2d/Scene.h"

namespace rk::e2d::test {

// Time stands still until a test changes now, which makes time-dependent results repeatable.
struct FakeClock : IMonotonicClock {
  std::uint64_t now = 1000;
  std::uint64_t NowMs() override { return now; }
};

struct FakeHost : ISceneHost {
  std::vector<std::string>* log = nullptr;
  int captures = 0, releases = 0, keyboard = 0;
  // Ids count upwards and DeleteAtom does not give them back, so an atom that was not deleted
  // stays visible in the map under its own id.
  std::uint16_t nextAtom = 0xC000;
  std::map<std::uint16_t, std::string> atoms;
  std::map<std::uint16_t, std::pair<unsigned, unsigned>> hotKeys;
  bool refuseHotKeys = false;
  std::vector<Rect> composed;
  std::function<void(const Rect&)> onCompose;

  void CaptureMouse() override { ++captures; }
  void ReleaseMouse() override { ++releases; }
  void TakeKeyboardFocus() override { ++keyboard; }
  std::uint16_t AddAtom(const std::string& name) override {
    atoms[nextAtom] = name;
    return nextAtom++;
  }
  void DeleteAtom(std::uint16_t atom) override { atoms.erase(atom); }
  bool RegisterHotKey(std::uint16_t id, std::uint32_t mods, std::uint32_t vk) override {
    // A refusal returns before anything is stored, so hotKeys holds accepted registrations alone.
    if (refuseHotKeys) return false;
    hotKeys[id] = {mods, vk};
    return true;
  }
  void UnregisterHotKey(std::uint16_t id) override { hotKeys.erase(id); }
  bool ComposeArea(const Rect& dirty) override {
    // Recorded before the hook runs, so the hook finds this area as the last entry of composed.
    composed.push_back(dirty);
    if (onCompose) onCompose(dirty);
    return true;
  }
};

// Logs "name.Handler args" for every handler; hooks run after the log line.
class LogLayer : public Layer {
 public:
  // The log is kept by reference and has to outlive the layer. This constructor attaches to the
  // scene itself, the next one to a parent layer.
  LogLayer(std::vector<std::string>& log, std::string name, Scene* scene, const Rect& r)
      : Layer(scene, r), log_(log), name_(std::move(name)) {}
  LogLayer(std::vector<std::string>& log, std::string name, Layer* parent, const Rect& r)
      : Layer(parent, r), log_(log), name_(std::move(name)) {}

  // Keys are the logged words without arguments, which can differ from the method name:
  // "LeftClick" for OnLeftClick, but "DblClick" for OnLMouseDblClick.
  std::map<std::string, std::function<void()>> hooks;
  const std::string& name() const { return name_; }

  void OnLostFocus(Layer* taker) override { Log("LostFocus"); }
  void OnFocus() override { Log("Focus"); }
  void OnLeftClick(std::uint32_t, Point p) override { Log("LeftClick", p); }
  void OnRightClick(std::uint32_t, Point p) override { Log("RightClick", p); }
  void OnLMouseDblClick(std::uint32_t, Point p) override { Log("DblClick", p); }
  void OnMouseMove(std::uint32_t, Point p) override { Log("MouseMove", p); }
  void OnMouseLeave(std::uint32_t, Point p) override { Log("MouseLeave"); }
  void OnLMouseDown(std::uint32_t, Point p) override { Log("LDown", p); }
  void OnRMouseDown(std::uint32_t, Point p) override { Log("RDown", p); }
  void OnLMouseUp(std::uint32_t, Point p) override { Log("LUp", p); }
  void OnRMouseUP(std::uint32_t, Point p) override { Log("RUp", p); }
  void OnKeyDown(std::uintptr_t w, std::intptr_t) override { Log("KeyDown " + std::to_string(w)); }
  void OnKeyUP(std::uintptr_t w, std::intptr_t) override { Log("KeyUp " + std::to_string(w)); }
  void OnChar(std::uintptr_t w, std::intptr_t) override { Log("Char " + std::to_string(w)); }
  // The size is passed on as a Point to share the "x,y" format of the log line.
  void OnTouchMov(std::uint32_t, Size d) override { Log("TouchMov", Point{d.cx, d.cy}); }
  void OnTouchEnd(std::uint32_t, Size d) override { Log("TouchEnd", Point{d.cx, d.cy}); }
  void OnCopyData(std::uintptr_t w, std::intptr_t) override { Log("CopyData " + std::to_string(w)); }
  void OnHotKey(int id) override { Log("HotKey " + std::to_string(id)); }
  void OnTimer(std::uint32_t id, std::uint32_t n) override {
    Log("Timer " + std::to_string(id) + " " + std::to_string(n));
  }
  void OnLostLock() override { Log("LostLock"); }
  void OnWheel(std::uint32_t keys, std::int16_t delta, Point client) override {
    // With the flag off, the event goes to the base class and leaves no line in the log.
    if (handlesWheel) {
      Log("Wheel " + std::to_string(delta), client);
    } else {
      Layer::OnWheel(keys, delta, client);
    }
  }
  void OnMessage(Layer* sender, std::uint32_t msg, std::uintptr_t w, std::intptr_t l) override {
    Log("Message " + std::to_string(msg) + " " + std::to_string(w) + " " + std::to_string(l));
  }
  bool handlesWheel = false;

 private:
  // Builds lines such as "root.LeftClick 5,7" or, without a point, "root.KeyDown 13".
  void Log(const std::string& what, std::optional<Point> p = std::nullopt) {
    std::string line = name_;
    line += '.';
    line += what;
    if (p) {
      line += ' ';
      line += std::to_string(p->x);
      line += ',';
      line += std::to_string(p->y);
    }
    log_.push_back(line);
    // Find the hook by the handler's name (the first word).
    const std::string key = what.substr(0, what.find(' '));
    if (auto it = hooks.find(key); it != hooks.end()) {
      auto hook = it->second;  // the hook may destroy this layer
      // No member may be used after this call, since the layer may be gone.
      hook();
    }
  }
  std::vector<std::string>& log_;
  std::string name_;
};

// Members are destroyed in reverse order, so root goes while the scene and the log it refers to
// still exist. Layers from Make belong to the caller, who has to release them before the fixture
// goes.
struct SceneFixture {
  std::vector<std::string> log;
  FakeClock clock;
  FakeHost host;
  Scene scene{host, clock};
  std::unique_ptr<LogLayer> root;

  SceneFixture() {
    root = std::make_unique<LogLayer>(log, "root", &scene, Rect{0, 0, 400, 300});
    // The scene gets a raw pointer; the fixture keeps ownership.
    scene.SetRoot(root.get());
  }
  std::unique_ptr<LogLayer> Make(const std::string& name, Layer* parent, Rect r) {
    return std::make_unique<LogLayer>(log, name, parent, r);
  }
  std::vector<std::string> Take() {
    auto out = std::move(log);
    // A moved-from vector is valid but its content is not specified, so clear() makes sure that
    // the next Take starts from nothing.
    log.clear();
    return out;
  }
};

}  // namespace rk::e2d::test
