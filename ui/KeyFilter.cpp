/*
 * Passes or swallows one key at a time: 0 and editing keys go through before the filter is
 * consulted, and other control characters are swallowed by every filter.
 */
#include "ui/KeyFilter.h"

namespace rk::ui {

bool IsEditingKey(char16_t key) {
  switch (key) {
    case 1: case 3: case 8: case 9: case 10: case 13: case 22: case 24: case 26: case 27: return true;
    default: return false;
  }
}

char16_t FilterKey(KeyFilter filter, char16_t key) {
  if (key == 0 || IsEditingKey(key)) return key;
  switch (filter) {
    case KeyFilter::Any: return key < 0x20 ? 0 : key;
    case KeyFilter::Digits: return key >= u'0' && key <= u'9' ? key : 0;
    // 0x3000 is the full-width ideographic space.
    case KeyFilter::NoSpace: return key == u' ' || key == 0x3000 || key < 0x20 ? 0 : key;
  }
  return 0;
}

}  // namespace rk::ui
