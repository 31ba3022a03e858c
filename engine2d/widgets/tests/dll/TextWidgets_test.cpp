// The text widgets of LumoGameEngine.dll as a game module sees them: this program includes only the
// public headers and links the import library; it runs beside a copy of the DLL and the widgets'
// pictures. Typed GBK byte pairs and WM_IME_CHAR, the password box's input method, the clipboard's
// GBK bytes (also an unterminated block), the hot-key field under a real keyboard state, the caret
// after scrolling, probe pixels and screenshots.
#include <gtest/gtest.h>
#include <windows.h>
#include <imm.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "engine2d/include/LumoGameEngine.h"
#include "engine2d/include/LumoTestHooks.h"
#include "engine2d/widgets/tests/dll/WidgetHost.h"

namespace {

using widgettest::HostWindow;
using widgettest::PumpUntil;

// A parent that records its widgets' notifications.
class Panel : public LumoLayer {
 public:
  using LumoLayer::LumoLayer;
  struct Note {
    UINT msg;
    WPARAM w;
    LPARAM l;
  };
  std::vector<Note> notes;
  void OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) override {
    notes.push_back({msg, w, l});
    LumoLayer::OnMessage(sender, msg, w, l);
  }
  int Count(UINT msg) const {
    int n = 0;
    for (const Note& note : notes) n += note.msg == msg;
    return n;
  }
};

std::string Text(LumoEditBox2& box) {
  CString s;
  EXPECT_EQ(box.GetText(s), 1);
  return std::string(s.GetString(), static_cast<std::size_t>(s.GetLength()));
}

// The CF_TEXT bytes on the clipboard, up to the block's end (nothing without CF_TEXT).
std::string ClipboardBytes(HWND owner) {
  std::string out;
  if (!OpenClipboard(owner)) return "<not opened>";
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(h))) {
      out.assign(p, strnlen(p, GlobalSize(h)));
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return out;
}

bool PutClipboard(HWND owner, const std::string& bytes, bool terminated) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + (terminated ? 1 : 0));
  if (!block) return false;
  char* p = static_cast<char*>(GlobalLock(block));
  memcpy(p, bytes.data(), bytes.size());
  if (terminated) p[bytes.size()] = 0;
  GlobalUnlock(block);
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  const bool ok = SetClipboardData(CF_TEXT, block) != nullptr;
  CloseClipboard();
  return ok;
}

std::vector<DWORD> Picture(Lumo& e) {
  std::vector<DWORD> px(static_cast<std::size_t>(LumoTestReadPicture(&e, nullptr, 0)));
  LumoTestReadPicture(&e, px.data(), static_cast<int>(px.size()));
  return px;
}

// The process's visible dialog ("#32770"), or null.
BOOL CALLBACK FindDialogProc(HWND h, LPARAM lp) {
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  char cls[32] = {};
  GetClassNameA(h, cls, sizeof cls);
  if (pid == GetCurrentProcessId() && IsWindowVisible(h) && std::string(cls) == "#32770") {
    *reinterpret_cast<HWND*>(lp) = h;
    return FALSE;
  }
  return TRUE;
}

HWND FindDialog() {
  HWND found = nullptr;
  EnumWindows(FindDialogProc, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::string ReadFile(const std::string& path) {
  std::string out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

class TextWidgets : public ::testing::Test {
 protected:
  static constexpr int kW = 480, kH = 320;
  HostWindow host{kW, kH};
  Lumo engine{GetModuleHandleA(nullptr), host.hwnd, CRect(0, 0, kW, kH), "text widgets", false};
  Panel panel{engine.GetBackLayer(), CRect(0, 0, kW, kH), D3DXCOLOR(0.92f, 0.94f, 0.97f, 1)};

  void SetUp() override {
    ASSERT_NE(engine.GetDevice(), nullptr);
    // An engine window posts WM_QUIT when it goes: an earlier test's would end the save dialog.
    MSG m;
    while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  void Char(UINT code) { SendMessageA(engine.GetWnd(), WM_CHAR, code, 1); }
  void Click(UINT down, UINT up, int x, int y) {
    SendMessageA(engine.GetWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    SendMessageA(engine.GetWnd(), down, 0, MAKELPARAM(x, y));
    SendMessageA(engine.GetWnd(), up, 0, MAKELPARAM(x, y));
  }
  void Key(UINT vk) { SendMessageA(engine.GetWnd(), WM_KEYDOWN, vk, 1); }
  void Shot(const char* name) {
    engine.GetBackLayer()->UpdateLayer(nullptr);
    LumoTestPresent(&engine);
    engine.SnapShot((std::string(RK_TEST_ARTIFACTS) + name).c_str());
  }
  int CharWidth(wchar_t c) {
    LumoFont* f = engine.GetFont(12, 0, 600, 0, "宋体");
    RECT r{0, 0, 0, 0};
    f->GetD3DXFont()->DrawTextW(nullptr, &c, 1, &r, DT_CALCRECT, 0);
    return r.right - r.left;
  }
};

TEST_F(TextWidgets, ImeCharAndTypedBytePairsGiveOneCharacterEach) {
  LumoEditBox2 box(&panel, CRect(20, 20, 260, 46), 0x08, nullptr, D3DXCOLOR(0, 0, 0, 1), nullptr, nullptr, nullptr,
                   0, 0);
  engine.SetFocusLayer(&box);
  // The input method's double-byte character reaches the window as its two bytes.
  SendMessageA(engine.GetWnd(), WM_IME_CHAR, 0xC4E3, 1);
  ASSERT_TRUE(PumpUntil([&] { return Text(box) == "你"; })) << Text(box);
  Char(0xBA);
  EXPECT_EQ(Text(box), "你");  // a lead byte alone shows nothing
  Char(0xC3);
  EXPECT_EQ(Text(box), "你好");
  Char(0x81);
  Char(0x20);  // no GBK character: dropped
  Char('A');
  EXPECT_EQ(Text(box), "你好A");
  EXPECT_EQ(panel.Count(0x50B), 3);
  Char(13);
  ASSERT_GE(panel.notes.size(), 2u);
  EXPECT_EQ(panel.notes[panel.notes.size() - 2].msg, 0x141Cu);
  EXPECT_EQ(panel.notes.back().msg, 0x50Bu);
  Shot("engine2d_textwidgets_typed.png");
}

TEST_F(TextWidgets, PasswordBoxClosesTheInputMethodWhileFocusedAndCopiesNothing) {
  LumoEditBox2 other(&panel, CRect(20, 60, 260, 86), 0x08, nullptr, D3DXCOLOR(0, 0, 0, 1), nullptr, nullptr,
                     nullptr, 0, 0);
  LumoEditBox2 pass(&panel, CRect(20, 20, 260, 46), 0x09, nullptr, D3DXCOLOR(0, 0, 0, 1), nullptr, nullptr, nullptr,
                    0, 0);
  HWND wnd = engine.GetWnd();
  HIMC context = ImmGetContext(wnd);
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(ImmSetOpenStatus(context, TRUE));
  ImmReleaseContext(wnd, context);
  ASSERT_TRUE(PutClipboard(host.hwnd, "before", true));

  engine.SetFocusLayer(&pass);
  context = ImmGetContext(wnd);
  ASSERT_NE(context, nullptr);
  EXPECT_FALSE(ImmGetOpenStatus(context));
  ImmReleaseContext(wnd, context);
  for (char c : std::string("s3cret")) Char(static_cast<unsigned char>(c));
  EXPECT_EQ(Text(pass), "s3cret");
  Char(1);   // select all
  Char(3);   // copy
  Char(24);  // cut
  EXPECT_EQ(ClipboardBytes(host.hwnd), "before");
  EXPECT_EQ(Text(pass), "s3cret");
  Shot("engine2d_textwidgets_password.png");
  engine.SetFocusLayer(&other);
  context = ImmGetContext(wnd);
  EXPECT_TRUE(ImmGetOpenStatus(context));
  ImmReleaseContext(wnd, context);
}

TEST_F(TextWidgets, CopyingChineseGivesGbkBytesAndPasteReadsNoFurtherThanTheBlock) {
  LumoEditBox2 box(&panel, CRect(20, 20, 300, 46), 0x08, nullptr, D3DXCOLOR(0, 0, 0, 1), nullptr, nullptr, nullptr,
                   0, 0);
  ASSERT_EQ(box.SetText("中文ab"), 1);
  engine.SetFocusLayer(&box);
  Char(1);
  Char(3);
  EXPECT_EQ(ClipboardBytes(host.hwnd), "中文ab");
  Char(24);
  EXPECT_EQ(Text(box), "");
  // Unterminated blocks: the paste reads no further than the block (the system may claim its last
  // byte for a terminator); a lead byte left alone at the end becomes one replacement character.
  ASSERT_TRUE(PutClipboard(host.hwnd, "xyzw", false));
  Char(22);
  std::string pasted = Text(box);
  EXPECT_TRUE(pasted == "xyz" || pasted == "xyzw") << pasted;
  box.SetText("");
  ASSERT_TRUE(PutClipboard(host.hwnd, std::string("\xD6\xD0q\xD6\xD0\xD6"), false));
  Char(22);
  pasted = Text(box);
  EXPECT_TRUE(pasted == "中q中" || pasted == "中q中?") << pasted;
}

TEST_F(TextWidgets, TypingPastTheRightBoundPutsTheCaretAQuarterLeftOfIt) {
  // 200 pixels wide, no icon: the text area runs from 15 to 185; a quarter of it is 42.
  const int left = 40, top = 100;
  LumoEditBox2 box(&panel, CRect(left, top, left + 200, top + 30), 0, nullptr, D3DXCOLOR(1, 0, 0, 1), nullptr,
                   nullptr, nullptr, 0, 0);
  engine.SetFocusLayer(&box);
  const int w = CharWidth(L'a');
  ASSERT_GT(w, 0);
  const int n = 170 / w + 1;  // the first character to cross x = 185
  for (int i = 0; i < n; ++i) Char('a');
  Key(VK_LEFT);
  Key(VK_RIGHT);  // shows the caret at once, where it was
  engine.GetBackLayer()->UpdateLayer(nullptr);
  LumoTestPresent(&engine);
  const auto px = Picture(engine);
  ASSERT_EQ(px.size(), static_cast<std::size_t>(kW * kH));
  // The caret is the only black in the box (the text is red).
  std::vector<int> black;
  for (int x = left; x < left + 200; ++x) {
    for (int y = top; y < top + 30; ++y) {
      if ((px[static_cast<std::size_t>(y * kW + x)] & 0xFFFFFF) == 0) {
        black.push_back(x - left);
        break;
      }
    }
  }
  ASSERT_EQ(black.size(), 1u);
  EXPECT_EQ(black[0], 185 - 42);
  Shot("engine2d_textwidgets_scrolled.png");
}

TEST_F(TextWidgets, HotKeyRecordsTheCombinationUnderTheKeyboardState) {
  LumoHotKey hot(&engine, CRect(20, 20, 260, 46), &panel);
  EXPECT_EQ(Text(hot), "无");
  engine.SetFocusLayer(&hot);
  BYTE keys[256] = {};
  ASSERT_TRUE(GetKeyboardState(keys));
  BYTE held[256];
  memcpy(held, keys, sizeof held);
  held[VK_CONTROL] = held[VK_MENU] = 0x80;
  ASSERT_TRUE(SetKeyboardState(held));
  Key(VK_F1);
  Char('q');
  SetKeyboardState(keys);
  EXPECT_EQ(hot.GetHotKey(), 0x0670);
  EXPECT_EQ(Text(hot), "Alt + Ctrl + F1 key");
  // Right Ctrl (extended) alone, then its release with nothing held any more.
  held[VK_MENU] = 0;
  SetKeyboardState(held);
  Key(VK_CONTROL);
  SendMessageA(engine.GetWnd(), WM_KEYDOWN, VK_CONTROL, 1 | (1 << 24));
  EXPECT_EQ(hot.GetHotKey(), 0x0A11);
  EXPECT_EQ(Text(hot), "Ctrl + ");
  SetKeyboardState(keys);
  SendMessageA(engine.GetWnd(), WM_KEYUP, VK_CONTROL, 1 | (1 << 24) | (3u << 30));
  EXPECT_EQ(hot.GetHotKey(), 0x0811);
  EXPECT_EQ(Text(hot), "");
  hot.SetHotKey(0x0341);
  EXPECT_EQ(Text(hot), "Ctrl + Shift + A");
  Shot("engine2d_textwidgets_hotkey.png");
}

TEST_F(TextWidgets, TextShowCopiesAllAndSavesTheJoinedTextThroughTheDialog) {
  const int left = 20, top = 20;
  LumoTextShow show(&panel, CRect(left, top, left + 300, top + 200), D3DXCOLOR(1, 1, 1, 1));
  show.AppandMixedText("你好/:05世界\n第二行/:12", 0xFF000000);
  show.AppandText(L"wide 文字", 0xFF0000FF);
  show.AppandMixedText("/:61 stays text", 0xFF008000);
  const std::string joined = "你好世界第二行wide 文字/:61 stays text";
  Shot("engine2d_textwidgets_textshow.png");
  // The emoticons are drawn: saturated face colours inside the log.
  const auto px = Picture(engine);
  int faces = 0;
  for (int y = top; y < top + 200; ++y) {
    for (int x = left; x < left + 287; ++x) {
      const DWORD c = px[static_cast<std::size_t>(y * kW + x)];
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      faces += std::max({r, g, b}) - std::min({r, g, b}) > 120 && !(r == 0 && g == 0);
    }
  }
  EXPECT_GT(faces, 300);

  // The menu: copy all (5..21), clear (21..37), a separator, save (47..63), popped at the click.
  const int mx = left + 30, my = top + 40;
  ASSERT_TRUE(PutClipboard(host.hwnd, "old", true));
  Click(WM_RBUTTONDOWN, WM_RBUTTONUP, mx, my);
  Shot("engine2d_textwidgets_textshow_menu.png");
  Click(WM_LBUTTONDOWN, WM_LBUTTONUP, mx + 20, my + 12);
  EXPECT_EQ(ClipboardBytes(host.hwnd), joined);

  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string file = std::string(temp) + "rk_textshow_saved.txt";
  DeleteFileA(file.c_str());
  std::atomic<bool> done{false};
  std::atomic<int> confirmations{0};
  std::thread helper([&] {
    // Names the file in the dialog and confirms, again while the dialog stays (it may still be
    // setting itself up); gives up after a ceiling.
    for (int i = 0; i < 500 && !done; ++i) {
      if (HWND dlg = FindDialog()) {
        HWND name = GetDlgItem(dlg, 0x47C);  // the file name box
        if (!name) name = GetDlgItem(dlg, 0x480);
        char typed[MAX_PATH] = {};
        if (name) {
          GetWindowTextA(name, typed, MAX_PATH);
          if (file != typed) SetWindowTextA(name, file.c_str());
          GetWindowTextA(name, typed, MAX_PATH);
        }
        if (file == typed) {
          PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
          ++confirmations;
        }
      }
      Sleep(40);
    }
  });
  Click(WM_RBUTTONDOWN, WM_RBUTTONUP, mx, my);
  Click(WM_LBUTTONDOWN, WM_LBUTTONUP, mx + 20, my + 55);  // runs the dialog to its end
  done = true;
  helper.join();
  EXPECT_GE(confirmations.load(), 1);
  EXPECT_EQ(ReadFile(file), joined);
  DeleteFileA(file.c_str());

  // Clear: the log is empty (nothing to copy any more).
  Click(WM_RBUTTONDOWN, WM_RBUTTONUP, mx, my);
  Click(WM_LBUTTONDOWN, WM_LBUTTONUP, mx + 20, my + 28);
  Click(WM_RBUTTONDOWN, WM_RBUTTONUP, mx, my);
  Click(WM_LBUTTONDOWN, WM_LBUTTONUP, mx + 20, my + 12);
  EXPECT_EQ(ClipboardBytes(host.hwnd), "");
}

std::string EditorText(LumoTextEdit2& edit) {
  CString s("<unchanged>");
  edit.GetText(s);
  return std::string(s.GetString(), static_cast<std::size_t>(s.GetLength()));
}

TEST_F(TextWidgets, EditorTakesImeCharsAndBytePairsWrapsAndUsesTheClipboard) {
  const int left = 20, top = 20;
  LumoTextEdit2 edit(&panel, CRect(left, top, left + 120, top + 90), 0xFFFFFFFF);
  EXPECT_EQ(EditorText(edit), "<unchanged>");
  engine.SetFocusLayer(&edit);
  SendMessageA(engine.GetWnd(), WM_IME_CHAR, 0xC4E3, 1);
  ASSERT_TRUE(PumpUntil([&] { return EditorText(edit) == "你"; })) << EditorText(edit);
  Char(0xBA);
  EXPECT_EQ(EditorText(edit), "你");
  Char(0xC3);
  Char(0x81);
  Char(0x20);  // no GBK character: dropped
  EXPECT_EQ(EditorText(edit), "你好");
  Key(VK_RETURN);
  ASSERT_FALSE(panel.notes.empty());
  EXPECT_EQ(panel.notes.back().msg, 0x1420u);
  EXPECT_EQ(panel.notes.back().w, 13u);
  EXPECT_EQ(EditorText(edit), "你好");
  edit.InsertText(L"多行文字在这里换行显示，一直到底");
  Char(1);
  Char(3);
  EXPECT_EQ(ClipboardBytes(host.hwnd), "你好多行文字在这里换行显示，一直到底");
  // The menu with a selection: select all, copy, cut, paste; paste (the fourth) replaces it.
  ASSERT_TRUE(PutClipboard(host.hwnd, "贴上", true));
  Click(WM_RBUTTONDOWN, WM_RBUTTONUP, left + 10, top + 10);
  Shot("engine2d_textwidgets_editor_menu.png");
  Click(WM_LBUTTONDOWN, WM_LBUTTONUP, left + 30, top + 10 + 5 + 3 * 16 + 8);
  EXPECT_EQ(EditorText(edit), "贴上");
  edit.InsertText(L"，再写一些中文让它换到下一行去");
  Shot("engine2d_textwidgets_editor.png");
  // Wrapped: text pixels on more than one 17-pixel line.
  const auto px = Picture(engine);
  int lines = 0;
  for (int line = 0; line < 4; ++line) {
    int lit = 0;
    for (int y = top + 3 + 17 * line; y < top + 3 + 17 * line + 12; ++y) {
      for (int x = left + 1; x < left + 100; ++x) lit += (px[static_cast<std::size_t>(y * kW + x)] & 0xFFFFFF) < 0x808080;
    }
    lines += lit > 20;
  }
  EXPECT_GE(lines, 2);
}

TEST_F(TextWidgets, TabMovesAmongVisibleEditBoxesAndTheIBeamShowsOverABox) {
  auto make = [&](int y) {
    return std::make_unique<LumoEditBox2>(&panel, CRect(20, y, 200, y + 26), 0x08, nullptr, D3DXCOLOR(0, 0, 0, 1),
                                          nullptr, nullptr, nullptr, 0, 0);
  };
  auto first = make(20), second = make(50), hidden = make(80), last = make(110);  // sub-layer indexes 3, 2, 1, 0
  hidden->SetVisible(0, 1);
  engine.SetFocusLayer(first.get());
  Key(VK_TAB);  // the next lower index
  EXPECT_EQ(engine.GetFocusLayer(), second.get());
  Key(VK_TAB);  // past the hidden one
  EXPECT_EQ(engine.GetFocusLayer(), last.get());
  Key(VK_TAB);  // wraps to the highest
  EXPECT_EQ(engine.GetFocusLayer(), first.get());
  BYTE keys[256] = {};
  ASSERT_TRUE(GetKeyboardState(keys));
  BYTE shifted[256];
  memcpy(shifted, keys, sizeof shifted);
  shifted[VK_SHIFT] = 0x80;
  SetKeyboardState(shifted);
  Key(VK_TAB);  // Shift: the highest wraps to the lowest
  SetKeyboardState(keys);
  EXPECT_EQ(engine.GetFocusLayer(), last.get());
  // Read-only: no caret, no cursor, no editing.
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  SendMessageA(engine.GetWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(60, 60));
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
  second->SetReadOnly(true);
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  SendMessageA(engine.GetWnd(), WM_MOUSEMOVE, 0, MAKELPARAM(61, 60));
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(second->SetText("x"), 0);
}

// A parent that destroys the box telling it of Enter.
class DestroyingPanel : public LumoLayer {
 public:
  using LumoLayer::LumoLayer;
  std::unique_ptr<LumoLayer> victim;
  void OnMessage(iLumoLayer* sender, UINT msg, WPARAM w, LPARAM l) override {
    if ((msg == 0x141C || msg == 0x1420) && victim.get() == sender) victim.reset();
    LumoLayer::OnMessage(sender, msg, w, l);
  }
};

TEST_F(TextWidgets, AParentMayDestroyTheWidgetThatTellsItOfEnter) {
  DestroyingPanel owner(&panel, CRect(0, 0, 300, 200), D3DXCOLOR(1, 1, 1, 1));
  owner.victim = std::make_unique<LumoEditBox2>(&owner, CRect(10, 10, 200, 36), 0x08, nullptr, D3DXCOLOR(0, 0, 0, 1),
                                                nullptr, nullptr, nullptr, 0, 0);
  engine.SetFocusLayer(owner.victim.get());
  Char('a');
  Char(13);
  EXPECT_EQ(owner.victim, nullptr);
  owner.victim = std::make_unique<LumoTextEdit2>(&owner, CRect(10, 10, 200, 100), 0xFFFFFFFF);
  engine.SetFocusLayer(owner.victim.get());
  Char('a');
  Key(VK_RETURN);
  EXPECT_EQ(owner.victim, nullptr);
  Char('b');  // nothing focused any more
}

TEST_F(TextWidgets, EditorPastesAnUnterminatedBlockNoFurtherThanItsEnd) {
  LumoTextEdit2 edit(&panel, CRect(20, 20, 220, 120), 0xFFFFFFFF);
  engine.SetFocusLayer(&edit);
  ASSERT_TRUE(PutClipboard(host.hwnd, "\xD6\xD0q\xD6\xD0\xD6", false));
  Char(22);
  const std::string pasted = EditorText(edit);
  EXPECT_TRUE(pasted == "中q中" || pasted == "中q中?") << pasted;
  // Cut and copy of the selection: GBK bytes, the selection gone.
  Char(1);
  Char(24);
  EXPECT_EQ(ClipboardBytes(host.hwnd), pasted);
  EXPECT_EQ(EditorText(edit), "<unchanged>");
}

TEST_F(TextWidgets, TextShowFollowsTheEndAndTheWheelScrollsIt) {
  const int left = 20, top = 20, w = 200, h = 120;
  LumoTextShow show(&panel, CRect(left, top, left + w, top + h), D3DXCOLOR(1, 1, 1, 1));
  for (int i = 1; i <= 40; ++i) show.AppandText(("第" + std::to_string(i) + "行\n").c_str(), 0xFF000000);
  show.AppandText("最后一行", 0xFF000000);
  // Dark pixels per row band of the view (the bar excluded).
  auto ink = [&](int y0, int y1) {
    engine.GetBackLayer()->UpdateLayer(nullptr);
    LumoTestPresent(&engine);
    const auto px = Picture(engine);
    int n = 0;
    for (int y = top + y0; y < top + y1; ++y) {
      for (int x = left + 2; x < left + w - 14; ++x) n += (px[static_cast<std::size_t>(y * kW + x)] & 0xFF) < 0x80;
    }
    return n;
  };
  const int bottomAtEnd = ink(h - 25, h - 2);
  EXPECT_GT(bottomAtEnd, 10);  // the last line is in view
  Shot("engine2d_textwidgets_textshow_end.png");
  const auto atEnd = Picture(engine);
  SendMessageA(engine.GetWnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(left + 50, top + 50));
  engine.GetBackLayer()->UpdateLayer(nullptr);
  LumoTestPresent(&engine);
  EXPECT_NE(Picture(engine), atEnd);  // scrolled up
  show.AppandText("\n新的一行", 0xFF000000);
  EXPECT_GT(ink(h - 25, h - 2), 10);  // back at the end
}

TEST_F(TextWidgets, EditorTypedPastTheBottomShowsTheEnd) {
  const int left = 20, top = 20, w = 120, h = 60;
  LumoTextEdit2 edit(&panel, CRect(left, top, left + w, top + h), 0xFFFFFFFF);
  engine.SetFocusLayer(&edit);
  for (int i = 0; i < 60; ++i) Char('m');  // several wrapped lines, more than the view holds
  // Dark pixels in the view's last two lines' band (the bar excluded).
  auto ink = [&] {
    engine.GetBackLayer()->UpdateLayer(nullptr);
    LumoTestPresent(&engine);
    const auto px = Picture(engine);
    int n = 0;
    for (int y = top + h - 30; y < top + h - 2; ++y) {
      for (int x = left + 2; x < left + w - 14; ++x) n += (px[static_cast<std::size_t>(y * kW + x)] & 0xFF) < 0x80;
    }
    return n;
  };
  EXPECT_GT(ink(), 20);
  Shot("engine2d_textwidgets_editor_end.png");
  Key(VK_HOME);  // no Home in the editor: nothing moves
  CString text;
  edit.GetText(text);
  EXPECT_EQ(text.GetLength(), 60);
}

TEST_F(TextWidgets, IconWidensTheLeftBoundAndTheFocusFrameShowsOnlyWithTheFocus) {
  const std::string textures = std::string(g_szBaseDirect) + "\\TovraGameUIEngine\\Texture\\";
  const std::string faces = std::string(g_szBaseDirect) + "\\ClientShare\\Texture\\expressions.png";
  LumoImage icon(engine, faces.c_str(), 10, 6);
  ASSERT_EQ(icon.GetFrameWidth(), 24);
  const int left = 20, top = 40;
  LumoEditBox2 box(&panel, CRect(left, top, left + 220, top + 34), 0x08, nullptr, D3DXCOLOR(0, 0, 0, 1), nullptr,
                   (textures + "ebInFocus.png").c_str(), &icon, 4, 7);
  LumoEditBox2 other(&panel, CRect(left, 100, left + 220, 126), 0x08, nullptr, D3DXCOLOR(0, 0, 0, 1), nullptr,
                     nullptr, nullptr, 0, 0);
  engine.SetFocusLayer(&box);
  // A click inside the icon is left of the text area: nothing moves; Home then a click right of
  // the icon puts the caret at 0 (checked by typing there).
  box.SetText("bc");
  Click(WM_LBUTTONDOWN, WM_LBUTTONUP, left + 20, top + 17);
  Char('x');
  EXPECT_EQ(Text(box), "bcx");
  Click(WM_LBUTTONDOWN, WM_LBUTTONUP, left + 15 + 24 + 1, top + 17);
  Char('a');
  EXPECT_EQ(Text(box), "abcx");
  auto border = [&] {
    engine.GetBackLayer()->UpdateLayer(nullptr);
    LumoTestPresent(&engine);
    const auto px = Picture(engine);
    std::vector<DWORD> row;
    for (int x = left; x < left + 220; ++x) row.push_back(px[static_cast<std::size_t>((top + 1) * kW + x)]);
    return row;
  };
  const auto focused = border();
  Shot("engine2d_textwidgets_icon_focus.png");
  engine.SetFocusLayer(&other);
  EXPECT_NE(border(), focused);  // the frame goes with the focus
  engine.SetFocusLayer(&box);
  EXPECT_EQ(border(), focused);
}

}  // namespace
