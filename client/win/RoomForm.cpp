#include "client/win/RoomForm.h"

#include <algorithm>

#include "client/ChatTargets.h"
#include "client/ColorWordManager.h"
#include "client/DirtyWords.h"
#include "client/GiftInfoManager.h"
#include "client/MaskOffSet.h"
#include "client/RoomCommands.h"
#include "client/RoomSinkRules.h"
#include "client/SealTable.h"
#include "client/win/AboutForm.h"
#include "client/win/ClearSealFrom.h"
#include "client/win/ExpertSettingsForm.h"
#include "client/win/ExchangeMoneyForm.h"
#include "client/win/GiftAttachMessageFrom.h"
#include "client/win/GiftXianNvFrom.h"
#include "client/win/GiveChequeForm.h"
#include "client/win/GiveGroupGiftForm.h"
#include "client/win/MyGiftForm.h"
#include "client/RoomTools.h"
#include "client/UserFont.h"
#include "client/win/LoginHintForm.h"
#include "client/win/RoomInfoForm.h"
#include "client/win/SealForm.h"
#include "client/win/UserInfoForm.h"
#include "client/win/WorldGiftProp.h"
#include "shared/Debug.h"
#include "shared/DelphiFormat.h"
#include "shared/APIUtils.h"
#include "shared/ConstUtils.h"
#include "client/win/IcoInfoForm.h"
#include "client/win/EmotionForm.h"
#include "client/win/LabaForm.h"
#include "client/win/RoomNoticeForm.h"
#include "client/win/SimpleGiftForm.h"
#include "client/win/SystemNoticeForm.h"
#include "client/win/ReplyEditForm.h"
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"
#include "shared/TextCodec.h"
#include "shared/Records.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"
#include "ui/win/Make.h"

namespace rk {

namespace {
using ui::Make;
using ui::MakeLabel;

std::string Str(const char* s) { return s ? std::string(s) : std::string(); }

std::wstring WideFolder(const std::string& gbk) { return ui::Wide(gbk); }
}  // namespace

TfrmRoom::TfrmRoom(TfrmHall& hall, RoomEnv env) : THallRoomWindow(&hall, nullptr), hall_(hall), env_(std::move(env)) {
  Name = "frmRoom";
  SetCaption("房间");
  SetClientSize(1008, 736);
  SetMinTrackSize(800, 480);
  SetBorderIcons(true, true);
  BuildControls();
  // The system menu: a separator and the about command.
  if (HMENU menu = GetSystemMenu(hwnd(), FALSE)) {
    AppendMenuW(menu, MF_SEPARATOR, 98, nullptr);
    AppendMenuW(menu, MF_STRING, kAboutCommand, ui::Wide("关于 深圳Qelvar科技 (&A)  ").c_str());
  }
  lifecycle_ = std::make_unique<TRoomLifecycle>(static_cast<IRoomLifecycleHost&>(*this), *env_.engines, *env_.clock, &sinkRef_);
  SetHintText("正在读取房间资源...");
  InitRoomData();
  OnClose = [this](ui::CloseAction& action) {
    if (!lifecycle_->Close()) {
      action = ui::CloseAction::None;  // a second close while closing is refused
      return;
    }
    action = ui::CloseAction::Free;
  };
  if (auto* app = ui::Application::Instance())
    app->AddHook(this, [this](MSG& msg) { return RouteMessage(msg); });
}

TfrmRoom::~TfrmRoom() {
  if (auto* app = ui::Application::Instance()) app->RemoveHook(this);
  if (priMics_) {
    try {
      priMics_->Clear();
    } catch (const std::exception& e) {
      WriteLog(std::string("room: closing the private videos: ") + e.what());
    }
    priMics_.reset();
  }
  tmrReConnect.SetEnabled(false);
  tmrReConnect.OnTimer = nullptr;
  sinkRef_ = nullptr;  // nothing reaches a window that is going
  lifecycle_.reset();
}

void TfrmRoom::BuildControls() {
  pnlTop = Make<ui::Panel>(this, "pnlTop");
  pnlTop->SetAlign(ui::Align::Top);
  pnlTop->SetBounds(0, 0, 1008, 49);
  pnlTop->SetDragsForm(true);
  lblRoomName = MakeLabel(pnlTop, "lblRoomName", "", 10, 6, 400);
  lblRoomName->SetFont("宋体,14,1,0,0,0");
  lblRoomName->SetBounds(10, 4, 420, 20);
  Label1 = MakeLabel(pnlTop, "Label1", "帐号：", 10, 28, 40);
  lbID = MakeLabel(pnlTop, "lbID", "", 50, 28, 90);
  Label2 = MakeLabel(pnlTop, "Label2", "昵称：", 150, 28, 40);
  lbName = MakeLabel(pnlTop, "lbName", "", 190, 28, 200);
  btnRoomOwnerSetting = Make<ui::Button>(pnlTop, "btnRoomOwnerSetting", "室主");
  btnRoomOwnerSetting->SetBounds(440, 12, 60, 26);
  btnRoomOwnerSetting->SetVisible(false);

  pnlLeft = Make<ui::Panel>(this, "pnlLeft");
  pnlLeft->SetAlign(ui::Align::Left);
  pnlLeft->SetBounds(0, 0, 244, 687);
  TframeAVShow** frames[] = {&frameAV1, &frameAV2, &frameAV3};
  const char* names[] = {"frameAV1", "frameAV2", "frameAV3"};
  for (int i = 0; i < 3; ++i) {
    try {
      *frames[i] = new TframeAVShow(pnlLeft, env_.programDir, env_.loginText, env_.art);
    } catch (const AvError& e) {
      WriteLog(std::string("room: no video frame: ") + e.what());
      break;
    }
    (*frames[i])->Name = names[i];
    (*frames[i])->SetBounds(1, 1 + 208 * i, 242, 206);
  }
  frameUserCtr = new TframeControl(pnlLeft, env_.mixer);
  frameUserCtr->SetAlign(ui::Align::Bottom);
  if (frameAV1) priMics_ = std::make_unique<TPriMicMng>(frameAV1->bounds().w, frameAV1->bounds().h);
  if (priMics_) priMics_->OnRelease = [this](IPriMicFrame& f) { FrameLeaves(f); };

  pnlRight = Make<ui::Panel>(this, "pnlRight");
  pnlRight->SetAlign(ui::Align::Right);
  pnlRight->SetBounds(0, 0, 250, 687);
  auto* users = Make<ui::Panel>(pnlRight, "pnlUsers");
  users->SetAlign(ui::Align::Top);
  users->SetBounds(0, 0, 250, 327);
  pnlUserList = new TUserListPanel(users);
  pnlUserList->Name = "pnlUserList";
  pnlUserList->SetAlign(ui::Align::Client);
  btnLookMe = Make<ui::Button>(users, "btnLookMe", "我在哪儿");
  btnLookMe->SetAlign(ui::Align::Bottom);
  btnLookMe->SetBounds(0, 0, 250, 26);
  pnlGift = new TGiftPanel(pnlRight);
  pnlGift->Name = "pnlGift";
  pnlGift->SetAlign(ui::Align::Top);
  auto* links = Make<ui::Panel>(pnlRight, "pnlLinks");
  links->SetAlign(ui::Align::Bottom);
  links->SetBounds(0, 0, 250, 30);
  btnModifyInfo = Make<ui::Button>(links, "btnModifyInfo", "修改资料");
  btnModifyInfo->SetBounds(8, 3, 112, 24);
  btnAddCards = Make<ui::Button>(links, "btnAddCards", "充值");
  btnAddCards->SetBounds(128, 3, 112, 24);
  auto* horn = Make<ui::Panel>(pnlRight, "pnlHorn");
  horn->SetAlign(ui::Align::Client);
  const std::wstring folder = WideFolder(env_.programDir);
  ChatHorn = new THtmlChatView(horn, folder);
  ChatHorn->Name = "ChatHorn";
  ChatHorn->SetAlign(ui::Align::Client);

  frameChatView = new TframeChatView(this, env_.programDir, env_.templateLibrary);
  frameChatView->Name = "frameChatView";
  frameChatView->SetAlign(ui::Align::Client);
  frameChatView->DirtyWords = env_.dirty;
  frameChatView->MaskOffSet = env_.mask;
  frameChatView->Files = env_.files;
  frameChatView->Clock = env_.clock;
  hcvPublic = frameChatView->hcvPublic;
  hcvPrivate = frameChatView->hcvPrivate;
  edtChat = frameChatView->hceChat;
  btnSendMsg = frameChatView->btnSendMsg;
  edtChat->MaxLength = 700;
  for (THtmlChatView* v : {ChatHorn, hcvPublic, hcvPrivate}) v->TemplateLibrary = env_.templateLibrary;
  Realign();

  // The room's chat rules come before the frame's send path; the frame hands the line back.
  btnSendMsg->OnClick = [this] { btnSendMsgClick(); };
  edtChat->OnEnterChat = [this](THtmlChatEdit*) { btnSendMsgClick(); };
  frameChatView->OnChangeFont = [this](const std::string& spec) {
    if (env_.fonts) env_.fonts->Set(UserFontKind::Chat, spec);
  };
  frameChatView->OnSendChat = [this](std::int32_t to, const std::string& name, bool whisper, bool autoReply,
                                     const std::string& html) {
    DoSendChat(to, name, whisper ? 1 : 0, autoReply ? 1 : 0, html);
  };
  pnlUserList->OnSelectUser = [this](int, std::int32_t id, const std::string& nick) {
    frameChatView->SelectTarget(id, nick);
  };
  auto toChat = [this](std::int32_t id, const std::string& nick) {
    if (id == params.userId) return;
    frameChatView->SelectTarget(id, nick);
    pnlGift->SelectRecipient(id, nick);
  };
  hcvPublic->OnSelectToChat = toChat;
  hcvPrivate->OnSelectToChat = toChat;
  for (TframeAVShow* f : PublicFrames())
    if (f) WireFrame(*f, false);
  frameUserCtr->OnMicRequest = [this](std::int32_t micType) { OnMicButton(micType); };
  frameUserCtr->btnPersonMicmanager->OnClick = [this] { frameUserCtrbtnPersonMicmanagerClick(); };
  frameUserCtr->btnAdvanceSet->OnClick = [this] { frameUserCtrbtnAudiosetClick(); };
  btnLookMe->OnClick = [this] { pnlUserList->FocusUser(params.userId); };
  hcvPublic->OnSelect = [this](const std::string& a) { hcvPublicSelect(a); };
  hcvPrivate->OnSelect = [this](const std::string& a) { hcvPublicSelect(a); };
  auto find = [this](std::int32_t id, const std::string&) { pnlUserList->FocusUser(id); };
  hcvPublic->OnFindinUserList = find;
  hcvPrivate->OnFindinUserList = find;
  tmrReConnect.OnTimer = [this] { lifecycle_->ReconnectTick(); };
  pnlUserList->PopupMenu = &popUserList;
  pnlUserList->OnMenuPopup = [this] { popUserListPopup(); };
  btnRoomOwnerSetting->OnClick = [this] { btnRoomOwnerSettingClick(); };
  frameChatView->btnShakeSomeBody->OnClick = [this] { btnShakeSomeBodyClick(); };
  frameChatView->btnBet->OnClick = [this] { btnBetClick(); };
  frameChatView->btnLaba->OnClick = [this] { btnLabaClick(); };
  frameChatView->btnRoomNotice->OnClick = [this] { btnRoomNoticeClick(); };
  frameChatView->btnFavorites->OnClick = [this] {
    if (IClientEngine* e = engine()) e->AddFavoriteRoom();
  };
  if (!frameChatView->popIcoInfo.items.empty()) frameChatView->popIcoInfo.items[0].OnClick = [this] { ShowIconLegend(); };
  TimerShake.OnTimer = [this] {
    RECT r{};
    GetWindowRect(hwnd(), &r);
    const TWindowShake::Step step = shake_.Tick({r.left, r.top, r.right, r.bottom}, env_.clock->TickCount());
    SetWindowPos(hwnd(), nullptr, step.rect.left, step.rect.top, step.rect.right - step.rect.left,
                 step.rect.bottom - step.rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (step.done) TimerShake.SetEnabled(false);
  };
  auto address = [this](std::uint8_t entry) { return env_.webAddress ? env_.webAddress(entry) : GetConst(entry); };
  btnModifyInfo->OnClick = [this, address] { ui::Answers().OpenAddress(ProfilePageAddress(address(16), params.userId)); };
  btnAddCards->OnClick = [this, address] {
    IClientEngine* e = engine();
    const RoomRecord* room = e ? e->GetRoom() : nullptr;
    ui::Answers().OpenAddress(PayPageAddress(address(4), room ? room->ownerId.get() : 0));
  };
  pnlGift->OnGiveGift = [this](std::int32_t to, std::int32_t gift, std::int32_t count) { GiveGift(to, gift, count); };
  pnlGift->OnGiveEventSpecial = [this](std::int32_t to, const std::string& nick, const GiftInfo& gift) {
    ShowChequeDialog(to, nick, gift);
  };
  pnlGift->OnGiveGroupGift = [this] { ShowGroupGiftDialog(); };
  pnlGift->OnGiveGiftXianNv = [this] { ShowXianNvDialog(); };
  pnlGift->OnExchange = [this] { ShowExchangeDialog(); };
  pnlGift->OnMyGift = [this] { ShowMyGiftForm(); };
  pnlGift->OnRoll = [this](bool) { pnlRight->Realign(); };
  pnlUserList->OnSelectUserToGift = [this](int, std::int32_t id, const std::string& nick) {
    if (id != params.userId) pnlGift->SelectRecipient(id, nick);
  };
  auto toGift = [this](std::int32_t id, const std::string& nick) {
    if (id != params.userId) pnlGift->SelectRecipient(id, nick);
  };
  hcvPublic->OnSelectToGift = toGift;
  hcvPrivate->OnSelectToGift = toGift;
  OnAbout = [this] { (new TfrmAbout(this))->Show(); };
}

rk::OwnRights TfrmRoom::OwnMenuRights() {
  rk::OwnRights own;
  IClientEngine* e = engine();
  const SessionRecord* s = e ? e->GetSession() : nullptr;
  const RoomRecord* room = e ? e->GetRoom() : nullptr;
  own.id = s ? s->ownId.get() : params.userId;
  own.rights = s ? static_cast<std::int16_t>(s->ownRole.get()) : 0;
  own.vip = s ? s->ownVip.get() : 0;
  if (room) {
    own.ownerId = room->ownerId.get();
    for (std::size_t i = 0; i < own.deputyIds.size(); ++i) own.deputyIds[i] = room->deputyIds[i].get();
  }
  return own;
}

std::optional<MenuRow> TfrmRoom::SelectedRow() {
  auto entry = pnlUserList->GetSelectedUser();
  if (!entry) return std::nullopt;
  MenuRow row;
  row.id = entry->id;
  row.nick = entry->nick;
  row.role = entry->Role();
  row.micKind = entry->mic;
  row.banMark = entry->marker ? 1 : 0;
  row.sealIndex = entry->seal;
  return row;
}

void TfrmRoom::popUserListPopup() {
  static const char* const kCaptions[kMenuItemCount] = {
      "邀请主持节目", "任命房间管理员", "任命临时管理员", "查看用户IP", "踢出房间", "加入黑名单", "踢出并拉黑房间",
      "踢出房间并封IP", "取消私麦主持", "查看详细资料", "选中赠送用户", "发送赠言道具", "发送世界道具", "盖章",
      "清除印章", "选中聊天对象", "私麦视频连接", "屏蔽房间禁言", "邀请VIP私麦"};
  popUserList.items.clear();
  auto row = SelectedRow();
  if (!row) return;
  const UserMenuState state = PrepareUserMenu(OwnMenuRights(), *row);
  // The form's order: the administration items, a line, the user's items, a line, the last two.
  const MenuItem order[] = {miAddMic, miAddRoomManager, miAddTmpManager, miInquiryIP, miDropUser, miBlackUser,
                            miDropAndBalckUser, miDropAndBlackIP, miCancelPriMic, miUserInfo, kMenuItemCount,
                            miSelectGiveUser, miGiftAttachMessage, miGiveWorldGiftProp, miSeal, miClearSeal,
                            miSelectToChat, miReqMic, kMenuItemCount, miBanChat, miAddVIPMic};
  for (MenuItem item : order) {
    if (item == kMenuItemCount) {
      popUserList.items.push_back({"-"});
      continue;
    }
    const MenuItemState& st = state[item];
    if (!st.visible) continue;
    ui::PopupMenu::Item entry;
    entry.caption = st.caption.empty() ? kCaptions[item] : st.caption;
    entry.enabled = st.enabled;
    entry.OnClick = [this, item] { UserMenuClick(item); };
    popUserList.items.push_back(std::move(entry));
  }
}

void TfrmRoom::UserMenuClick(MenuItem item) {
  IClientEngine* e = engine();
  auto row = SelectedRow();
  if (!e || !row) return;
  const MenuAction a = DecideMenuAction(item, OwnMenuRights(), *row);
  switch (a.kind) {
    case MenuAction::DropFromMic: e->DropFromMic(a.id); break;
    case MenuAction::InviteToMic: e->InviteToMic(static_cast<std::int16_t>(a.arg), a.id); break;
    case MenuAction::AddRoomAdmin: e->AddRoomAdmin(a.id); break;
    case MenuAction::AddTempAdmin: e->AddTempAdmin(a.id); break;
    case MenuAction::CancelTempAdmin: e->CancelTempAdmin(a.id); break;
    case MenuAction::QueryUserIp: e->QueryUserIp(a.id); break;
    case MenuAction::KickUser: e->KickUser(static_cast<std::uint8_t>(a.arg), a.id); break;
    case MenuAction::QueryUserInfo: e->QueryUserInfo(a.id); break;
    case MenuAction::RequestVideo: e->RequestVideo(a.id); break;
    case MenuAction::BanChat: e->BanChat(a.id, 2, 86400000, static_cast<std::uint8_t>(a.arg)); break;
    case MenuAction::OpenWorldGift:
      if (!worldGift_) {
        worldGift_ = new TfrmWorldGiftProp(this, hwnd(), [this] {
          return env_.worldGifts ? env_.worldGifts->Gifts() : std::shared_ptr<const GiftCatalog>();
        });
        worldGift_->OnSend = [this](std::int32_t to, std::int16_t gift, std::int32_t count, const std::string& message) {
          if (IClientEngine* en = engine()) en->SendGift(to, gift, count, message.c_str(), 1);
        };
      }
      worldGift_->SetTarget(row->id, row->nick);
      worldGift_->Show();
      break;
    case MenuAction::OpenSeal:
      if (!env_.seals) break;
      if (!seal_) {
        seal_ = new TfrmSeal(this, hwnd(), *env_.seals, env_.sealBitmaps);
        seal_->OnApplySeal = [this](std::int32_t user, std::int32_t sealId, const std::string& name) {
          if (IClientEngine* en = engine()) en->ApplySeal(user, sealId, name.c_str());
        };
      }
      seal_->SetTarget(row->id, std::string(GbkCut(row->nick, 31)));
      seal_->Show();
      break;
    case MenuAction::ConfirmClearSeal:
      if (!clearSeal_) clearSeal_ = new TfrmClearSeal(this, hwnd());
      if (clearSeal_->Confirm()) {
        if (IClientEngine* en = engine()) en->ClearSeal(row->id, row->nick.c_str());
      }
      break;
    // The gift panel, the gift-with-message dialog and the chat frame's recipients come with their
    // windows; the chat input speaks to everybody until then.
    case MenuAction::SelectGiftTarget:
      pnlGift->SelectRecipient(row->id, row->nick);
      break;
    case MenuAction::SelectChatTarget:
      frameChatView->SelectTarget(row->id, row->nick);
      edtChat->FocusEditor();
      break;
    case MenuAction::OpenGiftMessage:
      if (!giftMessage_) {
        giftMessage_ = new TfrmGiftAttachMessage(this, hwnd(), [this] {
          return env_.gifts ? env_.gifts->Gifts() : std::shared_ptr<const GiftCatalog>();
        });
      }
      giftMessage_->SetTarget(row->id, row->nick);
      giftMessage_->OnSendGift = [this](std::int32_t to, std::int16_t gift, std::int32_t count, const std::string& m) {
        if (IClientEngine* en = engine()) en->SendGift(to, gift, count, m.c_str(), 0);
      };
      giftMessage_->Show();
      break;
    case MenuAction::None:
      break;
  }
}

void TfrmRoom::GiveGift(std::int32_t toId, std::int32_t giftId, std::int32_t count) {
  if (IClientEngine* e = engine()) e->SendGift(toId, giftId, count, "", 0);
}

void TfrmRoom::ShowChequeDialog(std::int32_t toId, const std::string& toName, const GiftInfo& gift) {
  if (gift.type != 5) return;
  if (!cheque_) cheque_ = new TfrmGiveCheque(this, hwnd());
  cheque_->SetTarget(toId, gift.giftId, toName);
  cheque_->OnSendCheque = [this](std::int32_t to, std::int32_t picture, std::int32_t amount, const std::string& name) {
    if (IClientEngine* e = engine()) e->SendCheque(to, static_cast<std::int16_t>(picture), amount, name.c_str());
  };
  cheque_->Show();
}

void TfrmRoom::ShowGroupGiftDialog() {
  if (!groupGift_) {
    groupGift_ = new TfrmGiveGroupGift(this, hwnd(), env_.programDir);
    groupGift_->OnGiveGroupGift = [this](std::int32_t to, std::int32_t gift, std::int32_t count) { GiveGift(to, gift, count); };
    groupGift_->IsListed = [this](std::int32_t id) { return pnlUserList->FindUserEntry(id).has_value(); };
  }
  IClientEngine* e = engine();
  const SessionRecord* s = e ? e->GetSession() : nullptr;
  groupGift_->Prepare(env_.userOrder, pnlUserList->UserList(), s ? s->gold.get() : 0,
                      env_.gifts ? env_.gifts->Gifts() : std::shared_ptr<const GiftCatalog>());
  groupGift_->Show();
}

void TfrmRoom::ShowXianNvDialog() {
  if (!xianNv_)
    xianNv_ = new TfrmGiftXianNv(this, hwnd(), [this] {
      return env_.gifts ? env_.gifts->Gifts() : std::shared_ptr<const GiftCatalog>();
    });
  xianNv_->OnSendGift = [this](std::int32_t to, std::int16_t gift, std::int32_t count, const std::string& message) {
    if (IClientEngine* e = engine()) e->SendGift(to, gift, count, message.c_str(), 0);
  };
  xianNv_->Show();
}

void TfrmRoom::ShowExchangeDialog() {
  IClientEngine* e = engine();
  const SessionRecord* s = e ? e->GetSession() : nullptr;
  if (!s || s->ownVip.get() <= 1009) {
    ShowSystemTip(VipOnlyText());
    return;
  }
  auto* dialog = new TfrmExchangeMoney(this, hwnd());  // frees itself when it closes
  dialog->OnExchange = [this](std::int32_t points) {
    if (IClientEngine* en = engine()) en->ExchangePoints(points);
  };
  dialog->Execute(s->points.get());
}

void TfrmRoom::ShowMyGiftForm() {
  if (gifts_.Empty()) {
    ShowSystemTip("您没有发送过礼物，也没有收到过礼物。");
    return;
  }
  if (!myGift_) {
    myGift_ = new TfrmMyGift(this, hwnd(), TfrmMyGift::Keeper::Room);
    myGift_->SetStatistic(&gifts_);
  }
  myGift_->Refresh();
  myGift_->ShowGifts();
}

void TfrmRoom::btnShakeSomeBodyClick() {
  std::string name;
  const std::int32_t target = frameChatView->GetTarget(name);
  const std::uint32_t now = env_.clock->TickCount();
  if (auto refusal = shakeSender_.Check(OwnRights(), target, now)) {
    WritePrivateSystemLine(*refusal);
    return;
  }
  shakeSender_.Sent(now);
  WritePrivateSystemLine(ShakeSentText(name, target));
  if (IClientEngine* e = engine()) e->ShakeWindow(target);
  StartShake();
}

void TfrmRoom::StartShake() {
  RECT r{};
  GetWindowRect(hwnd(), &r);
  shake_.Start({r.left, r.top, r.right, r.bottom}, env_.clock->TickCount());
  TimerShake.SetEnabled(true);
}

void TfrmRoom::btnBetClick() {
  IClientEngine* e = engine();
  const SessionRecord* s = e ? e->GetSession() : nullptr;
  if (s && IsVipMember(s->ownVip.get()))
    e->RollDice(1);
  else
    WritePrivateSystemLine(VipOnlyText());
}

void TfrmRoom::btnLabaClick() {
  IClientEngine* e = engine();
  const SessionRecord* s = e ? e->GetSession() : nullptr;
  const std::int16_t rights = OwnRights();
  switch (HornButton(rights, s ? s->ownVip.get() : 0)) {
    case HornChoice::VipOnly:
      WritePrivateSystemLine(VipOnlyText());
      break;
    case HornChoice::HornDialog:
      ShowHorn();
      break;
    case HornChoice::NoticeMenu: {
      auto& menu = frameChatView->popNotify;
      menu.items.clear();
      menu.items.push_back({"小喇叭", [this] { ShowHorn(); }});
      if (NoticeMenuShowsSystemNotice(rights)) menu.items.push_back({"系统公告", [this] { ShowSystemNotice(); }});
      frameChatView->btnLabaClick();
      break;
    }
  }
}

void TfrmRoom::ShowHorn() {
  IClientEngine* e = engine();
  const SessionRecord* s = e ? e->GetSession() : nullptr;
  if (!s || !IsVipMember(s->ownVip.get())) {
    WritePrivateSystemLine(VipOnlyText());
    return;
  }
  if (!laba_) {
    laba_ = new TfrmLaba(this, hwnd(), env_.fonts, env_.programDir);
    laba_->OnSend = [this](const std::string& html, bool world) {
      if (IClientEngine* en = engine()) en->SendHorn(html.c_str(), world ? 1 : 0);
    };
    laba_->OnPickEmotion = [this](POINT at) { PickEmotionFor(*laba_, at); };
  }
  laba_->Show();
}

void TfrmRoom::ShowSystemNotice() {
  if (OwnRights() < 235) return;
  if (!systemNotice_) {
    systemNotice_ = new TfrmSystemNotice(this, hwnd(), env_.fonts, env_.programDir);
    systemNotice_->OnSend = [this](const std::string& html) {
      if (IClientEngine* en = engine()) en->SendSystemNotice(html.c_str());
    };
    systemNotice_->OnPickEmotion = [this](POINT at) { PickEmotionFor(*systemNotice_, at); };
  }
  systemNotice_->Show();
}

void TfrmRoom::btnRoomNoticeClick() {
  IClientEngine* e = engine();
  const RoomRecord* room = e ? e->GetRoom() : nullptr;
  if (auto refusal = TempNoticeRefusal(OwnRights(), room && room->tempNoticesAllowed != 0)) {
    ShowSystemTip(*refusal);
    return;
  }
  if (!roomNotice_) {
    roomNotice_ = new TfrmRoomNotice(this, hwnd(), env_.fonts, env_.programDir);
    roomNotice_->OnPickEmotion = [this](POINT at) { PickEmotionFor(*roomNotice_, at); };
  }
  roomNotice_->OnSend = [this](const std::string& html) {
    if (IClientEngine* en = engine()) en->SendTempNotice(html.c_str());
  };
  roomNotice_->Show();
}

void TfrmRoom::ForwardAsTempNotice(const std::string& html) {
  IClientEngine* e = engine();
  const RoomRecord* room = e ? e->GetRoom() : nullptr;
  if (auto refusal = ForwardRefusal(OwnRights(), room && room->tempNoticesAllowed != 0)) {
    ShowSystemTip(*refusal);
    return;
  }
  if (!roomNotice_) {
    roomNotice_ = new TfrmRoomNotice(this, hwnd(), env_.fonts, env_.programDir);
    roomNotice_->OnPickEmotion = [this](POINT at) { PickEmotionFor(*roomNotice_, at); };
  }
  roomNotice_->OnSend = [this](const std::string& text) {
    if (IClientEngine* en = engine()) en->SendTempNotice(text.c_str());
  };
  roomNotice_->SendForwarded(html);
}

void TfrmRoom::PickEmotionFor(TComposeForm& dialog, POINT at) {
  if (!env_.emotionPicker) return;
  env_.emotionPicker->SetReceiver(&dialog, [&dialog](const std::string& picture, const std::string&) {
    dialog.InsertEmotion(picture);
  });
  env_.emotionPicker->ShowAt(at);
}

void TfrmRoom::ShowIconLegend() {
  auto* legend = new TfrmIcoInfo(this, hwnd(), env_.iconLegend);
  legend->ShowModal();
  ui::Form::Free(legend);
}

// The colour words (loaded once for the program from "ColorWord\") as the chat frame's menu.
void TfrmRoom::FillColorWordMenu() {
  if (!env_.colorWords || !env_.files) return;
  if (!env_.colorWords->Loaded()) env_.colorWords->LoadFromFolder(*env_.files, env_.programDir + "ColorWord\\");
  auto& menu = frameChatView->popColorWord;
  menu.items.clear();
  const auto& words = env_.colorWords->Items();
  for (std::size_t i = 0; i < words.size(); ++i)
    menu.items.push_back({words[i].name, [this, i] { OnColorWordClick(static_cast<int>(i)); }});
}

void TfrmRoom::OnColorWordClick(int position) {
  IClientEngine* e = engine();
  const RoomRecord* room = e ? e->GetRoom() : nullptr;
  const std::string command = ColorWordCommand(position, room && room->colourWordsAllowed != 0);
  if (command.empty()) {
    if (!room || room->colourWordsAllowed == 0) WritePrivateSystemLine(ColorWordRefusal());
    return;
  }
  frameChatView->SendRaw(command);
}

void TfrmRoom::FillReplyMenus() {
  frameChatView->FillShortCutReply(replies_->ShortcutReplies());
  frameChatView->FillAutoReply(replies_->AutoReplies(), replies_->AutoReplyState());
}

void TfrmRoom::AfterAutoReplyChange() {
  frameChatView->AutoReplyOn = replies_->AutoReplyOn();
  frameChatView->AutoReplyText = replies_->AutoReplyText();
  frameChatView->btnAutoReply->SetText(replies_->AutoReplyCaption());
  frameChatView->btnAutoReply->Tag = replies_->AutoReplyTag();
  FillReplyMenus();
}

void TfrmRoom::btnRoomOwnerSettingClick() {
  IClientEngine* e = engine();
  const RoomRecord* room = e ? e->GetRoom() : nullptr;
  const RoomNotices* notices = e ? e->GetNotices() : nullptr;
  const SessionRecord* s = e ? e->GetSession() : nullptr;
  if (!room || !notices || !s) return;
  if (!roomInfo_) {
    roomInfo_ = new TfrmRoomInfo(this, hwnd());
    roomInfo_->OnApply = [this](const RoomRecord& r, bool sendRoom, const RoomNotices& n, bool sendNotices) {
      if (IClientEngine* en = engine()) en->UpdateRoomSettings(&r, sendRoom ? 1 : 0, &n, sendNotices ? 1 : 0);
    };
  }
  roomInfo_->OpenChecked(*room, *notices, s->ownVip.get(), static_cast<std::int16_t>(s->ownRole.get()));
}

void TfrmRoom::frameUserCtrbtnAudiosetClick() {
  if (!expertSettings_ && env_.files) {
    AvSetupEnv setup;
    setup.programDir = env_.programDir;
    setup.files = env_.files;
    expertSettings_ = new TfrmExpertSettings(this, hwnd(), std::move(setup));
  }
  if (expertSettings_) expertSettings_->Show();
}

void TfrmRoom::InitRoomData() {
  SetHintText("正在初始化房间数据...");
  if (env_.seals && env_.files) {
    env_.seals->Load(*env_.files, env_.programDir, [this](const std::string& path) {
      std::string bytes;
      if (!env_.sealBitmaps || !env_.files->ReadFile(path, bytes)) return -1;
      const int before = env_.sealBitmaps->count();
      return env_.sealBitmaps->AddStrip(bytes) > 0 ? before : -1;
    });
  }
  pnlUserList->SetImages(env_.userOrder, env_.sealPngs, env_.userPngs);
  if (env_.gifts) {
    if (env_.waitCatalogues) env_.waitCatalogues();
    pnlGift->SetGifts(env_.gifts->Gifts());
  }
  ChatHorn->InitView();
  replies_ = std::make_unique<TReplyController>(*env_.files, env_.programDir, [this]() -> std::int32_t {
    IClientEngine* e = engine();
    const SessionRecord* s = e ? e->GetSession() : nullptr;
    return s ? s->ownVip.get() : 0;
  });
  FillReplyMenus();
  FillColorWordMenu();
  frameChatView->OnShortCutReply = [this](std::size_t i) {
    const auto click = replies_->ShortCutClick(i);
    if (click.action == TReplyController::Action::Send) {
      FormatContext ctx(env_.programDir, *env_.clock, *env_.files);
      edtChat->SetHtml(ExpandEmotionCodes(ctx, click.text));
      btnSendMsgClick();
    } else if (click.action == TReplyController::Action::EditReplies) {
      frameChatView->OnEditReply(false);
    }
  };
  frameChatView->OnAutoReplyItem = [this](std::size_t i) {
    if (replies_->AutoReplyItemClick(i) == TReplyController::Action::EditReplies) frameChatView->OnEditReply(true);
    AfterAutoReplyChange();
  };
  frameChatView->OnEditReply = [this](bool autos) {
    FormatContext ctx(env_.programDir, *env_.clock, *env_.files);
    TReply& list = autos ? replies_->AutoReplies() : replies_->ShortcutReplies();
    if (TfrmReplyEdit::Run(this, ctx, env_.emotionPicker, list)) {
      replies_->RepliesEdited(autos ? ReplyKind::Auto : ReplyKind::ShortCut);
      AfterAutoReplyChange();
    }
  };
  frameChatView->btnAutoReply->OnClick = [this] {
    switch (replies_->AutoReplyButtonClick()) {
      case TAutoReply::Button::VipOnly:
        WritePrivateSystemLine(VipOnlyText());
        break;
      case TAutoReply::Button::ShowMenu:
        frameChatView->btnAutoReply->Tag = 1;
        frameChatView->btnAutoReplyClick();
        break;
      case TAutoReply::Button::SwitchedOff:
        break;
    }
    AfterAutoReplyChange();
  };
  created_ = lifecycle_->Create();
}

HRESULT TfrmRoom::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IClientViewSink)) {
    *ppv = static_cast<IClientViewSink*>(this);
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

void TfrmRoom::AddServer(std::uint32_t ip) {
  THallRoomWindow::AddServer(ip);
  lifecycle_->AddServer(ip);
}

void TfrmRoom::SetReconnectInterval(std::uint32_t ms) {
  THallRoomWindow::SetReconnectInterval(ms);
  lifecycle_->SetReconnectInterval(ms);
}

void TfrmRoom::SetRoomParams(const Params& p) {
  THallRoomWindow::SetRoomParams(p);
  lifecycle_->SetWatched(loginHint != nullptr);
  lifecycle_->SetRoomParams(p.roomId, p.userId, p.password, p.passwordMd5, p.port, p.hidden);
}

// ---- life cycle host ----

void TfrmRoom::Post(std::function<void()> task) {
  if (auto* app = ui::Application::Instance()) app->Post(this, std::move(task));
}

void TfrmRoom::ResetAVWindows() {
  if (priMics_) {
    try {
      priMics_->Clear();
    } catch (const std::exception& e) {
      WriteLog(std::string("room: closing the private videos: ") + e.what());
    }
  }
  for (TframeAVShow* f : PublicFrames()) CloseFrame(f);
  pnlUserList->ClearUsers();
  if (groupGift_) groupGift_->ClearUsers();
}

void TfrmRoom::WritePrivateSystemLine(const std::string& text) { OnChatText(FormatSystemMessage(text).c_str(), 0, 0); }

void TfrmRoom::ShowSystemTip(const std::string& text) { frameChatView->ShowSystemTip(text); }

void TfrmRoom::ShowMessage(const std::string& text, const std::string& caption, bool error, bool overHall) {
  ui::Answers().MessageBox(overHall ? hall_.hwnd() : hwnd(), text, caption, error ? MB_ICONERROR : MB_ICONINFORMATION,
                           MB_OK);
}

void TfrmRoom::StartReconnectTimer(std::uint32_t intervalMs) {
  tmrReConnect.SetInterval(intervalMs);
  tmrReConnect.SetEnabled(intervalMs > 0);
}

void TfrmRoom::StopReconnectTimer() { tmrReConnect.SetEnabled(false); }

void TfrmRoom::FirstShow() {
  hcvPublic->InitView();
  hcvPrivate->InitView();
  frameChatView->ApplyFontSpec(env_.fonts ? env_.fonts->Get(UserFontKind::Chat) : std::string(kDefaultFontText));
  HideHint();
  PlaceWindow();
  Show();
}

void TfrmRoom::ReleaseWindow() { ui::Form::Release(); }  // not IUnknown::Release

void TfrmRoom::SetHintText(const std::string& text) {
  if (loginHint && loginHint->watchedRoom() == this) loginHint->SetHintText(text);
}

void TfrmRoom::HideHint() {
  if (loginHint && loginHint->watchedRoom() == this) loginHint->Hide();
}

void TfrmRoom::ClosedWithStatistics() {
  if (OnRoomClosed) OnRoomClosed(*this);
}

void TfrmRoom::PlaceWindow() {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT own{};
  GetWindowRect(hwnd(), &own);
  const WindowBox box = PlaceRoomWindow({work.left, work.top, work.right - work.left, work.bottom - work.top},
                                        GetSystemMetrics(SM_CXSCREEN), own.right - own.left, own.bottom - own.top);
  SetWindowPos(hwnd(), nullptr, box.left, box.top, box.width, box.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- commands ----

std::int16_t TfrmRoom::OwnRights() {
  IClientEngine* e = engine();
  const SessionRecord* s = e ? e->GetSession() : nullptr;
  return s ? static_cast<std::int16_t>(s->ownRole.get()) : 0;
}

void TfrmRoom::btnSendMsgClick() {
  IClientEngine* e = engine();
  const SessionRecord* s = e ? e->GetSession() : nullptr;
  ChatSendState state;
  state.reconnecting = !e || lifecycle_->Reconnecting();
  state.chatBan = s ? s->ownChatBanned : 0;
  state.rights = OwnRights();
  state.now = env_.clock->TickCount();
  state.enterTick = lifecycle_->EnterTick();
  state.lastSendTick = lastSendTick_;
  state.sendFormBytes = static_cast<std::size_t>(std::max(0, edtChat->GetTextLength()));
  state.maxLength = static_cast<std::size_t>(edtChat->MaxLength);
  const ChatSendVerdict verdict = CheckChatSend(state);
  if (verdict != ChatSendVerdict::Send) {
    if (verdict == ChatSendVerdict::TooLong)
      ui::Answers().MessageBox(hwnd(), ChatSendRefusal(verdict), "错误", MB_ICONERROR, MB_OK);
    else
      ShowSystemTip(ChatSendRefusal(verdict));
    return;
  }
  lastSendTick_ = state.now;
  frameChatView->btnSendMsgClick();  // the echo, then OnSendChat
}

void TfrmRoom::DoSendChat(std::int32_t targetId, const std::string& targetName, std::uint8_t whisper,
                          std::uint8_t autoReply, const std::string& text) {
  IClientEngine* e = engine();
  if (!e) return;
  const RoomRecord* room = e->GetRoom();
  RoomSwitches switches;
  if (room) {
    switches.publicChat = room->publicChatAllowed != 0;
    switches.privateChat = room->privateChatAllowed != 0;
    switches.colourWords = room->colourWordsAllowed != 0;
  }
  const SwitchVerdict verdict = CheckRoomSwitches(text, whisper, switches, OwnRights());
  if (verdict == SwitchVerdict::Send)
    e->SendChat(targetId, targetName.c_str(), whisper, autoReply, text.c_str());
  else if (verdict != SwitchVerdict::Nothing)
    OnChatText(FormatSystemMessage(SwitchRefusal(verdict)).c_str(), 0, 0);
}

void TfrmRoom::hcvPublicSelect(const std::string& address) {
  const LinkCommand c = DecideLinkCommand(address, params.userId);
  IClientEngine* e = engine();
  switch (c.kind) {
    case LinkCommand::LocateUser:
      pnlUserList->LocateUser(c.id);
      break;
    case LinkCommand::AnswerVideo:
      if (e) e->AnswerVideo(c.id, c.agree ? 1 : 0);
      break;
    case LinkCommand::RequestVideo:
      if (e) e->RequestVideo(c.id);
      break;
    case LinkCommand::ForwardEntryTip:
      if (const UserRecord* u = e ? e->FindUser(c.id) : nullptr)
        ForwardAsTempNotice(EntryTipText(u->nick.Get(), c.id, u->role.get(), u->vip.get(), u->star.get()));
      break;
    case LinkCommand::ForwardText:
      ForwardAsTempNotice(c.text);
      break;
    default:
      break;
  }
  if (!c.disarmId.empty()) hcvPrivate->DisarmElement(c.disarmId, c.disarmKeepText);
}

// Right-button presses and key presses inside a chat pane go to that pane first.
bool TfrmRoom::RouteMessage(MSG& msg) {
  if (msg.message != WM_RBUTTONDOWN && msg.message != WM_KEYDOWN) return false;
  if (edtChat && edtChat->hwnd() && (msg.hwnd == edtChat->hwnd() || IsChild(edtChat->hwnd(), msg.hwnd))) {
    bool handled = false;
    try {
      edtChat->HandleMessage(msg, handled);
    } catch (...) {
      handled = false;
    }
    return handled;
  }
  for (THtmlChatView* view : {hcvPrivate, hcvPublic, ChatHorn}) {
    if (!view || !view->hwnd() || (msg.hwnd != view->hwnd() && !IsChild(view->hwnd(), msg.hwnd))) continue;
    bool handled = false;
    try {
      view->HandleMessage(msg, handled);
    } catch (...) {
      handled = false;
    }
    return handled;
  }
  return false;
}

LRESULT TfrmRoom::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  if (msg == WM_SYSCOMMAND && wp == kAboutCommand) {
    LRESULT r = DefWindowProcW(hwnd(), msg, wp, lp);
    handled = true;
    if (OnAbout) OnAbout();
    return r;
  }
  return THallRoomWindow::Handle(msg, wp, lp, handled);
}

// ---- view sink ----

void TfrmRoom::OnChatText(const char* html, std::int32_t toPublic, std::int32_t kind) {
  if (closing()) return;
  static const TDirtyWords kNoWords;
  const ChatLineRoute route = RouteChatLine(
      Str(html), toPublic != 0, static_cast<std::uint32_t>(kind),
      [this](int sw) { return env_.mask && env_.mask->IsMasked(sw); }, env_.dirty ? *env_.dirty : kNoWords,
      GetForegroundWindow() == hwnd());
  if (route.drop) return;
  (route.toPublic ? hcvPublic : hcvPrivate)->AddMessage(route.html);
  if (route.flash) FlashWindow(hwnd(), TRUE);
  WriteDebugLine(route.html);
}

void TfrmRoom::OnRoomEntered(const char* roomName, const char*, std::int32_t roomId, std::int32_t gold,
                             std::int32_t points, std::int32_t role, std::int32_t) {
  SetHintText("连接成功,正在加载数据...");
  IClientEngine* e = engine();
  const SessionRecord* s = e ? e->GetSession() : nullptr;
  const RoomRecord* room = e ? e->GetRoom() : nullptr;
  const std::string nick = s ? s->ownNick.Get() : std::string();
  SetCaption(RoomCaption(roomId, nick));
  lblRoomName->SetText(RoomNameLabel(roomId, Str(roomName)));
  OnMoneyChanged(gold, points);
  if (s) pnlUserList->SetUserID(s->ownId.get());
  if (room) pnlUserList->SetRoomOwnerID(room->ownerId.get());
  lbID->SetText(std::to_string(s ? s->ownId.get() : params.userId));
  lbName->SetText(nick);
  frameUserCtr->btnPersonMicmanager->SetEnabled(false);
  if (ShowsOwnerSettings(role)) btnRoomOwnerSetting->SetVisible(true);
  lifecycle_->OnRoomEntered();
}

void TfrmRoom::OnMoneyChanged(std::int32_t gold, std::int32_t points) {
  if (closing()) return;
  pnlGift->SetBalances(gold, points);
  if (groupGift_) groupGift_->SetMoney(gold);
}

void TfrmRoom::OnLoginFailed(const char* text) {
  HideHint();
  lifecycle_->OnLoginFailed(Str(text));
}

void TfrmRoom::OnRollingTip(const char* html) {
  if (!closing()) frameChatView->SetTipHtml(Str(html));
}
void TfrmRoom::OnRoomNote(const char*) {}

void TfrmRoom::OnHornText(const char* html) {
  if (!closing()) ChatHorn->AddMessage(Str(html) + "<BR>");
}

void TfrmRoom::OnUserEnter(std::int32_t userId, const char* nick, std::int32_t face, std::int32_t role,
                           std::int32_t vip, std::int32_t star, std::int32_t micType, std::int32_t hasCamera,
                           std::int32_t hidden, std::int32_t chatBanned, std::int32_t sealId) {
  if (closing()) return;
  if (!ListEnteringUser(static_cast<std::uint32_t>(hidden), OwnRights())) return;
  UserFields f;
  f.id = userId;
  f.nick = Str(nick);
  f.role = static_cast<std::uint16_t>(role);
  f.vip = static_cast<std::uint16_t>(vip);
  f.star = static_cast<std::uint16_t>(star);
  f.mic = static_cast<std::int16_t>(micType);
  f.picture = static_cast<std::int16_t>(face);
  f.camera = hasCamera != 0;
  f.hidden = (hidden & 0xFF) != 0;
  f.marker = (chatBanned & 0xFF) != 0;
  f.seal = SealPictureIndex(sealId);
  pnlUserList->AddUser(f);
}

void TfrmRoom::OnUserLeave(std::int32_t userId) {
  if (closing()) return;
  pnlUserList->RemoveUser(userId);
  personMics_.Remove(userId);
  RefreshPersonMics();
  if (priMics_) priMics_->Remove(userId);
  for (TframeAVShow* f : PublicFrames())
    if (f && f->ShownUserId() == userId) CloseFrame(f);
  pnlGift->RemoveRecipient(userId);
  frameChatView->RemoveTarget(userId);
  if (groupGift_) groupGift_->RemoveUser(userId);
}

void TfrmRoom::OnUserMicState(std::int32_t userId, const char*, std::int32_t, std::int32_t, std::int32_t micType) {
  if (closing()) return;
  pnlUserList->SetUserMic(userId, static_cast<std::int16_t>(micType));
  if (userId == params.userId)
    if (auto on = PrivateMicButtonFor(static_cast<std::int16_t>(micType))) frameUserCtr->btnPersonMicmanager->SetEnabled(*on);
}

void TfrmRoom::OnUserRoleChanged(std::int32_t userId, std::int32_t role) {
  if (closing()) return;
  pnlUserList->SetUserRole(userId, static_cast<std::uint16_t>(role));
}

std::int32_t TfrmRoom::OnUserRenamed(std::int32_t userId, const char* nick, std::int32_t face) {
  if (closing()) return 0;
  pnlUserList->RenameUser(userId, Str(nick), static_cast<std::int16_t>(face));
  pnlGift->RenameRecipient(userId, Str(nick));
  if (priMics_) priMics_->Rename(userId, Str(nick));
  for (TframeAVShow* f : PublicFrames())
    if (f && f->ShownUserId() == userId) f->SetNickName(Str(nick));
  frameChatView->RenameTarget(userId, Str(nick));
  if (userId == params.userId) lbName->SetText(Str(nick));
  return 0;
}

void TfrmRoom::OnShowUserInfo(std::int32_t userId, std::int32_t giftScore, std::int32_t gold, std::uint32_t ip) {
  if (closing()) return;
  // Modal, so after the engine's call has returned.
  Post([this, userId, giftScore, gold, ip] {
    auto entry = pnlUserList->FindUserEntry(userId);
    if (!entry) return;  // no longer listed
    if (!userInfo_) userInfo_ = new TfrmUserInfo(this, env_.faces);
    userInfo_->ShowUser(userId, giftScore, gold, ip, *entry);
  });
}

void TfrmRoom::OnRoomName(std::int32_t roomId, const char* name) {
  if (closing()) return;
  lblRoomName->SetText(RoomNameLabel(roomId, Str(name)));
}

void TfrmRoom::OnPrivateMicDropped(std::int32_t userId, const char* nick) {
  if (closing()) return;
  if (priMics_) priMics_->Remove(userId);
  WritePrivateSystemLine(PrivateMicDroppedText(Str(nick), userId));
}

void TfrmRoom::OnDisconnected(const char* text, std::int32_t reconnect) {
  lifecycle_->OnDisconnected(Str(text), reconnect);
}

void TfrmRoom::OnAutoReply(std::int32_t fromId, const char* fromNick, std::int32_t) {
  if (closing() || !replies_) return;
  // Always an addressed public line, whatever the message was.
  const std::string line = replies_->AutoReplyLine(edtChat->FontStyle);
  if (!line.empty()) DoSendChat(fromId, Str(fromNick), 0, 1, line);
}

void TfrmRoom::OnColorWordText(const char* fromNick, const char* toNick, const char* text, std::int32_t fromId,
                               std::int32_t toId, std::int32_t senderRole, std::int32_t senderVip,
                               std::int32_t receiverRole, std::int32_t receiverVip, std::int32_t senderSeal,
                               std::int32_t receiverSeal) {
  if (closing()) return;
  if (!env_.colorWords || !env_.files) return;
  FormatContext ctx(env_.programDir, *env_.clock, *env_.files);
  ColorWordLine line;
  line.speakerName = Str(fromNick);
  line.targetName = Str(toNick);
  line.speakerId = fromId;
  line.targetId = toId;
  line.speakerRole = static_cast<std::int16_t>(senderRole);
  line.speakerVip = static_cast<std::int16_t>(senderVip);
  line.targetRole = static_cast<std::int16_t>(receiverRole);
  line.targetVip = static_cast<std::int16_t>(receiverVip);
  line.speakerSeal = senderSeal;
  line.targetSeal = receiverSeal;
  auto html = ColorWordChatLine(ctx, Str(text),
                                [this](const std::string& index) -> std::optional<std::string> {
                                  const ColorWordInfo* info = env_.colorWords->Find(index);
                                  if (!info) return std::nullopt;
                                  return info->html;
                                },
                                line);
  if (html) OnChatText(html->c_str(), 1, 1);
}

void TfrmRoom::OnUserFlag(std::int32_t userId, std::int32_t, std::int32_t banned) {
  if (closing()) return;
  pnlUserList->SetUserFlag(userId, (banned & 0xFF) != 0);
}

void TfrmRoom::OnGiftRecord(std::int32_t senderId, std::int32_t receiverId, const char* senderNick,
                            const char* receiverNick, std::int32_t giftId, std::int32_t giftKind, std::int32_t count,
                            const char* giftName, std::int32_t cost, std::int32_t gain) {
  if (closing()) return;
  const bool sent = senderId == params.userId;
  TGiftTotal total;
  total.counterpartId = sent ? receiverId : senderId;
  total.counterpartName = std::string(GbkCut(Str(sent ? receiverNick : senderNick), 31));
  total.giftId = giftId;
  total.giftKind = giftKind;
  total.giftName = std::string(GbkCut(Str(giftName), 30));
  total.count = count;
  total.cost = cost;
  total.gain = gain;
  gifts_.Add(total, !sent);
  if (myGift_ && myGift_->visible()) myGift_->Refresh();
}

void TfrmRoom::OnUserSeal(std::int32_t userId, std::int32_t sealId) {
  if (closing()) return;
  pnlUserList->SetUserSeal(userId, SealPictureIndex(sealId));
}

void TfrmRoom::OnShake() {
  if (!closing()) StartShake();
}

BOOL TfrmRoom::IsTopValueGift(std::int32_t giftId) {
  if (closing()) return FALSE;
  if (env_.waitCatalogues) env_.waitCatalogues();
  return (env_.gifts && env_.gifts->IsTopValue(giftId)) || (env_.worldGifts && env_.worldGifts->IsTopValue(giftId));
}

const char* TfrmRoom::GiftUnitName(std::int32_t giftId) {
  if (closing()) return "个";
  if (env_.waitCatalogues) env_.waitCatalogues();
  lastUnit_ = GiftUnitFallback(env_.gifts ? env_.gifts->UnitName(giftId) : std::string("个"),
                               env_.worldGifts ? env_.worldGifts->UnitName(giftId) : std::string("个"));
  return lastUnit_.c_str();
}

void TfrmRoom::OnUserListReset() {
  if (!closing()) pnlUserList->ResetCastleRoles();
}

BOOL TfrmRoom::IsKindMasked(std::int32_t sw) { return !closing() && env_.mask && env_.mask->IsMasked(sw); }

std::int16_t TfrmRoom::SealPictureIndex(std::int32_t key) {
  if (!env_.seals || !env_.files || key <= 0) return -1;
  return env_.seals->SealPictureIndex(key, *env_.files, [this](const std::string& path) {
    std::string bytes;
    if (!env_.sealPngs || !env_.files->ReadFile(path, bytes)) return -1;
    const int before = env_.sealPngs->count();
    return env_.sealPngs->AddStrip(bytes, CLR_NONE) > 0 ? before : -1;
  });
}

}  // namespace rk
