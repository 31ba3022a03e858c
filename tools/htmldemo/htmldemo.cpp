// htmldemo PAGE LINES [--folder DIR] [--shot PNG]
// Shows PAGE (a whole page) in the HTML view and appends every line of LINES as a fragment. Both
// files are UTF-8; "{dir}" in them stands for DIR (default: the folder of PAGE), which is also the
// only folder pictures load from. With --shot the window is saved as PNG and the program ends, with
// a failure when a visible text run or picture was not painted.
#include <windows.h>

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "htmlview/win/HtmlViewWindow.h"
#include "htmlview/win/ViewSnapshot.h"
#include "shared/TextCodec.h"

namespace {

using rk::html::win::HtmlViewWindow;

// The folder of PAGE is found by its last backslash, so paths typed with forward slashes have to
// be converted first.
std::wstring Backslashes(std::wstring s) {
  std::replace(s.begin(), s.end(), L'/', L'\\');
  return s;
}

// Reads in binary mode, so CRLF line ends arrive unchanged and the line loop in wWinMain has to
// strip the '\r'. The text is appended to out, which callers pass in empty.
bool ReadAll(const std::wstring& path, std::string& out) {
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return false;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  fclose(f);
  return true;
}

std::string Fill(std::string s, const std::string& dir) {
  // The search goes on behind the inserted text, so a folder name that itself contains "{dir}" is
  // not expanded again and the loop ends.
  for (size_t at = 0; (at = s.find("{dir}", at)) != std::string::npos; at += dir.size()) s.replace(at, 5, dir);
  return s;
}

// The window procedure has no other way to the view. It is null while the frame is being created
// and again before the view is destroyed, and FrameProc must check it each time.
HtmlViewWindow* g_view = nullptr;

LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_SIZE:
      if (g_view && g_view->hwnd()) MoveWindow(g_view->hwnd(), 0, 0, LOWORD(l), HIWORD(l), TRUE);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(h, m, w, l);
  }
}

// What the shot must show: every visible text run in its colour, every visible picture.
bool Painted(HtmlViewWindow& view) {
  rk::html::win::ViewPixels px = rk::html::win::CaptureView(view);
  if (px.width <= 0) return false;
  bool ok = true;
  int texts = 0, pictures = 0;
  // Walks the box tree with its own stack. The pointers belong to the document, so the page must
  // not change during the walk.
  std::vector<const rk::html::Box*> stack{&view.document().RootBox()};
  while (!stack.empty()) {
    const rk::html::Box* b = stack.back();
    stack.pop_back();
    // Children are pushed before the visibility test, so they are still checked when their parent
    // is too tall to fit in the window.
    for (const auto& c : b->children) stack.push_back(c.get());
    // Boxes are placed on the page, pixels in the window: a box at y 500 with the page scrolled by
    // 480 is looked for at y 20.
    RECT r{b->x, b->y - view.scrollY(), b->x + b->w, b->y + b->h - view.scrollY()};
    if (r.top < 0 || r.bottom > px.height || r.right > px.width || b->w <= 0 || b->h <= 0) continue;
    int area = b->w * b->h;
    if (b->kind == rk::html::Box::Text && b->text.find_first_not_of(u' ') != std::u16string::npos) {
      ++texts;
      // One pixel near the run's colour is enough, as smoothed glyph edges blend with the
      // background.
      if (px.CountNear(r, b->color, 64) == 0) {
        fwprintf(stderr, L"text not painted at %d,%d\n", b->x, b->y);
        ok = false;
      }
    } else if (b->kind == rk::html::Box::Image && !b->src.empty()) {
      ++pictures;
      // A picture counts as not painted only when every pixel of its box is close to white.
      if (px.CountNear(r, 0xFFFFFF, 8) == area) {
        fwprintf(stderr, L"picture not painted at %d,%d\n", b->x, b->y);
        ok = false;
      }
    }
  }
  // A page without any fully visible text or without any picture fails as well, so an empty layout
  // cannot pass as painted.
  if (texts == 0 || pictures == 0) {
    fwprintf(stderr, L"nothing to check: %d texts, %d pictures\n", texts, pictures);
    ok = false;
  }
  return ok;
}

}  // namespace

// Ends with 2 for bad usage, 3 for an unreadable input file and 4 when the frame cannot be
// created. With --shot it gives 0 or 1 for the result of the picture and its check.
int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, PWSTR, int show) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 3) {
    MessageBoxW(nullptr, L"htmldemo PAGE LINES [--folder DIR] [--shot PNG]", L"htmldemo", MB_OK);
    return 2;
  }
  std::wstring page = Backslashes(argv[1]), lines = Backslashes(argv[2]), folder, shot;
  // Options come as name and value pairs. An unknown name is skipped with its value, and a last
  // name without a value is ignored.
  for (int i = 3; i + 1 < argc; i += 2) {
    std::wstring k = argv[i];
    if (k == L"--folder") folder = Backslashes(argv[i + 1]);
    else if (k == L"--shot") shot = Backslashes(argv[i + 1]);
  }
  LocalFree(argv);
  // Keeps the trailing backslash: "C:\a\p.htm" gives "C:\a\". For a bare file name find_last_of
  // gives npos, npos + 1 is 0, and the folder stays empty.
  if (folder.empty()) folder = page.substr(0, page.find_last_of(L'\\') + 1);
  std::string pageText, linesText;
  if (!ReadAll(page, pageText) || !ReadAll(lines, linesText)) return 3;
  std::u16string folder16(folder.begin(), folder.end());
  // The page and the lines are turned into GBK before Fill runs, so the folder has to be in the
  // same encoding.
  std::string dir = rk::Utf16ToGbk(folder16);

  WNDCLASSW wc{};
  wc.lpfnWndProc = FrameProc;
  wc.hInstance = inst;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = L"RkHtmlDemo";
  RegisterClassW(&wc);
  HWND frame = CreateWindowExW(0, wc.lpszClassName, L"HTML view demo", WS_OVERLAPPEDWINDOW, 40, 40, 620, 480,
                               nullptr, nullptr, inst, nullptr);
  if (!frame) return 4;
  HtmlViewWindow view(folder16);
  g_view = &view;
  RECT rc;
  GetClientRect(frame, &rc);
  // The size is passed here because a WM_SIZE sent before g_view was set did not reach the view.
  view.Create(frame, 0, 0, rc.right, rc.bottom);
  view.onLinkClick = [frame](const std::string& href) {
    std::u16string text = rk::GbkToUtf16(href);
    SetWindowTextW(frame, reinterpret_cast<LPCWSTR>(text.c_str()));
  };
  ShowWindow(frame, shot.empty() ? show : SW_SHOW);
  view.LoadPage(Fill(rk::Utf8ToGbk(pageText), dir));
  size_t start = 0;
  while (start < linesText.size()) {
    size_t end = linesText.find('\n', start);
    // A last line without a newline still counts. "a\r\n\r\nb" appends a and b, and the blank line
    // between them is dropped.
    if (end == std::string::npos) end = linesText.size();
    std::string line = linesText.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) view.AppendFragment(Fill(rk::Utf8ToGbk(line), dir));
    start = end + 1;
  }
  if (!shot.empty()) {
    DWORD until = GetTickCount() + 300;
    MSG m;
    // The signed difference survives the wrap of the tick counter: with until at 0x10 and the
    // counter at 0xFFFFFFF0 it is 32, so the loop goes on.
    while (static_cast<int>(until - GetTickCount()) > 0) {
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
      Sleep(10);
    }
    // The view is put at the top, so the saved picture and the check both cover the start of the
    // page.
    view.ScrollTo(0);
    bool ok = rk::html::win::SaveViewPng(view.hwnd(), view, shot) && Painted(view);
    // Cleared before the frame goes, so messages sent during its destruction do not reach the
    // view.
    g_view = nullptr;
    DestroyWindow(frame);
    return ok ? 0 : 1;
  }
  MSG m;
  // Both WM_QUIT (0) and an error (-1) end the loop. The view sees its own messages first, and
  // those it handles are not dispatched again.
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    if (m.hwnd == view.hwnd() && view.HandleMessage(m)) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  g_view = nullptr;
  return 0;
}
