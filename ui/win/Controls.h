// The plain controls: panels, labels, links, buttons, check and radio boxes, gauge and image.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "ui/Look.h"
#include "ui/win/Control.h"
#include "ui/win/Picture.h"

namespace rk::ui {

// The look used by controls that paint themselves.
Look& CurrentLook();

class Panel : public Control {
 public:
  explicit Panel(Control* parent);
  // A picture drawn stretched over the panel (empty bytes: none).
  void SetPicture(const std::string& bytes);
  // Mouse down on the panel moves the form (a caption bar of a borderless look).
  void SetDragsForm(bool on) { dragsForm_ = on; }

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  void Paint(HDC dc, const RECT& rc) override;

 private:
  Picture picture_;
  bool dragsForm_ = false;
};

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

class Button : public Control {
 public:
  explicit Button(Control* parent, const std::string& caption = "");
  std::function<void()> OnClick;
  std::function<void(char16_t& key)> OnKeyPress;
  // Latched: drawn pressed while Down.
  void SetDown(bool on) { down_ = on; Invalidate(); }
  bool down() const { return down_; }
  // Raises OnClick as a user click does.
  void Click();
  bool WantsEnterAndEscape() const override { return static_cast<bool>(OnKeyPress); }

 protected:
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void Draw(const DRAWITEMSTRUCT& d);
  bool down_ = false, hot_ = false;
};

class CheckBox : public Control {
 public:
  explicit CheckBox(Control* parent, const std::string& caption = "");
  void SetChecked(bool on);
  bool checked() const;
  std::function<void()> OnClick;  // user clicks only

 protected:
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  explicit CheckBox(Control* parent, const std::string& caption, DWORD style);
};

// Radio buttons group by parent: checking one unchecks the others of the same parent.
class RadioButton : public CheckBox {
 public:
  explicit RadioButton(Control* parent, const std::string& caption = "");
  void SetChecked(bool on);

 protected:
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

class Gauge : public Control {
 public:
  explicit Gauge(Control* parent);
  void SetPosition(int percent);  // clamped to 0..100
  int position() const { return position_; }

 protected:
  void Paint(HDC dc, const RECT& rc) override;

 private:
  int position_ = 0;
};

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
