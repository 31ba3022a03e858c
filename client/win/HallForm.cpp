/*
 * Builds the main window and carries a user from login to open rooms. The constructor fills unset
 * environment members, lays out the controls and ends with FormCreate, which loads the socket
 * library and ties the session to this window through bare pointers. A login answer comes back
 * through LoggedIn, whose stored view then supplies the user ID, role, VIP level and room servers.
 * Page navigations pass through wbHallBeforeNavigate2, which turns room links into OpenRoom calls.
 * Open rooms are not kept in a list here but looked up among the application's forms. Teardown is
 * gathered in FormDestroy, whose order matters.
 */
#include "client/win/HallForm.h"

#include <utility>

#include "client/GiftInfoManager.h"
#include "client/Navigation.h"
#include "client/GiftStatistic.h"
#include "client/win/EmotionForm.h"
#include "client/win/HideLogonForm.h"
#include "client/win/MyGiftForm.h"
#include "client/win/LoginHintForm.h"
#include "client/win/NavigateList.h"
#include "client/win/NetChooseForm.h"
#include "shared/ConstUtils.h"
#include "shared/Debug.h"
#include "shared/IniFile.h"
#include "shared/DelphiFormat.h"
#include "shared/Md5.h"
#include "shared/win/Win32Platform.h"
#include "shared/win/WinUtils.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"
#include "ui/win/Make.h"

namespace rk {

namespace {
using ui::Make;
using ui::MakeLabel;

// Entry numbers passed to env_.webAddress, by default the constant table. The home entry also
// serves as the session's mutex prefix, so changing it changes the mutex as well.
constexpr std::uint8_t kEntryHome = 0, kEntryHt = 2, kEntryHallPage = 3, kEntryPay = 4, kEntrySearch = 11,
                       kEntryExchange = 14, kEntryHelp = 15;
constexpr std::size_t kMaxRoomsClosed = 255;
}  // namespace

// The session is made before the login form exists: it asks through this, which asks the form set
// later (and answers with nothing while there is none).
class TfrmHall::FormProxy : public hall::IHallLoginForm {
 public:
  // Keeps the hall rather than the form, so a form set or replaced later is picked up at the next
  // call.
  explicit FormProxy(TfrmHall& hall) : hall_(hall) {}
  std::string AccountText() override { return form() ? form()->AccountText() : std::string(); }
  std::string PasswordText() override { return form() ? form()->PasswordText() : std::string(); }
  void ShowError(const std::string& text) override {
    if (form()) form()->ShowError(text);
    else WriteLog("hall login: " + text);
  }
  void LoginAccepted() override {
    if (form()) form()->LoginAccepted();
  }
  void AlreadyLoggedIn() override {
    if (form()) form()->AlreadyLoggedIn();
  }
  void UpdateNeeded() override {
    if (form()) form()->UpdateNeeded();
  }
  // Without a login form the answer is no, so the session is never told to update by a missing
  // form.
  bool AskUpdate() override { return form() && form()->AskUpdate(); }
  void ShowUpdate() override {
    if (form()) form()->ShowUpdate();
  }

 private:
  hall::IHallLoginForm* form() const { return hall_.loginForm_; }
  TfrmHall& hall_;
};

TFaceImage::TFaceImage(ui::Control* parent) : ui::Control(parent) { CreateOwn(WS_CHILD | WS_VISIBLE); }

void TFaceImage::SetFace(ui::ImageList* faces, int index) {
  faces_ = faces;
  index_ = index;
  Invalidate();
}

// Centres the cell in the control: a 48-pixel cell in the 68-pixel face box starts at (68 - 48) /
// 2 = 10. A cell larger than the box would give a negative start, so it is drawn from 0 instead.
// With no list or an index outside it, just the background and frame appear.
void TFaceImage::Paint(HDC dc, const RECT& rc) {
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  if (faces_ && index_ >= 0 && index_ < faces_->count()) {
    const int x = (rc.right - faces_->cellWidth()) / 2, y = (rc.bottom - faces_->cellHeight()) / 2;
    faces_->Draw(dc, index_, x > 0 ? x : 0, y > 0 ? y : 0);
  }
  FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
}

TfrmHall::TfrmHall(HallEnv env) : ui::Form(nullptr, nullptr), env_(std::move(env)) {
  Name = "frmHall";
  // The defaults must be in place before BuildControls and FormCreate, which use env_ directly.
  // Objects made here are owned by ownFiles_ and ownClock_; those passed in by the caller stay the
  // caller's.
  if (!env_.files) {
    ownFiles_ = std::make_unique<win::Win32FileSystem>();
    env_.files = ownFiles_.get();
  }
  if (!env_.clock) {
    ownClock_ = std::make_unique<win::Win32Clock>();
    env_.clock = ownClock_.get();
  }
  if (!env_.resolve) env_.resolve = [](const std::string& host) { return win::ResolveHost(host); };
  if (!env_.webAddress) env_.webAddress = [](std::uint8_t entry) { return GetConst(entry); };
  if (!env_.ownVersion) env_.ownVersion = win::OwnVersion();
  // Must exist before FormCreate, which hands its address to the session.
  formProxy_ = std::make_unique<FormProxy>(*this);

  SetCaption("大厅");
  SetClientSize(1000, 680);
  SetMinTrackSize(640, 420);
  SetBorderIcons(true, true);  // own task-bar button: no owner window
  BuildControls();
  OnShow = [this](bool first) {
    if (first) FormShow();
  };
  OnClose = [this](ui::CloseAction&) { CloseAllRooms(); };
  // FormDestroy is reached both from here and from the destructor; destroyed_ turns the second
  // call into a no-op.
  OnDestroy = [this] { FormDestroy(); };
  FormCreate();
}

TfrmHall::~TfrmHall() { FormDestroy(); }

void TfrmHall::BuildControls() {
  // The sizes given to aligned panels fit the 1000 x 680 client area: 680 - 84 leaves 596 for the
  // left panel's height, and 1000 - 220 leaves 780 for the width of the client panel.
  pnlTop = Make<ui::Panel>(this, "pnlTop");
  pnlTop->SetAlign(ui::Align::Top);
  pnlTop->SetBounds(0, 0, 1000, 84);
  imgHead = Make<TFaceImage>(pnlTop, "imgHead");
  imgHead->SetBounds(10, 8, 68, 68);
  lblWelcome = MakeLabel(pnlTop, "lblWelcome", "欢迎您：", 92, 10, 60);
  lbName = MakeLabel(pnlTop, "lbName", "", 152, 10, 240);
  lblGold = MakeLabel(pnlTop, "lblGold", "金  币：", 92, 34, 60);
  lbGoldScore = MakeLabel(pnlTop, "lbGoldScore", "", 152, 34, 120);
  lblPoints = MakeLabel(pnlTop, "lblPoints", "积  分：", 92, 58, 60);
  lbGiftScore = MakeLabel(pnlTop, "lbGiftScore", "", 152, 58, 120);
  lblLevel = MakeLabel(pnlTop, "lblLevel", "等  级：", 290, 34, 60);
  lbLevel = MakeLabel(pnlTop, "lbLevel", "", 350, 34, 200);
  // Each row points at the member that receives its button, so a new button needs a row here and
  // its own OnClick below.
  struct ButtonSpec {
    ui::Button** field;
    const char* name;
    const char* caption;
  } buttons[] = {{&btnHomePage, "btnHomePage", "个人主页"}, {&btnHT, "btnHT", "会员中心"},
                 {&btnExchange, "btnExchange", "兑换"},     {&btnAddGoldScore, "btnAddGoldScore", "充值"},
                 {&btnHelp, "btnHelp", "帮助"},             {&btnVIP, "btnVIP", "VIP"},
                 {&btnNetChoose, "btnNetChoose", "网络选择"}};
  int x = 580;
  for (const auto& b : buttons) {
    *b.field = Make<ui::Button>(pnlTop, b.name, b.caption);
    (*b.field)->SetBounds(x, 30, 56, 26);
    // 56 pixels of button and a gap of 2. The seventh button starts at 580 + 6 * 58 = 928 and ends
    // at 984, inside the 1000-pixel panel.
    x += 58;
  }
  btnHomePage->OnClick = [this] { OpenUserPage(kEntryHome); };
  btnHT->OnClick = [this] { OpenUserPage(kEntryHt); };
  btnExchange->OnClick = [this] { OpenUserPage(kEntryExchange); };
  btnAddGoldScore->OnClick = [this] { OpenUserPage(kEntryPay); };
  btnHelp->OnClick = [this] { OpenUserPage(kEntryHelp); };
  btnNetChoose->OnClick = [this] { btnNetChooseClick(); };

  pnlLeft = Make<ui::Panel>(this, "pnlLeft");
  pnlLeft->SetAlign(ui::Align::Left);
  pnlLeft->SetBounds(0, 0, 220, 596);
  auto* leftTop = Make<ui::Panel>(pnlLeft, "pnlLeftTop");
  leftTop->SetAlign(ui::Align::Top);
  leftTop->SetBounds(0, 0, 220, 50);
  lblHallList = MakeLabel(leftTop, "lblHallList", "大厅列表", 8, 8, 100);
  lblOnline = MakeLabel(leftTop, "lblOnline", "当前在线：", 8, 30, 70);
  lbCount = MakeLabel(leftTop, "lbCount", "0", 78, 30, 120);
  auto* search = Make<ui::Panel>(pnlLeft, "pnlSearch");
  search->SetAlign(ui::Align::Bottom);
  search->SetBounds(0, 0, 220, 34);
  edtSearch = Make<ui::Edit>(search, "edtSearch");
  edtSearch->SetBounds(6, 6, 150, 22);
  btnSearch = Make<ui::Button>(search, "btnSearch", "搜索");
  btnSearch->SetBounds(160, 5, 54, 24);
  lstNavigate = Make<ui::ListBox>(pnlLeft, "lstNavigate", 36);
  lstNavigate->SetAlign(ui::Align::Client);
  edtSearch->OnEnter = [this] { edtSearchEnter(); };
  edtSearch->OnExit = [this] { edtSearchExit(); };
  edtSearch->OnKeyPress = [this](char16_t& key) {
    if (key == u'\r') {
      // A zero key swallows the Return, so the edit box does not process it as well.
      key = 0;
      btnSearchClick();
    }
  };
  btnSearch->OnClick = [this] { btnSearchClick(); };

  pnlclient = Make<ui::Panel>(this, "pnlclient");
  pnlclient->SetAlign(ui::Align::Client);
  auto* debug = Make<ui::Panel>(pnlclient, "pnlDebug");
  debug->SetAlign(ui::Align::Top);
  debug->SetBounds(0, 0, 780, 32);
  edtRoomID = Make<ui::Edit>(debug, "edtRoomID");
  edtRoomID->SetBounds(6, 5, 100, 22);
  btnInRoom = Make<ui::Button>(debug, "btnInRoom", "进房间");
  btnInRoom->SetBounds(112, 4, 64, 24);
  btnDebug = Make<ui::Button>(debug, "btnDebug", "调试");
  btnDebug->SetBounds(180, 4, 64, 24);
  // Stays hidden unless FormCreate finds a debug room.
  debug->SetVisible(false);
  btnInRoom->OnClick = [this] { btnInRoomClick(); };
  // btnDebug names a debugging window the program never creates: the button does nothing.
  wbHall = new ui::WebPane(pnlclient, *env_.http);
  wbHall->Name = "wbHall";
  wbHall->SetAlign(ui::Align::Client);
  // Navigations of the hall page are offered here first; this is how a click on a room link
  // becomes a room window instead of a page load.
  wbHall->OnBeforeNavigate = [this](const std::string& url, bool& cancel) { wbHallBeforeNavigate2(url, cancel); };
  Realign();
}

// Runs at the end of the constructor, as it fills edtRoomID, lstNavigate and other controls made
// by BuildControls.
void TfrmHall::FormCreate() {
  // The session reads loginsl.dat; a broken file is reported now and again when the login starts.
  hall::HallConfig config;
  config.programDir = env_.programDir;
  config.mutexPrefix = WebAddress(kEntryHome);
  config.hallPagePattern = WebAddress(kEntryHallPage);
  config.ownVersion = env_.ownVersion;

  linkHelper_ = std::make_unique<TWireLinkHelper>(env_.wireLinkLibrary.c_str());
  if (linkHelper_->CreateInstance()) {
    hallLink_ = std::make_unique<win::WireHallLink>(linkHelper_->LinkRef());
  } else {
    // Without the socket library there is no login; the login start says the install is broken.
    WriteLog("hall: the socket library could not be loaded");
  }
  // The seams are bare pointers to members of this hall, so these must outlive the session. The
  // header declares formProxy_, hallLink_, mutex_ and hostFacts_ before session_, and members are
  // destroyed in reverse order; keep that order when moving fields.
  hall::HallSeams seams;
  seams.link = hallLink_.get();
  seams.resolve = env_.resolve;
  seams.mutex = &mutex_;
  seams.form = formProxy_.get();
  seams.view = this;
  seams.clock = env_.clock;
  seams.files = env_.files;
  seams.host = &hostFacts_;
  session_ = std::make_unique<hall::HallSession>(config, seams);
  // A broken loginsl.dat is reported when the login starts: a start without arguments shows nothing.
  if (!session_->LoadServers()) WriteLog("hall: loginsl.dat is missing or broken");

  std::string roomId;
  // The debug room's address is kept for btnInRoomClick, while its number can still be edited in
  // the box before entering.
  if (hall::LoadDebugRoom(*env_.files, env_.programDir, debugRoomAddress_, roomId)) {
    edtRoomID->SetText(roomId);
    edtRoomID->parent()->SetVisible(true);
    Realign();
  }

  if (hallLink_) {
    // The sink refers to the session and therefore is made after it, and is declared after it so
    // that it is destroyed first.
    sink_ = std::make_unique<win::HallSocketSink>(*session_);
    if (link()->SetEventSink(sink_.get()) != S_OK) WriteLog("hall: the link refused the event sink");
  }

  if (env_.navigation) {
    navigate_ = std::make_unique<TNavigateManager>(*lstNavigate, *lbCount);
    navigate_->OnOpen = [this](const std::string& url) { wbHall->Navigate(url); };
  }
  if (env_.navigationPictures) lstNavigate->SetImages(env_.navigationPictures);

  // Loads in the background so that the window need not wait for the disk. Code that reads the
  // gift catalogues must call WaitCatalogues first.
  catalogues_ = std::thread([this] { LoadGiftCatalogs(); });
  if (env_.emotions) emotion_ = new TfrmEmotion(this, *env_.emotions, *env_.files, env_.programDir + "emotions\\");
  // Moves the window to the top left of the screen; the flags leave size, stacking order and
  // activation alone.
  SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TfrmHall::LoadGiftCatalogs() {
  // An exception leaving a thread function would end the whole program, so it is logged here. If
  // the first catalogue throws, the second is not loaded.
  try {
    // The thread has its own file system object, so env_.files is not used from two threads. A
    // replacement passed in env_.files therefore does not apply to the catalogues.
    win::Win32FileSystem files;
    if (env_.gifts) env_.gifts->LoadFromFile(files, env_.programDir + "GiftItem\\gift.xml");
    if (env_.worldGifts) env_.worldGifts->LoadFromFile(files, env_.programDir + "GiftItem\\WorldGift.xml");
  } catch (...) {
    WriteLog("hall: loading the gift catalogues failed");
  }
}

void TfrmHall::WaitCatalogues() {
  // Joins just once; later calls find the thread no longer joinable and return at once. A
  // std::thread still joinable at its destruction would terminate the program.
  if (catalogues_.joinable()) catalogues_.join();
}

void TfrmHall::FormShow() {
  if (!loginHint_) loginHint_ = new TfrmLoginHint(*this, env_.loginHintPicture);
  if (navigate_) navigate_->Start();
  edtSearch->SetText(kSearchPlaceholder);
  edtSearch->SetTextColor(kPlaceholderColor);
  // Tag 0 means the box holds the placeholder, Tag 1 that the user has entered it. btnSearchClick
  // relies on this instead of comparing texts.
  edtSearch->Tag = 0;
}

void TfrmHall::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  WaitCatalogues();  // the catalogues outlive the hall, but its thread must not outlive them
  navigate_.reset();  // returns promptly, even during a fetch
  ReleaseUserMutex();
  if (IWireLink* l = link()) {
    l->SetEventSink(nullptr);  // no callback reaches a half-destroyed hall
    l->Close(0);
  }
  if (linkHelper_) linkHelper_->CloseInstance();
  // From here on link() returns null, so later callers must check it.
  linkHelper_.reset();
}

std::string TfrmHall::WebAddress(std::uint8_t entry) const { return env_.webAddress(entry); }

void TfrmHall::ConnectHallServer(std::int16_t loginRequested) { session_->ConnectHallServer(loginRequested); }

void TfrmHall::LoggedIn(const hall::HallLoginView& view) {
  // The view is stored before the hall page is opened, because room links on that page are judged
  // by the role and VIP level in it.
  login_ = view;
  loggedIn_ = true;
  SetCaption(view.caption);
  lbName->SetText(view.nameLabel);
  lbGoldScore->SetText(std::to_string(view.gold));
  lbGiftScore->SetText(std::to_string(view.points));
  lbLevel->SetText(view.levelLabel);
  // Index -1 keeps the box empty when there is no face list.
  imgHead->SetFace(env_.faces, env_.faces ? view.face : -1);
  if (navigate_) navigate_->SetIdentity(view.userId, PasswordMd5());
  if (!view.hallPage.empty()) wbHall->Navigate(view.hallPage);
}

void TfrmHall::CloseHall() { Close(); }

void TfrmHall::OpenUserPage(std::uint8_t entry) {
  // For user 123 the address ends in "?uid=123"; before the login the ID is 0.
  ui::Answers().OpenAddress(Format("%s?uid=%d", {WebAddress(entry), ownUserId()}));
}

void TfrmHall::edtSearchEnter() {
  if (edtSearch->Text() == kSearchPlaceholder) edtSearch->SetText("");
  edtSearch->SetTextColor(RGB(0, 0, 0));
  edtSearch->Tag = 1;
}

void TfrmHall::edtSearchExit() {
  if (edtSearch->Text().empty()) {
    edtSearch->SetText(kSearchPlaceholder);
    edtSearch->SetTextColor(kPlaceholderColor);
    edtSearch->Tag = 0;
  }
}

void TfrmHall::btnSearchClick() {
  if (edtSearch->Tag != 1) return;
  std::string url;
  const std::string password = loginForm_ ? loginForm_->PasswordText() : std::string();
  // The pattern takes the search text, the user ID and the password's MD5, in that order. The ID
  // is passed as text because all three places are text. Percent encoding keeps characters such as
  // & in the search text from splitting the address.
  if (!TryFormat(WebAddress(kEntrySearch),
                 {PercentEncode(edtSearch->Text()), std::to_string(ownUserId()), Md5::HexOf(password)}, url)) {
    WriteLog("hall: the search address is not a pattern of three texts");
    return;
  }
  wbHall->Navigate(url);
}

void TfrmHall::wbHallBeforeNavigate2(const std::string& url, bool& cancel) {
  // Cleared on each navigation, so a password typed for an earlier link does not carry over to the
  // next room.
  roomPassword_.clear();
  RoomLink link;
  std::string reason;
  const RoomLinkKind kind = ParseRoomLink(url, link, reason);
  if (kind == RoomLinkKind::NotRoom) return;
  // Set for invalid room links too: a room link is handled here and must not load as a page.
  cancel = true;
  if (kind == RoomLinkKind::Invalid) {
    WriteLog("hall: room link refused: " + reason);
    return;
  }
  const RoomEntryUser user{loggedIn_ ? login_.role : 0, loggedIn_ ? login_.vipLevel : 0};
  // The decision calls back into this window through IRoomEntryHost for the open rooms, the limit
  // message, the hidden-entry question and the password. An empty result means no entry, and
  // nothing is opened.
  auto request = DecideRoomEntry(link, user, hideWithoutAsking_, *this);
  if (!request) return;
  hiddenEntry_ = request->hidden ? 1 : 0;
  roomPassword_ = request->password;
  OpenRoom(request->roomId, static_cast<std::uint16_t>(request->port));
}

void TfrmHall::HandleRoomLink(const std::string& url) {
  bool cancel = false;
  wbHallBeforeNavigate2(url, cancel);
}

// Built afresh from the application's forms at each call, so no list has to be kept in step as
// rooms close. Rooms that are closing or released are left out and so do not count towards the
// limit.
std::vector<THallRoomWindow*> TfrmHall::OpenRooms() const {
  std::vector<THallRoomWindow*> rooms;
  if (auto* app = ui::Application::Instance())
    for (THallRoomWindow* room : app->FormsOf<THallRoomWindow>())
      if (!room->closing() && !room->released()) rooms.push_back(room);
  return rooms;
}

bool TfrmHall::BringOpenRoomToFront(std::int32_t roomId) {
  for (THallRoomWindow* room : OpenRooms()) {
    if (room->roomId() != roomId) continue;
    // A minimised window is restored first, since bringing it to the foreground alone would leave
    // it minimised.
    if (room->windowState() == ui::WindowState::Minimised) room->SetWindowState(ui::WindowState::Normal);
    SetForegroundWindow(room->hwnd());
    return true;
  }
  return false;
}

int TfrmHall::OpenRoomCount() { return static_cast<int>(OpenRooms().size()); }

bool TfrmHall::CanOpenAnotherRoom() {
  // The rk:: prefix selects the free function; unqualified, the name would find this member, which
  // takes no arguments.
  return rk::CanOpenAnotherRoom(OpenRoomCount(), loggedIn_ ? login_.vipLevel : 0, loggedIn_ ? login_.role : 0);
}

void TfrmHall::ShowLimitMessage(const std::string& text) {
  ui::Answers().MessageBox(hwnd(), text, "提示", MB_ICONINFORMATION, MB_OK);
}

IRoomEntryHost::HiddenAnswer TfrmHall::AskHiddenEntry() {
  // Made at the first question and reused afterwards.
  if (!hideLogon_) hideLogon_ = new TfrmHideLogon(this, hwnd());
  return hideLogon_->Ask();
}

bool TfrmHall::AskRoomPassword(std::string& password) {
  password.clear();
  return ui::Answers().InputBox(hwnd(), "请输入房间密码", "密码", password, true);
}

// The password is read from the login form at each call, so the form behind loginForm_ must stay
// alive for as long as rooms can be opened.
std::string TfrmHall::PasswordMd5() { return Md5::HexOf(loginForm_ ? loginForm_->PasswordText() : std::string()); }

THallRoomWindow* TfrmHall::OpenRoom(std::int32_t roomId, std::uint16_t port) {
  // Not re-entered from the message pump below (a second link click while this one opens).
  if (openingRoom_ || BringOpenRoomToFront(roomId) || !CanOpenAnotherRoom()) return nullptr;
  // Resets openingRoom_ on every way out, including the failure return and an exception; a flag
  // left set would block all further rooms.
  struct Opening {
    bool& flag;
    explicit Opening(bool& f) : flag(f) { flag = true; }
    ~Opening() { flag = false; }
  } opening(openingRoom_);
  if (!loginHint_) loginHint_ = new TfrmLoginHint(*this, env_.loginHintPicture);
  loginHint_->ShowOver();  // disables the hall until it hides
  // Lets the hint paint before room creation occupies this thread.
  if (auto* app = ui::Application::Instance()) app->ProcessMessages();
  THallRoomWindow* room = CreateRoom ? CreateRoom(*this) : nullptr;
  if (!room) {
    // Hidden before the message box, as the hint keeps the hall disabled while it shows.
    loginHint_->Hide();
    ui::Answers().MessageBox(hwnd(), "重要组件丢失，创建房间失败，请重新安装软件！", "错误", MB_ICONERROR, MB_OK);
    return nullptr;
  }
  room->loginHint = loginHint_;
  loginHint_->WatchRoom(room);
  room->OnRoomClosed = [this](THallRoomWindow& closed) { ShowMyGifts(closed); };
  const auto& servers = login_.roomServers;
  // Servers and reconnect interval are handed over before SetRoomParams, so a room has them by the
  // time it learns which room to enter. The interval depends on the number of servers.
  for (const auto& server : servers) room->AddServer(server.address);
  room->SetReconnectInterval(ReconnectInterval(servers.size()));
  room->SetRoomParams({roomId, ownUserId(), roomPassword_, PasswordMd5(), port, hiddenEntry_});
  return room;
}

void TfrmHall::btnInRoomClick() {
  std::int32_t roomId = 0;
  const std::string text = edtRoomID->Text();
  if (!IniFile::ParseInteger(text, roomId)) {
    WriteLog("hall: the debug room number is not a number: " + text);
    return;
  }
  // The debug way in goes straight to the factory: no room limit, no creation hint and no check
  // for a room already open.
  THallRoomWindow* room = CreateRoom ? CreateRoom(*this) : nullptr;
  if (!room) {
    ui::Answers().MessageBox(hwnd(), "重要组件丢失，创建房间失败，请重新安装软件！", "错误", MB_ICONERROR, MB_OK);
    return;
  }
  room->OnRoomClosed = [this](THallRoomWindow& closed) { ShowMyGifts(closed); };
  std::uint32_t address = 0;
  // A dotted address is parsed directly; the resolver is asked just when that fails, for a host
  // name.
  if (!hall::ParseDottedIpv4(debugRoomAddress_, address) && env_.resolve) address = env_.resolve(debugRoomAddress_);
  room->AddServer(address);
  room->SetRoomParams({roomId, ownUserId(), roomPassword_, PasswordMd5(), kDebugRoomPort, hiddenEntry_});
}

void TfrmHall::ShowMyGifts(THallRoomWindow& room) {
  // The callback runs for each closed room, even one without gifts; the gift window below needs
  // non-empty statistics.
  if (OnShowMyGifts) OnShowMyGifts(room);
  const TGiftStatistic* statistics = room.giftStatistics();
  if (!statistics || statistics->Empty()) return;
  // The hall's "我的礼物" keeps its own copy: the room is going.
  auto* form = new TfrmMyGift(this, hwnd(), TfrmMyGift::Keeper::Hall);
  form->SetStatisticCopy(*statistics);
  form->ShowGifts();
}

void TfrmHall::btnNetChooseClick() {
  if (!netChoose_) netChoose_ = new TfrmNetChoose(this, hwnd());
  netChoose_->ShowModal();
}

void TfrmHall::CloseAllRooms() {
  auto* app = ui::Application::Instance();
  if (!app) return;
  // The rooms are collected first because closing one can change the application's form list
  // during the walk. Going backwards takes the forms at the end of the list first, up to
  // kMaxRoomsClosed.
  std::vector<THallRoomWindow*> rooms;
  const auto& forms = app->Forms();
  for (auto it = forms.rbegin(); it != forms.rend() && rooms.size() < kMaxRoomsClosed; ++it)
    if (auto* room = dynamic_cast<THallRoomWindow*>(*it)) rooms.push_back(room);
  // Closing one room may also destroy another in the snapshot, so each pointer is checked with
  // IsLive before it is used.
  for (THallRoomWindow* room : rooms)
    if (app->IsLive(room)) room->Close();
}

}  // namespace rk
