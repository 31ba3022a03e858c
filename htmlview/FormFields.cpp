/*
 * Decides whether a node counts as a form field; BUTTON is matched by name because the Tag enum
 * has no value for it.
 */
#include "htmlview/FormFields.h"

namespace rk::html {

bool IsFormField(const Node& element) {
  if (!element.IsElement()) return false;
  if (element.Is(Tag::Textarea)) return true;
  if (element.Is(Tag::Input)) {
    const std::u16string* type = element.Attr(u"type");
    return !type || AsciiLower(*type) != u"hidden";
  }
  return element.tag() == Tag::Other && EqualsNoCase(element.name(), u"button");
}

}  // namespace rk::html
