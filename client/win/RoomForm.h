// The window of one room: it owns the room's engine and is its view sink. The session's life (entry,
// reconnect, the final report, close) is TRoomLifecycle's; this window carries its results out on
// the panes: the title strip, the chat panes and the horn, the user list, the chat input.
#pragma once
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <cstdint>
#include <functional>
#include <memory>
#include <array>
#include <string>

#include "client/GiftStatistic.h"
#include "client/PersonMicManage.h"
#include "client/PriMicMngClass.h"
#include "client/RoomCommands.h"
#include "client/RoomLifecycle.h"
#include "client/ReplyController.h"
#include "client/RoomTools.h"
#include "client/win/HallForm.h"
#include "client/win/HtmlChatEdit.h"
#include "client/win/AVShowFrame.h"
#include "client/win/ChatViewFrame.h"
#include "client/win/ControlFrame.h"
#include "client/win/GiftPanel.h"
#include "client/win/HtmlChatView.h"
#include "client/win/UserListPanel.h"
#include "shared/ClientViewSinkInf.h"
#include "shared/Platform.h"
#include "ui/win/Button.h"
#include "ui/win/Edit.h"
#include "ui/win/Label.h"
#include "ui/win/Panel.h"
#include "ui/win/Timer.h"

namespace rk {

class TColorWordManager;
class TfrmEmotion;
class UserFonts;
class TfrmClearSeal;
class TfrmExpertSettings;
class TComposeForm;
class TfrmLaba;
class TfrmRoomNotice;
class TfrmSystemNotice;
class TfrmGiftAttachMessage;
class TfrmGiftXianNv;
class TfrmGiveCheque;
class TfrmGiveGroupGift;
class TfrmMyGift;
class TfrmPersonMic;
class TfrmRoomInfo;
class TfrmSeal;
class TfrmUserInfo;
class TfrmWorldGiftProp;
class TDirtyWords;
class TGiftInfoManager;
class TMaskOffSet;
class TSealTable;

// The program's shared objects a room window works with (any may be null: that part does nothing).
struct RoomEnv {
  std::string programDir;        // with its trailing backslash
  std::wstring templateLibrary;  // full path of the library holding the chat "template" page
  IRoomEngineFactory* engines = nullptr;  // required
  IClock* clock = nullptr;                // required
  IFileSystem* files = nullptr;           // required
  TMaskOffSet* mask = nullptr;
  TDirtyWords* dirty = nullptr;
  TGiftInfoManager* gifts = nullptr;
  TGiftInfoManager* worldGifts = nullptr;
  TColorWordManager* colorWords = nullptr;
  TSealTable* seals = nullptr;
  ui::ImageList* userOrder = nullptr;  // user list pictures
  ui::ImageList* sealBitmaps = nullptr;
  ui::ImageList* sealPngs = nullptr;
  ui::ImageList* userPngs = nullptr;
  ui::ImageList* faces = nullptr;  // the user details' faces
  UserFonts* fonts = nullptr;
  std::string loginText;    // the account text of the login (the capture folder's name)
  TResDLL* art = nullptr;   // the video frames' pictures      // the user's chat font (applied at the first show, saved on change)
  MixerApi* mixer = nullptr;  // the control bar's mixer (null: the Windows mixer)
  std::uint16_t lineSelector = 0;  // of the hall login: picks the other stream address
  TfrmEmotion* emotionPicker = nullptr;  // the program's picker (reply editing)
  // Waits for the hall's catalogue thread (before the first catalogue read).
  std::function<void()> waitCatalogues;
  std::string iconLegend;  // the icon legend's picture (the resource library's "icoinfos")
  // Web addresses by constant entry (the constant table when unset).
  std::function<std::string(std::uint8_t entry)> webAddress;
};

class TfrmRoom : public THallRoomWindow, public IClientViewSink, private IRoomLifecycleHost {
 public:
  static constexpr UINT kAboutCommand = 99;

  // Owned by the hall; a top-level window with its own task-bar button, hidden until it entered.
  TfrmRoom(TfrmHall& hall, RoomEnv env);
  ~TfrmRoom() override;
  // False when no engine could be made: the window must not be used (the hall frees it).
  bool created() const { return created_; }

  ui::Panel* pnlTop;
  ui::Label *lblRoomName, *Label1, *lbID, *Label2, *lbName;
  ui::Button* btnRoomOwnerSetting;
  ui::Panel *pnlLeft, *pnlRight;
  TframeChatView* frameChatView;
  // The three public video frames (null when the AV control cannot be made: video is then off).
  TframeAVShow *frameAV1 = nullptr, *frameAV2 = nullptr, *frameAV3 = nullptr;
  TframeControl* frameUserCtr;  // the mic and volume bar
  TUserListPanel* pnlUserList;
  ui::Button* btnLookMe;
  TGiftPanel* pnlGift;
  THtmlChatView* ChatHorn;
  // The chat frame's panes, editor and send button.
  THtmlChatView* hcvPublic;
  THtmlChatView* hcvPrivate;
  THtmlChatEdit* edtChat;
  ui::Button* btnSendMsg;
  ui::Timer tmrReConnect{15000, false};
  ui::Timer TimerShake{TWindowShake::kIntervalMs, false};
  ui::Button *btnModifyInfo, *btnAddCards;
  ui::PopupMenu popUserList;  // the user list's menu, prepared on every pop-up

  // The user menu for the selected row (items the own rights hide are left out).
  void popUserListPopup();
  void UserMenuClick(MenuItem item);
  void btnRoomOwnerSettingClick();
  // The control bar's "高级设置": the advanced audio settings, made once and shown without waiting.
  void frameUserCtrbtnAudiosetClick();
  TfrmExpertSettings* expertSettings() const { return expertSettings_; }
  // The gift panel's events.
  void GiveGift(std::int32_t toId, std::int32_t giftId, std::int32_t count);
  void ShowChequeDialog(std::int32_t toId, const std::string& toName, const GiftInfo& gift);
  void ShowGroupGiftDialog();
  void ShowXianNvDialog();
  void ShowExchangeDialog();
  void ShowMyGiftForm();
  // Room tools.
  void btnShakeSomeBodyClick();
  void StartShake();
  void btnBetClick();
  void ShowIconLegend();
  // Horns and notices.
  void btnLabaClick();
  void ShowHorn();
  void ShowSystemNotice();
  void btnRoomNoticeClick();
  void ForwardAsTempNotice(const std::string& html);
  void PickEmotionFor(TComposeForm& dialog, POINT at);
  // Replies.
  void FillReplyMenus();
  void FillColorWordMenu();
  void OnColorWordClick(int position);  // the colour-word menu's item at position
  void CloseFrame(TframeAVShow* frame);
  // Mics: the control bar's request (1 to 4) or release (0); a private window's close button.
  void OnMicButton(std::int32_t micType);
  void CloseVideoWindow(std::int32_t userId);
  void frameUserCtrbtnPersonMicmanagerClick();
  TPriMicMng* priMics() const { return priMics_.get(); }
  const TPersonMicManage& personMics() const { return personMics_; }
  TfrmPersonMic* personMicForm() const { return personMicForm_; }
  TframeAVShow* ownVideoFrame() const { return ownVideoFrame_; }
  void AfterAutoReplyChange();
  TReplyController* replies() { return replies_.get(); }

  // THallRoomWindow.
  std::int32_t roomId() const override { return params.roomId; }
  bool closing() const override { return lifecycle_ && lifecycle_->Closing(); }
  void AddServer(std::uint32_t ip) override;
  void SetReconnectInterval(std::uint32_t ms) override;
  void SetRoomParams(const Params& p) override;

  TRoomLifecycle& lifecycle() { return *lifecycle_; }
  IClientEngine* engine() const { return lifecycle_ ? lifecycle_->Engine() : nullptr; }
  const TGiftStatistic& giftStatistic() const { return gifts_; }
  const TGiftStatistic* giftStatistics() const override { return &gifts_; }
  std::function<void()> OnAbout;  // the system menu's about command

  // Chat send from the input line (the send button and Enter).
  void btnSendMsgClick();
  void DoSendChat(std::int32_t targetId, const std::string& targetName, std::uint8_t whisper, std::uint8_t autoReply,
                  const std::string& text);
  void ShowSystemTip(const std::string& text);
  // A link of a chat pane.
  void hcvPublicSelect(const std::string& address);
  void PlaceWindow();

  // IUnknown: not reference-counted; the window lives until it is closed.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // IClientViewSink.
  void STDMETHODCALLTYPE OnChatText(const char* html, std::int32_t toPublic, std::int32_t kind) override;
  void STDMETHODCALLTYPE OnRoomEntered(const char* roomName, const char* unused, std::int32_t roomId, std::int32_t gold,
                                       std::int32_t points, std::int32_t role, std::int32_t vip) override;
  void STDMETHODCALLTYPE OnMoneyChanged(std::int32_t gold, std::int32_t points) override;
  void STDMETHODCALLTYPE OnLoginFailed(const char* text) override;
  void STDMETHODCALLTYPE OnRollingTip(const char* html) override;
  void STDMETHODCALLTYPE OnRoomNote(const char* html) override;
  void STDMETHODCALLTYPE OnHornText(const char* html) override;
  void STDMETHODCALLTYPE OnUserEnter(std::int32_t userId, const char* nick, std::int32_t face, std::int32_t role,
                                     std::int32_t vip, std::int32_t star, std::int32_t micType, std::int32_t hasCamera,
                                     std::int32_t hidden, std::int32_t chatBanned, std::int32_t sealId) override;
  void STDMETHODCALLTYPE OnUserLeave(std::int32_t userId) override;
  void STDMETHODCALLTYPE OnUserMicState(std::int32_t userId, const char* nick, std::int32_t role, std::int32_t vip,
                                        std::int32_t micType) override;
  void STDMETHODCALLTYPE OnUserRoleChanged(std::int32_t userId, std::int32_t role) override;
  std::int32_t STDMETHODCALLTYPE OnUserRenamed(std::int32_t userId, const char* nick, std::int32_t face) override;
  void STDMETHODCALLTYPE OnShowUserInfo(std::int32_t userId, std::int32_t giftScore, std::int32_t gold,
                                        std::uint32_t ip) override;
  void STDMETHODCALLTYPE OnRoomName(std::int32_t roomId, const char* name) override;
  void STDMETHODCALLTYPE OnVideoStart(std::int32_t isOwn, std::int32_t userId, const char* nick, std::int32_t role,
                                      std::int32_t vip, std::int32_t micType, std::int32_t micIndex,
                                      std::uint32_t address, std::uint32_t altAddress, std::int32_t port) override;
  void STDMETHODCALLTYPE OnVideoStop(std::int32_t userId, std::int32_t micIndex) override;
  void STDMETHODCALLTYPE OnPrivateMicDropped(std::int32_t userId, const char* nick) override;
  void STDMETHODCALLTYPE OnDisconnected(const char* text, std::int32_t reconnect) override;
  void STDMETHODCALLTYPE OnAutoReply(std::int32_t fromId, const char* fromNick, std::int32_t isPrivate) override;
  void STDMETHODCALLTYPE OnColorWordText(const char* fromNick, const char* toNick, const char* text,
                                         std::int32_t fromId, std::int32_t toId, std::int32_t senderRole,
                                         std::int32_t senderVip, std::int32_t receiverRole, std::int32_t receiverVip,
                                         std::int32_t senderSeal, std::int32_t receiverSeal) override;
  void STDMETHODCALLTYPE OnUserFlag(std::int32_t userId, std::int32_t kind, std::int32_t banned) override;
  void STDMETHODCALLTYPE OnGiftRecord(std::int32_t senderId, std::int32_t receiverId, const char* senderNick,
                                      const char* receiverNick, std::int32_t giftId, std::int32_t giftKind,
                                      std::int32_t count, const char* giftName, std::int32_t cost,
                                      std::int32_t gain) override;
  void STDMETHODCALLTYPE OnPrivateMicViewer(std::int32_t userId, const char* nick, std::int32_t vip,
                                            std::int32_t role, std::int32_t added) override;
  void STDMETHODCALLTYPE OnUserSeal(std::int32_t userId, std::int32_t sealId) override;
  void STDMETHODCALLTYPE OnShake() override;
  BOOL STDMETHODCALLTYPE IsTopValueGift(std::int32_t giftId) override;
  const char* STDMETHODCALLTYPE GiftUnitName(std::int32_t giftId) override;
  void STDMETHODCALLTYPE OnUserListReset() override;
  BOOL STDMETHODCALLTYPE IsKindMasked(std::int32_t sw) override;

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  // IRoomLifecycleHost.
  void Post(std::function<void()> task) override;
  void ResetAVWindows() override;
  void WritePrivateSystemLine(const std::string& text) override;
  void ShowMessage(const std::string& text, const std::string& caption, bool error, bool overHall) override;
  void StartReconnectTimer(std::uint32_t intervalMs) override;
  void StopReconnectTimer() override;
  void FirstShow() override;
  void ReleaseWindow() override;
  void SetHintText(const std::string& text) override;
  void HideHint() override;
  void ClosedWithStatistics() override;

  void BuildControls();
  void InitRoomData();
  bool RouteMessage(MSG& msg);
  std::int16_t SealPictureIndex(std::int32_t key);
  std::int16_t OwnRights();
  rk::OwnRights OwnMenuRights();
  std::optional<MenuRow> SelectedRow();

  TfrmHall& hall_;
  RoomEnv env_;
  IClientViewSink* sinkRef_ = this;  // the engine keeps the address of this variable
  std::unique_ptr<TRoomLifecycle> lifecycle_;
  TGiftStatistic gifts_;
  std::uint32_t lastSendTick_ = 0;
  ShakeSender shakeSender_;
  std::unique_ptr<TReplyController> replies_;
  TframeAVShow* ownVideoFrame_ = nullptr;
  void WireFrame(TframeAVShow& frame, bool floating);
  void OpenPrivateWindow(bool isOwn, std::int32_t userId, const std::string& nick, std::int32_t role,
                         std::int32_t vip, std::int32_t micType, const std::u16string& address, std::int32_t port);
  void FrameLeaves(IPriMicFrame& frame);
  void RefreshPersonMics();
  std::unique_ptr<TPriMicMng> priMics_;  // null while video is off
  TPersonMicManage personMics_;
  TfrmPersonMic* personMicForm_ = nullptr;
  std::array<TframeAVShow*, 3> PublicFrames() const { return {frameAV1, frameAV2, frameAV3}; }
  TWindowShake shake_;
  std::string lastUnit_;
  bool created_ = false;
  TfrmUserInfo* userInfo_ = nullptr;
  TfrmRoomInfo* roomInfo_ = nullptr;
  TfrmSeal* seal_ = nullptr;
  TfrmClearSeal* clearSeal_ = nullptr;
  TfrmExpertSettings* expertSettings_ = nullptr;
  TfrmWorldGiftProp* worldGift_ = nullptr;
  TfrmGiftAttachMessage* giftMessage_ = nullptr;
  TfrmGiftXianNv* xianNv_ = nullptr;
  TfrmGiveCheque* cheque_ = nullptr;
  TfrmGiveGroupGift* groupGift_ = nullptr;
  TfrmMyGift* myGift_ = nullptr;
  TfrmLaba* laba_ = nullptr;
  TfrmSystemNotice* systemNotice_ = nullptr;
  TfrmRoomNotice* roomNotice_ = nullptr;
};

}  // namespace rk
