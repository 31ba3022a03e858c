// TfrmVideoWizzard ("视频设备"): the camera list with "禁用" last, the chosen camera's preview in
// vwVideo, its property pages ("画质调节"), and "确定", which stores the list position (registry
// first, then "AVSet.ini"). The portable TfrmVideoWizzardModel holds the rules; the form owns its
// camera seam (enumerator, graph and filter), stops the graph whenever it closes and lets it go
// with itself.
#pragma once
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <memory>

#include "client/VideoWizzardForm.h"
#include "shared/CameraSeam.h"
#include "ui/win/Button.h"
#include "ui/win/ComboBox.h"
#include "ui/win/Form.h"
#include "ui/win/Label.h"
#include "ui/win/Panel.h"

namespace rk {

class TfrmVideoWizzard : public ui::Form {
 public:
  // The cameras are listed here, once; the selection is the stored position.
  TfrmVideoWizzard(ui::Form* owner, HWND ownerWindow, IAvSetRegistry& registry, IAvSetIni& ini,
                   std::unique_ptr<CameraSeam> cameras);
  ~TfrmVideoWizzard() override;

  // The preview for a list position (any position: "禁用" and the rest show none).
  void StartPreview(int position);
  bool previewing() const { return previewing_; }
  const TfrmVideoWizzardModel& model() const { return model_; }
  CameraSeam& cameras() { return *cameras_; }

  ui::Label* lblTitle2 = nullptr;
  ui::ComboBox* cmbDevice = nullptr;
  ui::Panel* vwVideo = nullptr;
  ui::Button *btnAdjust = nullptr, *btnOK = nullptr, *btnCancel = nullptr;
  ui::Label *lblTitle1_1 = nullptr, *lblTitle1_2 = nullptr, *lblTitle1_3 = nullptr, *lblTitle1_4 = nullptr,
            *lblTitle1_5 = nullptr;

  void FormShow();
  void cmbDeviceChange();
  void btnAdjustClick();
  void btnOKClick();
  void btnCancelClick();

 private:
  std::unique_ptr<CameraSeam> cameras_;
  TfrmVideoWizzardModel model_;
  bool previewing_ = false;
};

}  // namespace rk
