#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/WbRegistForm.h"

#include "client/Navigation.h"
#include "shared/Debug.h"
#include "ui/win/Application.h"

namespace rk {

TfrmWbRegist::TfrmWbRegist(ui::Form* owner, HWND ownerWindow, IHttpClient& http, std::string registerPattern)
    : ui::Form(owner, ownerWindow), pattern_(std::move(registerPattern)) {
  Name = "frmWbRegist";
  SetCaption("用户注册");
  SetClientSize(460, 360);
  wbRgst = new ui::WebPane(this, http);
  wbRgst->Name = "wbRgst";
  wbRgst->SetAlign(ui::Align::Client);
  wbRgst->OnBeforeNavigate = [](const std::string& url, bool& cancel) {
    cancel = url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0;
  };
  wbRgst->OnNavigateComplete = [this](const std::string&) {
    if (hidden_) Close();
  };
  // A visitor page that cannot be fetched closes the form too, so that the login form gets its
  // inputs back.
  wbRgst->OnNavigateError = [this](const std::string& url, const std::string& error) {
    WriteLog("sign-up page failed: " + url + " " + error);
    if (hidden_) Close();
  };
  OnShow = [this](bool) { FormShow(); };
  OnClose = [this](ui::CloseAction& action) { FormClose(action); };
  Centre();
}

std::string TfrmWbRegist::Address() const { return RegisterUrl(pattern_, mode_, promotionId_); }

void TfrmWbRegist::FormShow() {
  hidden_ = false;
  wbRgst->Navigate(Address());
}

void TfrmWbRegist::StartHidden(std::uint32_t timeoutMs) {
  hidden_ = true;
  // A page that never answers would leave the login form's inputs disabled.
  hiddenTimer_ = std::make_unique<ui::Timer>(timeoutMs, true);
  hiddenTimer_->OnTimer = [this] {
    hiddenTimer_->SetEnabled(false);
    if (!hidden_) return;
    WriteLog("sign-up page took too long: " + Address());
    Close();
  };
  wbRgst->Navigate(Address());
}

void TfrmWbRegist::ReadFields() {
  for (const char* id : {"Label1", "Account"})
    if (wbRgst->Document(id)) account_ = wbRgst->ValueOf(id);
  for (const char* id : {"Label2", "LogonPassword"})
    if (wbRgst->Document(id)) password_ = wbRgst->ValueOf(id);
}

void TfrmWbRegist::FormClose(ui::CloseAction& action) {
  hidden_ = false;
  ReadFields();
  action = ui::CloseAction::Free;
  Callback cb = std::move(callback_);
  callback_ = nullptr;  // once, even when closed again
  if (!cb) return;
  // After the form has gone (and its modal run has ended), so that the login form is usable again.
  auto* app = ui::Application::Instance();
  if (!app) return cb(account_, password_);
  app->Post(owner(), [cb, account = account_, password = password_] { cb(account, password); });
}

}  // namespace rk
