// The view as a window under Wine: it shows the chat fragments (screenshot kept in the build's
// artifacts), reports link clicks without navigating, hit-tests links, selects and copies.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <memory>
#include <string>
#include <vector>

#include "htmlview/win/HtmlViewWindow.h"
#include "htmlview/win/ViewSnapshot.h"
#include "shared/TextCodec.h"

namespace rk::html::win {
namespace {

// Works on bytes, which is sound for GBK paths too: '/' is 0x2F and the second byte of a GBK
// character is never below 0x40, so no half of a character is replaced.
std::string Slashes(std::string s) {
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}
// File names are appended to both folders with nothing in between, as in kDir + "Emotions\\5.gif",
// so the two macros have to end in a separator.
const std::string kDir = Slashes(RK_TEST_PICTURES);
const std::string kArtifacts = Slashes(RK_TEST_ARTIFACTS);

// Puts the picture folder into a fragment. The search starts again from the front after each
// replacement, so kDir must not hold "{dir}" itself or the loop would not end. The 5 is the length
// of "{dir}".
std::string Fill(std::string s) {
  for (size_t at; (at = s.find("{dir}")) != std::string::npos;) s.replace(at, 5, kDir);
  return s;
}

// The body is empty; tests fill it by appending fragments, whose nickrgb and red classes get their
// colours from here.
const char* kTemplate =
    "<HTML><HEAD><STYLE>body{margin:4px; font:10pt 宋体; color:000000} .nickrgb{color:#0000FF; "
    "text-decoration:none} .red{color:red; text-decoration:none}</STYLE></HEAD><BODY></BODY></HTML>";

// Order and content matter to the tests: the first text box comes from kLines[0], kLines[1] serves
// as the repeated line, the pictures are counted, and LinkPoint finds a link by its href. The
// markup is irregular in places, such as "color=#C00000" within a STYLE and OBJECT attributes with
// no space between them.
const char* kLines[] = {
    "<FONT STYLE=\"FONT:bold; color: #FF6600\">【系统消息】</FONT><FONT STYLE=\"color: black\">欢迎来到聊天室！"
    "</FONT><BR>",
    "<a href=\"id:1234:小明\" class=\"nickrgb\">小明(1234)</a><FONT class=\"nickrgb\"> 对 </FONT><FONT "
    "class=\"nickrgb\">大家</FONT><FONT class=\"nickrgb\"> 说: </FONT><FONT STYLE=\"font: 10pt 宋体; "
    "color=#C00000\">今天天气真好<img src=\"{dir}\\Emotions\\5.gif\"><img src=\"{dir}\\Emotions\\12.gif\"></FONT>"
    " (12:30:45)<BR>",
    "<FONT STYLE=\"FONT:bold; color: #FF6600\">【系统消息】</FONT><FONT STYLE=\"color: black\">小红(88)赠送给您"
    "1朵玫瑰</FONT>  <SPAN ID=\"action_88\"><a href=\"zb:recvgift_小红(88)赠送给您1朵玫瑰\" class=\"red\">转播</a>"
    "</SPAN><BR>",
    "<IMG SRC=\"{dir}Dat\\laba.gif\"><FONT STYLE=\"font:bold 9pt 宋体; color: #fd332f\">阿强(99)：</FONT><BR>"
    "<FONT STYLE=\"font: 10pt 宋体; color=#000000\">喇叭：周末一起唱歌吧 Let's sing!</FONT><FONT STYLE=\"font: "
    "10pt 宋体; color: 000000\">(1002房间 12:31:02)</FONT><BR>",
    "<IMG SRC=\"{dir}Dat\\chat_info.gif\" align=\"texttop\"> <SPAN ID=\"action_77\" STYLE=\"color:#545454\"><FONT "
    "STYLE=\"font: 10pt 宋体; color=red\">阿飞(77) 请求连接你的视频, <a href=\"rm:agree_77\" title=\"同意观看视频\">"
    "同意</a>还是<a href=\"rm:refuse_77\" title=\"拒绝观看视频\">拒绝</a>该请求?</FONT></SPAN><BR>",
    "<FONT STYLE=\"FONT:bold; color: red\">【提示】:<IMG SRC=\"{dir}Dat\\VIP5.gif\"><a href=\"id:5050:将军\" "
    "class=\"red\"> 将军(5050) </a>将军进入房间</FONT>  <SPAN ID=\"action_5050\" ><a href=\"zb:enterroom_5050\" "
    "class=\"red\">转播</a></SPAN><BR>",
    "小明(1234) 送给 小红(88) 3朵<IMG align=absMiddle src=\"{dir}GiftItem\\7.gif\"><IMG align=absMiddle "
    "src=\"{dir}GiftItem\\7.gif\"><IMG align=absMiddle src=\"{dir}GiftItem\\7.gif\"><BR>",
    "<a href=\"id:55:阿飞\" class=\"nickrgb\">阿飞(55)</a><FONT class=\"nickrgb\">掷出了: </FONT><object "
    "classid=\"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000\"codebase=\"http://127.0.0.1/f.cab\"width=\"240\" "
    "height=\"120\" id=\"flashvars\" align=\"middle\"><param name=\"movie\" value=\"{dir}Dat\\dice.swf\" />"
    "<param name=\"FlashVars\" value=\"a=5&tt=5\" /></object><BR>",
};

// The file name is in GBK like kArtifacts. The UTF-16 units can be copied one by one into the
// wstring because wchar_t is 16 bits wide on Windows.
bool SavePng(HWND hwnd, HtmlViewWindow& view, const std::string& file) {
  const std::u16string path = GbkToUtf16(file);
  return SaveViewPng(hwnd, view, std::wstring(path.begin(), path.end()));
}

// Keeps the thread's message queue running for about ms milliseconds. Timers arrive here as
// messages, so nothing driven by one moves unless a test pumps.
void Pump(int ms) {
  DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  // The signed difference keeps working when the tick count wraps: with end at 0x10 and now at
  // 0xFFFFFFF0 it is 32, still time left, where a plain comparison would stop at once.
  while (static_cast<int>(end - GetTickCount()) > 0) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    Sleep(10);
  }
}

// Pumps messages until done() holds or the ceiling passes; false on the ceiling.
template <class F>
bool PumpUntil(F done, int ceilingMs = 5000) {
  DWORD end = GetTickCount() + static_cast<DWORD>(ceilingMs);
  // The condition is tested before the clock, so one that already holds needs no pumping, and one
  // met in the last round still counts as success.
  while (!done()) {
    if (static_cast<int>(end - GetTickCount()) <= 0) return false;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    Sleep(5);
  }
  return true;
}

// Turns a box's page coordinates into client ones: a box at y 500, 20 high, in a page scrolled by
// 460 gives top 40 and bottom 60.
RECT BoxRect(const Box& b, int scrollY) { return {b.x, b.y - scrollY, b.x + b.w, b.y + b.h - scrollY}; }

LRESULT CALLBACK FrameProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// Gives each test its own frame, a view filling it, and the chat lines loaded. The view object is
// a member, so it outlives TearDown, where its window goes down with the frame.
class ViewWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RkHtmlViewTestFrame";
    // The result is not checked because from the second test in a process the class exists already
    // and the call fails; the first registration still serves.
    RegisterClassW(&wc);
    frame_ = CreateWindowExW(0, wc.lpszClassName, L"HTML view", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 560, 440,
                             nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(frame_, nullptr);
    RECT rc;
    // The size given to CreateWindowExW includes caption and borders, so the view takes the client
    // area, which is smaller than 560 by 440.
    GetClientRect(frame_, &rc);
    ASSERT_NE(view_.Create(frame_, 0, 0, rc.right, rc.bottom), nullptr);
    // Clicks are only recorded here, in the order they come, for the tests to compare.
    view_.onLinkClick = [this](const std::string& href) { clicks_.push_back(href); };
    view_.LoadPage(kTemplate);
    // The page has to be loaded first, as it brings the body and the styles these fragments rely
    // on.
    for (const char* line : kLines) view_.AppendFragment(Fill(line));
    Pump(100);
  }
  void TearDown() override {
    // The frame is null when its creation failed in SetUp; gtest runs TearDown even then.
    if (frame_) DestroyWindow(frame_);
  }

  // Client point of the first text box inside the link with this href.
  POINT LinkPoint(const std::string& href) {
    // Boxes are in page coordinates, so the scroll position is taken off. The point holds only
    // until the next scroll or layout, and lies outside the pane if the link is scrolled out of
    // view.
    for (const Box* t : view_.document().layout().texts()) {
      const Node* a = HtmlDocument::LinkOf(t->element);
      if (a && HtmlDocument::Attribute(*a, "href") == href)
        return {t->x + t->w / 2, t->y + t->h / 2 - view_.scrollY()};
    }
    // This failure does not end the test; the caller goes on with the top left corner and may
    // report further failures that follow from it.
    ADD_FAILURE() << "no link " << href;
    return {0, 0};
  }

  void Click(POINT p) {
    // SendMessageW runs the window procedure before it returns, so clicks_ is up to date right
    // after Click, with no pumping.
    SendMessageW(view_.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageW(view_.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  }

  void Key(WPARAM vk, bool ctrl) {
    BYTE keys[256];
    GetKeyboardState(keys);
    // The key message goes straight to the view and not through the input queue, so the Ctrl state
    // must be put into the thread's key table by hand. The high bit, 0x80, means the key is down.
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
    MSG m{view_.hwnd(), WM_KEYDOWN, vk, 0, 0, {}};
    // True means that the view took the key, so each call to Key is also a check of that.
    EXPECT_TRUE(view_.HandleMessage(m));
    // Ctrl is released again, or later keys and mouse messages of the test would seem to come with
    // it held.
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
  }

  HWND frame_ = nullptr;
  HtmlViewWindow view_{GbkToUtf16(kDir)};
  std::vector<std::string> clicks_;
};

TEST_F(ViewWindow, ShowsTheChatFragmentsWithPicturesAndChineseText) {
  EXPECT_TRUE(SavePng(view_.hwnd(), view_, kArtifacts + "htmlview_chat.png"));
  int pictures = 0;
  // An explicit stack walks the whole box tree; the order of the visit does not matter for a
  // count.
  std::vector<const Box*> stack{&view_.document().RootBox()};
  while (!stack.empty()) {
    const Box* b = stack.back();
    stack.pop_back();
    if (b->kind == Box::Image && b->w > 0) ++pictures;
    for (const auto& c : b->children) stack.push_back(c.get());
  }
  EXPECT_EQ(pictures, 8);  // every picture decoded: two emoticons, horn, info, VIP, three gifts
  // Text measured by GDI: a CJK character of 12px is as wide as it is high, or close.
  const Box* first = view_.document().layout().texts().at(0);
  EXPECT_GE(first->advances.at(0), 10);
  EXPECT_LE(first->advances.at(0), 16);
}

TEST_F(ViewWindow, AClickOnALinkReportsItsHrefAndNeverNavigates) {
  std::string before = view_.document().BodyText();
  Click(LinkPoint("id:1234:小明"));
  Click(LinkPoint("rm:agree_77"));
  Click(LinkPoint("zb:recvgift_小红(88)赠送给您1朵玫瑰"));
  EXPECT_EQ(clicks_, (std::vector<std::string>{"id:1234:小明", "rm:agree_77", "zb:recvgift_小红(88)赠送给您1朵玫瑰"}));
  // The same body text before and after shows that following the links did not replace the page.
  EXPECT_EQ(view_.document().BodyText(), before);
  // Hovering a link with a title shows it as the tooltip.
  POINT agree = LinkPoint("rm:agree_77");
  SendMessageW(view_.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(agree.x, agree.y));
  EXPECT_EQ(Utf16ToGbk(view_.tooltipText()), "同意观看视频");
  POINT nick = LinkPoint("id:1234:小明");
  // Moving on to a link without a title has to clear the text left by the one before.
  SendMessageW(view_.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(nick.x, nick.y));
  EXPECT_EQ(view_.tooltipText(), u"");
  // A click on plain text raises nothing.
  const Box* plain = view_.document().layout().texts().at(0);
  // Two pixels into the first box is within the system message's heading, which is no link, so the
  // count stays at the three clicks made above.
  Click({plain->x + 2, plain->y + 2 - view_.scrollY()});
  EXPECT_EQ(clicks_.size(), 3u);
}

TEST_F(ViewWindow, HitTestingAtAUserLinkReturnsThatLink) {
  POINT p = LinkPoint("id:1234:小明");
  Node* hit = view_.HitTest(p.x, p.y);
  ASSERT_NE(hit, nullptr);
  // The point is on the link's text, yet the hit must be the A element around it, because the
  // attributes are read from it.
  EXPECT_TRUE(hit->Is(Tag::A));
  EXPECT_EQ(HtmlDocument::Attribute(*hit, "href"), "id:1234:小明");
  EXPECT_EQ(HtmlDocument::Attribute(*hit, "class"), "nickrgb");
}

TEST_F(ViewWindow, TheCursorIsAHandOverLinksAndAnArrowElsewhere) {
  const Box* plain = view_.document().layout().texts().at(0);
  // Hand, arrow, hand: each case needs a different cursor from the one before, so a cursor merely
  // left over fails.
  struct Case {
    POINT at;
    LPCSTR cursor;
  } cases[] = {{LinkPoint("id:1234:小明"), IDC_HAND},
               {{plain->x + 2, plain->y + 2 - view_.scrollY()}, IDC_ARROW},
               {LinkPoint("rm:agree_77"), IDC_HAND}};
  for (const Case& c : cases) {
    POINT screen = c.at;
    ClientToScreen(view_.hwnd(), &screen);
    // WM_SETCURSOR carries no position, so the real pointer is moved to the spot, in screen
    // coordinates, before the message is sent.
    ASSERT_TRUE(SetCursorPos(screen.x, screen.y));
    SendMessageW(view_.hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(view_.hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // System cursors are shared, so loading one again gives the same handle and the handles can be
    // compared.
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, c.cursor)) << c.at.x << "," << c.at.y;
  }
}

TEST_F(ViewWindow, TableAndCellBordersArePaintedInTheirColours) {
  view_.LoadPage("<HEAD><STYLE>body{margin:0}</STYLE></HEAD><BODY><TABLE border=2 bordercolor=#FF0000 cellspacing=2 "
                 "cellpadding=4><TR><TD style=\"border:1px solid #0000FF\">甲</TD><TD>乙</TD></TR></TABLE></BODY>");
  const Box& table = *view_.document().RootBox().children.at(0);
  // The cells are direct children of the table's box, with no box for the row between them.
  ASSERT_EQ(table.children.size(), 2u);
  const Box &blue = *table.children[0], &plain = *table.children[1];
  RECT rc;
  GetClientRect(view_.hwnd(), &rc);
  HDC screen = GetDC(view_.hwnd());
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made to match the screen DC; a new memory DC holds a one pixel monochrome
  // bitmap, and matching that would lose the colours.
  HBITMAP bmp = CreateCompatibleBitmap(screen, rc.right, rc.bottom);
  HGDIOBJ old = SelectObject(dc, bmp);
  view_.Paint(dc);
  // Offsets follow from the attributes: the table's border of 2 fills columns 0 and 1, so column 2
  // is spacing and white. A cell's border is one pixel, so its column 0 is coloured and the pixel
  // at 1,1 is padding.
  struct Case {
    int x, y;
    COLORREF color;
  } cases[] = {{table.x, table.y + table.h / 2, RGB(255, 0, 0)},
               {table.x + 1, table.y + 1, RGB(255, 0, 0)},
               {table.x + 2, table.y + table.h / 2, RGB(255, 255, 255)},  // the spacing
               {table.x + table.w - 1, table.y + table.h - 1, RGB(255, 0, 0)},
               {blue.x, blue.y + 1, RGB(0, 0, 255)},
               {blue.x + blue.w - 1, blue.y + blue.h - 1, RGB(0, 0, 255)},
               {blue.x + 1, blue.y + 1, RGB(255, 255, 255)},
               {plain.x, plain.y + plain.h / 2, RGB(255, 0, 0)},  // BORDER gives cells a pixel of BORDERCOLOR
               {plain.x + 1, plain.y + 1, RGB(255, 255, 255)}};
  for (const Case& c : cases) EXPECT_EQ(GetPixel(dc, c.x, c.y), c.color) << c.x << "," << c.y;
  // A bitmap cannot be deleted properly while a DC holds it, so the old one is selected back
  // first.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(view_.hwnd(), screen);
}

TEST_F(ViewWindow, SelectionAndCopyPutTheTextOnTheClipboard) {
  Key('A', true);
  Key('C', true);
  std::u16string expected = view_.document().SelectedText16();
  ASSERT_FALSE(expected.empty());
  bool open = false;
  // Another process may hold the clipboard for a moment, so opening it is tried up to 50 times, 20
  // ms apart, about a second in all.
  for (int i = 0; i < 50 && !(open = OpenClipboard(view_.hwnd()) != FALSE); ++i) Sleep(20);
  ASSERT_TRUE(open);
  HANDLE u = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(u, nullptr);
  // The clipboard keeps ownership of the handle. The text is copied out while it is locked and the
  // handle is never freed here.
  std::u16string unicode(static_cast<const char16_t*>(GlobalLock(u)));
  GlobalUnlock(u);
  HANDLE a = GetClipboardData(CF_TEXT);
  ASSERT_NE(a, nullptr);
  std::string ansi(static_cast<const char*>(GlobalLock(a)));
  GlobalUnlock(a);
  CloseClipboard();
  EXPECT_EQ(unicode, expected);
  // Both formats must hold the same text, the narrow one encoded as GBK.
  EXPECT_EQ(ansi, Utf16ToGbk(expected));
  EXPECT_NE(ansi.find("小明(1234) 对 大家 说: 今天天气真好"), std::string::npos);
  // F5 and Ctrl+F are taken and do nothing.
  Key(VK_F5, false);
  Key('F', true);
  // A mouse drag over the first line selects part of it.
  const Box* t = view_.document().layout().texts().at(1);
  int y = t->y + t->h / 2 - view_.scrollY();
  // The drag runs from one pixel inside the left edge to one pixel inside the right, and must
  // still select the box's whole text, replacing the selection of everything made above.
  SendMessageW(view_.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(t->x + 1, y));
  SendMessageW(view_.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(t->x + t->w - 1, y));
  SendMessageW(view_.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(t->x + t->w - 1, y));
  EXPECT_EQ(view_.document().SelectedText16(), t->text);
  EXPECT_TRUE(clicks_.empty());
}

TEST_F(ViewWindow, AppendingScrollsToTheEndOnlyWithAutoScrollOn) {
  for (int i = 0; i < 20; ++i) view_.AppendFragment(Fill(kLines[1]));
  // The furthest scroll position: the page's height less the pane's. It must be above zero, or
  // being at the end would prove nothing.
  int bottom = view_.document().ScrollHeight() - view_.document().layout().viewportHeight();
  ASSERT_GT(bottom, 0);
  EXPECT_EQ(view_.scrollY(), bottom);
  // Switched off before scrolling to 10, as the append that follows would otherwise move the view
  // to the end again.
  view_.SetAutoScroll(false);
  view_.ScrollTo(10);
  view_.AppendFragment(Fill(kLines[1]));
  EXPECT_EQ(view_.scrollY(), 10);
  SendMessageW(view_.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  // One wheel notch towards the user moves three lines of 16 pixels, from 10 to 58.
  EXPECT_EQ(view_.scrollY(), 10 + 3 * 16);
  view_.ClearBody();
  EXPECT_EQ(view_.scrollY(), 0);
  // The scroll bar stays even with an empty body that has nothing to scroll.
  EXPECT_NE(GetWindowLongW(view_.hwnd(), GWL_STYLE) & WS_VSCROLL, 0);
  // A body that hides its overflow (the room note) shows no scroll bar and does not scroll.
  view_.LoadPage("<HEAD><STYLE>body{margin:0; overflow-X: hidden; overflow-Y: hidden}</STYLE></HEAD><BODY></BODY>");
  view_.Initialise();
  for (int i = 0; i < 40; ++i) view_.AppendFragment("第几行<BR>");
  EXPECT_EQ(GetWindowLongW(view_.hwnd(), GWL_STYLE) & WS_VSCROLL, 0);
  EXPECT_EQ(view_.scrollY(), 0);
  view_.ScrollTo(100);
  EXPECT_EQ(view_.scrollY(), 0);
}


// Pixels that differ between what is on screen and a full paint of the page.
int DiffersFromFullPaint(HtmlViewWindow& view) {
  // Paints whatever is still invalid at once, so the screen capture does not catch a view that is
  // behind its page.
  UpdateWindow(view.hwnd());
  ViewPixels shown = CaptureScreen(view.hwnd()), full = CaptureView(view);
  // An empty capture or two of different sizes give -1, which fails a caller expecting 0 instead
  // of passing as equal.
  if (shown.rgb.empty() || shown.rgb.size() != full.rgb.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < shown.rgb.size(); ++i) n += shown.rgb[i] != full.rgb[i];
  return n;
}

// Appends paint only what is new and move the rest up with the page: what the window shows is the
// page painted anew (text at its scrolled place), scrolling or not, with lines that end, lines
// continued by the next append and a taller font.
TEST_F(ViewWindow, AppendedLinesOnScreenAreWhatAFullPaintDraws) {
  const std::string lines[] = {
      kLines[0],
      "<a href=\"id:1:小明\" class=\"nickrgb\">小明(1)</a> 说: <FONT STYLE=\"font: 14pt 宋体; color: #C00000\">"
      "大一点的字 bigger</FONT><BR>",
      "<FONT STYLE=\"color: #008000\">没有换行，下一段接着写 </FONT>"};
  // Starts from an empty pane that is already painted, so every later difference comes from an
  // append.
  view_.ClearBody();
  UpdateWindow(view_.hwnd());
  for (int i = 0; i < 45; ++i) {
    // The number makes each line different, so rows moved to the wrong place show up. After a
    // fragment ending in BR it starts the next line, which the following append then continues.
    view_.AppendFragment(lines[i % 3] + std::to_string(i));
    UpdateWindow(view_.hwnd());
    // Compared after every append and stopped at the first difference, so the message names the
    // line that caused it.
    ASSERT_EQ(DiffersFromFullPaint(view_), 0) << "after line " << i << ", scrolled to " << view_.scrollY();
  }
  ASSERT_GT(view_.scrollY(), 0);
  view_.SetAutoScroll(false);
  // Halfway up with auto scroll off, the new lines go in at the end of the page while the pane
  // stays where it is.
  view_.ScrollTo(view_.scrollY() / 2);
  // Unlike the loop above, nothing here updates the window between appends, so the six are checked
  // together.
  for (int i = 0; i < 6; ++i) view_.AppendFragment(lines[i % 3]);
  EXPECT_EQ(DiffersFromFullPaint(view_), 0);
}

TEST_F(ViewWindow, MarqueesMoveOnTheirTimerOnlyWhileVisible) {
  view_.LoadPage("<HTML><STYLE>BODY{MARGIN:0; FONT:10pt 宋体; background-color: #FFFFFF;}</STYLE><BODY></BODY>");
  view_.SetBodyInnerHtml(Fill(
      "<MARQUEE onmouseover=stop() onmouseout=start() scrollAmount=2 scrollDelay=1><DIV style=\"FLOAT: left\"><IMG "
      "align=absMiddle src=\"{dir}GiftItem\\7.gif\"></DIV><DIV style=\"PADDING-LEFT: 20px; FLOAT: left\"><B "
      "style=\"FONT-FAMILY: 黑体,宋体; COLOR: #e8076c; FONT-SIZE: 15px\">小明(1234) 送给 小红(88) 1朵 玫瑰</B></DIV>"
      "</MARQUEE>"));
  ASSERT_EQ(view_.document().layout().marquees().size(), 1u);
  // This refers into the layout and is good only while that layout stands; after the Refresh below
  // the box is looked up again.
  const Marquee& m = *view_.document().layout().marquees()[0]->marquee;
  int start = m.offset;
  // The offset falls as the text moves left, so three steps are done once it is three times the
  // amount below the start.
  EXPECT_TRUE(PumpUntil([&] { return m.offset <= start - 3 * m.amount; }));
  EXPECT_TRUE(view_.marqueeTimerOn());
  ShowWindow(view_.hwnd(), SW_HIDE);
  // The timer need not stop at the moment of hiding, so the test waits for it, and reads the
  // offset only afterwards, when no last step can change it.
  EXPECT_TRUE(PumpUntil([&] { return !view_.marqueeTimerOn(); }));
  int hidden = m.offset;
  Pump(10 * 60);  // ten periods of the timer: hidden, nothing moves
  EXPECT_EQ(m.offset, hidden);
  EXPECT_FALSE(view_.marqueeTimerOn());
  ShowWindow(view_.hwnd(), SW_SHOW);
  EXPECT_TRUE(PumpUntil([&] { return m.offset != hidden; }));
  // Scrolled into the pane: the gift line is painted in its colour inside the marquee.
  view_.document().StepMarquees(60 * 120);
  view_.Refresh();
  const Box& box = *view_.document().layout().marquees()[0];
  ViewPixels px = CaptureView(view_);
  // The last two arguments leave room for glyph edges blended with the background and ask for more
  // than a stray pixel or two.
  EXPECT_GT(px.CountNear(BoxRect(box, view_.scrollY()), 0xE8076C, 48), 20);
  EXPECT_TRUE(SavePng(view_.hwnd(), view_, kArtifacts + "htmlview_tip.png"));
}

TEST_F(ViewWindow, TheRoomNoteShowsItsBackgroundPictureAndScrollingText) {
  // Resized to the shape of a note before the page is loaded, so the marquee is laid out for a
  // width of 320.
  MoveWindow(view_.hwnd(), 0, 0, 320, 40, TRUE);
  view_.LoadPage(Fill(
      "<HEAD><STYLE>body{margin:0; font:11pt; color:000000; border: 0; overflow-X: hidden; overflow-Y: hidden; "
      "background: url(\"{dir}\\Dat\\NoteBK.bmp\") repeat fixed center center};</STYLE></HEAD><BODY><MARQUEE "
      "onmouseover=this.stop() onmouseout=this.start() scrollAmount=2 scrollDelay=2 height=100%><table height=100%>"
      "<tr valign=Center><td nowrap><FONT style=\"FONT-SIZE: 11pt; COLOR: #E91700\">阿强(99) 用<FONT "
      "color=#EE207C><B>30个骑兵</B></FONT>攻下了主城<FONT style=\"COLOR: #808080; FONT-SIZE: 12px\">(成功守城:"
      "<SPAN style=\"COLOR: #EE207C; FONT-WEIGHT: bold\" id=\"time\">0天0小时0分0秒</SPAN>)</FONT></FONT></td>"
      "</tr></table></MARQUEE></BODY>"));
  EXPECT_FALSE(view_.document().RootBox().backgroundImage.empty());
  ASSERT_EQ(view_.document().layout().marquees().size(), 1u);
  // Bring the text into the pane, as after some seconds of scrolling.
  const Box& mq = *view_.document().layout().marquees()[0];
  // Enough steps of 2 pixels to cross the marquee but for about 4: a width of 320 gives 158 steps,
  // or 316 pixels, which brings the start of the text close to the left edge.
  view_.document().StepMarquees(60 * ((mq.w - 4) / 2));
  view_.Refresh();
  ViewPixels px = CaptureView(view_);
  // The full 320 also shows that no scroll bar takes up room in the pane.
  ASSERT_EQ(px.width, 320);
  RECT all{0, 0, px.width, px.height};
  // The background picture's colours fill most of the pane; the red text and its pink part show.
  int background = px.CountNear(all, 0xFEE9BC, 3) + px.CountNear(all, 0xF6D58E, 3) + px.CountNear(all, 0xF8DB9C, 3) +
                   px.CountNear(all, 0xFDE6B5, 3);
  // More than half of the pane; at 320 by 40 that is over 6400 pixels.
  EXPECT_GT(background, px.width * px.height / 2);
  EXPECT_GT(px.CountNear(all, 0xE91700, 48), 20);
  EXPECT_GT(px.CountNear(all, 0xEE207C, 48), 10);
  EXPECT_EQ(px.CountNear(all, 0xFFFFFF, 0), 0);  // no white: nothing painted over the picture
  EXPECT_TRUE(SavePng(view_.hwnd(), view_, kArtifacts + "htmlview_note.png"));
}

TEST_F(ViewWindow, AnimatedPicturesAdvanceOnlyWhileShown) {
  view_.LoadPage(Fill("<BODY style=\"margin:0\"><IMG src=\"{dir}Emotions\\5.gif\"> 动画</BODY>"));
  EXPECT_TRUE(PumpUntil([&] { return view_.animationTimerOn(); }));
  // The animation timer alone repaints the view.
  unsigned paints = view_.paintCount();
  EXPECT_TRUE(PumpUntil([&] { return view_.paintCount() >= paints + 3; }));
  ShowWindow(view_.hwnd(), SW_HIDE);
  EXPECT_TRUE(PumpUntil([&] { return !view_.animationTimerOn(); }));
  // Counted again only once the timer is off, since paints made before it stopped would spoil the
  // comparison.
  paints = view_.paintCount();
  Pump(10 * 50);  // ten periods of the timer
  EXPECT_EQ(view_.paintCount(), paints);
  EXPECT_FALSE(view_.animationTimerOn());
  ShowWindow(view_.hwnd(), SW_SHOW);
  // The count was last read while hidden, so three more paints can only come from being shown
  // again.
  EXPECT_TRUE(PumpUntil([&] { return view_.animationTimerOn() && view_.paintCount() >= paints + 3; }));
  // A page without animated pictures stops the timer.
  view_.LoadPage(Fill("<BODY><IMG src=\"{dir}Emotions\\12.gif\"></BODY>"));
  EXPECT_TRUE(PumpUntil([&] { return !view_.animationTimerOn(); }));
}

TEST_F(ViewWindow, ARowSpanningCellIsPaintedWhenTheViewIsScrolledPastItsTop) {
  std::string t = "<BODY style=\"margin:0\"><TABLE cellspacing=0 cellpadding=0><TR><TD rowspan=10 bgcolor=#FF0000 "
                  "width=40>长</TD>";
  // The first row is already open, with the spanning cell in it, so only later rows add their own
  // TR. Ten rows of at least 60 pixels make that cell 600 high or more.
  for (int r = 0; r < 10; ++r) t += std::string(r ? "<TR>" : "") + "<TD height=60>甲</TD><TD>乙</TD></TR>";
  view_.LoadPage(t + "</TABLE></BODY>");
  view_.SetAutoScroll(false);
  // At 150 the first two rows are above the pane and the third is cut, while the cell that began
  // in row one still reaches down into view.
  view_.ScrollTo(150);
  ASSERT_EQ(view_.scrollY(), 150);
  const Box& table = *view_.document().RootBox().children.at(0);
  // One spanning cell and two in each of ten rows make 21.
  ASSERT_GT(table.children.size(), 16u);
  const Box& span = *table.children[0];
  ViewPixels px = CaptureView(view_);
  // The spanning cell's lower part, now at the top of the pane, is red.
  EXPECT_EQ(px.At(span.x + span.w / 2, 10), 0xFF0000u);
  // The cell has to run past the bottom of the pane, or the pixel checked next could lie below it.
  ASSERT_GT(span.y + span.h, 150 + px.height);
  EXPECT_EQ(px.At(span.x + span.w / 2, px.height - 5), 0xFF0000u);
  // And it is what a click there hits.
  Node* hit = view_.HitTest(span.x + 2, 10);
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit->Is(Tag::Td));
}

TEST_F(ViewWindow, TheRightButtonHandlerMayDropItselfWhileItRuns) {
  // The use count tells how many copies of the handler are alive, as each copy holds one reference
  // besides the test's own.
  auto token = std::make_shared<int>(7);
  long seen = 0;
  view_.onRightButton = [this, token, &seen](POINT) {
    view_.onRightButton = nullptr;  // as an owner closing the view from its menu
    seen = token.use_count();       // still the handler's own copy
  };
  SendMessageW(view_.hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  // Two are the test's token and the copy still running, after the member was cleared. A view that
  // called the member directly would have destroyed the captures under the running handler.
  EXPECT_EQ(seen, 2);
  // The running copy is gone once the message has been handled.
  EXPECT_EQ(token.use_count(), 1);
  EXPECT_FALSE(view_.onRightButton);
}

TEST(ViewWithoutWindow, PaintsNothingAndDestroyingTheWindowFirstIsSafe) {
  HtmlViewWindow view(GbkToUtf16(kDir));
  view.Initialise();
  // The document works without a window; what is appended here is still in the body text checked
  // at the end.
  view.AppendFragment("<FONT color=red>无窗口</FONT>");
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 50, 50);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT r{0, 0, 50, 50};
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  // Filled with green so that any painting by the view would show.
  FillRect(dc, &r, green);
  view.Paint(dc);
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0, 255, 0));
  SelectObject(dc, old);
  DeleteObject(green);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  // The window goes before the object: the object forgets it and lives on.
  HWND frame = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(view.Create(frame, 0, 0, 100, 100), nullptr);
  // Destroying a parent destroys its child windows too, so the view's window goes without the view
  // being asked.
  DestroyWindow(frame);
  EXPECT_EQ(view.hwnd(), nullptr);
  view.AppendFragment("后");
  EXPECT_EQ(view.document().BodyText(), "无窗口后");
}

TEST(PictureCacheUse, KeepsTheRecentlyUsedAndDecodesOnlyDiskFiles) {
  PictureCache cache;
  const std::u16string gif = GbkToUtf16(kDir + "Emotions\\5.gif");
  int w = 0, h = 0;
  ASSERT_TRUE(cache.PictureSize(gif, w, h));
  EXPECT_EQ(w, 24);
  // A folder and a device are not decoded (nor opened as pictures).
  EXPECT_FALSE(cache.PictureSize(GbkToUtf16(kDir + "Emotions"), w, h));
  EXPECT_FALSE(cache.PictureSize(u"C:\\nul", w, h));
  // Past the bound the least recently used go; the picture in use stays.
  for (int i = 0; i < 3 * static_cast<int>(PictureCache::kMaxPictures); ++i) {
    cache.PictureSize(GbkToUtf16(kDir + "missing" + std::to_string(i) + ".gif"), w, h);
    if (i % 100 == 0) {
      // Asking for the picture again every 100 names makes it recent; without this it would be
      // dropped like the others.
      ASSERT_TRUE(cache.PictureSize(gif, w, h));
    }
    ASSERT_LE(cache.size(), PictureCache::kMaxPictures);
  }
  EXPECT_EQ(cache.size(), PictureCache::kMaxPictures);
  EXPECT_TRUE(cache.Holds(gif));
  // The first missing name was never asked for again and is long gone, while the last one,
  // numbered three times the bound less one, is the newest entry.
  EXPECT_FALSE(cache.Holds(GbkToUtf16(kDir + "missing0.gif")));
  EXPECT_TRUE(cache.Holds(GbkToUtf16(kDir + "missing" + std::to_string(3 * PictureCache::kMaxPictures - 1) + ".gif")));
}

}  // namespace
}  // namespace rk::html::win
