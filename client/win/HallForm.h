// The hall window: the program's main form. It shows the logged-in user, the hall page with its room
// links, the navigation list and the search box; it owns the link to the hall server, the hall
// session (server lists, version check, login, the per-user mutex) and every room window.
#pragma once
#include "shared/win/WireLinkInf.h"  // winsock2.h before windows.h

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "client/HallSession.h"
#include "client/RoomEntry.h"
#include "client/win/HallPlatform.h"
#include "shared/HttpClient.h"
#include "shared/Platform.h"
#include "shared/win/WinUtils.h"
#include "ui/win/Button.h"
#include "ui/win/Edit.h"
#include "ui/win/Form.h"
#include "ui/win/ImageList.h"
#include "ui/win/Label.h"
#include "ui/win/ListBox.h"
#include "ui/win/Panel.h"
#include "ui/win/WebPane.h"

namespace rk {

class TEmotionManager;
class TfrmEmotion;
class TGiftInfoManager;
class TGiftStatistic;
class TNavigateManager;
class TfrmNetChoose;

class TfrmHideLogon;
class TfrmLoginHint;

// What the hall knows of a room window: the room window derives from this. The hall counts and
// closes them, brings an open room to the front and hands a new one its servers and parameters.
class THallRoomWindow : public ui::Form {
 public:
  using ui::Form::Form;
  virtual std::int32_t roomId() const { return params.roomId; }
  // Closing windows no longer count as open rooms.
  virtual bool closing() const { return false; }
  virtual void AddServer(std::uint32_t ip) { servers.push_back(ip); }
  virtual void SetReconnectInterval(std::uint32_t ms) { reconnectMs = ms; }
  struct Params {
    std::int32_t roomId = -1, userId = 0;
    std::string password, passwordMd5;
    std::uint16_t port = 0;
    std::uint8_t hidden = 0;
  };
  virtual void SetRoomParams(const Params& p) { params = p; }
  // The gifts received and sent in the room (none: the hall shows nothing when it closes).
  virtual const TGiftStatistic* giftStatistics() const { return nullptr; }
  // Called by the room when it closes, with its gift statistics (the hall shows "我的礼物").
  std::function<void(THallRoomWindow& room)> OnRoomClosed;
  // The hall's creation hint while it watches this room (the room hides it once it has entered).
  TfrmLoginHint* loginHint = nullptr;

  Params params;
  std::vector<std::uint32_t> servers;
  std::uint32_t reconnectMs = 0;
};

// What the hall takes from the program. Unset members get the program's own: the constant table,
// the disk, the system resolver, the version resource.
struct HallEnv {
  std::string programDir;  // with its trailing backslash
  IHttpClient* http = nullptr;  // the hall page and the search (required)
  std::function<std::string(std::uint8_t entry)> webAddress;  // plain text of a constant entry
  IFileSystem* files = nullptr;
  hall::Resolver resolve;
  IClock* clock = nullptr;
  std::uint32_t ownVersion = 0;  // 0: the program's FileVersion
  std::string wireLinkLibrary = "WireLink.dll";
  // Filled by the catalogue thread from GiftItem\gift.xml and GiftItem\WorldGift.xml (may be null).
  TGiftInfoManager* gifts = nullptr;
  TGiftInfoManager* worldGifts = nullptr;
  ui::ImageList* faces = nullptr;  // face pictures by face number; none: no face is drawn
  TEmotionManager* emotions = nullptr;  // the shared emoticon picker's catalogue (none: no picker)
  std::string loginHintPicture;    // background of the room creation hint
  ui::ImageList* navigationPictures = nullptr;  // the navigation list's pictures
  bool navigation = true;  // the navigation list fetches its document (constant entry 10)
};

// The user's face: one cell of the face list.
class TFaceImage : public ui::Control {
 public:
  explicit TFaceImage(ui::Control* parent);
  void SetFace(ui::ImageList* faces, int index);
  int index() const { return index_; }

 protected:
  void Paint(HDC dc, const RECT& rc) override;

 private:
  ui::ImageList* faces_ = nullptr;
  int index_ = -1;
};

class TfrmHall : public ui::Form, private hall::IHallView, private IRoomEntryHost {
 public:
  static constexpr COLORREF kPlaceholderColor = RGB(153, 153, 153);  // 10066329
  static constexpr const char* kSearchPlaceholder = "房间号 / 名称";

  explicit TfrmHall(HallEnv env);
  ~TfrmHall() override;

  ui::Panel* pnlTop;
  TFaceImage* imgHead;
  ui::Label *lblWelcome, *lblGold, *lblPoints, *lblLevel;
  ui::Label *lbName, *lbGoldScore, *lbGiftScore, *lbLevel;
  ui::Button *btnHomePage, *btnHT, *btnExchange, *btnAddGoldScore, *btnHelp, *btnVIP, *btnNetChoose;
  ui::Panel* pnlLeft;
  ui::Label *lblHallList, *lblOnline, *lbCount;
  ui::ListBox* lstNavigate;
  ui::Edit* edtSearch;
  ui::Button* btnSearch;
  ui::Panel* pnlclient;
  ui::WebPane* wbHall;
  ui::Edit* edtRoomID;
  ui::Button *btnInRoom, *btnDebug;

  // The login form the session asks for account, password and reports (set before the login).
  void SetLoginForm(hall::IHallLoginForm* form) { loginForm_ = form; }
  // Starts the hall login (the login form's button does this with 1).
  void ConnectHallServer(std::int16_t loginRequested);
  void CloseAllRooms();
  void ReleaseUserMutex() { mutex_.Release(); }
  // Waits until the catalogue thread has filled both gift catalogues.
  void WaitCatalogues();

  // Makes a room window owned by the hall (the program's room window); nullptr when it cannot be
  // made. Without a factory no room opens.
  std::function<THallRoomWindow*(TfrmHall& hall)> CreateRoom;

  // A room link of the hall page: limit, hidden entry, password, then OpenRoom.
  void HandleRoomLink(const std::string& url);
  // Opens room roomId on port with the servers of the login; nothing when it is open already or the
  // limit is reached. Returns the new window.
  THallRoomWindow* OpenRoom(std::int32_t roomId, std::uint16_t port);
  bool CanOpenAnotherRoom();
  // Each room calls this as it closes; shows its gift statistics when there are any.
  void ShowMyGifts(THallRoomWindow& room);
  std::function<void(THallRoomWindow& room)> OnShowMyGifts;
  std::vector<THallRoomWindow*> OpenRooms() const;

  hall::HallSession& session() { return *session_; }
  const hall::HallLoginView* login() const { return loggedIn_ ? &login_ : nullptr; }
  std::int32_t ownUserId() const { return loggedIn_ ? login_.userId : 0; }
  const std::string& debugRoomAddress() const { return debugRoomAddress_; }
  TfrmLoginHint* loginHint() const { return loginHint_; }
  // The one emoticon picker of the program (null without a catalogue).
  TfrmEmotion* emotionPicker() const { return emotion_; }
  IWireLink* link() const { return linkHelper_ ? *linkHelper_->LinkRef() : nullptr; }
  std::string WebAddress(std::uint8_t entry) const;

  void FormCreate();
  void FormShow();
  void FormDestroy();
  void btnSearchClick();
  void edtSearchEnter();
  void edtSearchExit();
  void wbHallBeforeNavigate2(const std::string& url, bool& cancel);
  void btnInRoomClick();
  void btnNetChooseClick();
  // Buttons that open "<entry>?uid=<own ID>" in the default browser.
  void OpenUserPage(std::uint8_t entry);

 private:
  class FormProxy;
  bool BringOpenRoomToFront(std::int32_t roomId) override;
  int OpenRoomCount() override;
  void ShowLimitMessage(const std::string& text) override;
  HiddenAnswer AskHiddenEntry() override;
  bool AskRoomPassword(std::string& password) override;
  std::string PasswordMd5();
  void LoggedIn(const hall::HallLoginView& view) override;
  void CloseHall() override;
  void BuildControls();
  void LoadGiftCatalogs();

  HallEnv env_;
  std::unique_ptr<IFileSystem> ownFiles_;
  std::unique_ptr<IClock> ownClock_;
  std::unique_ptr<FormProxy> formProxy_;
  hall::IHallLoginForm* loginForm_ = nullptr;
  std::unique_ptr<TWireLinkHelper> linkHelper_;
  std::unique_ptr<win::WireHallLink> hallLink_;
  win::Win32UserMutex mutex_;
  win::Win32HostFacts hostFacts_;
  std::unique_ptr<hall::HallSession> session_;
  std::unique_ptr<win::HallSocketSink> sink_;
  std::unique_ptr<TNavigateManager> navigate_;
  std::thread catalogues_;
  TfrmNetChoose* netChoose_ = nullptr;
  TfrmHideLogon* hideLogon_ = nullptr;
  TfrmLoginHint* loginHint_ = nullptr;
  TfrmEmotion* emotion_ = nullptr;
  bool hideWithoutAsking_ = false;
  bool openingRoom_ = false;  // "下次不提示，直接隐身进入房间", for the program run
  std::uint8_t hiddenEntry_ = 0;
  std::string roomPassword_;
  hall::HallLoginView login_;
  bool loggedIn_ = false;
  std::string debugRoomAddress_;
  bool destroyed_ = false;
};

}  // namespace rk
