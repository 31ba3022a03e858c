// The room window's gift shelf: a caption strip with a roll button, six tabs of gift pictures, the
// recipient and quantity boxes, the two balances and two links. The rules are TGiftPanelModel's;
// this shows its tabs and recipients and forwards clicks.
//
// Use from the room window (248 x 192 at the bottom of the right column):
//   gift = new TGiftPanel(pnlRight);            // kWidth x kHeight; adopted by the form, never deleted by hand
//   gift->SetAlign(ui::Align::Top);             // or Bottom: rolled up it is kCaptionHeight high and the
//                                               // parent docks again (OnRoll tells you after the change)
//   gift->OnGiveGift = [](id, giftId, count) {...};  // required: without it no gift click does anything
//   gift->OnGiveEventSpecial, OnGiveGroupGift, OnGiveGiftXianNv, OnExchange, OnMyGift: optional
//   gift->SetGifts(env.gifts->Gifts());         // again whenever the catalogue is replaced
//   gift->SelectRecipient(id, nick);            // a user picked for gifts
//   gift->RenameRecipient(id, nick);  gift->RemoveRecipient(id);  // nick change, user left
//   gift->SetBalances(gold, points);            // each balance report
// Events run on the main thread from the panel's own input handlers; they may open modal dialogs.
// The gift handed to OnGiveEventSpecial stays valid until the next SetGifts.
#pragma once
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/GiftPanelModel.h"
#include "client/win/GiftPictureList.h"
#include "client/win/IconGrid.h"
#include "ui/win/Button.h"
#include "ui/win/ComboBox.h"
#include "ui/win/HintWindow.h"
#include "ui/win/Label.h"
#include "ui/win/PageControl.h"
#include "ui/win/Panel.h"

namespace rk {

class TGiftPanel : public ui::Panel {
 public:
  static constexpr int kWidth = 248, kHeight = 192, kCaptionHeight = 21, kValueHeight = 60, kTabWidth = 38;
  static constexpr int kScrollLine = 10, kScrollPage = 50;

  explicit TGiftPanel(ui::Control* parent);
  ~TGiftPanel() override;

  ui::Panel* pnlCaption;
  ui::Label* lblCaption;
  ui::Button* btnRoll;
  ui::PageControl* pcGift;
  std::array<IconGrid*, TGiftPanelModel::kTabs> lvGift{};
  ui::Panel* pnlGiftValue;
  ui::ComboBox* cmbUser;   // recipients, a fixed list
  ui::ComboBox* cmbCount;  // the quantity: presets, digits and blanks typed
  ui::Label *lbPoints, *lbGold;
  ui::LinkLabel *lnkExchange, *lnkMyGift;

  std::function<void(std::int32_t toId, std::int32_t giftId, std::int32_t count)> OnGiveGift;
  std::function<void(std::int32_t toId, const std::string& nick, const GiftInfo& gift)> OnGiveEventSpecial;
  std::function<void()> OnGiveGroupGift, OnGiveGiftXianNv, OnExchange, OnMyGift;
  std::function<void(bool rolledUp)> OnRoll;  // after the panel changed its height

  // Fills the six tabs from the catalogue (kept alive by the panel) with the gifts' own pictures.
  void SetGifts(std::shared_ptr<const GiftCatalog> catalog);
  void SelectRecipient(std::int32_t userId, const std::string& name);
  void RenameRecipient(std::int32_t userId, const std::string& name);
  void RemoveRecipient(std::int32_t userId);
  void SetBalances(std::int32_t gold, std::int32_t points);
  // The look by skin name (an unknown one gives the default look).
  void SetSkinData(const std::string& skin);
  void SetCaption(const std::string& text) { lblCaption->SetText(text); }

  // Rolled up, only the caption strip shows.
  void SetRolledUp(bool on);
  bool rolledUp() const { return rolledUp_; }

  const TGiftPanelModel& model() const { return model_; }
  // The gift of a tab's cell, nullptr when none.
  const GiftInfo* GiftOf(int tab, int index) const;
  bool hintShown() const { return hint_.shown(); }
  const std::string& hintText() const { return hintText_; }  // the last hint shown

 private:
  void ShowRecipients();
  void ApplyLook();
  void Press(int tab, int x, int y, int button, unsigned keys);
  void Release(int tab, int x, int y, int button, unsigned keys);
  void Give(int tab, int index);
  void Hover(int tab, int x, int y);
  void HideHint();
  bool DrawItem(int tab, HDC dc, int index, const RECT& cell, bool selected);

  TGiftPanelModel model_;
  std::shared_ptr<const GiftCatalog> catalog_;
  TGiftPictureList pictures_;
  ui::HintWindow hint_;
  std::string hintText_, skin_;
  int hintTab_ = -1, hintIndex_ = -1;
  int pressTab_ = -1, pressIndex_ = -1;  // the cell a plain left press went down on
  bool rolledUp_ = false;
  int unrolledHeight_ = kHeight;
};

}  // namespace rk
