// A picture, stretched or centred; an animated GIF moves only while the image is visible.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "ui/win/Control.h"
#include "ui/win/Picture.h"

namespace rk::ui {

// A picture, stretched or centred; an animated GIF moves only while the image is visible.
class Image : public Control {
 public:
  explicit Image(Control* parent);
  ~Image() override;
  Picture& picture() { return picture_; }
  bool LoadPicture(const std::string& bytes);
  void SetStretch(bool on) { stretch_ = on; Invalidate(); }
  size_t frame() const { return frame_; }

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  void Paint(HDC dc, const RECT& rc) override;

 private:
  void Animate();
  Picture picture_;
  bool stretch_ = false, timer_ = false;
  size_t frame_ = 0;
};

}  // namespace rk::ui
