// CameraSeam over DirectShow: the system device enumerator's video input category, a capture filter
// bound to a device moniker, a filter graph in capture mode (capture graph builder) whose preview
// pin goes to a video mixing renderer 7 in windowed mode, owned by the given window. The object
// owns the enumerator, the graph and the filter; it lives on one COM apartment thread.
#pragma once
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <guiddef.h>

#include <string>
#include <vector>

#include "shared/CameraSeam.h"

struct ICreateDevEnum;
struct IMoniker;
struct IBaseFilter;
struct IGraphBuilder;
struct ICaptureGraphBuilder2;
struct IMediaControl;
struct IVideoWindow;

namespace rk::win {

class DirectShowCamera final : public CameraSeam {
 public:
  // category: the device category to list (the video input devices unless a test names another).
  DirectShowCamera();
  explicit DirectShowCamera(const GUID& category);
  ~DirectShowCamera() override;
  DirectShowCamera(const DirectShowCamera&) = delete;
  DirectShowCamera& operator=(const DirectShowCamera&) = delete;

  std::vector<std::string> Enumerate() override;
  bool Bind(std::int32_t position) override;
  bool RenderPreview(void* window) override;
  bool Run() override;
  void Stop() override;
  bool ShowPropertyPages(void* parent) override;

  // The last failure's step and code ("RenderStream 0x80040217"), for the log.
  const std::string& lastError() const { return lastError_; }

 private:
  bool Fail(const char* step, long hr);
  void DropMonikers();
  void DropGraph();

  GUID category_;
  bool comInit_ = false;
  ICreateDevEnum* devices_ = nullptr;
  std::vector<IMoniker*> monikers_;
  std::vector<std::wstring> names_;
  IBaseFilter* filter_ = nullptr;
  std::wstring filterName_;
  IGraphBuilder* graph_ = nullptr;
  ICaptureGraphBuilder2* builder_ = nullptr;
  IMediaControl* control_ = nullptr;
  IVideoWindow* video_ = nullptr;
  std::string lastError_;
};

}  // namespace rk::win
