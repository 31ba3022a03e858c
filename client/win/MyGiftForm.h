// "我的礼物": the gifts received and sent in a room, totalled per counterpart and gift, on two
// pages with a total row. The room window keeps one (closing hides it) and refills it while it
// shows; the hall shows the room's final figures in a window of its own that keeps a copy (the
// room frees its statistics right after closing) and frees itself when closed.
#pragma once
#include <memory>

#include "client/GiftStatistic.h"
#include "ui/win/Form.h"
#include "ui/win/ListView.h"
#include "ui/win/PageControl.h"

namespace rk {

class TfrmMyGift : public ui::Form {
 public:
  enum class Keeper { Room, Hall };
  TfrmMyGift(ui::Form* owner, HWND ownerWindow, Keeper keeper);

  ui::PageControl* pcMyGift;
  ui::Panel* tsReceiveGift;
  ui::Panel* tsGiveGift;
  ui::ListView* lvReceiveGift;
  ui::ListView* lvGiveGift;

  // The room's window: keeps the reference (the room outlives it) and fills both lists.
  void SetStatistic(const TGiftStatistic* statistics);
  // The hall's window: keeps a copy and fills both lists.
  void SetStatisticCopy(const TGiftStatistic& statistics);
  // Fills both lists again (the room calls it on each gift record while the window shows).
  void Refresh();
  // Shows the window without waiting; with only sent gifts it opens on "送出的礼物".
  void ShowGifts();

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  Keeper keeper_;
  const TGiftStatistic* stats_ = nullptr;
  std::unique_ptr<TGiftStatistic> copy_;
};

}  // namespace rk
