/*
 * Lets the user mark room users, choose a gift and a count, and send that gift to each marked
 * user. The model holds the rows, marks, gift and count; the controls pass changes to it and then
 * show its results again. Prepare must fill the model before each showing. A type change leads on
 * to a gift change and so to a new total, while every change of marks or rows ends in
 * SelectionChanged. OK asks the model for the list of sends and calls OnGiveGroupGift once for
 * each.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/GiveGroupGiftForm.h"

#include <utility>

#include "client/GiftDialogRules.h"
#include "shared/TextCodec.h"
#include "ui/KeyFilter.h"
#include "ui/win/Panel.h"
#include "ui/win/Make.h"

namespace rk {

namespace {

using ui::Make;

ui::Label* Caption(ui::Control* parent, const char* text, int x, int y, int w) {
  auto* l = new ui::Label(parent);
  l->SetText(text);
  l->SetBounds(x, y, w, 16);
  return l;
}

// The order matters: GiftTypeChanged uses the position plus one as the gift type, so the first
// entry is type 1 and the sixth type 6.
const char* const kTypes[] = {"浪漫", "祝福", "趣味", "货币", "豪华", "幸运"};
const char* const kCounts[] = {"1",    "11",   "38",   "99",   "438",  "520",   "999",   "1314",
                               "3344", "5151", "6666", "8888", "9999", "99999", "999999"};

// Paints a solid rectangle; the brush is deleted on each call because DrawRow runs for every row
// on every redraw and would otherwise use up GDI handles.
void Fill(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

}  // namespace

TfrmGiveGroupGift::TfrmGiveGroupGift(ui::Form* owner, HWND ownerWindow, std::string programDir)
    : ui::Form(owner, ownerWindow), programDir_(std::move(programDir)) {
  Name = "frmGiveGroupGift";
  SetCaption("群刷道具");
  SetBorderIcons(false, true);
  SetClientSize(470, 356);

  Caption(this, "选择赠送对象：", 10, 10, 120);
  chkSelectAll = Make<ui::CheckBox>(this, "chkSelectAll", "全选");
  chkSelectAll->SetBounds(10, 30, 52, 20);
  chkSelectBaby = Make<ui::CheckBox>(this, "chkSelectBaby", "主持");
  chkSelectBaby->SetBounds(64, 30, 52, 20);
  chkSelectManager = Make<ui::CheckBox>(this, "chkSelectManager", "管理");
  chkSelectManager->SetBounds(118, 30, 52, 20);
  chkSelectVIP = Make<ui::CheckBox>(this, "chkSelectVIP", "VIP以上");
  chkSelectVIP->SetBounds(172, 30, 76, 20);
  lvUserList = Make<RowList>(this, "lvUserList", 22);
  lvUserList->SetBounds(10, 54, 240, 266);
  lblSelectCount = Make<ui::Label>(this, "lblSelectCount");
  lblSelectCount->SetBounds(10, 328, 240, 16);

  auto* box = Make<ui::Panel>(this, "pnlGift");
  box->SetBounds(262, 10, 198, 300);
  Caption(box, "类型：", 10, 14, 40);
  cbbGiftType = Make<ui::ComboBox>(box, "cbbGiftType", false);
  cbbGiftType->SetBounds(52, 10, 136, 200);
  Caption(box, "道具：", 10, 46, 40);
  cbbGiftInfo = Make<ui::ComboBox>(box, "cbbGiftInfo", false);
  cbbGiftInfo->SetBounds(52, 42, 136, 240);
  Caption(box, "数量：", 10, 78, 40);
  cbbGiftCount = Make<ui::ComboBox>(box, "cbbGiftCount", true);
  cbbGiftCount->SetBounds(52, 74, 136, 240);
  ImgGift = Make<ui::Image>(box, "ImgGift");
  ImgGift->SetBounds(52, 110, 48, 48);
  Caption(box, "名称：", 10, 172, 40);
  lblGiftName = Make<ui::Label>(box, "lblGiftName");
  lblGiftName->SetBounds(52, 172, 136, 16);
  Caption(box, "价格：", 10, 198, 40);
  lblGiftPrice = Make<ui::Label>(box, "lblGiftPrice");
  lblGiftPrice->SetBounds(52, 198, 136, 16);
  Caption(box, "总额：", 10, 224, 40);
  lblGiftValue = Make<ui::Label>(box, "lblGiftValue");
  lblGiftValue->SetText("0");
  // A COLORREF keeps red in its lowest byte, so 255 is pure red.
  lblGiftValue->SetTextColor(255);
  lblGiftValue->SetBounds(52, 224, 136, 16);
  btnOK = Make<ui::Button>(this, "btnOK", "发送");
  btnOK->SetBounds(290, 320, 80, 26);
  btnCancel = Make<ui::Button>(this, "btnCancel", "取消");
  btnCancel->SetBounds(380, 320, 80, 26);

  for (const char* t : kTypes) cbbGiftType->AddItem(t);
  for (const char* c : kCounts) cbbGiftCount->AddItem(c);
  cbbGiftType->OnSelect = [this] { GiftTypeChanged(); };
  cbbGiftInfo->OnSelect = [this] { GiftChanged(); };
  // A pick reads the chosen item itself, while typing reads the edit text below; both end in
  // CountChanged. An index of -1 means nothing was picked and leaves the count alone.
  cbbGiftCount->OnSelect = [this] {
    const int i = cbbGiftCount->itemIndex();
    if (i >= 0) CountChanged(cbbGiftCount->Item(i));
  };
  cbbGiftCount->editRules().OnChange = [this] { CountChanged(cbbGiftCount->Text()); };
  // Blank and backspace (8) skip the digit filter, so the count can be edited.
  cbbGiftCount->editRules().OnKeyPress = [](char16_t& key) {
    if (key != u' ' && key != 8) key = ui::FilterKey(ui::KeyFilter::Digits, key);
  };
  for (ui::CheckBox* c : {chkSelectAll, chkSelectBaby, chkSelectManager, chkSelectVIP})
    c->OnClick = [this] { QuickSelect(); };
  lvUserList->OnDrawRow = [this](HDC dc, int row, const RECT& r, bool sel) { DrawRow(dc, row, r, sel); };
  lvUserList->OnPress = [this](int row, int x, int y, int button, unsigned keys) { ListPress(row, x, y, button, keys); };
  // Four times a second the model advances and the whole list is redrawn, since a tick may change
  // what a row shows.
  Timer1.OnTimer = [this] {
    model_.Tick();
    lvUserList->Redraw();
  };
  OnShow = [this](bool) { Timer1.SetEnabled(true); };
  OnHide = [this] { Timer1.SetEnabled(false); };
  btnOK->OnClick = [this] { btnOKClick(); };
  btnCancel->OnClick = [this] { Close(); };
  SetCancelButton(btnCancel);
  Centre();
}

// The model is filled first because the steps after it read gifts and rows from it. The image list
// is only borrowed.
void TfrmGiveGroupGift::Prepare(const ui::ImageList* userOrderImages, const std::vector<TUserEntry>& users,
                                std::int32_t money, std::shared_ptr<const GiftCatalog> gifts) {
  images_ = userOrderImages;
  model_.Prepare(users, money, std::move(gifts));
  cbbGiftType->SetItemIndex(0);
  cbbGiftCount->SetItemIndex(0);
  cbbGiftCount->SetText("1");
  // Setting the box by code raises no change event, so the model is given the count directly, and
  // before GiftTypeChanged, which computes a total from it.
  model_.countText = "1";
  // Called by hand to fill the gift box for the first type and show its first gift.
  GiftTypeChanged();
  for (ui::CheckBox* c : {chkSelectAll, chkSelectBaby, chkSelectManager, chkSelectVIP}) c->SetChecked(false);
  lvUserList->SetSelected(-1);
  // The list holds only a row count; the contents come from the model while drawing, so the two
  // must be kept equal.
  lvUserList->SetRowCount(static_cast<int>(model_.Rows().size()));
  lblSelectCount->SetText("您已经选中：0 人");
  lblGiftValue->SetText("0");
}

void TfrmGiveGroupGift::GiftTypeChanged() {
  model_.SetGiftType(cbbGiftType->itemIndex() + 1);
  cbbGiftInfo->Clear();
  for (const GiftInfo* g : model_.Gifts()) cbbGiftInfo->AddItem(g->name);
  // A type without gifts selects -1, which GiftChanged passes on to the model.
  cbbGiftInfo->SetItemIndex(model_.Gifts().empty() ? -1 : 0);
  GiftChanged();
}

// Shows the model's current gift. With none, the name, price and picture are blank, and the total
// is still recomputed so that no old sum remains.
void TfrmGiveGroupGift::GiftChanged() {
  model_.SetGift(cbbGiftInfo->itemIndex());
  const GiftInfo* g = model_.Gift();
  lblGiftName->SetText(g ? g->name : "");
  lblGiftPrice->SetText(g ? std::to_string(g->value) : "");
  // Cleared before loading, so a gift whose file is missing does not keep the previous gift's
  // picture.
  ImgGift->picture().Clear();
  if (g) {
    const std::u16string path = GbkToUtf16(QuickGiftPicture(programDir_, g->giftId));
    ImgGift->picture().LoadFromFile(reinterpret_cast<const wchar_t*>(path.c_str()));  // a missing file shows nothing
  }
  ImgGift->Invalidate();
  lblGiftValue->SetText(std::to_string(model_.Total()));
}

void TfrmGiveGroupGift::CountChanged(const std::string& text) {
  model_.countText = text;
  lblGiftValue->SetText(std::to_string(model_.Total()));
}

// The common last step after marks or rows change: it repaints the list and brings the selected
// count and the total back in line with the model.
void TfrmGiveGroupGift::SelectionChanged() {
  lvUserList->Redraw();
  lblSelectCount->SetText(model_.SelectedText());
  lblGiftValue->SetText(std::to_string(model_.Total()));
}

// Passes the state of all four boxes on each click, not just the one clicked, so the model decides
// from the full combination.
void TfrmGiveGroupGift::QuickSelect() {
  model_.QuickSelect(chkSelectAll->checked(), chkSelectBaby->checked(), chkSelectManager->checked(),
                     chkSelectVIP->checked());
  SelectionChanged();
}

// The row count follows the model at once, since removing a user moves the later rows up by one.
void TfrmGiveGroupGift::RemoveUser(std::int32_t id) {
  model_.RemoveUser(id);
  lvUserList->SetRowCount(static_cast<int>(model_.Rows().size()));
  SelectionChanged();
}

void TfrmGiveGroupGift::ClearUsers() {
  model_.Clear();
  lvUserList->SetRowCount(0);
  SelectionChanged();
}

// Centres the check box in a 20-pixel square starting 2 pixels into the row. With a 13 x 13 system
// check and a 22-pixel row, left is 2 + (20 - 13) / 2 = 5 and top is (22 - 13) / 2 = 4 from the
// row's corner.
RECT TfrmGiveGroupGift::MarkRect(int row) const {
  const RECT r = lvUserList->RowRect(row);
  const int cw = GetSystemMetrics(SM_CXMENUCHECK), ch = GetSystemMetrics(SM_CYMENUCHECK), w0 = kColumnWidths[0];
  const int left = r.left + (w0 - 18) + (w0 - cw) / 2, top = r.top + (lvUserList->rowHeight() - ch) / 2;
  return {left, top, left + cw, top + ch};
}

void TfrmGiveGroupGift::ListPress(int row, int x, int y, int button, unsigned keys) {
  // Only a plain left press on a row counts; with Ctrl, Shift or another mouse button held, keys
  // differs from MK_LBUTTON.
  if (row < 0 || button != 1 || keys != MK_LBUTTON) return;
  const RECT r = lvUserList->RowRect(row);
  // The hit test takes the same column width, check size and row height as MarkRect; a change to
  // the mark's geometry must reach both.
  if (!GroupGiftMarkHit(kColumnWidths[0], GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENUCHECK), r.left,
                        r.top, lvUserList->rowHeight(), x, y))
    return;
  model_.ToggleMark(static_cast<std::size_t>(row));
  SelectionChanged();
}

void TfrmGiveGroupGift::DrawRow(HDC dc, int row, const RECT& rect, bool selected) {
  const auto& rows = model_.Rows();
  // The list may ask for a row that the model no longer has, between a model change and the new
  // row count.
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  const GroupGiftRow& r = rows[static_cast<std::size_t>(row)];
  // The selection colour wins over the stripes: otherwise even rows are white and odd rows light
  // grey.
  Fill(dc, rect, selected ? 16310705 : row % 2 ? 15395562 : RGB(255, 255, 255));
  RECT mark = MarkRect(row);
  DrawFrameControl(dc, &mark, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (r.marked ? DFCS_CHECKED : 0));
  // x walks over the columns of 20, 20, 105 and 70 pixels: the icon is drawn at 22, the nick runs
  // from 42 to 143 and the ID from 147 to 213, all from the row's left edge.
  int x = rect.left + kColumnWidths[0];
  if (images_ && r.icon.current >= 0) images_->Draw(dc, r.icon.current, x + 2, rect.top + 4);
  x += kColumnWidths[1];
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, GroupGiftTextColor(r));
  const std::string texts[2] = {r.nick, std::to_string(r.id)};
  for (int c = 0; c < 2; ++c) {
    RECT t{x + 2, rect.top, x + kColumnWidths[2 + c] - 2, rect.bottom};
    std::wstring w = ui::Wide(texts[c]);
    // DT_NOPREFIX keeps an ampersand in a nick as it is instead of underlining the next letter; a
    // long nick ends in dots.
    DrawTextW(dc, w.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    x += kColumnWidths[2 + c];
  }
}

// The dialog stays open after sending, so the same choice can be sent again.
void TfrmGiveGroupGift::btnOKClick() {
  if (!OnGiveGroupGift) return;
  model_.countText = cbbGiftCount->Text();  // also a text set by code, which raises no change
  // Copies first: a send may reach the room, which may change the rows.
  const auto sends = model_.Sends(IsListed);
  for (const auto& s : sends) OnGiveGroupGift(s.toId, s.giftId, s.count);
}

}  // namespace rk
