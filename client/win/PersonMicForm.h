// TfrmPersonMic ("我的私麦"): the users watching the user's own private mic, in a check-box list,
// and "断开", which hands each checked user (the lower rows first) to the disconnect callback and
// takes the row out. The manager is the room's; its viewers leave it only when the engine reports
// the connection gone. The room makes the dialog once, with the room window as owner window, and
// shows it without waiting; closing hides it, and every change of the viewers refreshes it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>

#include "client/PersonMicManage.h"
#include "ui/win/Button.h"
#include "ui/win/Form.h"
#include "ui/win/Label.h"
#include "ui/win/ListView.h"

namespace rk {

class TfrmPersonMic : public ui::Form {
 public:
  TfrmPersonMic(ui::Form* owner, HWND ownerWindow);

  // The room's disconnect (IClientEngine.DropViewer): called with each checked user ID above 0.
  std::function<void(std::int32_t)> OnCutPersonMic;

  void SetManager(const TPersonMicManage* manager);
  void Refresh();

  ui::Label* Label1 = nullptr;
  ui::ListView* lvPersonMic = nullptr;
  ui::Button* btnCutPersonMic = nullptr;

 private:
  void btnCutPersonMicClick();
  void ShowRows();
  const TPersonMicManage* manager_ = nullptr;
  PersonMicRows rows_;
};

}  // namespace rk
