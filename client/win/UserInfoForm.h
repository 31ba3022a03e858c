// The user detail dialog of the room: the answer to a user-info query in read-only fields and the
// user's face. The room window creates it once (owned by itself) and calls ShowUser after the sink
// call has returned (a modal loop inside a callback would hold back the link's messages).
#pragma once
#include <cstdint>

#include "client/RoomDialogRules.h"
#include "client/UserListModel.h"
#include "ui/win/Button.h"
#include "ui/win/Edit.h"
#include "ui/win/Form.h"
#include "ui/win/ImageList.h"
#include "ui/win/Label.h"

namespace rk {

class TfrmUserInfo : public ui::Form {
 public:
  // faces: the resource module's face list (may be null: no picture); it must outlive the dialog.
  TfrmUserInfo(ui::Form* owner, const ui::ImageList* faces);

  ui::Edit* edtUserID;
  ui::Edit* edtUserType;
  ui::Edit* edtNickName;
  ui::Edit* edtUserOrder;
  ui::Edit* edtGiftScore;
  ui::Edit* edtIP;
  ui::Edit* edtGoldScore;
  ui::Control* Image1;  // the face, drawn at 0,0
  ui::Button* btnOK;

  // Fills the fields from the reply and the user's row, then shows the dialog modally.
  void ShowUser(std::int32_t userId, std::int32_t giftScore, std::int32_t gold, std::uint32_t ip,
                const TUserEntry& row);
  void Fill(std::int32_t userId, std::int32_t giftScore, std::int32_t gold, std::uint32_t ip, const TUserEntry& row);
  int face() const { return fields_.face; }  // the face list index shown, -1 none

 private:
  const ui::ImageList* faces_;
  UserInfoFields fields_;
};

}  // namespace rk
