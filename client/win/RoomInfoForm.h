// The room settings dialog: owner and deputies, name, password, gift-line pace, switches, the
// owner's welcome line with its style and three notices, edited on copies of the room record and
// notices. It never talks to the engine: every update goes through OnApply, which the room window
// hands to the engine's room settings call. Created once per room window, shown by Open.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/RoomSettingsModel.h"
#include "ui/win/Button.h"
#include "ui/win/CheckBox.h"
#include "ui/win/ComboBox.h"
#include "ui/win/Edit.h"
#include "ui/win/Form.h"
#include "ui/win/Label.h"
#include "ui/win/PageControl.h"

namespace rk {

class TfrmRoomInfo : public ui::Form {
 public:
  TfrmRoomInfo(ui::Form* owner, HWND ownerWindow);

  ui::PageControl* pcRoomManage;
  ui::Panel* tbActionManage;
  ui::Panel* tbWelcomeManage;
  ui::Panel* tbNotifyManage;
  ui::Edit* edtRoomMaster;
  ui::Button* btnSetRoomOwner;
  std::array<ui::Edit*, 4> edtRoomOwner;       // edtRoomOwner1 to 4
  std::array<ui::Button*, 4> btnSetRoomOwnerN;  // btnSetRoomOwner1 to 4
  ui::Edit* editRoomName;
  ui::Button* btnSetRoomName;
  ui::Edit* edtPwd;
  ui::Button* btnSetRoomPwd;
  ui::ComboBox* cbbSpeed;
  ui::Button* btnSetSpeed;
  ui::CheckBox* chkBet;
  ui::CheckBox* chkCloseRoom;
  ui::CheckBox* chkFreeAddPubMic;
  ui::CheckBox* chkFreeAddPriMic;
  ui::CheckBox* chkSendColorWord;
  ui::CheckBox* chkDisableEnterInfo;
  ui::CheckBox* chkDisablePubChat;
  ui::CheckBox* chkDisablePriChat;
  ui::CheckBox* chkDisableRoomNotice;
  ui::ComboBox* CmbWelcomeStyle;
  ui::ComboBox* CmbWelcomeShape;
  ui::ComboBox* CmbWelcomeSize;
  ui::ComboBox* CmbWelcomeColor;
  ui::Memo* memoRoomNotify;
  std::array<ui::Memo*, 3> MemoNotify;  // MemoNotify1 to 3
  ui::Button* btnOK;
  ui::Button* btnCancel;

  std::function<void(const RoomRecord& room, bool sendRoom, const RoomNotices& notices, bool sendNotices)> OnApply;

  // Copies the records, fills the controls, applies the rights and shows the dialog (not modal).
  void Open(const RoomRecord& room, const RoomNotices& notices, std::int32_t vip, std::int32_t role);
  // The room window's "室主" button: rights below 49 get the refusal box (owned by the room window)
  // and nothing opens; otherwise Open. True when the dialog opened.
  bool OpenChecked(const RoomRecord& room, const RoomNotices& notices, std::int32_t vip, std::int16_t rights);
  const TRoomSettingsModel& model() const { return model_; }

  void btnOKClick();

 private:
  void ToControls();
  void FromControls();
  void Apply(const std::optional<TRoomSettingsModel::Apply>& a);
  void SelectFont(const std::string& name);
  void SelectColor(std::uint32_t color);
  TRoomSettingsModel model_;
  std::vector<std::string> fonts_;  // the font list's entries
};

}  // namespace rk
