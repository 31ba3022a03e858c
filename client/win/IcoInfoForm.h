// The icon legend: one picture (the resource library's GIF "icoinfos") in a modal dialog. The room
// window makes a new one from the chat frame's menu, reads the resource and shows it modally.
#pragma once
#include <string>

#include "ui/win/Form.h"
#include "ui/win/Image.h"

namespace rk {

class TfrmIcoInfo : public ui::Form {
 public:
  // gif: the picture's bytes (a bad or empty picture shows blank).
  TfrmIcoInfo(ui::Form* owner, HWND ownerWindow, const std::string& gif);

  ui::Image* imgicoinfos;

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
};

}  // namespace rk
