// The room creation hint: a borderless window over the hall while a new room connects. It disables
// the hall while shown and watches the new room for 15 s; a room that has not entered by then gets
// "与服务器连接失败！" and is closed (one that enters while that box is open stays).
#pragma once
#include <string>

#include "ui/win/Form.h"
#include "ui/win/Image.h"
#include "ui/win/Label.h"
#include "ui/win/Timer.h"

namespace rk {

class TfrmLoginHint : public ui::Form {
 public:
  static constexpr std::uint32_t kWatchMs = 15000;

  // One per program, owned by the hall (which it disables while shown). back: the "loginhint"
  // picture of the resource library (empty: plain background).
  TfrmLoginHint(ui::Form& hall, std::string back);
  ~TfrmLoginHint() override;

  ui::Image* imgBack;
  ui::Label* Label1;
  ui::Timer tmrTimeOver{kWatchMs, false};

  // Label1 := text, painted at once.
  void SetHintText(const std::string& text);
  // Shows the hint centred on the hall and disables the hall.
  void ShowOver();
  // Keeps the room (a room window; forgotten when it is deleted) and starts the timer.
  void WatchRoom(ui::Form* room);
  ui::Form* watchedRoom() const;

  void FormShow();
  void FormHide();
  void tmrTimeOverTimer();

 private:
  ui::Form& hall_;
  std::string back_;
  ui::Form* room_ = nullptr;
};

}  // namespace rk
