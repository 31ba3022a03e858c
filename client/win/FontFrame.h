// The font bar under the private chat pane: bold, italic and underline toggles, the colour button,
// the font name and size boxes. Every change updates the bar's font and font text and raises OnFontEdited.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "client/FontSpec.h"
#include "ui/win/Button.h"
#include "ui/win/ComboBox.h"
#include "ui/win/Panel.h"

namespace rk {

class TframeFont : public ui::Panel {
 public:
  explicit TframeFont(ui::Control* parent);

  // Empty: nothing changes. Otherwise the font from the text (never fails: bad fields take the
  // defaults) and the controls set from it.
  void SetFontSpec(const std::string& spec);
  const ChatFont& GetFont() const { return font_; }
  const std::string& Spec() const { return spec_; }
  // The font text of font, which the bar takes over with its attributes.
  std::string FontToSpec(const ChatFont& font);

  std::function<void(const ChatFont& font, const std::string& spec)> OnFontEdited;

  ui::Button* btnBold;
  ui::Button* btnItalic;
  ui::Button* btnUnderline;
  ui::Button* btnColor;
  ui::ComboBox* cmbFontName;
  ui::ComboBox* cmbFontSize;

  void btnBoldClick();
  void btnItalicClick();
  void btnUnderlineClick();
  void btnColorClick();  // the colour dialog through ui::Answers
  void cmbFontNameChange();
  void cmbFontSizeChange();

  static const std::vector<std::string>& SizeItems();

 private:
  void Edited();
  void ShowFont();
  ChatFont font_;
  std::string spec_;
  bool showing_ = false;
};

}  // namespace rk
