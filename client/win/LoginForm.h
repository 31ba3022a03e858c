// The login form: account and password for the hall login, remembered users and passwords, sign-up
// and visitor accounts through the sign-up page, and the login's messages. The hall window creates
// it, hands it the command line (StartLogin) and gives it to its hall session as the login form.
//
// With account and password on the command line the form stays hidden and only its message boxes
// appear; the hall decides whether to show it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "client/HallSession.h"
#include "client/UserFont.h"
#include "client/UserStore.h"
#include "shared/HttpClient.h"
#include "shared/Platform.h"
#include "ui/win/Button.h"
#include "ui/win/CheckBox.h"
#include "ui/win/ComboBox.h"
#include "ui/win/Edit.h"
#include "ui/win/Form.h"
#include "ui/win/Image.h"
#include "ui/win/Label.h"
#include "ui/win/WebPane.h"

namespace rk {

class TMaskOffSet;

// What the login form asks of the hall window.
class ILoginHost {
 public:
  virtual ~ILoginHost() = default;
  // The login button with account and password present: the hall login (ConnectHallServer with 1).
  // The session answers through the form's IHallLoginForm methods.
  virtual void ConnectHallServer() = 0;
  // The update form, owned by the login form and shown modally; true when it closed with OK.
  virtual bool ShowUpdateForm(ui::Form& loginForm) = 0;
};

struct LoginSettings {
  std::string programDir;        // with its trailing backslash; loginsl.dat is read from it
  std::string loginBarUrl;       // constant entry 8 (empty: the banner picture stays)
  std::string registerPattern;   // constant entry 6: "%d" mode, "%d" promotion ID
  std::string findPasswordUrl;   // constant entry 13
  std::string bannerPicture;     // bytes of the banner GIF (empty: a plain banner)
  int netType = 0;               // 0 telecom, other values netcom
  std::uint32_t visitorTimeoutMs = 30000;  // the hidden visitor page's longest wait
  TMaskOffSet* maskOff = nullptr;  // the program's message filters, loaded from the saved user's file
};

// Login modes.
inline constexpr std::uint8_t kLoginNormal = 0, kLoginVisitor = 2, kLoginAfterError = 3;

class TfrmLogin : public ui::Form, public hall::IHallLoginForm {
 public:
  TfrmLogin(ui::Form* owner, ILoginHost& host, UserStore& store, UserFonts& fonts, IFileSystem& files,
            IHttpClient& http, LoginSettings settings);

  ui::Image* imgLoginbar;
  ui::WebPane* wbLoginBar;
  ui::Label* lblUser;
  ui::Label* lblPassword;
  ui::Label* lblArea;
  ui::ComboBox* cbbUserID;
  ui::Edit* edtPassword;
  ui::CheckBox* ckNotepwd;
  ui::CheckBox* ckAutoLogin;
  ui::LinkLabel* lbFindPwd;
  ui::ComboBox* cbbServers;
  ui::Button* btnLogin;
  ui::Button* btnVisitorLogin;
  ui::Button* btnRegist;

  // Main body: enables the inputs; with arguments, the account box gets the first (its change
  // handler runs first, so its own remember tick counts), the password box the second ("" when
  // missing), and the login button is pressed.
  void StartLogin(const std::vector<std::string>& arguments);

  // hall::IHallLoginForm
  std::string AccountText() override { return cbbUserID->Text(); }
  std::string PasswordText() override { return edtPassword->Text(); }
  void ShowError(const std::string& text) override;
  void LoginAccepted() override;
  void AlreadyLoggedIn() override;
  void UpdateNeeded() override { ModalResult = ui::mrCancel; }
  bool AskUpdate() override;
  void ShowUpdate() override;

  // The account text of the last successful login ("" before one).
  const std::string& loggedInAccount() const { return loggedInAccount_; }
  std::uint8_t loginMode() const { return loginMode_; }

  void FormCreate();
  void FormShow();
  void SetLoginBusy(bool busy);
  void SetInputsEnabled(bool on);
  // The sign-up form's callback.
  void LoginWith(const std::string& account, const std::string& password);
  void ShowRegister(std::uint8_t mode);
  void LoadUsers();
  void SaveLogin();
  void btnLoginClick();
  void btnRegistClick() { ShowRegister(kLoginNormal); }
  void btnVisitorLoginClick();
  void cbbUserIDChange();
  void cbbUserIDKeyPress(char16_t& key);
  void edtPasswordKeyPress(char16_t& key);
  void wbLoginBarNavigateComplete2();

 private:
  // Puts an account text into the box and runs its change handler, as typing would.
  void SetAccount(const std::string& account);
  // Password and tick (and the program fonts) from the settings of account, when it has any.
  void ApplyUserSettings(const std::string& account);
  void Error(const std::string& text, const char* caption);
  void FocusPassword();
  std::int32_t PromotionId();

  ILoginHost& host_;
  UserStore& store_;
  UserFonts& fonts_;
  IFileSystem& files_;
  IHttpClient& http_;
  LoginSettings settings_;
  std::uint8_t loginMode_ = kLoginNormal;
  std::string loggedInAccount_;
};

}  // namespace rk
