// Making a form's controls: constructed with its parent (the form adopts and deletes it) and named.
#pragma once
#include <utility>

#include "ui/win/Control.h"
#include "ui/win/Label.h"

namespace rk::ui {

template <class T, class... A>
T* Make(Control* parent, const char* name, A&&... args) {
  auto* c = new T(parent, std::forward<A>(args)...);
  c->Name = name;
  return c;
}

// A one-line label (16 pixels high) with its text.
inline Label* MakeLabel(Control* parent, const char* name, const char* text, int x, int y, int w) {
  auto* l = Make<Label>(parent, name);
  l->SetText(text);
  l->SetBounds(x, y, w, 16);
  return l;
}

}  // namespace rk::ui
