/*
 * Takes one reply in a chat editor and returns it as text. The caller sets the text first and then
 * calls Execute; showing the dialog starts a short timer, whose tick puts the prepared text into
 * the editor. Emoticons arrive later through a receiver registered with the shared picker, and a
 * message hook lets the editor see certain input before normal dispatch. Picker and hook both hold
 * this object's address, so both registrations end before it does.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/ReplyInputForm.h"

#include "client/Reply.h"
#include "client/win/EmotionForm.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"

namespace rk {

TfrmReplyInput::TfrmReplyInput(ui::Form* owner, const FormatContext& ctx, TfrmEmotion* picker)
    : ui::Form(owner, owner ? owner->hwnd() : nullptr), ctx_(ctx), picker_(picker) {
  Name = "frmReplyInput";
  SetCaption("输入");
  SetBorderIcons(false, true);
  SetClientSize(384, 176);
  Label1 = new ui::Label(this);
  Label1->Name = "Label1";
  Label1->SetBounds(8, 8, 368, 16);
  Label1->SetText("您最多可以输入 200 字符。");
  hceInput = new THtmlChatEdit(this, ctx_.dir);
  hceInput->Name = "hceInput";
  hceInput->SetBounds(8, 28, 368, 104);
  hceInput->MaxLength = static_cast<std::int32_t>(kReplyMaxBytes);
  hceInput->FontStyle = "font:10pt 宋体; color:#000000";
  btnEmotion = new ui::Button(this, "表情");
  btnEmotion->Name = "btnEmotion";
  btnEmotion->SetBounds(8, 142, 64, 24);
  btnConfirm = new ui::Button(this, "确定");
  btnConfirm->Name = "btnConfirm";
  btnConfirm->SetBounds(232, 142, 68, 24);
  btnCancel = new ui::Button(this, "取消");
  btnCancel->Name = "btnCancel";
  btnCancel->SetBounds(308, 142, 68, 24);
  SetCancelButton(btnCancel);

  btnConfirm->OnClick = [this] { ModalResult = ui::mrOk; };
  btnCancel->OnClick = [this] { ModalResult = ui::mrCancel; };
  btnEmotion->OnClick = [this] { btnEmotionClick(); };
  // Enter in the editor takes the same path as a click on 确定, so the length check in Execute
  // covers both.
  hceInput->OnEnterChat = [this](THtmlChatEdit*) { btnConfirm->Click(); };
  Timer1.OnTimer = [this] { Timer1Timer(); };
  OnShow = [this](bool) { FormShow(); };
  OnHide = [this] {
    if (picker_) picker_->ClearReceiver(this);  // a late pick no longer lands here
  };
  if (auto* app = ui::Application::Instance())
    app->AddHook(this, [this](MSG& msg) { return RouteMessage(msg); });
}

TfrmReplyInput::~TfrmReplyInput() {
  // The hook's function captures this; left in place, it would run on a destroyed dialog with the
  // next message.
  if (auto* app = ui::Application::Instance()) app->RemoveHook(this);
  Timer1.SetEnabled(false);
  Timer1.OnTimer = nullptr;
  if (picker_) picker_->ClearReceiver(this);
}

void TfrmReplyInput::SetText(std::string_view text) {
  // Two forms are kept: shown_ with the codes expanded for the timer to display, and the text as
  // given for the editor's own SetText.
  shown_ = ExpandEmotionCodes(ctx_, text);
  hceInput->SetText(std::string(text));
}

void TfrmReplyInput::FormShow() { Timer1.SetEnabled(true); }

// By the first tick the editor is ready: the kept text goes in with its pictures.
void TfrmReplyInput::Timer1Timer() {
  // Switched off at once, so the text goes in once per showing; a further tick would overwrite
  // what the user has typed.
  Timer1.SetEnabled(false);
  hceInput->FocusEditor();
  hceInput->SetHtml(shown_);
}

std::string TfrmReplyInput::Execute() {
  if (ShowModal() != ui::mrOk) return {};
  // The length is measured before the text is read out. A reply that is too long gives a warning
  // and an empty result, which the caller cannot tell from Cancel.
  if (ReplyInputFits(static_cast<std::size_t>(hceInput->GetTextLength()))) return hceInput->ReadChatInfo();
  ui::Answers().MessageBox(hwnd(), ReplyTooLongText(), "提示", MB_ICONWARNING, MB_OK);
  return {};
}

void TfrmReplyInput::btnEmotionClick() {
  if (!picker_) return;
  POINT at = press_;
  if (!pressed_) {  // pressed from the keyboard: below the button
    RECT r{};
    GetWindowRect(btnEmotion->hwnd(), &r);
    at = {r.left, r.bottom};
  }
  // Registered under this, the key that hiding and destruction use to withdraw it.
  picker_->SetReceiver(this, [this](const std::string& picture, const std::string&) {
    hceInput->InsertImage(ctx_.dir + "emotions\\", picture);
  });
  picker_->ShowAt(at);
}

// Right-button presses and key presses inside the editor go to the editor first; a press on the
// emoticon button is where its picker will open.
bool TfrmReplyInput::RouteMessage(const MSG& msg) {
  if (msg.message == WM_LBUTTONDOWN && msg.hwnd == btnEmotion->hwnd()) {
    // The words of lParam are signed client coordinates: 0x000C0014 gives x 20, y 12 inside the
    // button, which ClientToScreen turns into a screen point. Returning false lets the button
    // still receive its press.
    press_ = {static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
    ClientToScreen(btnEmotion->hwnd(), &press_);
    pressed_ = true;
    return false;
  }
  if (msg.message != WM_RBUTTONDOWN && msg.message != WM_KEYDOWN) return false;
  const HWND editor = hceInput->hwnd();
  // The focus may sit in a window nested inside the editor, so descendants count as the editor
  // too.
  if (!editor || (msg.hwnd != editor && !IsChild(editor, msg.hwnd))) return false;
  bool handled = false;
  hceInput->HandleMessage(msg, handled);
  return handled;
}

}  // namespace rk
