/*
 * Covers the hall with a small wait window while a room connects and gives up on the room when
 * time runs out. ShowOver disables the hall; FormHide enables it again, stops the timer and
 * forgets the room. The room is not owned and may be deleted meanwhile, so watchedRoom checks that
 * it is live before handing it out.
 */
#include "client/win/LoginHintForm.h"

#include "ui/win/Answers.h"
#include "ui/win/Application.h"

namespace rk {

TfrmLoginHint::TfrmLoginHint(ui::Form& hall, std::string back)
    : ui::Form(&hall, hall.hwnd()), hall_(hall), back_(std::move(back)) {
  Name = "frmLoginHint";
  // Borderless.
  SetWindowLongW(hwnd(), GWL_STYLE, WS_POPUP | WS_CLIPCHILDREN);
  // A style set by SetWindowLongW reaches the frame only with SWP_FRAMECHANGED, so this precedes
  // SetClientSize.
  SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  SetClientSize(356, 199);
  imgBack = new ui::Image(this);
  imgBack->Name = "imgBack";
  imgBack->SetAlign(ui::Align::Client);
  imgBack->SetStretch(true);
  Label1 = new ui::Label(imgBack);
  Label1->Name = "Label1";
  Label1->SetBounds(20, 90, 316, 20);
  Label1->SetAlignment(DT_CENTER);
  Label1->SetText("正在创建房间...");
  tmrTimeOver.OnTimer = [this] { tmrTimeOverTimer(); };
  OnShow = [this](bool) { FormShow(); };
  OnHide = [this] { FormHide(); };
}

TfrmLoginHint::~TfrmLoginHint() { tmrTimeOver.OnTimer = nullptr; }

void TfrmLoginHint::SetHintText(const std::string& text) {
  Label1->SetText(text);
  if (Label1->hwnd()) UpdateWindow(Label1->hwnd());
}

void TfrmLoginHint::ShowOver() {
  RECT owner{};
  GetWindowRect(hall_.hwnd(), &owner);
  RECT self{};
  GetWindowRect(hwnd(), &self);
  const int w = self.right - self.left, h = self.bottom - self.top;
  SetWindowPos(hwnd(), nullptr, owner.left + (owner.right - owner.left - w) / 2,
               owner.top + (owner.bottom - owner.top - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EnableWindow(hall_.hwnd(), FALSE);
  Show();
}

void TfrmLoginHint::FormShow() {
  // A picture that fails to load is dropped, so later shows do not try it again.
  if (!back_.empty() && !imgBack->LoadPicture(back_)) back_.clear();
  SetHintText("正在创建房间...");
}

void TfrmLoginHint::FormHide() {
  EnableWindow(hall_.hwnd(), TRUE);
  tmrTimeOver.SetEnabled(false);
  room_ = nullptr;
}

void TfrmLoginHint::WatchRoom(ui::Form* room) {
  room_ = room;
  // Off and on again, so that a new room gets the full wait even if the timer was running.
  tmrTimeOver.SetEnabled(false);
  tmrTimeOver.SetEnabled(true);
}

ui::Form* TfrmLoginHint::watchedRoom() const {
  auto* app = ui::Application::Instance();
  return room_ && app && app->IsLive(room_) ? room_ : nullptr;
}

void TfrmLoginHint::tmrTimeOverTimer() {
  tmrTimeOver.SetEnabled(false);
  if (ui::Form* room = watchedRoom()) {
    room_ = nullptr;  // the room is let go before the box
    ui::Answers().MessageBox(hall_.hwnd(), "与服务器连接失败！", "提示", MB_ICONERROR, MB_OK);
    // A room window shows once it has entered: one that entered while the box was open stays.
    if (ui::Application::Instance()->IsLive(room) && !room->visible()) room->Close();
  }
  Hide();
}

}  // namespace rk
