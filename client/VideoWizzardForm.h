// The camera choice of "视频设备" (TfrmVideoWizzard): the cameras' names followed by "禁用", the
// stored selection, which position previews and what "确定" stores.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "client/AVSet.h"
#include "shared/CameraSeam.h"

namespace rk {

class TfrmVideoWizzardModel {
 public:
  TfrmVideoWizzardModel(IAvSetRegistry& registry, IAvSetIni& ini, std::vector<std::string> cameraNames);
  const std::vector<std::string>& Items() const { return items_; }
  int Selected() const { return selected_; }  // -1: a stored position that is not in the list
  void Select(int position) { selected_ = position; }
  // The camera to preview at the selection; none for "禁用" or no valid selection.
  std::optional<std::int32_t> PreviewCamera() const;
  void Ok();  // stores the selected position ("禁用" stores the camera count, no selection -1)

 private:
  IAvSetRegistry& registry_;
  IAvSetIni& ini_;
  std::vector<std::string> items_;
  std::int32_t cameras_;
  int selected_ = -1;
};

// The preview of the video set-up (StartPreview): the graph stopped and inactive, then, only for a
// camera, the filter bound to it, its preview rendered into window and the graph run. A failing
// step leaves no preview (the graph is stopped again) and is not reported further; true while the
// preview runs.
bool StartCameraPreview(CameraSeam& cameras, std::optional<std::int32_t> camera, void* window);

}  // namespace rk
