/*
 * Rebuilds a menu from the colour word list; a command minus firstCommand is the word's index in
 * that list.
 */
#include "client/win/ColorWordMenu.h"

#include <string>

#include "client/ColorWordManager.h"
#include "shared/TextCodec.h"

namespace rk {

bool FillColorWordMenu(HMENU menu, const TColorWordManager& words, UINT firstCommand) {
  if (!IsMenu(menu)) return false;
  // Deletes position 0 each time because the remaining items move up.
  for (int n = GetMenuItemCount(menu); n > 0; --n) DeleteMenu(menu, 0, MF_BYPOSITION);
  UINT command = firstCommand;
  for (const auto& word : words.Items()) {
    // Named, not a temporary: item points into its buffer until the insert below is done.
    std::u16string caption = GbkToUtf16(word.name);
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
    item.fType = MFT_STRING | MFT_RADIOCHECK;
    item.wID = command++;
    item.dwTypeData = reinterpret_cast<wchar_t*>(caption.data());
    // The current count as position appends the item. A failure leaves the menu partly filled.
    if (!InsertMenuItemW(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &item)) return false;
  }
  return true;
}

}  // namespace rk
