/*
 * Holds the camera choice as a position in the list, which is also the stored device index, and
 * runs the preview for it.
 */
#include "client/VideoWizzardForm.h"

namespace rk {

TfrmVideoWizzardModel::TfrmVideoWizzardModel(IAvSetRegistry& registry, IAvSetIni& ini, std::vector<std::string> names)
    : registry_(registry), ini_(ini), items_(std::move(names)), cameras_(std::int32_t(items_.size())) {
  // Added after cameras_ was counted: two names give cameras_ 2 and "禁用" position 2, and a stored
  // 3 selects nothing.
  items_.push_back("禁用");
  const std::int32_t stored = ReadVideoDeviceIndex(ini_);
  selected_ = stored >= 0 && stored < std::int32_t(items_.size()) ? stored : -1;
}

std::optional<std::int32_t> TfrmVideoWizzardModel::PreviewCamera() const { return ChosenCamera(selected_, cameras_); }

void TfrmVideoWizzardModel::Ok() {
  WriteVideoDeviceIndex(registry_, ini_, selected_);
}

bool StartCameraPreview(CameraSeam& cameras, std::optional<std::int32_t> camera, void* window) {
  // Stops even without a camera, so choosing "禁用" ends a running preview.
  cameras.Stop();
  if (!camera) return false;
  if (cameras.Bind(*camera) && cameras.RenderPreview(window) && cameras.Run()) return true;
  cameras.Stop();
  return false;
}

}  // namespace rk
