// Labels painted by the control: transparent text, wrap; links with a hand cursor.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "ui/win/Control.h"

namespace rk::ui {

class Label : public Control {
 public:
  explicit Label(Control* parent);
  void SetText(const std::string& gbk) override;
  std::string Text() const override { return text_; }
  void SetWordWrap(bool on) { wrap_ = on; Invalidate(); }
  void SetAlignment(UINT dtAlign) { align_ = dtAlign; Invalidate(); }
  std::function<void()> OnClick;

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  void Paint(HDC dc, const RECT& rc) override;
  std::string text_;
  bool wrap_ = false;
  UINT align_ = DT_LEFT;
};

// A label with a hand cursor and underline; a click raises OnClick or, without one, opens Url when it
// is an http(s) address.
class LinkLabel : public Label {
 public:
  explicit LinkLabel(Control* parent);
  std::string Url;

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  void Paint(HDC dc, const RECT& rc) override;
};

}  // namespace rk::ui
