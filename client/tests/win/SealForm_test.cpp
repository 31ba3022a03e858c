// The seal picker and the clear-seal question under Wine: seals on the pages of their types, each
// with its own picture, hints, a left press alone stamping through the room's callback, and the
// question's answers.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "client/tests/MemoryFiles.h"
#include "client/tests/win/RoomDialogsSupport.h"
#include "client/win/ClearSealFrom.h"
#include "client/win/SealForm.h"
#include "tests/support/FakeClientEngine.h"
#include "ui/win/Answers.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

// Each test gets a table of seven seals loaded from memory, their pictures in one image list, and
// a shown form standing in for the room. The dialogs hold pointers to the table's pictures, so the
// form is freed in TearDown, before the members are destroyed.
class SealTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Seals 1 and 2 share type 1, no seal has type 2, and types 0 and 6 lie outside the picker's
    // pages, so one table covers a full page, an empty page and seals without a page.
    const char* ini =
        "[Count]\r\nCount=7\r\n"
        "[1]\r\nID=1\r\nType=1\r\nName=帅哥\r\nValue=1000\r\nTime=60\r\n"
        "[2]\r\nID=2\r\nType=1\r\nName=美女\r\nValue=2000\r\nTime=30\r\n"
        "[3]\r\nID=3\r\nType=3\r\nName=猪头\r\nValue=500\r\nTime=10\r\n"
        "[4]\r\nID=4\r\nType=4\r\nName=贵族\r\nValue=9000\r\nTime=1440\r\n"
        "[5]\r\nID=5\r\nType=5\r\nName=专家\r\nValue=3000\r\nTime=120\r\n"
        "[6]\r\nID=6\r\nType=0\r\nName=无类\r\n"
        "[7]\r\nID=7\r\nType=6\r\nName=六类\r\n";
    files.files["C:\\R\\Seal\\seal.ini"] = ini;
    // Indexed by id - 1; the 0 only holds the place of seal 2, which gets no file.
    const COLORREF colours[] = {RGB(220, 40, 40), 0, RGB(40, 160, 40), RGB(200, 150, 20), RGB(60, 80, 220),
                                RGB(90, 90, 90), RGB(90, 90, 90)};
    for (int id = 1; id <= 7; ++id)
      if (id != 2)  // the second seal's picture is missing
        files.files["C:\\R\\Seal\\00" + std::to_string(id) + ".bmp"] = test::BitmapFile(64, 34, colours[id - 1]);
    // The callback turns a picture's path into its image list index, or -1 when the file can't be
    // read or doesn't add exactly one image. The count is taken before adding, so it is the index
    // of the new image: seal 1 gets 0, seal 2 gets -1 and adds nothing, seal 3 gets 1.
    ASSERT_TRUE(table.Load(files, "C:\\R\\", [this](const std::string& path) {
      std::string bytes;
      if (!files.ReadFile(path, bytes)) return -1;
      const int index = pictures.count();
      return pictures.AddStrip(bytes, CLR_NONE) == 1 ? index : -1;
    }));
    room = new ui::Form;
    room->SetBounds(100, 100, 700, 600);
    room->Show();
  }
  void TearDown() override { ui::Form::Free(room); }
  // The middle of item i in the grid's own client coordinates, which is what the posted mouse
  // messages take.
  POINT Centre(IconGrid* g, int i) const {
    RECT r = g->ItemRect(i);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  ui::Application app;
  ui::AnswerRecorder answers;
  testing::MemoryFiles files;
  TSealTable table;
  ui::ImageList pictures{64, 34};
  testing::FakeClientEngine engine;
  ui::Form* room = nullptr;
};

// Reads the caption from the native tab control, a child of the page control's window, so the test
// sees what is really displayed. The buffer starts zeroed, so a failed query gives an empty
// string.
std::string TabCaption(ui::PageControl* pc, int index) {
  HWND tabs = FindWindowExW(pc->hwnd(), nullptr, WC_TABCONTROLW, nullptr);
  wchar_t text[64] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = 64;
  SendMessageW(tabs, TCM_GETITEMW, index, reinterpret_cast<LPARAM>(&item));
  return ui::Narrow(text);
}

TEST_F(SealTest, SealsGoToThePagesOfTheirTypes) {
  auto* dlg = new TfrmSeal(room, room->hwnd(), table, &pictures);
  const char* captions[] = {"鉴定", "称赞", "整蛊", "贵族", "专家鉴定"};
  // Page p holds type p + 1: page 0 has seals 1 and 2, page 1 (type 2) is empty, and five of the
  // seven seals appear in all.
  const int counts[] = {2, 0, 1, 1, 1};  // types 0 and 6 have no page
  for (int p = 0; p < 5; ++p) {
    EXPECT_EQ(TabCaption(dlg->bsSkinPageControl1, p), captions[p]);
    EXPECT_EQ(dlg->lists[static_cast<std::size_t>(p)]->count(), counts[p]) << p;
  }
  EXPECT_EQ(dlg->bsSkinPageControl1->activePage(), 0);
  EXPECT_EQ(dlg->lists[0]->Picture(0), 0);
  EXPECT_EQ(dlg->lists[0]->Picture(1), -1);  // its file is missing: blank, the others keep theirs
  // Seal 3 has image 1, not 2, because the missing picture of seal 2 took no place in the image
  // list.
  EXPECT_EQ(dlg->lists[2]->Picture(0), 1);
  RECT r, o;
  GetWindowRect(dlg->hwnd(), &r);
  GetWindowRect(room->hwnd(), &o);
  EXPECT_NEAR((r.left + r.right) / 2, (o.left + o.right) / 2, 1);  // centred on the room
  EXPECT_NEAR((r.top + r.bottom) / 2, (o.top + o.bottom) / 2, 1);
}

TEST_F(SealTest, OnlyALeftPressAloneOnASealStamps) {
  auto* dlg = new TfrmSeal(room, room->hwnd(), table, &pictures);
  // The fake engine records each stamp as a text line, so engine.calls shows both how many presses
  // counted and what they sent.
  dlg->OnApplySeal = [this](std::int32_t user, std::int32_t seal, const std::string& name) {
    engine.ApplySeal(user, seal, name.c_str());
  };
  // The letters and digits take 30 bytes and the last character needs more than the one byte left,
  // so it is dropped whole and 30 bytes remain.
  dlg->SetTarget(20001, "abcdefghijklmnopqrstuvwxyz1234明");  // cut to 31 bytes, whole characters
  dlg->Show();
  test::Settle(app);
  IconGrid* g = dlg->lists[0];
  POINT second = Centre(g, 1);
  // A right press, a press with Shift and one with Ctrl, all on a real seal, so only the button or
  // the modifier can be the reason that nothing is stamped.
  test::PostClick(app, *g, second.x, second.y, WM_RBUTTONDOWN, MK_RBUTTON);
  test::PostClick(app, *g, second.x, second.y, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT);
  test::PostClick(app, *g, second.x, second.y, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL);
  RECT last = g->ItemRect(1);
  test::PostClick(app, *g, last.right + 10, last.top + 5);  // between items
  EXPECT_TRUE(engine.calls.empty());
  EXPECT_TRUE(IsWindowVisible(dlg->hwnd()));

  // The second item goes first, so the recorded order, 2 then 1, follows the presses and not the
  // list. Seal 2 can be stamped although it has no picture.
  test::PostClick(app, *g, second.x, second.y);
  POINT first = Centre(g, 0);
  test::PostClick(app, *g, first.x, first.y);  // stays open: several seals in a row
  EXPECT_EQ(engine.calls, (std::vector<std::string>{"ApplySeal 20001 2 abcdefghijklmnopqrstuvwxyz1234",
                                                    "ApplySeal 20001 1 abcdefghijklmnopqrstuvwxyz1234"}));
  EXPECT_TRUE(IsWindowVisible(dlg->hwnd()));

  dlg->bsSkinPageControl1->SetActivePage(2);
  test::Settle(app);
  POINT pig = Centre(dlg->lists[2], 0);
  test::PostMove(app, *dlg->lists[2], pig.x, pig.y);
  EXPECT_TRUE(dlg->hintShown());
  // The name, price and minutes come from section 3 of the ini: 500 and 10.
  EXPECT_EQ(dlg->hintText(), "猪头(全区),价格:500金币,时效: 10分钟");
  dlg->bsSkinPageControl1->SetActivePage(0);
  test::Settle(app);
  test::PostMove(app, *g, first.x, first.y);
  ui::SnapshotWindow(*dlg, "seal");
  test::PostMove(app, *g, last.right + 10, last.top + 5);
  EXPECT_FALSE(dlg->hintShown());

  // Without the room's callback a press stamps nothing; Esc only hides the picker.
  dlg->OnApplySeal = nullptr;
  // The count stays at the two stamps made earlier.
  test::PostClick(app, *g, first.x, first.y);
  EXPECT_EQ(engine.calls.size(), 2u);
  // The key is only posted, so the picker is still visible until the loop has run; hence the
  // pumping.
  PostMessageW(g->hwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_TRUE(test::PumpUntil(app, [&] { return !IsWindowVisible(dlg->hwnd()); }));
  EXPECT_TRUE(answers.log.empty());
}

TEST_F(SealTest, ClearingAsksFirst) {
  auto* dlg = new TfrmClearSeal(room, room->hwnd());
  EXPECT_EQ(dlg->lbClear->Text(), "清除印章，您将付出10000金币！");
  // Each way of answering the question, and whether it must lead to a clearing. The same dialog
  // serves all five cases, so it must be usable again after every kind of close.
  struct Case {
    const char* name;
    std::function<void()> answer;
    bool cleared;
  } cases[] = {
      {"确定", [dlg] { dlg->btnOK->Click(); }, true},
      {"取消", [dlg] { dlg->btnCancel->Click(); }, false},
      {"Esc", [dlg] { PostMessageW(dlg->btnOK->hwnd(), WM_KEYDOWN, VK_ESCAPE, 1); }, false},
      {"close box", [dlg] { PostMessageW(dlg->hwnd(), WM_CLOSE, 0, 0); }, false},
      {"Enter", [dlg] { PostMessageW(dlg->btnOK->hwnd(), WM_KEYDOWN, VK_RETURN, 1); }, true},
  };
  bool shot = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine.calls.clear();
    // Posted before Confirm is called, because Confirm doesn't return until the question is
    // answered: the answer has to run from inside its message loop.
    app.Post(dlg, [&] {
      if (!shot) {
        // Set from the snapshot's result, so a failed snapshot is tried again in the next case.
        shot = ui::SnapshotWindow(*dlg, "clear_seal");
        RECT rc;
        GetClientRect(dlg->hwnd(), &rc);
        const ui::Rect b = dlg->lbClear->bounds();
        // Compares the left margin with the right one: in a client area 300 wide, a label at 60
        // with width 180 leaves 60 on both sides.
        EXPECT_NEAR(b.x, rc.right - (b.x + b.w), 3);  // centred
      }
      // Every case starts with the focus on the OK button, whatever the previous one left behind.
      dlg->btnOK->SetFocus();
      c.answer();
    });
    // The caller does the clearing, and only on a yes; the dialog itself never touches the engine.
    if (dlg->Confirm()) engine.ClearSeal(20001, "小明");
    EXPECT_EQ(engine.calls.size(), c.cleared ? 1u : 0u);
    EXPECT_FALSE(IsWindowVisible(dlg->hwnd()));
  }
  // After the last question the room must accept input again, or the user would be locked out of
  // it.
  EXPECT_TRUE(IsWindowEnabled(room->hwnd()));
}

}  // namespace
}  // namespace rk
