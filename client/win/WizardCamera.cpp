#include "client/win/WizardCamera.h"

namespace rk {

void WizardCamera::Bind(std::int32_t camera) {
  cameras_.Stop();
  bound_ = cameras_.Bind(camera);  // -1 and positions past the list bind nothing
}

void WizardCamera::StartPreview(HWND videoWindow) {
  cameras_.Stop();
  if (!bound_) return;
  if (!cameras_.RenderPreview(videoWindow) || !cameras_.Run()) cameras_.Stop();
}

void WizardCamera::ShowProperties(HWND parent) {
  if (bound_) cameras_.ShowPropertyPages(parent);
}

}  // namespace rk
