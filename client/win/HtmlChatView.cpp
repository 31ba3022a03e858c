/*
 * Shows chat lines as HTML in a panel and turns clicks into events for the owner. InitView loads a
 * page from a resource library or falls back to a blank one, and must run before AddMessage, which
 * drops lines until then. TChatPage decides when the page is emptied and which lines are written
 * back. A right click picks a menu and, over a user link, stores the id and name that the user
 * menu's handlers later read.
 */
#include "shared/win/ModuleFolder.h"  // winsock2.h before windows.h

#include "client/win/HtmlChatView.h"

#include <optional>

#include "shared/TextCodec.h"
#include "ui/win/Application.h"

namespace rk {

namespace {

// A library mapped for its resources only: none of its code runs.
class Library {
 public:
  // Holds the mapping for the object's lifetime; a failed load leaves get() null. Copying is
  // barred because two owners would free the same module twice.
  explicit Library(const std::wstring& path)
      : module_(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
  ~Library() {
    if (module_) FreeLibrary(module_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  HMODULE get() const { return module_; }

 private:
  HMODULE module_;
};

// Returns a view into s, so s must outlive it. For " ab " the first kept index is 1 and the last
// 2, giving a length of 2; text of blanks alone gives an empty view.
std::string_view TrimBlanks(std::string_view s) {
  size_t from = s.find_first_not_of(" \t\r\n");
  if (from == std::string_view::npos) return {};
  return s.substr(from, s.find_last_not_of(" \t\r\n") - from + 1);
}

}  // namespace

// A bare name such as "ArtPack.dll" is refused, as its second character is neither a colon nor
// part of a leading double backslash. The length test comes first so that the indexing stays in
// range. type must be a real string, not a MAKEINTRESOURCE value, because the fallback compares it
// as text. bytes is left alone on failure.
bool ReadLibraryResource(const std::wstring& library, const wchar_t* name, const wchar_t* type, std::string& bytes) {
  // A full path only: never a search of the library path.
  if (library.size() < 3 || !(library[1] == L':' || (library[0] == L'\\' && library[1] == L'\\'))) return false;
  Library lib(library);
  if (!lib.get()) return false;
  HRSRC res = FindResourceW(lib.get(), name, type);
  // Resource compilers store the type "HTML" as the predefined type number.
  if (!res && lstrcmpiW(type, L"html") == 0) res = FindResourceW(lib.get(), name, MAKEINTRESOURCEW(23));
  if (!res) return false;
  DWORD size = SizeofResource(lib.get(), res);
  HGLOBAL data = LoadResource(lib.get(), res);
  const void* p = data ? LockResource(data) : nullptr;
  if (!p) return false;
  // The resource pointer is valid only while lib is mapped, so the bytes are copied before lib
  // goes out of scope.
  bytes.assign(static_cast<const char*>(p), size);
  return true;
}

THtmlChatView::THtmlChatView(ui::Control* parent, std::wstring programFolder) : ui::Panel(parent) {
  // The address of a function in this module identifies the module whose folder is wanted.
  if (programFolder.empty()) programFolder = ModuleFolderOfW(reinterpret_cast<const void*>(&ReadLibraryResource));
  TemplateLibrary = programFolder + L"ArtPack.dll";
  // wchar_t and char16_t are both 16 bits on Windows, so copying unit by unit keeps the text
  // intact.
  view_ = std::make_unique<html::win::HtmlViewWindow>(std::u16string(programFolder.begin(), programFolder.end()));
  RECT rc{};
  GetClientRect(hwnd_, &rc);
  view_->Create(hwnd_, 0, 0, rc.right, rc.bottom);
  view_->onLinkClick = [this](const std::string& href) {
    // The page never navigates: the owner reads the address.
    if (OnSelect) {
      // Runs a copy, so the owner may reassign OnSelect from inside the handler.
      auto handler = OnSelect;
      handler(href);
    }
  };
  view_->onRightButton = [this](POINT client) { ContextMenu(client); };

  auto item = [](const char* caption, std::function<void()> click) {
    ui::PopupMenu::Item it;
    it.caption = caption;
    it.OnClick = std::move(click);
    return it;
  };
  // ContextMenu enables these items by index 0, 1 and 2, so a change of order here needs the same
  // change there.
  GeneralMenu.items = {item("全选(Ctrl+A)", [this] { MISelectAllOnClick(); }),
                       item("复制(Ctrl+C)", [this] { MICopyOnClick(); }),
                       item("清除(Ctrl+Q)", [this] { MIClearOnClick(); })};
  UserMenu.items = {item("复制昵称", [this] { MICopyName(); }),
                    item("复制ID", [this] { MICopyID(); }),
                    item("-", {}),
                    item("选中赠送用户", [this] { MISelectToGift(); }),
                    item("选中聊天对象", [this] { MISelectToChat(); }),
                    item("用户定位", [this] { MIFindInUserlist(); })};
}

THtmlChatView::~THtmlChatView() {
  // The callbacks capture this and are cut off before the view's window is destroyed.
  view_->onLinkClick = nullptr;
  view_->onRightButton = nullptr;
  view_.reset();  // its window goes before the panel's
}

LRESULT THtmlChatView::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  if (msg == WM_SIZE && view_ && view_->hwnd()) MoveWindow(view_->hwnd(), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
  // Keyboard focus given to the panel is passed on to the view inside it.
  if (msg == WM_SETFOCUS && view_ && view_->hwnd()) ::SetFocus(view_->hwnd());
  return ui::Panel::Handle(msg, wp, lp, handled);
}

bool THtmlChatView::initialised() const { return view_->document().initialised(); }

void THtmlChatView::InitView(const std::string&, bool) {
  // Loading again would drop the lines shown.
  if (initDone_) return;
  // Set before loading, so a missing template is not tried again by a later call; the blank page
  // then stays for good.
  initDone_ = true;
  std::string page;
  if (ReadLibraryResource(TemplateLibrary, TemplateName.c_str(), TemplateType.c_str(), page)) view_->LoadPage(page);
  // Without the template the lines go to a blank page.
  if (!initialised()) view_->Initialise();
}

void THtmlChatView::AddMessage(const std::string& html) {
  if (!initialised()) return;  // lost, and not counted
  // Ask page_ before touching the view, since it decides whether this line starts a fresh page. On
  // a reset the kept lines go back first and the new one last, which keeps the chat in order.
  TChatPage::Append a = page_.Add(html);
  if (a.reset) {
    view_->ClearBody();
    for (const std::string& line : a.rewrite) view_->AppendFragment(line);
  }
  view_->AppendFragment(html);
}

// page_ is not told, so clearing by hand does not delay the next automatic reset.
void THtmlChatView::Clear() {
  if (initialised()) view_->ClearBody();
}

void THtmlChatView::SelectAll() {
  if (initialised()) view_->SelectAll();
}

void THtmlChatView::CopySelection() {
  if (initialised() && view_->CanCopy()) view_->CopySelection();
}

void THtmlChatView::HandleMessage(const MSG& msg, bool& handled) {
  HandleMessage(msg, (GetKeyState(VK_CONTROL) & 0x8000) != 0, handled);
}

void THtmlChatView::HandleMessage(const MSG& msg, bool ctrlHeld, bool& handled) {
  HWND v = view_->hwnd();
  // Messages for other windows are ignored, and so are all messages while the view has no window.
  // Windows nested inside the view count as the view.
  if (!v || (msg.hwnd != v && !IsChild(v, msg.hwnd))) return;
  if (view_->HandleMessage(msg, ctrlHeld)) handled = true;
}

void THtmlChatView::ContextMenu(POINT client) {
  if (!initialised()) return;
  html::HtmlDocument& doc = view_->document();
  POINT at = client;
  // HitTest needs client coordinates and the menu needs screen coordinates, so both points are
  // kept.
  ClientToScreen(view_->hwnd(), &at);
  // The link around the element under the point (a nick may be set in a FONT inside its link).
  const html::Node* link = html::HtmlDocument::LinkOf(view_->HitTest(client.x, client.y));
  std::optional<std::string> href = link ? html::HtmlDocument::Attribute(*link, "href") : std::nullopt;
  // Kept in a named variable because TrimBlanks returns a view into it, which is used on the next
  // line.
  std::string body = doc.BodyText();
  ChatViewMenu m = DecideChatViewMenu(href.has_value(), href.value_or(std::string()), TrimBlanks(body), doc.SelectedText());
  ui::PopupMenu* menu = &UserMenu;
  if (m.kind == ChatViewMenu::User) {
    // Stored before the menu opens, because the menu's handlers read these members when an item is
    // clicked. The general menu leaves the previous user in place.
    selectedId_ = m.user.id;
    selectedName_ = m.user.name;
  } else {
    menu = &GeneralMenu;
    GeneralMenu.items[0].enabled = m.selectAll;
    GeneralMenu.items[1].enabled = m.copy;
    GeneralMenu.items[2].enabled = m.clear;
    // The general menu opens at the cursor's present position, while the user menu keeps the point
    // that was clicked.
    GetCursorPos(&at);
  }
  if (ShowMenu) {
    auto show = ShowMenu;
    show(*menu, at);
  } else {
    menu->Popup(view_->hwnd(), at.x, at.y);
  }
}

void THtmlChatView::MISelectAllOnClick() { SelectAll(); }
void THtmlChatView::MICopyOnClick() { CopySelection(); }
void THtmlChatView::MIClearOnClick() { Clear(); }

// Nicknames are held in GBK, and the clipboard helper takes UTF-16.
void THtmlChatView::MICopyName() { html::win::SetClipboardText(view_->hwnd(), GbkToUtf16(selectedName_)); }

void THtmlChatView::MICopyID() {
  std::string id = std::to_string(selectedId_);
  // The number is made of ASCII digits and perhaps a minus sign, so widening each character is a
  // correct conversion.
  html::win::SetClipboardText(view_->hwnd(), std::u16string(id.begin(), id.end()));
}

void THtmlChatView::CallUser(const UserEvent& event) {
  if (!event) return;
  // Copies: the owner may close the view from it.
  auto handler = event;
  std::string name = selectedName_;
  // Must stay the last step: the handler may destroy this view, so no member can be touched after
  // it returns.
  handler(selectedId_, name);
}

void THtmlChatView::MISelectToGift() { CallUser(OnSelectToGift); }
void THtmlChatView::MISelectToChat() { CallUser(OnSelectToChat); }
void THtmlChatView::MIFindInUserlist() { CallUser(OnFindinUserList); }

// True means that the element was found, not that each step worked: an exception while editing is
// swallowed, and the refresh then shows whatever was changed. The text is read out before its
// node's content is replaced.
bool THtmlChatView::DisarmElement(const std::string& id, bool keepText) {
  html::HtmlDocument& doc = view_->document();
  html::Node* n = doc.FindFirstById(id);
  if (!n) return false;
  try {
    doc.SetId(*n, "");
    // A text node: the decoded text is never read as markup again.
    if (keepText) doc.SetInnerText(*n, doc.InnerText(*n));
    else doc.ClearChildren(*n);
  } catch (...) {
  }
  view_->Refresh();
  return true;
}

}  // namespace rk
