// The group gift dialog: one gift and count sent to many users of the room at once. The room window
// creates it once (owned by itself), calls Prepare before each showing, passes leavers and list
// resets on (RemoveUser, ClearUsers) and hands OnGiveGroupGift to the engine; IsListed tells
// whether a user is still in the room when OK sends.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/GroupGiftModel.h"
#include "client/win/RowList.h"
#include "ui/win/Button.h"
#include "ui/win/CheckBox.h"
#include "ui/win/ComboBox.h"
#include "ui/win/Form.h"
#include "ui/win/Image.h"
#include "ui/win/ImageList.h"
#include "ui/win/Label.h"
#include "ui/win/Timer.h"

namespace rk {

class TfrmGiveGroupGift : public ui::Form {
 public:
  static constexpr int kColumnWidths[4] = {20, 20, 105, 70};

  // programDir ends in '\': the gift pictures are read from its GiftItem folder.
  TfrmGiveGroupGift(ui::Form* owner, HWND ownerWindow, std::string programDir);

  ui::CheckBox* chkSelectAll;
  ui::CheckBox* chkSelectBaby;
  ui::CheckBox* chkSelectManager;
  ui::CheckBox* chkSelectVIP;
  ui::Label* lblSelectCount;
  ui::ComboBox* cbbGiftType;
  ui::ComboBox* cbbGiftInfo;
  ui::ComboBox* cbbGiftCount;
  ui::Label* lblGiftName;
  ui::Label* lblGiftPrice;
  ui::Label* lblGiftValue;
  ui::Image* ImgGift;
  RowList* lvUserList;
  ui::Button* btnOK;
  ui::Button* btnCancel;
  ui::Timer Timer1{250, false};  // runs only while the dialog shows

  std::function<void(std::int32_t toId, std::int32_t giftId, std::int32_t count)> OnGiveGroupGift;
  std::function<bool(std::int32_t userId)> IsListed;  // none: every row counts as listed

  // userOrderImages: the room's level icons (may be null); it must outlive the dialog.
  void Prepare(const ui::ImageList* userOrderImages, const std::vector<TUserEntry>& users, std::int32_t money,
               std::shared_ptr<const GiftCatalog> gifts);
  void RemoveUser(std::int32_t id);
  void ClearUsers();
  void SetMoney(std::int32_t money) { model_.money = money; }
  const TGroupGiftModel& model() const { return model_; }

  // The mark's square of a row in the list's client coordinates (the system's check size).
  RECT MarkRect(int row) const;

  void btnOKClick();

 private:
  void GiftTypeChanged();
  void GiftChanged();
  void CountChanged(const std::string& text);
  void SelectionChanged();
  void QuickSelect();
  void ListPress(int row, int x, int y, int button, unsigned keys);
  void DrawRow(HDC dc, int row, const RECT& rect, bool selected);
  std::string programDir_;
  TGroupGiftModel model_;
  const ui::ImageList* images_ = nullptr;
};

}  // namespace rk
