/*
 * Builds the shared compose dialog and carries its text from the editor to the derived class's
 * Deliver. The font bar and the editor's font are set in EditorReady, once the editor's page has
 * loaded; before that the font is held in keptFont_. Sending joins the font style to the editor's
 * send form and lets DecideComposeSend choose between a box, a delivery and nothing. An
 * application hook gives RouteMessage the messages it needs for Escape, the editor's keys and the
 * emoticon button.
 */
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include "client/win/ComposeForm.h"

#include "client/ChatEditRules.h"
#include "htmleditor/EditorModel.h"
#include "shared/TextCodec.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"

namespace rk {

TComposeForm::TComposeForm(ui::Form* owner, HWND ownerWindow, ComposeKind kind, UserFonts* fonts,
                           std::string programDir)
    : ui::Form(owner, ownerWindow), kind_(kind), fonts_(fonts), programDir_(std::move(programDir)) {
  SetCaption(ComposeSpecOf(kind).caption);
  SetBorderIcons(false, true);
  // A dialog border: fixed size, no maximise box.
  SetWindowLongW(hwnd(), GWL_STYLE, GetWindowLongW(hwnd(), GWL_STYLE) & ~(WS_MAXIMIZEBOX | WS_THICKFRAME));
  SetWindowLongW(hwnd(), GWL_EXSTYLE, GetWindowLongW(hwnd(), GWL_EXSTYLE) | WS_EX_DLGMODALFRAME);
  // SWP_FRAMECHANGED makes Windows apply the style bits changed above; size, place and z-order
  // stay as they are.
  SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  htmlchtdt = new THtmlChatEdit(this, programDir_);
  htmlchtdt->Name = "htmlchtdt";
  // The dialog checks its own limit (with its own box) for Enter and the send button alike.
  htmlchtdt->MaxLength = -1;
  htmlchtdt->FontStyle = "font:10pt 宋体; color:#000000";
  pnlFont = new ui::Panel(this);
  pnlFont->Name = "pnlFont";
  frmFont = new TframeFont(pnlFont);
  frmFont->Name = "frmFont";
  frmFont->SetAlign(ui::Align::Client);
  keptFont_ = fonts_ ? fonts_->Get(FontKind()) : std::string(kDefaultFontSpec);
  // The editor cannot be emptied or given a font until its page has loaded, so that work waits for
  // this event.
  htmlchtdt->OnNavigateComplete2 = [this](THtmlChatEdit*) { EditorReady(); };
  if (auto* app = ui::Application::Instance())
    app->AddHook(this, [this](MSG& msg) { return RouteMessage(msg); });
}

TComposeForm::~TComposeForm() {
  // The hook's lambda holds this, so it must be gone before the object is.
  if (auto* app = ui::Application::Instance()) app->RemoveHook(this);
}

UserFontKind TComposeForm::FontKind() const {
  switch (kind_) {
    case ComposeKind::Horn: return UserFontKind::Laba;
    case ComposeKind::SystemNotice: return UserFontKind::SystemNotice;
    case ComposeKind::RoomNotice: break;
  }
  // Reached for RoomNotice, and the fallback for a value outside the enum.
  return UserFontKind::RoomNotice;
}

ui::Button* TComposeForm::MakeButton(const char* name, const char* text, int x, int y, int w) {
  auto* b = new ui::Button(this, text);
  b->Name = name;
  b->SetBounds(x, y, w, 25);
  return b;
}

void TComposeForm::EditorReady() {
  htmlchtdt->Clear();
  // On the first load the bar gets its font before the handler is set, so showing the kept font is
  // not taken for an edit by the user.
  frmFont->SetFontSpec(keptFont_);
  frmFont->OnFontEdited = [this](const ChatFont& f, const std::string& spec) { FontChanged(f, spec); };
  if (ComposeSpecOf(kind_).fixedSize10) frmFont->cmbFontSize->SetVisible(false);
  ApplyEditorFont(frmFont->GetFont());
  editorReady_ = true;
}

void TComposeForm::ApplyEditorFont(const ChatFont& f) {
  const unsigned style = (f.bold ? THtmlChatEdit::fsBold : 0u) | (f.italic ? THtmlChatEdit::fsItalic : 0u) |
                         (f.underline ? THtmlChatEdit::fsUnderline : 0u);
  // With fixedSize10 a kept size of 14 is still applied as 10; the kept spec itself is not altered
  // here. SendStyle follows the same rule, so both must change together.
  const std::int32_t size = ComposeSpecOf(kind_).fixedSize10 ? 10 : f.size;
  // The mask keeps the three colour bytes: 0xFF0000FF becomes 0x0000FF.
  htmlchtdt->SetFont(style, f.name, static_cast<COLORREF>(f.color) & 0xFFFFFF, size);
}

void TComposeForm::FontChanged(const ChatFont& font, const std::string& spec) {
  ApplyEditorFont(font);
  // The editor is updated in any case, but an unchanged spec is not stored again.
  if (spec == keptFont_) return;
  keptFont_ = spec;
  if (fonts_) fonts_->Set(FontKind(), spec);  // written when the account has its settings file
}

void TComposeForm::CentreOnOwner() {
  const HWND over = ownerWindow();
  if (!over) {
    Centre();
    return;
  }
  RECT o{}, r{};
  GetWindowRect(over, &o);
  GetWindowRect(hwnd(), &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // An owner from 100 to 900 and a dialog 400 wide give a left edge of 100 + (800 - 400) / 2 =
  // 300.
  SetWindowPos(hwnd(), nullptr, o.left + (o.right - o.left - w) / 2, o.top + (o.bottom - o.top - h) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TComposeForm::EmotionButton(ui::Button* b) {
  emotionButton_ = b;  // its press position is taken in RouteMessage
  b->OnClick = [this] {
    // emotionAt_ was filled by the button press, which comes before the click.
    if (OnPickEmotion) OnPickEmotion(emotionAt_);
  };
}

void TComposeForm::InsertEmotion(const std::string& fileName) {
  htmlchtdt->InsertImage(programDir_ + "emotions\\", fileName);
}

std::string TComposeForm::SendStyle() const {
  if (editorReady_) return htmlchtdt->FontStyle;
  // Not ready yet (a forward right after creation): the kept font, as the ready editor will have it.
  ChatFont f;
  ParseFontSpec(keptFont_, f);
  const std::int32_t size = ComposeSpecOf(kind_).fixedSize10 ? 10 : f.size;
  return ChatFontStyle(f.bold, f.italic, f.underline, f.name, static_cast<std::uint32_t>(f.color) & 0xFFFFFF, size);
}

void TComposeForm::Send() { SendFormText(htmlchtdt->editor().SendForm(), hwnd()); }

void TComposeForm::SendFormText(const std::string& sendForm, HWND boxOwner) {
  const ComposeSpec& spec = ComposeSpecOf(kind_);
  const std::string text = ChatSendText(SendStyle(), sendForm);
  // The length handed over is that of the bare send form in bytes, without the font style that
  // text carries.
  const ComposeSend s = DecideComposeSend(kind_, sendForm.size(), text, HasCallback());
  if (s.kind == ComposeSend::TooLong) {
    ui::Answers().MessageBox(boxOwner, TooLongText(), spec.boxCaption, spec.boxError ? MB_ICONERROR : MB_ICONWARNING,
                             MB_OK);
    return;
  }
  // Any other decision ends here silently, without a box or a delivery.
  if (s.kind == ComposeSend::Send) Deliver(s.text);
}

bool TComposeForm::RouteMessage(MSG& msg) {
  if (msg.message == WM_LBUTTONDOWN && emotionButton_ && msg.hwnd == emotionButton_->hwnd()) {
    // Client coordinates are signed 16-bit halves: 0xFFFB must be read as -5, not 65531, before
    // the conversion to the screen.
    POINT p{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
    ClientToScreen(msg.hwnd, &p);
    emotionAt_ = p;
    // Not handled, so that the button still receives its press and raises the click.
    return false;
  }
  if (msg.message != WM_RBUTTONDOWN && msg.message != WM_KEYDOWN) return false;
  // The hook belongs to the application and sees messages for other windows too; those outside
  // this dialog pass through.
  if (!hwnd() || (msg.hwnd != hwnd() && !IsChild(hwnd(), msg.hwnd))) return false;
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
    Close();  // hides: the dialog is reused
    return true;
  }
  const HWND edit = htmlchtdt->hwnd();
  // From here on the keys and right clicks concern the editor or its child windows; the font bar's
  // go their normal way.
  if (!edit || (msg.hwnd != edit && !IsChild(edit, msg.hwnd))) return false;
  bool handled = false;
  htmlchtdt->HandleMessage(msg, handled);
  return handled;
}

}  // namespace rk
