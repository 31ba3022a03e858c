// The gift shelf without windows: six tabs of gifts from the catalogue (each gift with its own
// picture), the recipient box, the quantity box and what a click on a gift does by its type.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/GiftInfoManager.h"

namespace rk {

struct GiftShelfItem {
  std::string caption;  // the gift name cut to 6 bytes, whole characters
  int picture = -1;     // the gift's own picture, -1 none (a blank cell)
  GiftInfo gift;
};

class TGiftPanelModel {
 public:
  static constexpr int kTabs = 6;
  static const char* const kTabCaptions[kTabs];
  static const char* const kQuantities[15];

  // Fills the tabs in catalogue order; gifts outside groups 1 to 6 are left out with a log line.
  void SetGifts(const GiftCatalog& catalog);
  const std::vector<GiftShelfItem>& Tab(int tab) const { return tabs_[static_cast<std::size_t>(tab)]; }

  // Recipients.
  void SelectRecipient(std::int32_t userId, const std::string& name);
  void RenameRecipient(std::int32_t userId, const std::string& name);
  void RemoveRecipient(std::int32_t userId);
  const std::vector<std::string>& RecipientItems() const { return names_; }
  const std::vector<std::int32_t>& RecipientIds() const { return ids_; }  // parallel to the items
  int SelectedRecipient() const { return selected_; }

  // The quantity box's text as the user left it (typing goes through QuantityKeyAllowed).
  std::string quantity = "1";

  // What a click (press and release on the same gift) asks for.
  struct Click {
    enum Kind { Nothing, GiveGift, Special, GroupGift, XianNv } kind = Nothing;
    std::int32_t userId = 0;
    std::string userName;
    std::int32_t giftId = 0;
    std::int32_t count = 0;
    const GiftInfo* gift = nullptr;
  };
  // The quantity box returns to "1" after a plain gift, whether it was sent or refused.
  Click ClickGift(int tab, int index);

 private:
  std::array<std::vector<GiftShelfItem>, kTabs> tabs_;
  std::vector<std::int32_t> ids_;
  std::vector<std::string> names_;
  int selected_ = -1;
};

// Typing into the quantity box: only backspace, blank and digits.
bool QuantityKeyAllowed(char16_t c);
// The count of a quantity text: the part before the first "(", a whole 32-bit number; 0 when it
// is not one, below 1 or too large (nothing is sent then).
std::int32_t QuantityCount(std::string_view text);
// Hover hint of a gift.
std::string GiftHint(const GiftInfo& gift);

}  // namespace rk
