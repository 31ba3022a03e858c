// The cameras of the machine as the set-up windows reach them: the video input devices' names, one
// device bound as the capture filter, its preview shown in a window through a windowed renderer,
// run and stop, and the device's own property pages. Windows are passed as their handles. The
// DirectShow adapter lives in shared/win; tests use a recording fake (tests/support/FakeCamera.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rk {

class CameraSeam {
 public:
  virtual ~CameraSeam() = default;
  // Friendly names (GBK) of the video input devices in the system's order, read again on each call;
  // Bind takes positions in this list. Empty when there is no camera or no device enumerator.
  virtual std::vector<std::string> Enumerate() = 0;
  // Binds the capture filter to camera `position` of the last enumeration (a bound one is let go
  // first); false when there is no such camera or it cannot be bound.
  virtual bool Bind(std::int32_t position) = 0;
  // Makes the graph active: the bound filter's preview pin rendered into a windowed renderer that
  // fills the client area of window (a child window handle). False without a bound filter or a
  // window, or when the graph cannot be built.
  virtual bool RenderPreview(void* window) = 0;
  virtual bool Run() = 0;
  // Stops the graph and makes it inactive: the renderer leaves the window and the filters leave the
  // graph. Safe at any time.
  virtual void Stop() = 0;
  // The bound filter's property pages, modal with parent as their owner; false when there are none.
  virtual bool ShowPropertyPages(void* parent) = 0;
};

}  // namespace rk
