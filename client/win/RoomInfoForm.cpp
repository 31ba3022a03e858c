/*
 * Builds a three-page settings dialog in code and carries values between its controls and
 * model_.controls. Open loads the model first and ToControls then shows it. The set buttons and OK
 * go the other way: FromControls collects every field, the model works out what has to be sent,
 * and OnApply passes it on. ToControls and FromControls are mirror images, so a new setting needs
 * a line in both. Several combo boxes store their item index as the value, which makes the order
 * of their entries part of the data.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/RoomInfoForm.h"

#include <algorithm>
#include <set>
#include <utility>

#include "client/RoomTools.h"
#include "shared/DelphiFormat.h"
#include "ui/win/Answers.h"
#include "ui/win/Make.h"

namespace rk {

namespace {

using ui::Make;

// Returns the label so that the caller can name it; the height is fixed at 16 for one line of
// text.
ui::Label* Caption(ui::Control* parent, const char* text, int x, int y, int w) {
  auto* l = new ui::Label(parent);
  l->SetText(text);
  l->SetBounds(x, y, w, 16);
  return l;
}

struct NamedColor {
  const char* name;
  std::uint32_t value;
};
// Values are in the Windows COLORREF order, with red in the lowest byte: 0x0000FF is red and
// 0xFF0000 is blue, the reverse of HTML notation. The table's order is the order in the colour
// list.
const NamedColor kColors[] = {
    {"黑色", 0x000000}, {"栗色", 0x000080}, {"绿色", 0x008000}, {"橄榄色", 0x008080}, {"海军蓝", 0x800000},
    {"紫色", 0x800080}, {"水鸭色", 0x808000}, {"灰色", 0x808080}, {"银色", 0xC0C0C0}, {"红色", 0x0000FF},
    {"亮绿色", 0x00FF00}, {"黄色", 0x00FFFF}, {"蓝色", 0xFF0000}, {"紫红色", 0xFF00FF}, {"浅绿色", 0xFFFF00},
    {"白色", 0xFFFFFF},
};

// Called by GDI for each font found; param carries the address of the set to fill. The set drops
// the repeats that come from one face being reported for several character sets. Returning nonzero
// keeps the enumeration going.
int CALLBACK AddFontName(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM param) {
  if (lf->lfFaceName[0] != L'@') reinterpret_cast<std::set<std::wstring>*>(param)->insert(lf->lfFaceName);
  return 1;
}

// The screen's font names, sorted, without the vertical "@" faces.
std::vector<std::string> ScreenFonts() {
  std::set<std::wstring> names;
  HDC dc = GetDC(nullptr);
  LOGFONTW lf{};
  // DEFAULT_CHARSET together with the empty face name left by the zeroed structure asks for the
  // faces of all character sets.
  lf.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(dc, &lf, AddFontName, reinterpret_cast<LPARAM>(&names), 0);
  ReleaseDC(nullptr, dc);
  std::vector<std::string> out;
  for (const auto& n : names) out.push_back(ui::Narrow(n));
  return out;
}

}  // namespace

// Creates the controls page by page and then attaches the handlers. No room data is shown yet;
// that comes with Open, so the dialog can be made before any room record is at hand.
TfrmRoomInfo::TfrmRoomInfo(ui::Form* owner, HWND ownerWindow) : ui::Form(owner, ownerWindow) {
  Name = "frmRoomInfo";
  SetCaption("房间信息");
  SetBorderIcons(false, true);
  SetClientSize(446, 350);

  pcRoomManage = Make<ui::PageControl>(this, "pcRoomManage");
  pcRoomManage->SetBounds(6, 6, 434, 300);
  tbActionManage = pcRoomManage->AddPage("功能设置");
  tbActionManage->Name = "tbActionManage";
  tbWelcomeManage = pcRoomManage->AddPage("迎宾设置");
  tbWelcomeManage->Name = "tbWelcomeManage";
  tbNotifyManage = pcRoomManage->AddPage("公告管理");
  tbNotifyManage->Name = "tbNotifyManage";

  // Owner and deputies on the left, name, password and pace on the right, switches below.
  ui::Panel* p = tbActionManage;
  edtRoomMaster = Make<ui::Edit>(p, "edtRoomMaster");
  edtRoomMaster->SetBounds(10, 10, 96, 22);
  btnSetRoomOwner = Make<ui::Button>(p, "btnSetRoomOwner", "设置代理号");
  btnSetRoomOwner->SetBounds(110, 9, 92, 24);
  // The control names count from 1 to 4, while the arrays and the model's SetOwner count from 0 to
  // 3.
  static const char* const kOwnerNames[4][2] = {{"edtRoomOwner1", "btnSetRoomOwner1"}, {"edtRoomOwner2", "btnSetRoomOwner2"},
                                                {"edtRoomOwner3", "btnSetRoomOwner3"}, {"edtRoomOwner4", "btnSetRoomOwner4"}};
  for (int i = 0; i < 4; ++i) {
    // The rows start at 38, 66, 94 and 122. Each button is 2 pixels taller than its field and
    // begins 1 pixel higher, which centres the two on each other.
    const int y = 38 + i * 28;
    edtRoomOwner[static_cast<std::size_t>(i)] = Make<ui::Edit>(p, kOwnerNames[i][0]);
    edtRoomOwner[static_cast<std::size_t>(i)]->SetBounds(10, y, 96, 22);
    btnSetRoomOwnerN[static_cast<std::size_t>(i)] =
        Make<ui::Button>(p, kOwnerNames[i][1], Format("设置副室主%d", {i + 1}));
    btnSetRoomOwnerN[static_cast<std::size_t>(i)]->SetBounds(110, y - 1, 92, 24);
  }
  Caption(p, "(设置0为取消副室主功能)", 10, 152, 200)->Name = "Label2";
  editRoomName = Make<ui::Edit>(p, "editRoomName");
  editRoomName->SetMaxBytes(50);
  editRoomName->SetBounds(220, 10, 106, 22);
  btnSetRoomName = Make<ui::Button>(p, "btnSetRoomName", "修改房间名");
  btnSetRoomName->SetBounds(330, 9, 92, 24);
  edtPwd = Make<ui::Edit>(p, "edtPwd");
  edtPwd->SetMaxBytes(33);
  edtPwd->SetBounds(220, 38, 106, 22);
  btnSetRoomPwd = Make<ui::Button>(p, "btnSetRoomPwd", "修改密码");
  btnSetRoomPwd->SetBounds(330, 37, 92, 24);
  Caption(p, "(不填写表示没有密码)", 220, 64, 200)->Name = "Label1";
  cbbSpeed = Make<ui::ComboBox>(p, "cbbSpeed", false);
  cbbSpeed->SetBounds(220, 94, 106, 200);
  // The item index itself is stored as the speed, 0 for the first entry up to 4 for the last, so
  // reordering the entries would change the meaning of saved rooms.
  for (const char* s : {"慢速", "中速", "快速", "超快", "特快"}) cbbSpeed->AddItem(s);
  btnSetSpeed = Make<ui::Button>(p, "btnSetSpeed", "设置礼品速度");
  btnSetSpeed->SetBounds(330, 93, 92, 24);

  // Each entry holds the address of a member pointer, so the loop below can create the check box
  // and store it in its member in one step.
  struct Switch {
    ui::CheckBox** box;
    const char* name;
    const char* caption;
  } switches[] = {
      {&chkBet, "chkBet", "允许玩骰子"},
      {&chkCloseRoom, "chkCloseRoom", "关闭聊天室"},
      {&chkFreeAddPubMic, "chkFreeAddPubMic", "自由排麦"},
      {&chkFreeAddPriMic, "chkFreeAddPriMic", "自由上私麦"},
      {&chkSendColorWord, "chkSendColorWord", "允许发送彩字"},
      {&chkDisableEnterInfo, "chkDisableEnterInfo", "屏蔽用户进出信息"},
      {&chkDisablePubChat, "chkDisablePubChat", "屏蔽公聊信息"},
      {&chkDisablePriChat, "chkDisablePriChat", "屏蔽私聊信息"},
      {&chkDisableRoomNotice, "chkDisableRoomNotice", "屏蔽临时公告"},
  };
  // Fills a grid of three columns. Entry 5 has column 2 and row 1, so it lands at x = 10 + 2 * 140
  // = 290 and y = 180 + 26 = 206. The bound must match the number of table entries.
  for (int i = 0; i < 9; ++i) {
    *switches[i].box = Make<ui::CheckBox>(p, switches[i].name, switches[i].caption);
    (*switches[i].box)->SetBounds(10 + i % 3 * 140, 180 + i / 3 * 26, 136, 20);
  }

  p = tbWelcomeManage;
  Caption(p, "房主在房间时，新进房间的用户都会收到房主的问候：", 10, 10, 410)->Name = "Label8";
  Caption(p, "字体：", 10, 38, 40)->Name = "lbl7";
  CmbWelcomeStyle = Make<ui::ComboBox>(p, "CmbWelcomeStyle", false);
  CmbWelcomeStyle->SetBounds(50, 34, 150, 300);
  // fonts_ and the items of the combo box run in step: SelectFont finds a name in the vector and
  // uses its position as the item index.
  fonts_ = ScreenFonts();
  for (const auto& f : fonts_) CmbWelcomeStyle->AddItem(f);
  Caption(p, "字形：", 220, 38, 40)->Name = "lbl8";
  CmbWelcomeShape = Make<ui::ComboBox>(p, "CmbWelcomeShape", false);
  CmbWelcomeShape->SetBounds(260, 34, 150, 200);
  // Here too the index is the stored value: 0 regular, 1 bold, 2 italic.
  for (const char* s : {"常规", "粗体", "斜体"}) CmbWelcomeShape->AddItem(s);
  Caption(p, "大小：", 10, 70, 40)->Name = "lbl9";
  CmbWelcomeSize = Make<ui::ComboBox>(p, "CmbWelcomeSize", false);
  CmbWelcomeSize->SetBounds(50, 66, 150, 200);
  // Sizes are translated by FontSizeToIndex and FontSizeOfIndex, so this list has to keep to the
  // order those two count in.
  for (const char* s : {"8", "9", "10", "11", "12", "14", "16", "18"}) CmbWelcomeSize->AddItem(s);
  Caption(p, "颜色：", 220, 70, 40)->Name = "lbl10";
  CmbWelcomeColor = Make<ui::ComboBox>(p, "CmbWelcomeColor", false);
  CmbWelcomeColor->SetBounds(260, 66, 150, 300);
  // The colour travels as item data, so reading it back does not depend on the displayed name.
  for (const auto& c : kColors) CmbWelcomeColor->AddItem(c.name, static_cast<std::intptr_t>(c.value));
  memoRoomNotify = Make<ui::Memo>(p, "memoRoomNotify");
  memoRoomNotify->SetMaxBytes(500);
  memoRoomNotify->SetBounds(10, 100, 410, 164);

  p = tbNotifyManage;
  Caption(p, "公告设置支持htlm，您可以设置3条房间公告", 10, 10, 410)->Name = "Label5";
  static const char* const kMemoNames[3] = {"MemoNotify1", "MemoNotify2", "MemoNotify3"};
  for (int i = 0; i < 3; ++i) {
    // The three memos start at 32, 110 and 188; a height of 72 in steps of 78 leaves a gap of 6.
    MemoNotify[static_cast<std::size_t>(i)] = Make<ui::Memo>(p, kMemoNames[i]);
    MemoNotify[static_cast<std::size_t>(i)]->SetMaxBytes(500);
    MemoNotify[static_cast<std::size_t>(i)]->SetBounds(10, 32 + i * 78, 410, 72);
  }

  btnOK = Make<ui::Button>(this, "btnOK", "确定");
  btnOK->SetBounds(268, 316, 80, 26);
  btnCancel = Make<ui::Button>(this, "btnCancel", "取消");
  btnCancel->SetBounds(356, 316, 80, 26);

  btnSetRoomOwner->OnClick = [this] {
    FromControls();
    // In SetOwner -1 stands for the main owner field and 0 to 3 for the deputies. The controls are
    // read first, because the model sees only model_.controls and never the edit fields.
    Apply(model_.SetOwner(-1));
  };
  for (int i = 0; i < 4; ++i)
    btnSetRoomOwnerN[static_cast<std::size_t>(i)]->OnClick = [this, i] {
      FromControls();
      Apply(model_.SetOwner(i));
    };
  btnSetRoomName->OnClick = [this] {
    FromControls();
    Apply(model_.SetName());
  };
  btnSetRoomPwd->OnClick = [this] {
    FromControls();
    Apply(model_.SetPassword());
  };
  btnSetSpeed->OnClick = [this] {
    FromControls();
    Apply(model_.SetSpeed());
  };
  // Notes in the model that a speed was picked, which the index read by FromControls cannot tell
  // by itself.
  cbbSpeed->OnSelect = [this] { model_.controls.speedChosen = true; };
  btnOK->OnClick = [this] { btnOKClick(); };
  // Cancel neither reads the controls nor calls OnApply. What was typed stays in the controls
  // until the next Open overwrites it.
  btnCancel->OnClick = [this] { Close(); };
  SetCancelButton(btnCancel);
  Centre();
}

// Selects by position: a name at fonts_[7] is item 7 of the combo box.
void TfrmRoomInfo::SelectFont(const std::string& name) {
  auto it = std::find(fonts_.begin(), fonts_.end(), name);
  if (it != fonts_.end()) {
    CmbWelcomeStyle->SetItemIndex(static_cast<int>(it - fonts_.begin()));
    return;
  }
  // A stored font the screen lacks stays as an entry of its own, so OK keeps it.
  fonts_.push_back(name);
  // The name was also appended to fonts_, which keeps the vector and the items in step, and a
  // later Open finds it there instead of adding it twice.
  CmbWelcomeStyle->SetItemIndex(CmbWelcomeStyle->AddItem(name));
}

// Looks for the value in the item data. A colour outside the table gets an entry of its own, shown
// as its hex code, so that it survives an OK and is found again next time.
void TfrmRoomInfo::SelectColor(std::uint32_t color) {
  for (int i = 0; i < CmbWelcomeColor->count(); ++i)
    if (static_cast<std::uint32_t>(CmbWelcomeColor->ItemData(i)) == color) {
      CmbWelcomeColor->SetItemIndex(i);
      return;
    }
  CmbWelcomeColor->SetItemIndex(CmbWelcomeColor->AddItem(ColorToHtmlHex(color), static_cast<std::intptr_t>(color)));
}

// Writes the whole of model_.controls to the screen, both the values and the enabled states, so
// the model must be loaded before this runs.
void TfrmRoomInfo::ToControls() {
  const RoomSettingsControls& c = model_.controls;
  edtRoomMaster->SetText(c.master);
  for (std::size_t i = 0; i < 4; ++i) edtRoomOwner[i]->SetText(c.deputies[i]);
  editRoomName->SetText(c.name);
  SelectFont(c.welcome.font);
  CmbWelcomeShape->SetItemIndex(c.welcome.shape);
  CmbWelcomeSize->SetItemIndex(FontSizeToIndex(c.welcome.size));
  SelectColor(c.welcome.color);
  memoRoomNotify->SetText(c.welcomeText);
  for (std::size_t i = 0; i < 3; ++i) MemoNotify[i]->SetText(c.notices[i]);
  edtPwd->SetText(c.password);
  cbbSpeed->SetItemIndex(c.speed);
  chkBet->SetChecked(c.bet);
  chkCloseRoom->SetChecked(c.closeRoom);
  chkFreeAddPubMic->SetChecked(c.freePublicMic);
  chkFreeAddPriMic->SetChecked(c.freePrivateMic);
  chkSendColorWord->SetChecked(c.colourWords);
  chkDisableEnterInfo->SetChecked(c.hideEntries);
  chkDisablePubChat->SetChecked(c.hidePublicChat);
  chkDisablePriChat->SetChecked(c.hidePrivateChat);
  chkDisableRoomNotice->SetChecked(c.hideTempNotices);
  // Rights: a control disabled once stays so, except the owner's field for rights 255.
  edtRoomMaster->SetEnabled(c.masterEnabled);
  btnSetRoomOwner->SetEnabled(c.masterEnabled);
  for (std::size_t i = 0; i < 2; ++i) {
    edtRoomOwner[i]->SetEnabled(c.deputyEnabled[i]);
    btnSetRoomOwnerN[i]->SetEnabled(c.deputyEnabled[i]);
  }
  editRoomName->SetEnabled(c.nameEnabled);
  btnSetRoomName->SetEnabled(c.nameEnabled);
  edtPwd->SetEnabled(c.passwordEnabled);
  btnSetRoomPwd->SetEnabled(c.passwordEnabled);
}

// Reads every field whichever button was pressed; what part of it is sent is the model's choice.
void TfrmRoomInfo::FromControls() {
  RoomSettingsControls& c = model_.controls;
  c.master = edtRoomMaster->Text();
  for (std::size_t i = 0; i < 4; ++i) c.deputies[i] = edtRoomOwner[i]->Text();
  c.name = editRoomName->Text();
  c.password = edtPwd->Text();
  c.speed = cbbSpeed->itemIndex();
  c.bet = chkBet->checked();
  c.closeRoom = chkCloseRoom->checked();
  c.freePublicMic = chkFreeAddPubMic->checked();
  c.freePrivateMic = chkFreeAddPriMic->checked();
  c.colourWords = chkSendColorWord->checked();
  c.hideEntries = chkDisableEnterInfo->checked();
  c.hidePublicChat = chkDisablePubChat->checked();
  c.hidePrivateChat = chkDisablePriChat->checked();
  c.hideTempNotices = chkDisableRoomNotice->checked();
  const int font = CmbWelcomeStyle->itemIndex();
  // With nothing selected the index is -1 and the font in the model stays as it was. The colour
  // below is guarded in the same way.
  if (font >= 0) c.welcome.font = CmbWelcomeStyle->Item(font);
  c.welcome.shape = CmbWelcomeShape->itemIndex();
  c.welcome.size = FontSizeOfIndex(CmbWelcomeSize->itemIndex());
  const int color = CmbWelcomeColor->itemIndex();
  if (color >= 0) c.welcome.color = static_cast<std::uint32_t>(CmbWelcomeColor->ItemData(color));
  c.welcomeText = memoRoomNotify->Text();
  for (std::size_t i = 0; i < 3; ++i) c.notices[i] = MemoNotify[i]->Text();
}

// An empty optional means that the model has nothing to send, so nobody is called. OnApply is
// tested too, since calling an empty std::function throws.
void TfrmRoomInfo::Apply(const std::optional<TRoomSettingsModel::Apply>& a) {
  if (a && OnApply) OnApply(a->room, a->sendRoom, a->notices, a->sendNotices);
}

void TfrmRoomInfo::Open(const RoomRecord& room, const RoomNotices& notices, std::int32_t vip, std::int32_t role) {
  // The model comes before ToControls, which shows its contents. The first page is chosen each
  // time, because the dialog is reused and would otherwise reopen on the page last seen.
  model_.Open(room, notices, vip, role);
  ToControls();
  pcRoomManage->SetActivePage(0);
  Show();
}

bool TfrmRoomInfo::OpenChecked(const RoomRecord& room, const RoomNotices& notices, std::int32_t vip,
                               std::int16_t rights) {
  if (!RoomSettingsAllowed(rights)) {
    ui::Answers().MessageBox(ownerWindow(), RoomSettingsRefusal(), "提示", MB_ICONERROR, MB_OK);
    return false;
  }
  // The rights value takes the place of Open's role parameter.
  Open(room, notices, vip, rights);
  return true;
}

void TfrmRoomInfo::btnOKClick() {
  FromControls();
  // Unlike the single set buttons, Ok returns a plain value, so OnApply is called whatever the two
  // flags say and the receiver must look at them. The dialog closes in either case.
  const TRoomSettingsModel::Apply a = model_.Ok();
  if (OnApply) OnApply(a.room, a.sendRoom, a.notices, a.sendNotices);
  Close();
}

}  // namespace rk
