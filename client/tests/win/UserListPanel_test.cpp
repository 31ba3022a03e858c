// The user list panel under Wine: rows in weight order with their colours and pictures, tab
// captions and tabs, clicks and double clicks (never for the own row), hints, the search box, the
// picture animation and the selected user.
#include "client/win/UserListPanel.h"

#include <gtest/gtest.h>

#include "htmlview/win/ViewSnapshot.h"
#include "socketlink/tests/win/LinkTestSupport.h"
#include "ui/win/Application.h"
#include "ui/win/Form.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

// A strip of 170 cells of 16 x 16, cell i filled with a colour that encodes i.
std::string NumberedStrip(int cells) {
  const int w = 16 * cells, h = 16, stride = ((w * 3 + 3) / 4) * 4;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = w;
  info.biHeight = h;
  info.biPlanes = 1;
  info.biBitCount = 24;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + stride * h;
  std::string out(reinterpret_cast<const char*>(&file), sizeof file);
  out.append(reinterpret_cast<const char*>(&info), sizeof info);
  std::string row(static_cast<size_t>(stride), '\0');
  for (int x = 0; x < w; ++x) {
    const int cell = x / 16;
    row[3 * x] = static_cast<char>(cell);          // blue: the cell number
    row[3 * x + 1] = static_cast<char>(0x40);
    row[3 * x + 2] = static_cast<char>(0x20);
  }
  for (int y = 0; y < h; ++y) out += row;
  return out;
}

UserFields User(std::int32_t id, const char* nick, std::uint16_t role = 0, std::uint16_t vip = 0, std::int16_t mic = 0,
                bool camera = false) {
  UserFields f;
  f.id = id;
  f.nick = nick;
  f.role = role;
  f.vip = vip;
  f.mic = mic;
  f.camera = camera;
  return f;
}

class UserListPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new ui::Form;
    form->SetClientSize(248, 297);
    panel = new TUserListPanel(form);
    panel->SetAlign(ui::Align::Client);
    ASSERT_EQ(pictures.AddStrip(NumberedStrip(170), CLR_NONE), 170);
    panel->SetImages(&pictures, nullptr, nullptr);
    panel->SetUserID(1);
    form->Show();
    form->Realign();
  }
  void TearDown() override { ui::Form::Free(form); }
  // The list's pixel at a point, 0xRRGGBB.
  std::uint32_t Pixel(int x, int y) {
    UpdateWindow(panel->list->hwnd());
    return html::win::CaptureScreen(panel->list->hwnd()).At(x, y);
  }

  ui::Application app;
  ui::ImageList pictures{16, 16};
  ui::Form* form = nullptr;
  TUserListPanel* panel = nullptr;
};

TEST_F(UserListPanelTest, RowsRunByWeightWithTheirColoursPicturesAndCaptions) {
  panel->AddUser(User(1, "我自己"));
  panel->AddUser(User(20, "普通甲"));
  panel->AddUser(User(30, "房主", 100));
  panel->AddUser(User(40, "会员", 0, 1030, 1));
  panel->AddUser(User(21, "普通乙", 0, 0, 0, true));
  panel->AddUser(User(-5, "游客"));
  const auto& m = panel->model();
  ASSERT_EQ(m.RowCount(), 6u);
  const std::int32_t order[] = {30, 40, 1, 20, 21, -5};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(m.RowUser(i), order[i]) << i;
  EXPECT_EQ(panel->tabs->PageCaption(0), "全部/5");  // the guest is listed, not counted
  EXPECT_EQ(panel->tabs->PageCaption(1), "管理/1");
  EXPECT_EQ(panel->tabs->PageCaption(2), "麦序/1");

  // Even rows white, odd rows 16772829; the owner's text red, other text black.
  EXPECT_EQ(Pixel(150, 2), 0xFFFFFFu);
  EXPECT_EQ(Pixel(150, TUserRows::kRowHeight + 2), 0xDDEEFFu);
  auto ink = [&](int row, std::uint32_t color) {
    UpdateWindow(panel->list->hwnd());
    auto px = html::win::CaptureScreen(panel->list->hwnd());
    RECT nick{60, row * TUserRows::kRowHeight, 165, (row + 1) * TUserRows::kRowHeight};
    return px.CountNear(nick, color, 40);
  };
  EXPECT_GT(ink(0, 0xFF0000), 5);
  EXPECT_EQ(ink(3, 0xFF0000), 0);
  EXPECT_GT(ink(3, 0x000000), 5);
  // The member on mic shows picture 42 in column 1; the camera user off mic shows 41.
  EXPECT_EQ(Pixel(20 + 2 + 8, TUserRows::kRowHeight + 4 + 8), 0x20402Au);
  EXPECT_EQ(Pixel(20 + 2 + 8, 4 * TUserRows::kRowHeight + 4 + 8), 0x204029u);
  EXPECT_TRUE(ui::SnapshotWindow(*form, "user_list"));

  // The managers tab lists roles from 25; the captions still count everybody.
  panel->SetTab(kTabManagers);
  EXPECT_EQ(m.RowCount(), 1u);
  EXPECT_EQ(panel->tabs->activePage(), 1);
  panel->RemoveUser(30);
  EXPECT_EQ(m.RowCount(), 0u);
  EXPECT_EQ(panel->tabs->PageCaption(0), "全部/4");
  panel->SetTab(kTabAll);
  EXPECT_EQ(m.RowCount(), 5u);
}

TEST_F(UserListPanelTest, ClicksSelectOthersButNeverTheOwnRowAndHintsNameTheUser) {
  panel->AddUser(User(1, "我自己"));
  panel->AddUser(User(20, "普通甲"));
  std::vector<std::string> events;
  panel->OnSelectUser = [&](int row, std::int32_t id, const std::string& nick) {
    events.push_back("select " + std::to_string(row) + " " + std::to_string(id) + " " + nick);
  };
  panel->OnSelectUserToGift = [&](int, std::int32_t id, const std::string&) { events.push_back("gift " + std::to_string(id)); };
  auto click = [&](UINT msg, int row) {
    SendMessageW(panel->list->hwnd(), msg, MK_LBUTTON, MAKELPARAM(150, row * TUserRows::kRowHeight + 5));
    SendMessageW(panel->list->hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(150, row * TUserRows::kRowHeight + 5));
  };
  click(WM_LBUTTONDOWN, 0);  // own row: selected, no event
  EXPECT_TRUE(events.empty());
  ASSERT_TRUE(panel->GetSelectedUser());
  EXPECT_EQ(panel->GetSelectedUser()->id, 1);
  click(WM_LBUTTONDOWN, 1);
  click(WM_LBUTTONDBLCLK, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"select 1 20 普通甲", "gift 20", "gift 20"}));
  const std::uint32_t selected = Pixel(150, TUserRows::kRowHeight + 2);  // 16310705, within rounding
  EXPECT_NEAR(static_cast<int>(selected >> 16), 0xB1, 2);
  EXPECT_NEAR(static_cast<int>((selected >> 8) & 0xFF), 0xE0, 2);
  EXPECT_NEAR(static_cast<int>(selected & 0xFF), 0xF8, 2);
  click(WM_LBUTTONDOWN, 5);  // below the rows: nothing selected
  EXPECT_FALSE(panel->GetSelectedUser());

  EXPECT_EQ(panel->HintAt(100, TUserRows::kRowHeight + 5), "普通甲\r(20)");
  EXPECT_EQ(panel->HintAt(200, TUserRows::kRowHeight + 5), "普通甲\r(20)");
  EXPECT_EQ(panel->HintAt(100, 5 * TUserRows::kRowHeight), "");

  // A located user with a row is selected and clicked; the own ID does nothing.
  events.clear();
  panel->LocateUser(20);
  panel->LocateUser(1);
  EXPECT_EQ(events, (std::vector<std::string>{"select 1 20 普通甲", "gift 20"}));
  EXPECT_EQ(panel->GetSelectedUser()->id, 20);
}

TEST_F(UserListPanelTest, TheSearchBoxFiltersRowsAndClearingItShowsEverybodyOnTheFirstTab) {
  panel->AddUser(User(20, "张三"));
  panel->AddUser(User(21, "李四"));
  panel->AddUser(User(22, "alice"));
  panel->SetTab(kTabMic);
  EXPECT_EQ(panel->model().RowCount(), 0u);
  panel->SetTab(kTabAll);
  panel->edtSearch->SetFocus();  // the search follows what the user types
  panel->edtSearch->SetText("zs");
  ASSERT_EQ(panel->model().RowCount(), 1u);
  EXPECT_EQ(panel->model().RowUser(0), 20);
  panel->AddUser(User(23, "张珊"));  // a newcomer is listed only when he matches
  EXPECT_EQ(panel->model().RowCount(), 2u);
  panel->AddUser(User(24, "王五"));
  EXPECT_EQ(panel->model().RowCount(), 2u);
  panel->edtSearch->SetText("");
  EXPECT_EQ(panel->model().RowCount(), 5u);
  EXPECT_EQ(panel->tabs->activePage(), 0);
}

TEST_F(UserListPanelTest, BadgesAnimateEveryQuarterSecond) {
  panel->AddUser(User(30, "房主", 100));  // high status: the badge 143 to 146 runs in column 2
  EXPECT_EQ(panel->FindUserEntry(30)->badge.current, -1);
  auto badge = [&] { return panel->FindUserEntry(30)->status.current; };
  EXPECT_EQ(badge(), 143);
  ASSERT_TRUE(test::PumpUntil([&] { return badge() == 145; }, 5000));
  const int shown = badge();
  EXPECT_EQ(Pixel(40 + 2 + 8, 4 + 8) & 0xFF, static_cast<std::uint32_t>(shown));
  ASSERT_TRUE(test::PumpUntil([&] { return badge() == 143; }, 5000));  // back to the first
  panel->ClearUsers();
  EXPECT_EQ(panel->model().RowCount(), 0u);
  EXPECT_EQ(panel->tabs->PageCaption(0), "全部/0");
}

}  // namespace
}  // namespace rk
