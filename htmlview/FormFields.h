// Form fields (INPUT other than hidden, TEXTAREA, BUTTON) laid out as empty boxes of a size the
// view's owner chooses; the owner places its own child controls over them. Without a sizer the
// fields take no room, as before.
#pragma once
#include "htmlview/HtmlDom.h"

namespace rk::html {

class IFieldSizer {
 public:
  virtual ~IFieldSizer() = default;
  // The box of a form field element; false: the element takes no room.
  virtual bool FieldSize(const Node& element, int& width, int& height) = 0;
};

bool IsFormField(const Node& element);

}  // namespace rk::html
