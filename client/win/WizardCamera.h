// The set-up wizard's cameras over the camera seam (DirectShow's in the program): the names are the
// seam's list, Bind binds the filter (-1 lets it go), StartPreview renders the bound camera into the
// window and runs it, leaving no preview when a step fails.
#pragma once
#include "client/win/AVWizardForm.h"
#include "shared/CameraSeam.h"

namespace rk {

class WizardCamera final : public IWizardCamera {
 public:
  explicit WizardCamera(CameraSeam& cameras) : cameras_(cameras) {}
  std::vector<std::string> Names() override { return cameras_.Enumerate(); }
  void Bind(std::int32_t camera) override;
  void Stop() override { cameras_.Stop(); }
  void StartPreview(HWND videoWindow) override;
  void ShowProperties(HWND parent) override;
  bool bound() const { return bound_; }

 private:
  CameraSeam& cameras_;
  bool bound_ = false;
};

}  // namespace rk
