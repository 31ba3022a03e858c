/*
 * Focus changes swap the placeholder and typed text; leaving the box empty blocks MaySearch again.
 */
#include "client/HallSearch.h"

namespace rk {

void SearchBox::Enter() {
  if (text == kSearchPlaceholder) text.clear();
  color = kSearchTextColor;
  tag = 1;
}

void SearchBox::Exit() {
  if (!text.empty()) return;
  text = kSearchPlaceholder;
  color = kPlaceholderColor;
  tag = 0;
}

}  // namespace rk
