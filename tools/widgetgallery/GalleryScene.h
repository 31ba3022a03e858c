// The widget gallery's scene: every list widget of LumoGameEngine.dll on one engine, each in a
// state that shows its parts. Shared by the gallery program and the window tests.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine2d/include/LumoGameEngine.h"

namespace gallery {

constexpr int kWidth = 800, kHeight = 600;

class Scene {
 public:
  // Builds the widgets on the engine's back layer; textures come from the host folder.
  explicit Scene(Lumo& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // States beyond the initial one: the list menu open with a hovered item, the context menu open
  // with a hovered item, the drop list open (past its maximum rows, with its bar).
  void OpenListMenu();
  void OpenContextMenu();
  void OpenDropList();
  // Runs the engine's timers and messages for ms milliseconds.
  void Pump(unsigned ms);

  Lumo& engine() { return engine_; }
  // What the widgets told their parent, one line per notification.
  const std::vector<std::string>& log() const;

  struct Parts;
  Parts& parts() { return *parts_; }

 private:
  Lumo& engine_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace gallery
