/*
 * Builds a dialog of labelled read-only fields with a face picture and refills it for each user
 * shown. ShowUser calls Fill, which has MakeUserInfo turn the raw numbers and the list row into
 * strings and a face index, keeps them in fields_ and copies the strings into the edits. The
 * picture box refers to fields_.face instead of holding a copy, so the form and its FaceBox share
 * that state.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/UserInfoForm.h"

#include <algorithm>
#include <utility>
#include "ui/win/Make.h"

namespace rk {

namespace {

using ui::Make;

// The face picture: one cell of the face list at 0,0.
class FaceBox : public ui::Control {
 public:
  // index is kept as a reference, so it must be a variable that outlives the box, not a temporary;
  // each repaint reads its current value.
  FaceBox(ui::Control* parent, const ui::ImageList* faces, const int& index) : ui::Control(parent), faces_(faces), index_(index) {
    CreateOwn(WS_VISIBLE, WS_EX_CLIENTEDGE);
    SetColor(GetSysColor(COLOR_WINDOW));
  }

 protected:
  void Paint(HDC dc, const RECT&) override {
    if (faces_ && index_ >= 0) faces_->Draw(dc, index_, 0, 0);
  }

 private:
  const ui::ImageList* faces_;
  const int& index_;
};

}  // namespace

TfrmUserInfo::TfrmUserInfo(ui::Form* owner, const ui::ImageList* faces) : ui::Form(owner, nullptr), faces_(faces) {
  Name = "frmUserInfo";
  SetCaption("查看好友信息");
  SetBorderIcons(false, true);
  // The desktop as parent; of the extended style only the tool-window bit (no task-bar button).
  SetWindowLongW(hwnd(), GWL_EXSTYLE, WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT);
  SetClientSize(456, 176);

  struct Field {
    const char* caption;
    const char* name;
    ui::Edit** edit;
    int column, row;
  } fields[] = {
      {"用户号码", "edtUserID", &edtUserID, 0, 0},      {"用户类型", "edtUserType", &edtUserType, 1, 0},
      {"用户昵称", "edtNickName", &edtNickName, 0, 1},  {"用户等级", "edtUserOrder", &edtUserOrder, 1, 1},
      {"积分", "edtGiftScore", &edtGiftScore, 0, 2},    {"登录IP", "edtIP", &edtIP, 1, 2},
      {"金币", "edtGoldScore", &edtGoldScore, 0, 3},
  };
  for (const auto& f : fields) {
    // Column 1, row 2 gives x = 14 + 172 = 186 and y = 18 + 64 = 82; its edit then starts at 186 +
    // 58 = 244.
    const int x = 14 + f.column * 172, y = 18 + f.row * 32;
    auto* l = new ui::Label(this);
    l->SetText(f.caption);
    l->SetBounds(x, y + 4, 56, 16);
    *f.edit = Make<ui::Edit>(this, f.name);
    (*f.edit)->SetReadOnly(true);
    (*f.edit)->SetBounds(x + 58, y, 104, 22);
    // The IP field stays enabled, so its text can still be selected and copied although it is
    // read-only.
    if (*f.edit != edtIP) (*f.edit)->SetEnabled(false);
  }
  auto* faceLabel = new ui::Label(this);
  faceLabel->SetText("头像");
  faceLabel->SetBounds(362, 22, 40, 16);
  Image1 = new FaceBox(this, faces_, fields_.face);
  Image1->Name = "Image1";
  // Sized to one face (and its edge); the face list's cells are all alike.
  const int fw = faces_ && faces_->cellWidth() > 0 ? std::min(faces_->cellWidth(), 80) : 48;
  const int fh = faces_ && faces_->cellHeight() > 0 ? std::min(faces_->cellHeight(), 80) : 48;
  // The 4 extra pixels hold the 2-pixel client edge on each side: a cell 100 wide is cut to 80 and
  // gives a box 84 wide.
  Image1->SetBounds(362, 42, fw + 4, fh + 4);
  btnOK = Make<ui::Button>(this, "btnOK", "关闭");
  btnOK->SetBounds(358, 134, 84, 26);
  btnOK->OnClick = [this] {
    ModalResult = ui::mrOk;
    Close();
  };
  SetDefaultButton(btnOK);
  SetCancelButton(btnOK);
  Centre();
}

void TfrmUserInfo::Fill(std::int32_t userId, std::int32_t giftScore, std::int32_t gold, std::uint32_t ip,
                        const TUserEntry& row) {
  fields_ = MakeUserInfo(userId, row.nick, row.Role(), row.vip, row.picture, faces_ ? faces_->count() : 0, giftScore,
                         gold, ip);
  edtUserID->SetText(fields_.id);
  edtNickName->SetText(fields_.nick);
  edtGiftScore->SetText(fields_.giftScore);
  edtGoldScore->SetText(fields_.gold);
  edtIP->SetText(fields_.ip);
  edtUserType->SetText(fields_.userType);
  edtUserOrder->SetText(fields_.userOrder);
  // The box is not told about a new face index; without this repaint it would go on showing the
  // previous user's face.
  Image1->Invalidate();
}

void TfrmUserInfo::ShowUser(std::int32_t userId, std::int32_t giftScore, std::int32_t gold, std::uint32_t ip,
                            const TUserEntry& row) {
  // The fields must be filled first, because ShowModal does not return until the dialog is closed.
  Fill(userId, giftScore, gold, ip, row);
  ShowModal();
}

}  // namespace rk
