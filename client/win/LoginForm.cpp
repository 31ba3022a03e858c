/*
 * Runs the login window: fills in remembered users, checks the input, hands a login to the host
 * and shows the outcome. The button, the Enter key, the command line and the sign-up page all end
 * in btnLoginClick, which disables the inputs and calls ConnectHallServer. The answer comes back
 * through the IHallLoginForm methods, of which ShowError and AlreadyLoggedIn enable the inputs
 * again. Changing the account can load that user's password, tick and fonts, so a given password
 * must be set after the account. loginMode_ carries the kind of attempt to SaveLogin.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/LoginForm.h"

#include <utility>

#include "client/LoginRules.h"
#include "client/MaskOffSet.h"
#include "client/win/WbRegistForm.h"
#include "shared/IniFile.h"
#include "ui/win/Answers.h"
#include "ui/win/Make.h"

namespace rk {

namespace {

using ui::Make;

// The field labels read right to left, so that their leading colon shows after the words.
ui::Label* FieldLabel(ui::Control* parent, const char* name, const char* text, int y) {
  auto* l = Make<ui::Label>(parent, name);
  l->SetText(text);
  l->SetAlignment(DT_RIGHT | DT_RTLREADING | DT_VCENTER);
  l->SetBounds(12, y, 78, 22);
  return l;
}

constexpr COLORREF kBannerColor = RGB(58, 110, 165);
constexpr const char* kUpdateQuestion = "您的软件需要更新才能够正常登录，请选择“是”";
constexpr const char* kAlreadyLoggedIn = "该用户号已经在本机上登录了！";

}  // namespace

TfrmLogin::TfrmLogin(ui::Form* owner, ILoginHost& host, UserStore& store, UserFonts& fonts, IFileSystem& files,
                     IHttpClient& http, LoginSettings settings)
    : ui::Form(owner, nullptr),
      host_(host),
      store_(store),
      fonts_(fonts),
      files_(files),
      http_(http),
      settings_(std::move(settings)) {
  Name = "frmLogin";
  SetCaption("用户登录");
  SetBorderIcons(true, true);
  SetClientSize(340, 282);

  imgLoginbar = Make<ui::Image>(this, "imgLoginbar");
  imgLoginbar->SetBounds(0, 0, 340, 80);
  imgLoginbar->SetColor(kBannerColor);
  imgLoginbar->SetStretch(true);
  wbLoginBar = Make<ui::WebPane>(this, "wbLoginBar", http_);

  lblUser = FieldLabel(this, "lblUser", "：用户名", 100);
  cbbUserID = Make<ui::ComboBox>(this, "cbbUserID", true);
  cbbUserID->SetBounds(96, 100, 150, 200);
  btnRegist = Make<ui::Button>(this, "btnRegist", "注册新帐号");
  btnRegist->SetBounds(254, 99, 76, 24);

  lblPassword = FieldLabel(this, "lblPassword", "：登录密码", 134);
  edtPassword = Make<ui::Edit>(this, "edtPassword");
  edtPassword->SetPassword(true);
  edtPassword->SetBounds(96, 134, 150, 22);
  lbFindPwd = Make<ui::LinkLabel>(this, "lbFindPwd");
  lbFindPwd->SetText("密码找回");
  lbFindPwd->SetBounds(258, 137, 70, 16);

  lblArea = FieldLabel(this, "lblArea", "：选择区域", 168);
  cbbServers = Make<ui::ComboBox>(this, "cbbServers", false);
  cbbServers->SetBounds(96, 168, 150, 200);

  ckNotepwd = Make<ui::CheckBox>(this, "ckNotepwd", "记住密码");
  ckNotepwd->SetBounds(96, 200, 80, 20);
  ckAutoLogin = Make<ui::CheckBox>(this, "ckAutoLogin", "自动登录");
  ckAutoLogin->SetBounds(180, 200, 80, 20);

  btnLogin = Make<ui::Button>(this, "btnLogin", "登      录");
  btnLogin->SetBounds(96, 234, 100, 30);
  btnVisitorLogin = Make<ui::Button>(this, "btnVisitorLogin", "游客登录");
  btnVisitorLogin->SetBounds(206, 234, 90, 30);

  btnLogin->OnClick = [this] { btnLoginClick(); };
  // There is no test for Enter here: whichever key press reaches the button starts the login.
  btnLogin->OnKeyPress = [this](char16_t& key) {
    key = 0;
    btnLoginClick();
  };
  btnRegist->OnClick = [this] { btnRegistClick(); };
  btnVisitorLogin->OnClick = [this] { btnVisitorLoginClick(); };
  cbbUserID->editRules().OnChange = [this] { cbbUserIDChange(); };
  // A pick from the list takes the account by index, so it does not depend on the edit text having
  // changed already.
  cbbUserID->OnSelect = [this] {
    const int i = cbbUserID->itemIndex();
    if (i >= 0) ApplyUserSettings(cbbUserID->Item(i));
  };
  cbbUserID->editRules().OnKeyPress = [this](char16_t& key) { cbbUserIDKeyPress(key); };
  edtPassword->OnKeyPress = [this](char16_t& key) { edtPasswordKeyPress(key); };
  wbLoginBar->OnNavigateComplete = [this](const std::string&) { wbLoginBarNavigateComplete2(); };
  OnShow = [this](bool) { FormShow(); };
  SetDefaultButton(btnLogin);
  Centre();
  // Comes last because it fills the controls made above and may start a navigation, whose
  // completion handler has to be set by then.
  FormCreate();
}

void TfrmLogin::FormCreate() {
  if (!settings_.bannerPicture.empty()) imgLoginbar->LoadPicture(settings_.bannerPicture);
  lbFindPwd->Url = settings_.findPasswordUrl;
  cbbServers->AddItem("Linoza-电信登录点");
  cbbServers->AddItem("Linoza-网通登录点");
  // The index relies on the order of the two AddItem calls: 0 picks the first entry, any other
  // netType the second.
  cbbServers->SetItemIndex(settings_.netType != 0 ? 1 : 0);  // as the network choice dialog reads it
  // The web bar loads hidden at 1 by 1, and the picture stays in view until
  // wbLoginBarNavigateComplete2 swaps the two.
  wbLoginBar->SetBounds(0, 0, 1, 1);
  wbLoginBar->SetVisible(false);
  if (!settings_.loginBarUrl.empty()) wbLoginBar->Navigate(settings_.loginBarUrl);
  LoadUsers();
}

void TfrmLogin::FormShow() { SetLoginBusy(false); }

void TfrmLogin::wbLoginBarNavigateComplete2() {
  // A completed navigation is not enough; the picture gives way only when this lookup succeeds.
  // The spelling is part of the lookup, so keep it.
  if (!wbLoginBar->Document("successed")) return;
  const ui::Rect r = imgLoginbar->bounds();
  imgLoginbar->SetVisible(false);
  wbLoginBar->SetBounds(r.x, r.y, r.w, r.h);
  wbLoginBar->SetAlign(ui::Align::Top);
  wbLoginBar->SetVisible(true);
}

void TfrmLogin::StartLogin(const std::vector<std::string>& arguments) {
  SetLoginBusy(false);
  if (arguments.empty()) return;
  SetAccount(arguments[0]);
  edtPassword->SetText(arguments.size() > 1 ? arguments[1] : std::string());
  btnLoginClick();
}

void TfrmLogin::SetLoginBusy(bool busy) {
  cbbUserID->SetEnabled(!busy);
  edtPassword->SetEnabled(!busy);
  btnLogin->SetEnabled(!busy);
}

// Covers more than SetLoginBusy: also sign-up, visitor login, the password link and the remember
// tick. ShowRegister turns these off while the hidden visitor page works and LoginWith turns them
// on again. Neither method touches cbbServers or ckAutoLogin.
void TfrmLogin::SetInputsEnabled(bool on) {
  for (ui::Control* c : std::initializer_list<ui::Control*>{cbbUserID, edtPassword, lbFindPwd, ckNotepwd,
                                                           btnVisitorLogin, btnLogin, btnRegist})
    c->SetEnabled(on);
}

void TfrmLogin::Error(const std::string& text, const char* caption) {
  ui::Answers().MessageBox(hwnd(), text, caption, MB_ICONERROR, MB_OK);
}

void TfrmLogin::FocusPassword() {
  // A hidden form (logging in from the command line) is not brought up by its focus.
  if (IsWindowVisible(hwnd())) edtPassword->SetFocus();
}

void TfrmLogin::btnLoginClick() {
  const std::string account = cbbUserID->Text();
  const std::string refusal = LoginRefusal(account, edtPassword->Text());
  // An empty refusal means the login may go on. Of the others, only kEmptyLogin also moves the
  // focus to the password box.
  if (refusal == kEmptyLogin) {
    Error(refusal, "登录错误");
    FocusPassword();
    return;
  }
  if (!refusal.empty()) {
    Error(refusal, "LoginError");
    return;
  }
  // Set before the call: should the host answer within it, ShowError enables the inputs, and the
  // reverse order would then leave them disabled.
  SetLoginBusy(true);
  host_.ConnectHallServer();
}

void TfrmLogin::ShowError(const std::string& text) {
  // Replaces kLoginVisitor too, so a retry after a failed visitor login is not saved as a
  // visitor's.
  loginMode_ = kLoginAfterError;
  Error(text, "登录失败");
  edtPassword->SetText("");
  // Has to precede FocusPassword, since a disabled window cannot take the keyboard focus.
  SetLoginBusy(false);
  FocusPassword();
}

void TfrmLogin::LoginAccepted() {
  ModalResult = ui::mrOk;
  // Kept whether or not SaveLogin then succeeds. Both read the account box, so its text must still
  // be the one that logged in.
  loggedInAccount_ = cbbUserID->Text();
  SaveLogin();
}

void TfrmLogin::AlreadyLoggedIn() {
  ui::Answers().MessageBox(hwnd(), kAlreadyLoggedIn, "提示", MB_ICONERROR, MB_OK);
  // Unlike ShowError, this leaves the password and loginMode_ as they were.
  SetLoginBusy(false);
}

bool TfrmLogin::AskUpdate() {
  return ui::Answers().MessageBox(hwnd(), kUpdateQuestion, "提示", MB_ICONINFORMATION, MB_YESNO) == IDYES;
}

void TfrmLogin::ShowUpdate() {
  Hide();
  host_.ShowUpdateForm(*this);
}

void TfrmLogin::LoginWith(const std::string& account, const std::string& password) {
  // Done before the check, so that an empty account or password still leaves a usable form after a
  // visitor attempt.
  SetInputsEnabled(true);
  if (account.empty() || password.empty()) return;
  SetAccount(account);
  edtPassword->SetText(password);
  btnLoginClick();
}

std::int32_t TfrmLogin::PromotionId() {
  IniFile ini;
  ini.Load(files_, settings_.programDir + "loginsl.dat");
  return ini.ReadInteger("Other", "PromotionID", 0);
}

void TfrmLogin::ShowRegister(std::uint8_t mode) {
  loginMode_ = mode;
  auto* regist = new TfrmWbRegist(this, hwnd(), http_, settings_.registerPattern);
  // Mode, promotion ID and callback are all set before the page starts, because ShowModal does not
  // return until it closes.
  regist->SetMode(mode);
  regist->SetPromotionId(PromotionId());
  regist->SetCallback([this](const std::string& a, const std::string& p) { LoginWith(a, p); });
  if (mode == kLoginVisitor) {
    SetInputsEnabled(false);
    regist->StartHidden(settings_.visitorTimeoutMs);
  } else {
    regist->ShowModal();  // frees itself when closed
  }
}

void TfrmLogin::btnVisitorLoginClick() {
  ShowRegister(kLoginVisitor);
  // Makes SaveLogin ask for the visitor account to be remembered, unless settings already stored
  // for that account change the tick first.
  ckNotepwd->SetChecked(true);
}

void TfrmLogin::LoadUsers() {
  cbbUserID->Clear();
  cbbUserID->SetText("");
  edtPassword->SetText("");
  ckNotepwd->SetChecked(false);
  ckAutoLogin->SetChecked(false);
  const LoadedUsers users = store_.LoadUsers();
  int selected = -1;
  for (const std::string& a : users.accounts) {
    const int i = cbbUserID->AddItem(a);
    // Uses the index AddItem returns instead of counting, and keeps the first match if the account
    // is listed twice. Without a match the boxes stay blank.
    if (a == users.selected && selected < 0) selected = i;
  }
  if (selected < 0) return;
  cbbUserID->SetItemIndex(selected);
  edtPassword->SetText(users.settings.password);
  ckNotepwd->SetChecked(users.settings.remember);
  fonts_.Assign(users.selected, users.settings.fonts);
}

void TfrmLogin::cbbUserIDChange() { ApplyUserSettings(cbbUserID->Text()); }

void TfrmLogin::ApplyUserSettings(const std::string& account) {
  // The name is checked first because it becomes part of a file path. An account without a
  // settings file leaves the password, tick and fonts untouched, which is the usual case halfway
  // through typing a name.
  if (!IsPlainAccountName(account) || !files_.FileExists(store_.ConfigPath(account))) return;
  const UserSettings s = store_.ReadUserSettings(account);
  edtPassword->SetText(s.password);
  ckNotepwd->SetChecked(s.remember);
  fonts_.Assign(account, s.fonts);
}

void TfrmLogin::SetAccount(const std::string& account) {
  cbbUserID->SetText(account);
  cbbUserIDChange();
}

void TfrmLogin::cbbUserIDKeyPress(char16_t& key) {
  // A plain cast would keep only the low byte and turn U+0131 into '1'; 0x7f stands in for such
  // characters.
  const char c = key < 0x80 ? static_cast<char>(key) : '\x7f';  // never accepted
  const KeyResult r = AccountKey(c, cbbUserID->Text(), edtPassword->Text());
  if (!r.accepted) {
    key = 0;
    return;
  }
  if (r.clearPassword) {
    edtPassword->SetText("");
    ckNotepwd->SetChecked(false);
  }
  if (c == kKeyEnter) key = 0;  // handled here; the edit would only beep
  switch (r.action) {
    case KeyAction::AskAccount:
      Error(kEnterAccount, "LoginError");
      break;
    case KeyAction::FocusPassword:
      edtPassword->SetFocus();
      break;
    case KeyAction::PressLogin:
      btnLoginClick();
      break;
    default:
      break;
  }
}

void TfrmLogin::edtPasswordKeyPress(char16_t& key) {
  // Other keys go on to the edit unchanged; only Enter is judged by PasswordKey.
  if (key != kKeyEnter) return;
  key = 0;
  const KeyResult r = PasswordKey(kKeyEnter, cbbUserID->Text(), edtPassword->Text());
  if (r.action == KeyAction::AskAccount) Error(kEnterAccount, "LoginError");
  else if (r.action == KeyAction::AskPassword) Error(kEnterPassword, "LoginError");
  else if (r.action == KeyAction::PressLogin) btnLoginClick();
}

void TfrmLogin::SaveLogin() {
  const std::string account = cbbUserID->Text();
  SaveRequest request;
  request.account = account;
  request.password = edtPassword->Text();
  request.remember = ckNotepwd->checked();
  request.visitor = loginMode_ == kLoginVisitor;
  // If the store does not save, the program's fonts and message filters stay as they are.
  if (!store_.SaveLogin(request)) return;
  fonts_.Load(account);
  if (settings_.maskOff && files_.FileExists(store_.ConfigPath(account))) {
    // The name must be set before Load, which is given only the file system.
    settings_.maskOff->SetFileName(store_.ConfigPath(account));
    settings_.maskOff->Load(files_);
  }
}

}  // namespace rk
