/*
 * Keeps the text of a system EDIT window within a limit of GBK bytes and shows a placeholder as
 * the window's own text. Typed characters, pastes and replacements pass through Filter to
 * InsertFitting, which weighs them against the present text and selection and sends on what fits
 * through def. That function must lead to the system's edit procedure and not back to Filter, or
 * EM_REPLACESEL would recurse. Since the placeholder is real window text, showingPlaceholder_
 * decides whether the text counts as the user's, and settingText_ mutes change notices while code
 * writes.
 */
#include "ui/win/Edit.h"

#include <commctrl.h>

#include "shared/TextCodec.h"
#include "ui/TextLimit.h"

namespace rk::ui {
namespace {

constexpr COLORREF kPlaceholderGrey = RGB(153, 153, 153);

// The buffer has room for the terminator and is then cut to the count really copied, because the
// reported length can be larger than the text.
std::wstring RawText(HWND h) {
  int n = GetWindowTextLengthW(h);
  std::wstring w(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(h, w.data(), n + 1);
  w.resize(static_cast<size_t>(n > 0 ? n : 0));
  return w;
}

std::size_t GbkBytes(const std::wstring& w) { return Narrow(w).size(); }

}  // namespace

std::string EditRules::WindowText(HWND edit) { return Narrow(RawText(edit)); }

// The selection is about to be replaced, so its bytes count as free. With MaxBytes 10, 9 bytes in
// the box and 4 of them selected, the room is 10 - (9 - 4) = 5 bytes.
bool EditRules::InsertFitting(HWND edit, const std::wstring& text, const std::function<LRESULT(UINT, WPARAM, LPARAM)>& def) {
  DWORD s = 0, e = 0;
  def(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  std::wstring all = RawText(edit);
  // substr throws when its start lies beyond the end, so the offsets are brought into the text
  // first.
  if (s > all.size()) s = static_cast<DWORD>(all.size());
  if (e > all.size()) e = static_cast<DWORD>(all.size());
  if (e < s) std::swap(s, e);
  std::string fit = FitInsertion(GbkBytes(all), GbkBytes(all.substr(s, e - s)), Narrow(text), MaxBytes);
  std::wstring w = Wide(fit);
  // An empty text still goes on, since replacing with nothing is how a selection is deleted.
  if (w.empty() && !text.empty()) return true;  // nothing fits: the key is dropped
  def(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(w.c_str()));
  return true;
}

// False lets the message take its normal way. EM_REPLACESEL leaves result untouched, so the caller
// has to initialise it.
bool EditRules::Filter(HWND edit, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result,
                       const std::function<LRESULT(UINT, WPARAM, LPARAM)>& def) {
  switch (msg) {
    case WM_CHAR: {
      char16_t key = static_cast<char16_t>(wp);
      if (OnKeyPress) {
        OnKeyPress(key);
        if (key == 0) {
          result = 0;
          return true;
        }
      }
      // Control characters such as Backspace (8) stay with the system even under a limit.
      if (MaxBytes > 0 && key >= 0x20) {
        std::wstring one;
        if (key >= 0xD800 && key <= 0xDBFF) {  // lead surrogate: wait for its pair
          pendingLead_ = key;
          result = 0;
          return true;
        }
        // U+1F600 arrives as D83D, which is only stored, and then DE00, which is joined to it
        // here, so the fit is decided for the whole character. A stored lead followed by anything
        // but a trail is discarded.
        if (pendingLead_ && key >= 0xDC00 && key <= 0xDFFF) one += static_cast<wchar_t>(pendingLead_);
        pendingLead_ = 0;
        one += static_cast<wchar_t>(key);
        InsertFitting(edit, one, def);
        result = 0;
        return true;
      }
      // The handler can replace the key. Returning false would deliver the old one still in wp, so
      // the new one is sent explicitly.
      if (key != static_cast<char16_t>(wp)) {
        result = def(msg, key, lp);
        return true;
      }
      return false;
    }
    case WM_PASTE: {
      if (MaxBytes == 0) return false;
      std::wstring text;
      if (OpenClipboard(edit)) {
        if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
          // The clipboard keeps ownership of the memory: the text is copied under the lock and the
          // handle is not freed.
          if (auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
            text = p;
            GlobalUnlock(h);
          }
        }
        CloseClipboard();
      }
      InsertFitting(edit, text, def);
      result = 0;
      return true;
    }
    case EM_REPLACESEL: {
      if (MaxBytes == 0 || !lp) return false;
      return InsertFitting(edit, reinterpret_cast<const wchar_t*>(lp), def);
    }
    case WM_SETTEXT: {
      if (MaxBytes == 0 || !lp) return false;
      // The new text replaces the whole content, so it is cut by itself, without regard to what
      // the box holds.
      std::wstring w = Wide(LimitBytes(Narrow(reinterpret_cast<const wchar_t*>(lp)), MaxBytes));
      result = def(msg, wp, reinterpret_cast<LPARAM>(w.c_str()));
      return true;
    }
    default:
      return false;
  }
}

// Edit

Edit::Edit(Control* parent, bool multiLine) : Control(parent), multiLine_(multiLine) {
  DWORD style = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
  // Without ES_AUTOHSCROLL a multi-line box wraps its lines.
  if (multiLine) style = WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL;
  CreateSystem(L"EDIT", style, WS_EX_CLIENTEDGE);
}

LRESULT Edit::Handle(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  LRESULT result = 0;
  auto def = [this](UINT m, WPARAM w, LPARAM l) { return CallDefault(m, w, l); };
  switch (msg) {
    case WM_SETFOCUS:
      // The placeholder goes first, so OnEnter finds the box empty.
      if (showingPlaceholder_) ShowPlaceholder(false);
      if (OnEnter) OnEnter();
      break;
    case WM_KILLFOCUS:
      if (!placeholder_.empty() && GetWindowTextLengthW(hwnd_) == 0) ShowPlaceholder(true);
      if (OnExit) OnExit();
      break;
    case WM_KEYDOWN:
      // With a key handler, Enter and Esc are characters for it, not the default or cancel button.
      if (rules_.OnKeyPress && !multiLine_ && (wp == VK_RETURN || wp == VK_ESCAPE)) {
        handled = true;
        return 0;
      }
      break;
    case WM_GETDLGCODE:
      if (rules_.OnKeyPress && !multiLine_) {
        handled = true;
        return CallDefault(msg, wp, lp) | DLGC_WANTALLKEYS;
      }
      break;
    default:
      if (!showingPlaceholder_ || msg != WM_SETTEXT) {
        if (rules_.Filter(hwnd_, msg, wp, lp, result, def)) {
          handled = true;
          return result;
        }
      }
      break;
  }
  return Control::Handle(msg, wp, lp, handled);
}

bool Edit::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_COMMAND && HIWORD(wp) == EN_CHANGE) {
    if (!settingText_ && !showingPlaceholder_ && rules_.OnChange) rules_.OnChange();
    return true;
  }
  return false;
}

// A single-line EDIT sends EN_CHANGE for WM_SETTEXT and a multi-line one does not. Muting the
// notice and raising OnChange by hand gives one call in both cases.
void Edit::SetText(const std::string& gbk) {
  if (showingPlaceholder_) ShowPlaceholder(false);
  settingText_ = true;
  SetWindowTextW(hwnd_, Wide(LimitBytes(gbk, rules_.MaxBytes)).c_str());
  settingText_ = false;
  if (rules_.OnChange) rules_.OnChange();
  if (!placeholder_.empty() && gbk.empty() && !focused()) ShowPlaceholder(true);
}

std::string Edit::Text() const { return showingPlaceholder_ ? std::string() : EditRules::WindowText(hwnd_); }

void Edit::SetPassword(bool on) {
  SendMessageW(hwnd_, EM_SETPASSWORDCHAR, on ? L'*' : 0, 0);
  Invalidate();
}

void Edit::SetReadOnly(bool on) { SendMessageW(hwnd_, EM_SETREADONLY, on, 0); }

// Text over a new limit is cut through SetText, which raises OnChange; text that fits is not
// rewritten, so the caret stays.
void Edit::SetMaxBytes(std::size_t n) {
  rules_.MaxBytes = n;
  if (n && !showingPlaceholder_) {
    std::string t = Text();
    if (t.size() > n) SetText(t);
  }
}

void Edit::SelectAll() { SendMessageW(hwnd_, EM_SETSEL, 0, -1); }

void Edit::SetPlaceholder(const std::string& gbk) {
  // The old placeholder must leave the window first, or its length would make the box look filled
  // below.
  if (showingPlaceholder_) ShowPlaceholder(false);
  placeholder_ = gbk;
  if (!placeholder_.empty() && GetWindowTextLengthW(hwnd_) == 0 && !focused()) ShowPlaceholder(true);
}

// Switching on saves the current colour, so it must not be done twice in a row: the second call
// would save the grey as the normal colour. CallDefault keeps the byte limit from cutting the
// placeholder.
void Edit::ShowPlaceholder(bool on) {
  settingText_ = true;
  if (on) {
    normalColor_ = textColor();
    showingPlaceholder_ = true;
    CallDefault(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(placeholder_).c_str()));
    SetTextColor(kPlaceholderGrey);
  } else {
    showingPlaceholder_ = false;
    CallDefault(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    SetTextColor(normalColor_);
  }
  settingText_ = false;
}

// "a\r\n\r\nb" gives "a", an empty line and "b"; "a\r\n" gives only "a", and an empty text gives
// no lines. Searching bytes works because the second byte of a GBK character is never below 0x40.
std::vector<std::string> Memo::Lines() const {
  std::vector<std::string> out;
  std::string t = Text();
  size_t at = 0;
  while (at <= t.size()) {
    size_t nl = t.find('\n', at);
    std::string line = t.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (nl == std::string::npos) {
      if (!line.empty()) out.push_back(line);
      break;
    }
    out.push_back(line);
    at = nl + 1;
  }
  return out;
}

}  // namespace rk::ui
