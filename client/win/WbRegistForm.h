// The sign-up form: the sign-up page in a web pane. Shown, the user fills the page's form in and
// submits it; the result page holds the new account and password, handed to the callback when the
// form closes. Hidden (visitor accounts), the page makes the account itself and the form closes as
// soon as it has loaded.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <memory>

#include "shared/HttpClient.h"
#include "ui/win/Form.h"
#include "ui/win/Timer.h"
#include "ui/win/WebPane.h"

namespace rk {

class TfrmWbRegist : public ui::Form {
 public:
  using Callback = std::function<void(const std::string& account, const std::string& password)>;

  // registerPattern: the sign-up address with "%d" for the mode and "%d" for the promotion ID.
  TfrmWbRegist(ui::Form* owner, HWND ownerWindow, IHttpClient& http, std::string registerPattern);

  ui::WebPane* wbRgst;

  void SetMode(std::uint8_t mode) { mode_ = mode; }
  void SetPromotionId(std::int32_t id) { promotionId_ = id; }
  void SetCallback(Callback callback) { callback_ = std::move(callback); }

  // The sign-up address of the mode and promotion ID.
  std::string Address() const;
  // Loads the page without showing the form; the form closes once it has loaded, failed, or taken
  // longer than timeoutMs.
  void StartHidden(std::uint32_t timeoutMs = kHiddenTimeoutMs);
  static constexpr std::uint32_t kHiddenTimeoutMs = 30000;
  // Account from the elements "Label1" then "Account", password from "Label2" then
  // "LogonPassword": a later one found overrides, a missing one changes nothing.
  void ReadFields();
  const std::string& account() const { return account_; }
  const std::string& password() const { return password_; }

  void FormShow();
  // Reads the fields, calls the callback and frees the form.
  void FormClose(ui::CloseAction& action);

 private:
  std::string pattern_;
  std::uint8_t mode_ = 0;
  std::int32_t promotionId_ = 0;
  Callback callback_;
  std::string account_, password_;
  bool hidden_ = false;
  std::unique_ptr<ui::Timer> hiddenTimer_;
};

}  // namespace rk
