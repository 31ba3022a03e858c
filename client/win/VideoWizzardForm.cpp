/*
 * Lets the user pick a camera, watch its preview and store the choice. The constructor lists the
 * cameras once into model_ and fills the combo box from its items; showing the form or choosing
 * another entry goes through StartPreview, which renders into vwVideo. The preview depends on that
 * panel's window, so closing, destroying and deleting the form each stop cameras_.
 */
#include "client/win/VideoWizzardForm.h"

#include "ui/win/Make.h"

namespace rk {

using ui::Make;
using ui::MakeLabel;

// cameras_ has to stay declared before model_, because model_ is initialised from
// cameras_->Enumerate().
TfrmVideoWizzard::TfrmVideoWizzard(ui::Form* owner, HWND ownerWindow, IAvSetRegistry& registry, IAvSetIni& ini,
                                   std::unique_ptr<CameraSeam> cameras)
    : ui::Form(owner, ownerWindow), cameras_(std::move(cameras)), model_(registry, ini, cameras_->Enumerate()) {
  Name = "frmVideoWizzard";
  SetCaption("视频设备");
  SetBorderIcons(false, true);
  SetClientSize(340, 291);
  lblTitle2 = MakeLabel(this, "lblTitle2", "请选择您的视频设备", 12, 12, 200);
  cmbDevice = Make<ui::ComboBox>(this, "cmbDevice", false);
  cmbDevice->SetBounds(12, 32, 200, 200);
  for (const std::string& item : model_.Items()) cmbDevice->AddItem(item);
  cmbDevice->SetItemIndex(model_.Selected());
  cmbDevice->OnSelect = [this] { cmbDeviceChange(); };
  vwVideo = Make<ui::Panel>(this, "vwVideo");
  vwVideo->SetBounds(12, 64, 200, 150);
  vwVideo->SetColor(RGB(0, 0, 0));
  const char* hints[] = {"提示：你可以通过", "画质调节优化图像", "质量，调节完成后", "需要重新进入聊天", "室才能生效。"};
  ui::Label** lines[] = {&lblTitle1_1, &lblTitle1_2, &lblTitle1_3, &lblTitle1_4, &lblTitle1_5};
  const char* names[] = {"lblTitle1_1", "lblTitle1_2", "lblTitle1_3", "lblTitle1_4", "lblTitle1_5"};
  for (int i = 0; i < 5; ++i) *lines[i] = MakeLabel(this, names[i], hints[i], 224, 68 + 20 * i, 112);
  btnAdjust = Make<ui::Button>(this, "btnAdjust", "画质调节");
  btnAdjust->SetBounds(224, 189, 104, 25);
  btnAdjust->OnClick = [this] { btnAdjustClick(); };
  btnOK = Make<ui::Button>(this, "btnOK", "确定");
  btnOK->SetBounds(172, 250, 75, 25);
  btnOK->OnClick = [this] { btnOKClick(); };
  btnCancel = Make<ui::Button>(this, "btnCancel", "取消");
  btnCancel->SetBounds(253, 250, 75, 25);
  btnCancel->OnClick = [this] { btnCancelClick(); };
  SetDefaultButton(btnOK);
  SetCancelButton(btnCancel);
  OnShow = [this](bool) { FormShow(); };
  OnClose = [this](ui::CloseAction&) {
    cameras_->Stop();
    previewing_ = false;
  };
  // The renderer's window goes before vwVideo's.
  OnDestroy = [this] { cameras_->Stop(); };
  Centre();
}

TfrmVideoWizzard::~TfrmVideoWizzard() {
  OnDestroy = nullptr;  // a direct delete: the base tears down after these members are gone
  // Runs while the base, and with it vwVideo's window, still exists; the cleared OnDestroy no
  // longer does this.
  cameras_->Stop();
}

void TfrmVideoWizzard::StartPreview(int position) {
  previewing_ = false;
  std::optional<std::int32_t> camera;
  // The last item is no camera, so the count passed is one less than the items: with two cameras
  // there are three items, the count is 2 and position 2 is the disabled entry. A position out of
  // range, such as -1 for no selection, leaves camera empty.
  if (position >= 0 && position < int(model_.Items().size())) camera = ChosenCamera(position, int(model_.Items().size()) - 1);
  previewing_ = StartCameraPreview(*cameras_, camera, vwVideo->hwnd());
}

void TfrmVideoWizzard::FormShow() { StartPreview(cmbDevice->itemIndex()); }

void TfrmVideoWizzard::cmbDeviceChange() {
  model_.Select(cmbDevice->itemIndex());
  StartPreview(cmbDevice->itemIndex());
}

void TfrmVideoWizzard::btnAdjustClick() { cameras_->ShowPropertyPages(hwnd()); }

void TfrmVideoWizzard::btnOKClick() {
  // Takes the combo box position once more, so that Ok works on what is shown even if no OnSelect
  // came before.
  model_.Select(cmbDevice->itemIndex());
  model_.Ok();
  Close();
}

void TfrmVideoWizzard::btnCancelClick() { Close(); }

}  // namespace rk
