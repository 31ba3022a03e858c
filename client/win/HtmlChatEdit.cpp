/*
 * Wraps the HTML editor window in a panel and applies the chat's input rules to it. Messages from
 * the owner go to the editor's pre-dispatch, and Filter, installed as its preFilter, maps keys and
 * clicks to the same methods that the context menu calls. Sending runs from Enter to OnEnterChat,
 * whose owner can fetch the content with GetSendText, which also empties the editor. SetFont keeps
 * the font on screen and the font text added to sent messages in step.
 */
#include "client/win/HtmlChatEdit.h"

#include "client/ChatEditRules.h"
#include "shared/Debug.h"
#include "shared/TextCodec.h"
#include "shared/win/Win32Platform.h"
#include "ui/win/Answers.h"
#include "ui/win/Form.h"

namespace rk {

THtmlChatEdit::THtmlChatEdit(ui::Control* parent, const std::string& programFolder) : ui::Panel(parent) {
  const std::string folder = programFolder.empty() ? win::ModuleFolder() : programFolder;
  editor_ = std::make_unique<edit::win::HtmlEditorWindow>(GbkToUtf16(folder));
  RECT rc{};
  GetClientRect(hwnd_, &rc);
  editor_->Create(hwnd_, 0, 0, rc.right, rc.bottom);
  editor_->preFilter = [this](const MSG& msg) { return Filter(msg); };
  editor_->onReady = [this] {
    if (OnNavigateComplete2) {
      // Called through a copy, so the handler may replace or clear OnNavigateComplete2 while it
      // runs.
      auto handler = OnNavigateComplete2;
      handler(this);
    }
  };
  ShowMenu = [this](ui::PopupMenu& menu, int x, int y) { menu.Popup(hwnd_, x, y); };
}

THtmlChatEdit::~THtmlChatEdit() {
  // Both callbacks capture this, so they are unhooked before the editor is torn down and cannot
  // reach a half-destroyed object.
  editor_->preFilter = nullptr;
  editor_->onReady = nullptr;
  editor_.reset();
}

LRESULT THtmlChatEdit::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  // The checks cover sizes that arrive while the editor or its window does not exist. The low and
  // high words of lp are the new client width and height, which the editor fills.
  if (msg == WM_SIZE && editor_ && editor_->hwnd()) MoveWindow(editor_->hwnd(), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
  return ui::Panel::Handle(msg, wp, lp, handled);
}

void THtmlChatEdit::HandleMessage(const MSG& msg, bool& handled) {
  // handled is only ever raised here, never cleared, so a decision made earlier by the owner
  // stands.
  if (editor_->PreDispatch(msg)) handled = true;
}

// Returns true when the message is used up and the editor must not process it. The key rules
// themselves are in ChatEditMessage; this switch only carries them out.
bool THtmlChatEdit::Filter(const MSG& msg) {
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  switch (ChatEditMessage(msg.message, static_cast<std::uint32_t>(msg.wParam), ctrl)) {
    case EditKey::Unhandled: return false;
    case EditKey::Swallow: return true;
    case EditKey::ContextMenu: PopupMenuAtCursor(); return true;
    case EditKey::InsertMark: editor_->InsertMark(); return true;
    case EditKey::SelectAll: SelectAll(); return true;
    case EditKey::Copy: CopySelection(); return true;
    case EditKey::Paste: PastePlainText(); return true;
    case EditKey::Cut: CutSelection(); return true;
    case EditKey::Clear: Clear(); return true;
    case EditKey::Enter: {
      // The length compared with MaxLength is that of the send form, which includes markup, not
      // the count of visible characters. Results other than LimitBox and Send do nothing, yet
      // Enter is still consumed and adds no line break.
      const auto action = ChatEditEnter(static_cast<bool>(OnEnterChat), editor_->SendFormLength(), MaxLength);
      if (action == EnterAction::LimitBox) {
        ui::Answers().MessageBox(form() ? form()->hwnd() : hwnd_, LimitText(), "提示", MB_ICONWARNING, MB_OK);
      } else if (action == EnterAction::Send) {
        auto handler = OnEnterChat;  // a copy: the owner may change it while sending
        handler(this);
      }
      return true;
    }
  }
  return false;
}

std::int32_t THtmlChatEdit::GetTextLength() const {
  const std::size_t n = editor_->SendFormLength();
  // Caps the length at the largest int32 value, so a huge size cannot turn negative in the cast.
  return n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(n);
}

std::string THtmlChatEdit::ReadChatInfo() {
  WriteDebugLine("ReadChatInfo outerHtml:" + editor_->DebugHtml());
  // The send form must be taken before Clear, which destroys the content it is built from.
  std::string form = editor_->SendForm();
  editor_->Clear();
  if (form.empty()) WriteDebugLine("ReadChatInfo Result:");
  return form;
}

// Empties the editor even when the result is empty. An empty result has already been logged by
// ReadChatInfo, so only text is logged here.
std::string THtmlChatEdit::GetSendText() {
  std::string text = ChatSendText(FontStyle, ReadChatInfo());
  if (!text.empty()) WriteDebugLine("ReadChatInfo Result:" + text);
  return text;
}

void THtmlChatEdit::InsertImage(const std::string& folder, const std::string& fileName) {
  editor_->Focus();
  // The two parts are joined as they are, so folder must end with a backslash: "C:\pic\" and
  // "1.gif" give "C:\pic\1.gif".
  editor_->InsertPicture(GbkToUtf16(folder + fileName));
}

void THtmlChatEdit::InsertHtml(const std::string& html) {
  editor_->Focus();
  editor_->InsertHtml(html);
}

void THtmlChatEdit::SetText(const std::string& text) { editor_->SetText(GbkToUtf16(text)); }

std::string THtmlChatEdit::Text() const { return Utf16ToGbk(editor_->Text()); }

void THtmlChatEdit::SetHtml(const std::string& html) { editor_->SetHtml(html); }

void THtmlChatEdit::Clear() { editor_->Clear(); }

void THtmlChatEdit::FocusEditor() { editor_->Focus(); }

// style is a bit set: 5 means bold (1) plus underline (4). The name passes through SafeFontName
// once, and that result goes both to the editor and into FontStyle, so the font name in sent
// markup is the cleaned one.
void THtmlChatEdit::SetFont(unsigned style, const std::string& name, COLORREF color, std::int32_t size) {
  const bool bold = style & fsBold, italic = style & fsItalic, underline = style & fsUnderline;
  const std::string safe = SafeFontName(name);
  editor_->SetBodyFont(GbkToUtf16(safe), size, color, bold, italic, underline);
  FontStyle = ChatFontStyle(bold, italic, underline, safe, color, size);
}

// Keyboard shortcuts and menu items both end here, so the check is made again at the time of use,
// as it is for copy and cut.
void THtmlChatEdit::SelectAll() {
  if (editor_->CanSelectAll()) editor_->SelectAll();
}

void THtmlChatEdit::CopySelection() {
  if (editor_->CanCopy()) editor_->Copy();
}

void THtmlChatEdit::CutSelection() {
  if (editor_->CanCut()) editor_->Cut();
}

void THtmlChatEdit::PastePlainText() { editor_->PastePlain(); }

// The enabled flags are a snapshot, so build a new menu for each showing. The click handlers
// capture this, and the menu must not be used after the control is gone.
ui::PopupMenu THtmlChatEdit::ContextMenu() {
  const EditMenu state = ChatEditMenu(editor_->CanSelectAll(), editor_->CanCopy());
  ui::PopupMenu menu;
  auto item = [&](const char* caption, bool enabled, std::function<void()> fn) {
    ui::PopupMenu::Item i;
    i.caption = caption;
    i.enabled = enabled;
    i.OnClick = std::move(fn);
    menu.items.push_back(std::move(i));
  };
  item("全选(Ctrl+A)", state.selectAll, [this] { SelectAll(); });
  item("复制(Ctrl+C)", state.copy, [this] { CopySelection(); });
  item("粘贴(Ctrl+V)", state.paste, [this] { PastePlainText(); });
  item("剪切(Ctrl+X)", state.cut, [this] { CutSelection(); });
  item("清除(Ctrl+Q)", state.clear, [this] { Clear(); });
  return menu;
}

void THtmlChatEdit::PopupMenuAtCursor() {
  POINT pt{};
  GetCursorPos(&pt);
  ui::PopupMenu menu = ContextMenu();
  if (ShowMenu) {
    auto show = ShowMenu;
    show(menu, pt.x, pt.y);
  }
}

}  // namespace rk
