// The editor window under Wine: typing through real messages (Latin, IME, pairs), keys, mouse
// selection, the real clipboard, drops through the drop target, pictures, scrolling, and what it
// paints (text where the layout puts it, the caret at its place).
#include <gtest/gtest.h>
#include <windows.h>
#include <ole2.h>
#include <imm.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "htmleditor/win/HtmlEditorWindow.h"
#include "htmlview/win/ViewSnapshot.h"
#include "shared/TextCodec.h"

namespace rk::edit::win {
namespace {

// The swap works on the GBK bytes. A slash is 0x2F and the second byte of a GBK character is 0x40
// or more, so no character is damaged.
std::u16string Slashes(const char* s) {
  std::string t = s;
  std::replace(t.begin(), t.end(), '/', '\\');
  return GbkToUtf16(t);
}
// Tests append "Emotions\\5.gif" straight to this, so the configured path has to end in a slash.
const std::u16string kDir = Slashes(RK_TEST_PICTURES);
const std::u16string kArtifacts = Slashes(RK_TEST_ARTIFACTS);

// Runs until the queue is empty and never blocks. TranslateMessage posts the WM_CHAR of a key
// press to the same queue, so the loop handles that character too before it returns.
void Drain() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

// Handles messages until the condition holds, and returns false once the ceiling has passed. The
// condition can be called several times, so it must bear repeating.
template <class F>
bool PumpUntil(F done, int ceilingMs = 5000) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(ceilingMs);
  while (!done()) {
    // The signed difference stays right when the tick count wraps. Started at 0xFFFFFF00 with 5000
    // ms, end becomes 4744; at tick 16 the difference is 4728, the time still left.
    if (static_cast<int>(end - GetTickCount()) <= 0) return false;
    Drain();
    // Waits at most 10 ms, so a condition that changes without a message is still looked at again
    // soon.
    if (!done()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// The client area as painted, 0xRRGGBB per pixel.
struct Pixels {
  int w = 0, h = 0;
  std::vector<std::uint32_t> rgb;
  // Owned by this object, so pass a Pixels by reference: a copy would delete the same bitmap
  // twice. Capture overwrites the handle without freeing it, so take a new Pixels for each
  // capture.
  HBITMAP bmp = nullptr;
  ~Pixels() {
    if (bmp) DeleteObject(bmp);
  }
  // Dark means that all three channels are below 0x90, which takes in black and the darker edge
  // pixels of smoothed glyphs. Points outside the image count as light, so callers may pass
  // rectangles that reach past it.
  bool Dark(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    std::uint32_t c = rgb[static_cast<std::size_t>(y) * w + x];
    return ((c >> 16) & 0xFF) < 0x90 && ((c >> 8) & 0xFF) < 0x90 && (c & 0xFF) < 0x90;
  }
  // Counts the dark pixels of a rectangle whose right and bottom edges are left out, so
  // neighbouring character cells share no column.
  int DarkIn(int l, int t, int r, int b) const {
    int n = 0;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) n += Dark(x, y);
    return n;
  }
};

// Has the window paint itself into a memory bitmap through WM_PRINTCLIENT, so the result does not
// depend on the window being visible or uncovered on the screen.
void Capture(HtmlEditorWindow& ed, Pixels& px) {
  RECT rc;
  GetClientRect(ed.hwnd(), &rc);
  px.w = rc.right;
  px.h = rc.bottom;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = px.w;
  // A negative height makes the rows run from top to bottom, which is why pixel (x, y) is found at
  // y * w + x.
  bi.bmiHeader.biHeight = -px.h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  px.bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, px.bmp);
  SendMessageW(ed.hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  // GDI may still hold drawing calls in a batch, so the bits are read only after a flush.
  GdiFlush();
  // At 32 bits per pixel the rows have no padding, so the whole image copies as one run of w * h
  // values.
  px.rgb.assign(static_cast<const std::uint32_t*>(bits), static_cast<const std::uint32_t*>(bits) + px.w * px.h);
  // The fourth byte carries no colour and GDI may leave any value there; clearing it lets tests
  // compare with plain values such as 0xFFFFFF.
  for (auto& c : px.rgb) c &= 0xFFFFFF;
  // The bitmap has to leave the DC before the DC goes, since it lives on in px.
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

// A minimal data object offering formats in global memory (a bitmap as a GDI handle only).
class FakeData : public IDataObject {
 public:
  FakeData(UINT format, const void* bytes, std::size_t size) { Add(format, bytes, size); }
  void Add(UINT format, const void* bytes, std::size_t size) {
    formats_.push_back({format, std::vector<char>(static_cast<const char*>(bytes), static_cast<const char*>(bytes) + size)});
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
      *ppv = this;
      // No reference is counted: the tests keep these objects on the stack, and the fixed results
      // of AddRef and Release mean that nothing deletes them.
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // Each call hands out a fresh block. With pUnkForRelease null the block belongs to the receiver,
  // which frees it through ReleaseStgMedium.
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* fe, STGMEDIUM* m) override {
    const Format* f = Find(fe);
    if (!f) return DV_E_FORMATETC;
    ++gets;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, f->bytes.size());
    std::memcpy(GlobalLock(h), f->bytes.data(), f->bytes.size());
    GlobalUnlock(h);
    m->tymed = TYMED_HGLOBAL;
    m->hGlobal = h;
    m->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* fe) override { return Find(fe) ? S_OK : DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    // The COM contract wants ptd set to null even when the call fails.
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  // Successful GetData calls, so a test can tell that data was fetched once, or was refused on its
  // format alone.
  int gets = 0;

 private:
  struct Format {
    UINT format;
    std::vector<char> bytes;
  };
  const Format* Find(const FORMATETC* fe) const {
    // tymed is a set of bits, so the caller may accept other media as well, as long as global
    // memory is among them.
    if (!fe || !(fe->tymed & TYMED_HGLOBAL)) return nullptr;
    for (const Format& f : formats_)
      if (f.format == fe->cfFormat && f.format != CF_BITMAP) return &f;
    return nullptr;
  }
  std::vector<Format> formats_;
};

std::u16string ClipboardUnicode() {
  std::u16string out;
  // The odd text makes a comparison fail with its cause in view, where an empty string could pass
  // for an empty clipboard.
  if (!OpenClipboard(nullptr)) return u"<no clipboard>";
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    // Copies up to the terminating zero while the block is locked. The handle still belongs to the
    // clipboard, so it is unlocked but not freed.
    out = static_cast<const char16_t*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

// Reads CF_TEXT by itself. Windows makes this format from Unicode text in the system's code page
// when a program does not supply it, so the bytes matter here, not just the presence of the
// format.
std::string ClipboardAnsi() {
  std::string out;
  if (!OpenClipboard(nullptr)) return "<no clipboard>";
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    out = static_cast<const char*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

void SetClipboardAnsi(const std::string& gbk) {
  // A fatal assertion leaves only this helper, not the test that called it, and it needs a
  // function that returns void.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, gbk.size() + 1);
  std::memcpy(GlobalLock(h), gbk.c_str(), gbk.size() + 1);
  GlobalUnlock(h);
  // From a successful call on, the system owns the block, so it is not freed here.
  SetClipboardData(CF_TEXT, h);
  CloseClipboard();
}

void SetClipboardUnicode(const std::u16string& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // The size is in bytes: two for each UTF-16 unit, and two more for the terminating zero.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * 2);
  std::memcpy(GlobalLock(h), text.c_str(), (text.size() + 1) * 2);
  GlobalUnlock(h);
  SetClipboardData(CF_UNICODETEXT, h);
  CloseClipboard();
}

// Replaces the thread's whole key table, which GetKeyState reads: the listed keys are down (high
// bit 0x80) and all others are up. An empty list therefore releases everything.
void SetKeys(std::initializer_list<int> held) {
  BYTE keys[256] = {};
  for (int vk : held) keys[vk] = 0x80;
  SetKeyboardState(keys);
}

// Packs a client point the way mouse messages carry it, with x in the low word and y in the high
// word.
LPARAM At(POINT p) { return MAKELPARAM(p.x, p.y); }

class HtmlEditorTest : public ::testing::Test {
 protected:
  // Registering a drop target works only on a thread that has called OleInitialize.
  static void SetUpTestSuite() { OleInitialize(nullptr); }
  static void TearDownTestSuite() { OleUninitialize(); }
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RkEditorTestHost";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    // The class stays registered after the first test, so later calls fail. The result is ignored
    // because the existing class serves just as well.
    RegisterClassW(&wc);
    host = CreateWindowExW(0, L"RkEditorTestHost", L"editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 360, 200,
                           nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(host);
    ASSERT_TRUE(ed.Create(host, 10, 10, 300, 120));
    // Lets the messages left over from creation run before a test begins its own input.
    Drain();
    SetKeys({});
  }
  void TearDown() override {
    SetKeys({});
    // Destroying the host also destroys the editor's child window, while the ed object itself
    // still exists.
    DestroyWindow(host);
  }
  // Sends one WM_CHAR for each UTF-16 unit, straight to the window, so a character outside the
  // basic plane arrives as two messages.
  void Type(std::u16string_view text) {
    for (char16_t c : text) SendMessageW(ed.hwnd(), WM_CHAR, c, 1);
  }
  // Posts the key instead of sending it, so that Drain passes it through TranslateMessage as a
  // real message loop would. A posted message does not change the key state, so modifiers come
  // from SetKeys and must stay set until Drain has finished.
  void Key(int vk, std::initializer_list<int> held = {}) {
    SetKeys(held);
    PostMessageW(ed.hwnd(), WM_KEYDOWN, vk, 1);
    Drain();
    SetKeys({});
  }
  HWND host = nullptr;
  HtmlEditorWindow ed{kDir};
};

TEST_F(HtmlEditorTest, ReadyFiresOnceForAHandlerAttachedAfterCreation) {
  HtmlEditorWindow late(kDir);
  ASSERT_TRUE(late.Create(host, 0, 0, 100, 40));
  int ready = 0;
  // Attached after Create has returned; the event still reaches it because the window reports
  // ready through a message, which runs only once the queue is pumped.
  late.onReady = [&] { ++ready; };
  ASSERT_TRUE(PumpUntil([&] { return ready > 0; }));
  PostMessageW(late.hwnd(), HtmlEditorWindow::kReadyMessage, 0, 0);  // a second post changes nothing
  Drain();
  EXPECT_EQ(ready, 1);
}

TEST_F(HtmlEditorTest, WorksWhileHidden) {
  // Hiding the host hides its children as well, so the text has to be laid out without any help
  // from painting.
  ShowWindow(host, SW_HIDE);
  HtmlEditorWindow hidden(kDir);
  ASSERT_TRUE(hidden.Create(host, 0, 0, 120, 60));
  int ready = 0;
  hidden.onReady = [&] { ++ready; };
  SendMessageW(hidden.hwnd(), WM_CHAR, u'隐', 1);
  hidden.InsertText(u" hidden text that wraps");
  EXPECT_GT(hidden.layout().lines().size(), 1u);
  EXPECT_EQ(hidden.SendForm(), "隐 hidden text that wraps");
  ASSERT_TRUE(PumpUntil([&] { return ready == 1; }));
  EXPECT_FALSE(IsWindowVisible(hidden.hwnd()));
}

TEST_F(HtmlEditorTest, TypingLatinChineseAndPairsThroughMessages) {
  Type(u"ab");
  SendMessageW(ed.hwnd(), WM_IME_CHAR, u'你', 1);
  SendMessageA(ed.hwnd(), WM_IME_CHAR, 0xBAC3, 1);  // 好 as the ANSI message gives it: lead byte high
  Type(u"\r\n\x01\x7F\t");                           // control characters insert nothing
  Type(u"\U0001F600");                               // a pair as two messages
  Key(VK_PROCESSKEY);                                 // the IME's key is never Enter
  // Neither byte is a character by itself: the lead byte 0xCA must wait for 0xC0, and no other
  // character may come between them.
  SendMessageA(ed.hwnd(), WM_CHAR, 0xCA, 1);         // 世 in GBK as two ANSI characters
  SendMessageA(ed.hwnd(), WM_CHAR, 0xC0, 1);
  EXPECT_EQ(ed.Text(), u"ab你好\U0001F600世");
  // The units are a, b, 你, 好, the pair as one, and 世.
  EXPECT_EQ(ed.model().Size(), 6u);
  EXPECT_EQ(ed.SendForm(), "ab你好?世");
  // The two backspaces remove 世 and then the whole pair. Left steps in front of 好, and Delete
  // removes it.
  Key(VK_BACK);
  Key(VK_BACK);
  Key(VK_LEFT);
  Key(VK_DELETE);
  EXPECT_EQ(ed.Text(), u"ab你");
}

TEST_F(HtmlEditorTest, AnImeResultStringIsInsertedOnce) {
  ed.Focus();
  HIMC imc = ImmGetContext(ed.hwnd());
  if (!imc) GTEST_SKIP() << "no input context";
  ImmSetOpenStatus(imc, TRUE);
  const wchar_t text[] = L"输入法";
  // The length is in bytes without the terminating zero: three characters, six bytes.
  BOOL set = ImmSetCompositionStringW(imc, SCS_SETSTR, const_cast<wchar_t*>(text), sizeof text - 2, nullptr, 0);
  // Completing the composition turns it into the result string. A window can meet that string both
  // in WM_IME_COMPOSITION and as single character messages, so a doubled text would show up in the
  // comparison below.
  BOOL done = set && ImmNotifyIME(imc, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
  ImmReleaseContext(ed.hwnd(), imc);
  Drain();
  if (!done) GTEST_SKIP() << "the input method takes no composition";
  EXPECT_EQ(ed.Text(), u"输入法");
}

TEST_F(HtmlEditorTest, ShiftKeysAndMouseSelectAndTheClipboardRoundTrips) {
  Type(u"hello 世界 world");
  Key(VK_HOME, {VK_CONTROL});
  for (int i = 0; i < 5; ++i) Key(VK_RIGHT, {VK_SHIFT});
  EXPECT_EQ(ed.SelectedText(), u"hello");
  ASSERT_TRUE(ed.CanCopy());
  ASSERT_TRUE(ed.Copy());
  EXPECT_EQ(ClipboardUnicode(), u"hello");
  EXPECT_EQ(ClipboardAnsi(), "hello");
  // Extends from the same fixed end at 0, so the earlier five characters stay selected.
  Key(VK_END, {VK_SHIFT});
  EXPECT_EQ(ed.SelectedText(), u"hello 世界 world");
  // Mouse: press at 6, drag to 8 selects 世界; Shift+click extends to 2.
  const LPARAM from = At(ed.PointOf(6)), to = At(ed.PointOf(8));
  SendMessageW(ed.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, from);
  SendMessageW(ed.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, to);
  SendMessageW(ed.hwnd(), WM_LBUTTONUP, 0, to);
  EXPECT_EQ(ed.SelectedText(), u"世界");
  ASSERT_TRUE(ed.Cut());
  EXPECT_EQ(ClipboardUnicode(), u"世界");
  EXPECT_EQ(ClipboardAnsi(), "世界");
  EXPECT_EQ(ed.Text(), u"hello  world");
  // Paste back: plain text, markup as it stands, line breaks as marks.
  SetClipboardAnsi("<b>中&amp;</b>\r\nx");
  // After the cut the caret stands at 6, between the two blanks, so the pasted text lands there.
  ASSERT_TRUE(ed.PastePlain());
  EXPECT_EQ(ed.Text(), u"hello <b>中&amp;</b>\r\nx world");
  // The text holds the literal characters "&amp;", so its "&" is escaped once more to "&amp;amp;",
  // and the line break becomes a blank.
  EXPECT_EQ(ed.SendForm(), "hello &lt;b&gt;中&amp;amp;&lt;/b&gt; x world");
  // Shift is given in the message's own flags while the key table shows it up, so the flags alone
  // must extend the selection.
  SendMessageW(ed.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, At(ed.PointOf(2)));
  SendMessageW(ed.hwnd(), WM_LBUTTONUP, 0, At(ed.PointOf(2)));
  EXPECT_EQ(ed.SelectedText().substr(0, 4), u"llo ");
  // 3000 pasted characters give 2048; a text beginning with a line break gives nothing.
  ed.Clear();
  SetClipboardUnicode(std::u16string(3000, u'字'));
  ed.PastePlain();
  EXPECT_EQ(ed.model().Size(), 2048u);
  ed.Clear();
  SetClipboardUnicode(u"\r\nabc");
  ed.PastePlain();
  EXPECT_TRUE(ed.IsEmpty());
}

TEST_F(HtmlEditorTest, DropsTakePlainTextOnceAndNothingElse) {
  IDropTarget* target = ed.dropTarget();
  ASSERT_TRUE(target);
  // Calls the target in the order OLE uses: DragEnter, DragOver, then Drop, or DragLeave when
  // nothing was accepted. It returns the effect that DragEnter chose.
  auto drop = [&](FakeData& data) {
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragEnter(&data, MK_LBUTTON, {0, 0}, &effect);
    DWORD over = effect;
    // DragOver gets no data object, so its answer has to match what DragEnter found.
    target->DragOver(MK_LBUTTON, {0, 0}, &over);
    EXPECT_EQ(over, effect);
    if (effect == DROPEFFECT_NONE) {
      target->DragLeave();
      return effect;
    }
    DWORD dropped = DROPEFFECT_COPY;
    target->Drop(&data, MK_LBUTTON, {0, 0}, &dropped);
    return effect;
  };
  const char ansi[] = "丢<x>";
  FakeData text(CF_TEXT, ansi, sizeof ansi);
  EXPECT_EQ(drop(text), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(text.gets, 1);
  EXPECT_EQ(ed.Text(), u"丢<x>");
  std::u16string wide(3000, u'a');
  FakeData unicode(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * 2);
  EXPECT_EQ(drop(unicode), static_cast<DWORD>(DROPEFFECT_COPY));
  // The first drop left four units, 丢, <, x and >; of the 3000 dropped here, 2048 are kept.
  EXPECT_EQ(ed.model().Size(), 4u + 2048u);
  // No terminating zero: read up to the block's end, never past it.
  const char16_t bare[] = {u'y', u'z'};
  FakeData unterminated(CF_UNICODETEXT, bare, sizeof bare);
  drop(unterminated);
  EXPECT_EQ(ed.model().Size(), 4u + 2048u + 2u);
  // Both text formats offered: the Unicode one, once.
  const char16_t both[] = u"两";
  // CF_TEXT is offered first, so taking the Unicode text shows that the target's own preference
  // decides, not the order of the offer.
  FakeData two(CF_TEXT, ansi, sizeof ansi);
  two.Add(CF_UNICODETEXT, both, sizeof both);
  ed.Clear();
  drop(two);
  EXPECT_EQ(two.gets, 1);
  EXPECT_EQ(ed.Text(), u"两");
  const char oem[] = "oem";
  const char files[32] = {};
  FakeData oemText(CF_OEMTEXT, oem, sizeof oem), drop_files(CF_HDROP, files, sizeof files),
      bitmap(CF_BITMAP, files, sizeof files);
  for (FakeData* d : {&oemText, &drop_files, &bitmap}) {
    EXPECT_EQ(drop(*d), static_cast<DWORD>(DROPEFFECT_NONE));
    // The format alone is enough to refuse, so the data is never asked for.
    EXPECT_EQ(d->gets, 0);
  }
  EXPECT_EQ(ed.Text(), u"两");
}

TEST_F(HtmlEditorTest, EmoticonsGiveTheirCodesAndAMissingOneKeepsItsFrame) {
  Type(u"abc");
  ASSERT_TRUE(ed.InsertPicture(kDir + u"Emotions\\5.gif"));
  ASSERT_TRUE(ed.InsertPicture(kDir + u"VIPEmotions\\12.gif"));  // no such file: a frame, still a code
  EXPECT_FALSE(ed.InsertPicture(u"C:\\Elsewhere\\5.gif"));
  EXPECT_EQ(ed.SendForm(), "abc\\e105\\E112");
  EXPECT_EQ(ed.SendFormLength(), 3u + 5u + 5u);
  const auto& line = ed.layout().lines().at(0);
  // xs holds the left edge of each unit and then the line's right edge. Unit 3 follows a, b and c,
  // so this difference is the picture's width.
  EXPECT_EQ(line.xs[4] - line.xs[3], 24);  // the GIF's own width
  EXPECT_TRUE(ed.layout().picture(4).missing);
  Pixels px;
  Capture(ed, px);
  // The picture is painted where the layout put it, its bottom on the baseline.
  int painted = 0;
  for (int y = line.baseline - 24 - ed.scrollY(); y < line.baseline - ed.scrollY(); ++y)
    for (int x = line.xs[3]; x < line.xs[4]; ++x)
      painted += px.rgb[static_cast<std::size_t>(y) * px.w + x] != 0xFFFFFF;
  // The picture covers 24 x 24 = 576 pixels; asking for just over 100 that are not white leaves
  // room for transparent or white parts.
  EXPECT_GT(painted, 100);
  Key(VK_BACK);  // the missing picture deletes like any unit
  EXPECT_EQ(ed.SendForm(), "abc\\e105");
  ASSERT_TRUE(PumpUntil([&] {
    // Paints at once whatever is invalid, so the wait does not hang on when the queue gets round
    // to WM_PAINT.
    UpdateWindow(ed.hwnd());
    return ed.animationTimerOn();
  }));  // the GIF animates while shown
}

TEST_F(HtmlEditorTest, PaintsTextWhereTheLayoutPutsItAndTheCaretAfterIt) {
  ed.SetBodyFont(u"宋体", 12, RGB(0, 0, 0), false, false, false);
  Type(u"WWW 中文一");  // 一 is one thin stroke, which small bitmap strikes of CJK fonts lose
  ed.Focus();
  // The caret blinks, so the capture waits for a moment when it is on.
  ASSERT_TRUE(PumpUntil([&] { return ed.caretShown(); }));
  Pixels px;
  Capture(ed, px);
  const auto& line = ed.layout().lines().at(0);
  const int top = line.y - ed.scrollY(), bottom = top + line.height;
  // Cell k runs from xs[k] to xs[k + 1]. Index 3 is the blank, which is checked by itself below.
  for (std::size_t k : {0u, 1u, 2u, 4u, 5u, 6u})
    EXPECT_GT(px.DarkIn(line.xs[k], top, line.xs[k + 1], bottom), 5) << "character " << k;
  EXPECT_EQ(px.DarkIn(line.xs[3] + 1, top, line.xs[4] - 1, bottom), 0);  // the blank
  // The caret: one column at the end of the text, the height of the line; nothing after it.
  const auto caret = ed.CaretRect();
  EXPECT_EQ(caret.x, line.xs[7]);
  // The rectangle is one pixel wide, so its dark count equals its height only when the caret is a
  // solid column.
  EXPECT_EQ(px.DarkIn(caret.x, caret.y, caret.x + 1, caret.y + caret.height), caret.height);
  EXPECT_EQ(px.DarkIn(caret.x + 1, 0, px.w, px.h), 0);
  // Home moves it: the column at the end is blank now.
  Key(VK_HOME);
  Pixels moved;
  Capture(ed, moved);
  // With the caret in its off phase, an empty column would prove nothing about where it went.
  if (ed.caretShown()) {
    EXPECT_EQ(moved.DarkIn(line.xs[7], top, line.xs[7] + 1, bottom), 0);
  }
  EXPECT_EQ(ed.CaretRect().x, line.xs[0]);
  // Selected text is painted in the highlight colour.
  ed.SelectAll();
  Pixels selected;
  Capture(ed, selected);
  const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
  // A COLORREF keeps red in its low byte, while Pixels has red on top. Red 0x12, green 0xAB and
  // blue 0xCD give 0x12ABCD here.
  const std::uint32_t want = static_cast<std::uint32_t>(GetRValue(hl)) << 16 | GetGValue(hl) << 8 | GetBValue(hl);
  // Taken just inside the blank's cell, where no glyph can cover the background.
  EXPECT_EQ(selected.rgb[static_cast<std::size_t>(top + 1) * selected.w + line.xs[3] + 1], want);
  // The screenshot: Chinese, Latin, emoticons and a second line.
  ed.SetCaret(ed.model().Size());
  ed.InsertPicture(kDir + u"Emotions\\5.gif");
  ed.InsertMark();
  Type(u"第二行 second line ");
  ed.InsertPicture(kDir + u"Emotions\\12.gif");
  Pixels shot;
  Capture(ed, shot);
  EXPECT_TRUE(html::win::SaveBitmapPng(shot.bmp, std::wstring(kArtifacts.begin(), kArtifacts.end()) + L"htmleditor.png"));
}

TEST_F(HtmlEditorTest, WrapsAtTheWidthScrollsAndKeepsTheCaretInView) {
  for (int i = 0; i < 30; ++i) Type(u"词语 words ");
  RECT rc;
  GetClientRect(ed.hwnd(), &rc);
  ASSERT_GT(ed.layout().lines().size(), 3u);
  // The last entry of xs is the line's right edge and the one before it is where the last unit
  // starts. Only that start has to fit, because a blank at the end of a line may hang past the
  // width.
  for (const auto& l : ed.layout().lines()) EXPECT_LE(l.xs[l.xs.size() - 2], rc.right) << l.first;
  // Taller than the window: the bar shows, and the caret at the end is in view.
  EXPECT_TRUE(GetWindowLongW(ed.hwnd(), GWL_STYLE) & WS_VSCROLL);
  EXPECT_GT(ed.scrollY(), 0);
  auto c = ed.CaretRect();
  EXPECT_GE(c.y, 0);
  EXPECT_LE(c.y + c.height, rc.bottom);
  // The high word holds the wheel's turn, and a positive one scrolls up. Ten notches may ask for
  // more than there is, and the position must stop at 0.
  SendMessageW(ed.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA * 10), 0);
  EXPECT_EQ(ed.scrollY(), 0);
  Key(VK_END, {VK_CONTROL});
  EXPECT_GT(ed.scrollY(), 0);
  Key(VK_HOME, {VK_CONTROL});
  EXPECT_EQ(ed.scrollY(), 0);
  EXPECT_EQ(ed.model().Caret(), 0u);
  Key(VK_DOWN);
  // Down keeps the caret's x. From position 0 that is the left edge, so it lands on the first
  // position of the second line.
  EXPECT_EQ(ed.model().Caret(), ed.layout().lines()[1].first);
}

TEST_F(HtmlEditorTest, TheFilterSeesEachKeyOnceWhateverTheRouting) {
  std::vector<std::pair<UINT, WPARAM>> seen;
  ed.preFilter = [&](const MSG& m) {
    seen.emplace_back(m.message, m.wParam);
    // Only Q is swallowed; the other messages are recorded and then carry on to the window.
    return m.wParam == 'Q';
  };
  // Through the owner's hook, then dispatched: once.
  MSG m{ed.hwnd(), WM_KEYDOWN, 'A', 1, 0, {}};
  EXPECT_FALSE(ed.PreDispatch(m));
  // The window procedure meets the message that PreDispatch has already shown to the filter, and
  // must not show it again.
  DispatchMessageW(&m);
  // Straight to the window (sent, as from another route): once.
  SendMessageW(ed.hwnd(), WM_KEYDOWN, 'B', 1);
  SendMessageW(ed.hwnd(), WM_RBUTTONDOWN, 0, 0);
  MSG q{ed.hwnd(), WM_KEYDOWN, 'Q', 1, 0, {}};
  // True tells the owner to drop the message, so it is not dispatched here.
  EXPECT_TRUE(ed.PreDispatch(q));
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, WPARAM>>{
                      {WM_KEYDOWN, 'A'}, {WM_KEYDOWN, 'B'}, {WM_RBUTTONDOWN, 0}, {WM_KEYDOWN, 'Q'}}));
  EXPECT_EQ(ed.BodyColourText(), "#000000");
  ed.SetBodyFont(u"黑体", 12, RGB(0x12, 0xAB, 0xCD), true, false, true);
  EXPECT_EQ(ed.BodyColourText(), "#12abcd");
}

}  // namespace
}  // namespace rk::edit::win
