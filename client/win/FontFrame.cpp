/*
 * Keeps a chat font, its text form and a bar of buttons and boxes in step. A user's edit changes
 * one field of font_ and ends in Edited, which rebuilds the text and raises OnFontEdited.
 * SetFontSpec goes the other way: it parses a text and sets the controls through ShowFont, with
 * showing_ set so that the box handlers ignore it.
 */
#include "client/win/FontFrame.h"

#include <set>

#include "shared/TextNumber.h"
#include "ui/win/Answers.h"

namespace rk {
namespace {

// Windows lists the vertical-writing variant of a font under its name with a leading '@'; those
// are left out. Returning nonzero continues the enumeration.
int CALLBACK AddFontName(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM param) {
  if (lf->lfFaceName[0] != L'@') reinterpret_cast<std::set<std::wstring>*>(param)->insert(lf->lfFaceName);
  return 1;
}

// DEFAULT_CHARSET with an empty face name asks for the fonts of all character sets, so one face
// can be reported several times. The set drops the repeats and leaves the names sorted.
std::vector<std::string> InstalledFonts() {
  std::set<std::wstring> names;
  HDC dc = GetDC(nullptr);
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(dc, &lf, AddFontName, reinterpret_cast<LPARAM>(&names), 0);
  ReleaseDC(nullptr, dc);
  std::vector<std::string> out;
  for (const auto& n : names) out.push_back(ui::Narrow(n));
  return out;
}

ui::Button* ToolButton(ui::Control* parent, const char* name, const char* caption, const char* hint, int x, int w) {
  auto* b = new ui::Button(parent, caption);
  b->Name = name;
  b->SetHint(hint);
  b->SetBounds(x, 2, w, 22);
  return b;
}

}  // namespace

// The size box is filled from this list in this order, so an index found here is also the index in
// the box, which ShowFont relies on.
const std::vector<std::string>& TframeFont::SizeItems() {
  static const std::vector<std::string> items{"8", "9", "10", "11", "12", "14", "16", "18"};
  return items;
}

TframeFont::TframeFont(ui::Control* parent) : ui::Panel(parent) {
  Name = "frmFont";
  SetBounds(0, 0, 360, 26);
  btnBold = ToolButton(this, "btnBold", "B", "粗体", 2, 24);
  // Each style button wears the style it toggles; the three font texts differ in which of the last
  // three fields is 1.
  btnBold->SetFont("宋体,9,0,1,0,0");
  btnItalic = ToolButton(this, "btnItalic", "I", "斜体", 28, 24);
  btnItalic->SetFont("宋体,9,0,0,1,0");
  btnUnderline = ToolButton(this, "btnUnderline", "U", "下划线", 54, 24);
  btnUnderline->SetFont("宋体,9,0,0,0,1");
  btnColor = ToolButton(this, "btnColor", "颜色", "颜色", 80, 40);
  cmbFontName = new ui::ComboBox(this, false);
  cmbFontName->Name = "cmbFontName";
  cmbFontName->SetBounds(124, 2, 150, 200);
  for (const std::string& n : InstalledFonts()) cmbFontName->AddItem(n);
  cmbFontSize = new ui::ComboBox(this, true);
  cmbFontSize->Name = "cmbFontSize";
  cmbFontSize->SetBounds(278, 2, 52, 200);
  for (const std::string& s : SizeItems()) cmbFontSize->AddItem(s);

  // Attached after the boxes are filled, so filling them cannot reach the handlers.
  btnBold->OnClick = [this] { btnBoldClick(); };
  btnItalic->OnClick = [this] { btnItalicClick(); };
  btnUnderline->OnClick = [this] { btnUnderlineClick(); };
  btnColor->OnClick = [this] { btnColorClick(); };
  cmbFontName->OnSelect = [this] { cmbFontNameChange(); };
  cmbFontSize->OnSelect = [this] { cmbFontSizeChange(); };
  cmbFontSize->editRules().OnChange = [this] { cmbFontSizeChange(); };
}

void TframeFont::SetFontSpec(const std::string& spec) {
  // A refused text leaves font, text and controls as they were. An accepted one is kept in spec_
  // as given and is rebuilt from font_ at the next edit.
  if (!ParseFontSpec(spec, font_)) return;
  spec_ = spec;
  ShowFont();
}

void TframeFont::ShowFont() {
  // Setting the controls is no edit.
  showing_ = true;
  btnBold->SetDown(font_.bold);
  btnItalic->SetDown(font_.italic);
  btnUnderline->SetDown(font_.underline);
  int name = -1;
  for (int i = 0; i < cmbFontName->count(); ++i)
    if (cmbFontName->Item(i) == font_.name) name = i;
  // A stored name that is not installed is still shown.
  if (name < 0 && !font_.name.empty()) name = cmbFontName->AddItem(font_.name);
  cmbFontName->SetItemIndex(name);
  // Size 12 is found at index 4. Size 13 is not in the list, so the selection is -1 and the box is
  // emptied, while font_.size stays 13.
  const std::string size = std::to_string(font_.size);
  int sizeIndex = -1;
  for (int i = 0; i < static_cast<int>(SizeItems().size()); ++i)
    if (SizeItems()[static_cast<std::size_t>(i)] == size) sizeIndex = i;
  cmbFontSize->SetItemIndex(sizeIndex);
  if (sizeIndex < 0) cmbFontSize->SetText("");
  showing_ = false;
}

// Neither updates the controls nor raises OnFontEdited. Edited passes font_ itself, which makes
// the assignment a harmless self-assignment.
std::string TframeFont::FontToSpec(const ChatFont& font) {
  spec_ = FontToSpecText(font);
  font_ = font;
  return spec_;
}

void TframeFont::Edited() {
  const std::string spec = FontToSpec(font_);
  if (OnFontEdited) {
    // The copy keeps the function alive while it runs, even if the handler replaces or clears
    // OnFontEdited.
    auto handler = OnFontEdited;
    handler(font_, spec);
  }
}

void TframeFont::btnBoldClick() {
  // The button's own state is flipped first and then read back into font_, so the two agree.
  btnBold->SetDown(!btnBold->down());
  font_.bold = btnBold->down();
  Edited();
}

void TframeFont::btnItalicClick() {
  btnItalic->SetDown(!btnItalic->down());
  font_.italic = btnItalic->down();
  Edited();
}

void TframeFont::btnUnderlineClick() {
  btnUnderline->SetDown(!btnUnderline->down());
  font_.underline = btnUnderline->down();
  Edited();
}

void TframeFont::btnColorClick() {
  // c goes in with the current colour and comes back with the chosen one; when the dialog gives no
  // choice, font_ is untouched and no edit is raised.
  COLORREF c = static_cast<COLORREF>(font_.color);
  if (!ui::Answers().ChooseColor(hwnd(), c)) return;
  font_.color = static_cast<std::int32_t>(c);
  Edited();
}

void TframeFont::cmbFontNameChange() {
  if (showing_) return;
  const int i = cmbFontName->itemIndex();
  if (i < 0) return;
  font_.name = cmbFontName->Item(i);
  Edited();
}

void TframeFont::cmbFontSizeChange() {
  if (showing_) return;
  // The selection's item while the list changes it, else what was typed.
  const int i = cmbFontSize->itemIndex();
  std::string text = i >= 0 ? cmbFontSize->Item(i) : cmbFontSize->Text();
  // Two different fallbacks: text that is not a number reads as 8, while a number outside
  // kMinFontSize to kMaxFontSize becomes 9. The box itself keeps what was typed.
  const std::int32_t size = TextToIntDef(text, 8);
  font_.size = size >= kMinFontSize && size <= kMaxFontSize ? size : 9;
  Edited();
}

}  // namespace rk
