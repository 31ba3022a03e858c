// A test form holding every control (screenshot in the artifacts folder), and the behaviour of the
// controls that the room client's handlers rely on.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "ui/tests/win/UiTestSupport.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"
#include "ui/win/Controls.h"
#include "ui/win/Edit.h"
#include "ui/win/Form.h"
#include "ui/win/ImageList.h"
#include "ui/win/Controls.h"
#include "ui/win/Timer.h"
#include "ui/win/Controls.h"
#include "ui/win/Snapshot.h"

namespace rk::ui {
namespace {

using test::PumpUntil;

// A 48x16 BMP strip of three 16x16 cells: red, green, blue, each with a magenta key border.
std::string StripBmp() {
  // A row is 144 bytes, already a multiple of four, so the BMP format needs no padding after it.
  const int w = 48, h = 16, stride = w * 3;
  std::string b(54 + stride * h, '\0');
  // Writes the value low byte first, as BMP headers require on any host.
  auto put32 = [&](size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(b.size()));
  // The pixels start at 54: 14 bytes of file header and 40 of info header, whose size goes in
  // next.
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  put32(22, h);
  b[26] = 1;
  b[28] = 24;
  put32(34, static_cast<std::uint32_t>(stride * h));
  // A positive height stores the bottom row first, but the cells look the same upside down, so y
  // needs no flipping.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t at = 54 + static_cast<size_t>(y) * stride + x * 3;
      int cx = x % 16;
      // Two pixels on each side of a cell are border, which leaves a 12x12 block of colour from 2
      // to 13.
      bool border = cx < 2 || cx > 13 || y < 2 || y > 13;
      unsigned char r = 255, g = 0, bl = 255;  // key colour
      if (!border) {
        r = x < 16 ? 220 : 0;
        g = x >= 16 && x < 32 ? 180 : 0;
        bl = x >= 32 ? 220 : 0;
      }
      // 24-bit BMP pixels are stored blue, green, red.
      b[at] = static_cast<char>(bl);
      b[at + 1] = static_cast<char>(g);
      b[at + 2] = static_cast<char>(r);
    }
  return b;
}

class ControlsTest : public ::testing::Test {
 protected:
  // Built anew for each test and destroyed after its body, so it outlives the windows a test
  // creates as locals.
  Application app;
};

TEST_F(ControlsTest, ImageListCellsAreKeyedAndPremultiplied) {
  ImageList list(16, 16);
  ASSERT_EQ(list.AddStrip(StripBmp()), 3);
  ASSERT_EQ(list.count(), 3);
  // Pixel 0 is the cell's corner and lies in the magenta border.
  EXPECT_EQ(list.Cell(0)[0], 0u);                       // key colour: transparent
  // Index 8 * 16 + 8 is row 8, column 8, inside the coloured block. Red 220 is 0xDC under a full
  // alpha byte of 0xFF; green 180 in the next cell is 0xB4.
  EXPECT_EQ(list.Cell(0)[8 * 16 + 8], 0xFFDC0000u);     // opaque red
  EXPECT_EQ(list.Cell(1)[8 * 16 + 8], 0xFF00B400u);
  EXPECT_EQ(list.Cell(2)[8 * 16 + 8], 0xFF0000DCu);
  // Three cells are numbered 0 to 2, so 3 is just past the end and gives an empty result.
  EXPECT_TRUE(list.Cell(3).empty());
  EXPECT_EQ(list.AddStrip("not a picture"), 0);
  EXPECT_NE(list.Handle(), nullptr);
  Picture bad;
  // The length is passed because the data ends in a zero byte, which a plain C string would lose.
  // The bytes carry a GIF signature but stop within the header.
  EXPECT_FALSE(bad.LoadFromBytes(std::string("GIF89a\x01\x00", 8)));
  EXPECT_TRUE(bad.empty());
}

TEST_F(ControlsTest, AFormOfEveryControl) {
  AnswerRecorder answers;
  // The list box and the list view are given a pointer to this list. Being a local declared before
  // the form, it still exists when the form is freed at the end of the test.
  ImageList images(16, 16);
  images.AddStrip(StripBmp());
  Form* form = new Form;
  form->SetCaption("控件一览 — 每种控件");
  form->SetClientSize(640, 460);
  form->SetMinTrackSize(300, 200);

  auto* top = new Panel(form);
  // Width 0 is enough, as docking at the top sets the width to that of the form and keeps only the
  // height of 36.
  top->SetBounds(0, 0, 0, 36);
  top->SetAlign(Align::Top);
  top->SetColor(RGB(205, 225, 250));
  top->SetDragsForm(true);
  auto* title = new Label(top);
  title->SetText("聊天大厅 · Label");
  title->SetFont("黑体,12,0,1,0,0");
  title->SetBounds(8, 8, 200, 22);
  auto* link = new LinkLabel(top);
  link->SetText("帮助 (LinkLabel)");
  link->Url = "http://127.0.0.1/help";
  link->SetBounds(220, 10, 140, 20);

  auto* status = new Panel(form);
  status->SetBounds(0, 0, 0, 24);
  status->SetAlign(Align::Bottom);
  auto* gauge = new Gauge(status);
  gauge->SetBounds(4, 3, 200, 18);
  gauge->SetPosition(64);
  auto* track = new TrackBar(status);
  track->SetBounds(220, 0, 160, 24);
  // The wide range makes a single step visible later as a difference of exactly 1.
  track->SetRange(0, 1000000);
  track->SetPosition(250000);

  auto* left = new Panel(form);
  left->SetBounds(0, 0, 200, 0);
  left->SetAlign(Align::Left);
  auto* list = new ListBox(left, 22);
  list->SetBounds(4, 4, 190, 160);
  list->SetImages(&images);
  list->Add({0, "大厅一", "在线 120", 1});
  list->Add({1, "音乐房", "在线 35", 2});
  list->Add({2, "Room 3", "在线 8", 3});
  list->SetItemIndex(1);
  auto* combo = new ComboBox(left, true);
  combo->SetBounds(4, 170, 190, 200);
  combo->AddItem("宋体", 1);
  combo->AddItem("黑体", 2);
  combo->SetItemIndex(0);
  auto* fixed = new ComboBox(left, false);
  fixed->SetBounds(4, 200, 190, 200);
  fixed->AddItem("8", 8);
  fixed->AddItem("9", 9);
  fixed->SetItemIndex(1);
  auto* image = new Image(left);
  image->SetBounds(4, 232, 48, 48);
  auto* check = new CheckBox(left, "记住密码");
  check->SetBounds(60, 232, 130, 20);
  check->SetChecked(true);
  auto* radioA = new RadioButton(left, "电信");
  radioA->SetBounds(60, 256, 60, 20);
  auto* radioB = new RadioButton(left, "网通");
  radioB->SetBounds(125, 256, 60, 20);
  // Checked from code and not by a click, so that the later click on radioA has a sibling to
  // clear.
  radioB->SetChecked(true);
  auto* scroll = new ScrollBar(left, false);
  scroll->SetBounds(4, 290, 190, 18);
  scroll->SetRange(0, 100, 10);
  scroll->SetPosition(30);

  auto* pages = new PageControl(form);
  pages->SetAlign(Align::Client);
  Panel* p1 = pages->AddPage("用户");
  Panel* p2 = pages->AddPage("设置");
  auto* view = new ListView(p1, true);
  view->SetBounds(4, 4, 420, 150);
  view->AddColumn("帐号", 100);
  view->AddColumn("昵称", 150);
  view->AddColumn("状态", 100);
  view->SetImages(&images);
  view->AddItem({"12345", "小明", "在线"}, 0, 12345);
  view->AddItem({"88", "小红", "离开"}, 1, 88);
  view->SetChecked(0, true);
  view->SetSelected(1);
  auto* account = new Edit(p1);
  account->SetBounds(4, 162, 200, 22);
  account->SetPlaceholder("请输入帐号");
  auto* password = new Edit(p1);
  password->SetBounds(210, 162, 150, 22);
  password->SetPassword(true);
  password->SetText("secret");
  auto* memo = new Memo(p1);
  memo->SetBounds(4, 190, 356, 80);
  memo->SetText("多行文本 Memo\r\n第二行");
  auto* ok = new Button(p1, "登录");
  ok->SetBounds(4, 278, 80, 26);
  auto* latched = new Button(p1, "按下");
  latched->SetBounds(90, 278, 80, 26);
  latched->SetDown(true);
  auto* disabled = new Button(p1, "不可用");
  disabled->SetBounds(176, 278, 80, 26);
  // Only the appearance matters here; no later step uses this button.
  disabled->SetEnabled(false);
  // The Enter key check further down relies on this.
  form->SetDefaultButton(ok);
  auto* readOnly = new Edit(p2);
  readOnly->SetBounds(4, 4, 200, 22);
  readOnly->SetReadOnly(true);
  readOnly->SetText("只读");
  HintWindow hint;

  form->Centre();
  form->Show();
  RECT wr;
  GetWindowRect(form->hwnd(), &wr);
  hint.ShowAt(wr.left + 380, wr.top + 60, "提示：HintWindow 宋体 9 号");
  // The account box takes the focus and loses it again, so the placeholder has to survive both
  // changes.
  account->SetFocus();
  password->SetFocus();  // the placeholder shows again in the account box
  ASSERT_TRUE(PumpUntil(app, [&] { return IsWindowVisible(form->hwnd()) && hint.shown(); }));
  // Visibility alone does not mean that everything is painted; these rounds of about 100 ms in
  // total let pending messages finish before the snapshot.
  for (int i = 0; i < 5; ++i) {
    app.ProcessMessages();
    Sleep(20);
  }

  // Docking: top and bottom bars span the form, the page control fills what is left.
  RECT client;
  // The client size is read back rather than assumed to be 640x460, and the expected bounds are
  // derived from it.
  GetClientRect(form->hwnd(), &client);
  EXPECT_EQ(top->bounds(), (Rect{0, 0, client.right, 36}));
  EXPECT_EQ(status->bounds(), (Rect{0, client.bottom - 24, client.right, 24}));
  // The 60 is the top bar's 36 plus the status bar's 24.
  EXPECT_EQ(left->bounds(), (Rect{0, 36, 200, client.bottom - 60}));
  EXPECT_EQ(pages->bounds(), (Rect{200, 36, client.right - 200, client.bottom - 60}));
  // The box is still empty and the focus is now in the password box.
  EXPECT_TRUE(account->showingPlaceholder());
  EXPECT_EQ(password->Text(), "secret");
  EXPECT_EQ(memo->Lines(), (std::vector<std::string>{"多行文本 Memo", "第二行"}));
  // Row and column count from 0, so this is the nickname in the second row.
  EXPECT_EQ(view->Cell(1, 1), "小红");
  EXPECT_EQ(view->ItemData(0), 12345);
  EXPECT_TRUE(view->checked(0));
  EXPECT_FALSE(view->checked(1));
  EXPECT_EQ(view->selected(), 1);
  EXPECT_EQ(list->item(list->itemIndex()).title, "音乐房");
  EXPECT_EQ(combo->Text(), "宋体");
  EXPECT_EQ(fixed->ItemData(fixed->itemIndex()), 9);
  EXPECT_EQ(track->position(), 250000);
  EXPECT_FALSE(radioA->checked());
  EXPECT_NE(GetActiveWindow(), hint.hwnd());  // the hint took no activation
  EXPECT_TRUE(SnapshotWindow(*form, "ui_every_control"));

  // User clicks: a radio button unchecks its siblings; OnClick only for user clicks.
  int radioClicks = 0;
  radioA->OnClick = [&] { ++radioClicks; };
  // BM_CLICK makes the button act as if the user had clicked it, which is what has to raise
  // OnClick.
  SendMessageW(radioA->hwnd(), BM_CLICK, 0, 0);
  EXPECT_TRUE(radioA->checked());
  EXPECT_FALSE(radioB->checked());
  radioB->SetChecked(true);
  EXPECT_FALSE(radioA->checked());
  // Still 1: setting radioB from code cleared radioA but raised no click on it.
  EXPECT_EQ(radioClicks, 1);
  int checks = 0;
  check->OnClick = [&] { ++checks; };
  SendMessageW(check->hwnd(), BM_CLICK, 0, 0);
  // The box was checked when the form was built, so one click clears it.
  EXPECT_FALSE(check->checked());
  EXPECT_EQ(checks, 1);
  // Enter in a field goes to the default button.
  int logins = 0;
  ok->OnClick = [&] { ++logins; };
  password->SetFocus();
  // Posted and not sent: a sent message would go straight to the edit's window procedure and
  // bypass the message loop, which PumpUntil runs.
  PostMessageW(password->hwnd(), WM_KEYDOWN, VK_RETURN, 1);
  ASSERT_TRUE(PumpUntil(app, [&] { return logins == 1; }));
  // The page control switches pages; the list and list view report hits.
  pages->SetActivePage(1);
  // The edit lies on the second page and the list view on the first, so the two show which page is
  // visible.
  EXPECT_TRUE(IsWindowVisible(readOnly->hwnd()));
  EXPECT_FALSE(IsWindowVisible(view->hwnd()));
  pages->SetActivePage(0);
  // Rows are 22 pixels high: y 5 falls in row 0 and y 25 in row 1, while y 150 would be row 6 of a
  // list that has only three.
  EXPECT_EQ(list->ItemAtPoint(20, 5), 0);
  EXPECT_EQ(list->ItemAtPoint(20, 25), 1);
  EXPECT_EQ(list->ItemAtPoint(20, 150), -1);
  int checkedRow = -1;
  view->OnCheck = [&](int row) { checkedRow = row; };
  view->SetChecked(1, true);  // code changes raise no OnCheck
  EXPECT_EQ(checkedRow, -1);
  // Scroll bar: a user step moves by one and raises OnChange.
  int scrolled = 0;
  scroll->OnChange = [&] { ++scrolled; };
  // Windows sends a scroll bar's messages to its parent, with the bar's handle in lParam, so the
  // test addresses the left panel.
  SendMessageW(left->hwnd(), WM_HSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(scroll->hwnd()));
  // The position was set to 30 when the form was built, and a line step adds 1.
  EXPECT_EQ(scroll->position(), 31);
  EXPECT_EQ(scrolled, 1);
  // Track bar: a key the user presses moves it and reports once; code changes do not report.
  int tracked = 0;
  track->OnChange = [&] { ++tracked; };
  // OnChange is already attached at this point, so the count of 1 below also proves that this call
  // reported nothing.
  track->SetPosition(300000);
  SendMessageW(track->hwnd(), WM_KEYDOWN, VK_RIGHT, 1);
  SendMessageW(track->hwnd(), WM_KEYUP, VK_RIGHT, 1);
  EXPECT_EQ(track->position(), 300001);
  EXPECT_EQ(tracked, 1);
  // The link's address reaches the recorder, whose log holds the action and its argument joined by
  // '|'.
  SendMessageW(link->hwnd(), WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(answers.log, (std::vector<std::string>{"OpenAddress|http://127.0.0.1/help"}));
  hint.Hide();
  // Freed while the counters and the image list are still in scope, since the handlers hold
  // references to those locals.
  Form::Free(form);
}

}  // namespace
}  // namespace rk::ui
