// The user detail dialog under Wine: the reply and the row in the fields, the face from the list
// (none outside it), read-only fields, and 关闭, Esc and the close box ending the modal run.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include "client/tests/win/RoomDialogsSupport.h"
#include "client/win/UserInfoForm.h"
#include "shared/APIUtils.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

class UserInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string strip = test::BitmapFile(48 * 3, 48, RGB(90, 150, 230));
    ASSERT_EQ(faces.AddStrip(strip, CLR_NONE), 3);
    room = new ui::Form;
    room->Show();
  }
  void TearDown() override { ui::Form::Free(room); }
  ui::Application app;
  ui::ImageList faces{48, 48};
  ui::Form* room = nullptr;
};

TEST_F(UserInfoTest, FieldsShowTheReplyAndTheRow) {
  auto* dlg = new TfrmUserInfo(room, &faces);
  TUserEntry row;
  row.nick = "abcdefghijklmnopqrstuvwxyz1234明";  // 32 bytes: cut to 31 on a character boundary
  row.role = 50;
  row.vip = 1010;
  row.picture = 2;
  dlg->Fill(10086, 1234, -5, 0x0100007F, row);
  EXPECT_EQ(dlg->edtUserID->Text(), "10086");
  EXPECT_EQ(dlg->edtNickName->Text(), "abcdefghijklmnopqrstuvwxyz1234");
  EXPECT_EQ(dlg->edtGiftScore->Text(), "1234");
  EXPECT_EQ(dlg->edtGoldScore->Text(), "-5");
  EXPECT_EQ(dlg->edtIP->Text(), IpToStr(0x0100007F));
  EXPECT_EQ(dlg->edtUserType->Text(), UserTypeName(50));
  EXPECT_EQ(dlg->edtUserOrder->Text(), VipLevelName(1010));
  EXPECT_FALSE(dlg->edtUserType->Text().empty());
  EXPECT_EQ(dlg->face(), 2);
  // Only the address can be selected; every field is read-only.
  EXPECT_TRUE(dlg->edtIP->enabled());
  for (ui::Edit* e : {dlg->edtUserID, dlg->edtUserType, dlg->edtNickName, dlg->edtUserOrder, dlg->edtGiftScore,
                      dlg->edtGoldScore})
    EXPECT_FALSE(e->enabled());
  EXPECT_TRUE(GetWindowLongW(dlg->edtIP->hwnd(), GWL_STYLE) & ES_READONLY);
  // A tool window of the desktop: no task-bar button, no owner window.
  const LONG ex = GetWindowLongW(dlg->hwnd(), GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(ex & WS_EX_APPWINDOW);
  EXPECT_EQ(GetWindow(dlg->hwnd(), GW_OWNER), nullptr);

  for (int face : {3, -1, 40000}) {  // outside the list: no picture
    row.picture = static_cast<std::int16_t>(face);
    dlg->Fill(1, 0, 0, 0, row);
    EXPECT_EQ(dlg->face(), -1) << face;
  }
  TfrmUserInfo noFaces(nullptr, nullptr);
  row.picture = 0;
  noFaces.Fill(1, 0, 0, 0, row);
  EXPECT_EQ(noFaces.face(), -1);
}

TEST_F(UserInfoTest, ShowsModallyUntilClosed) {
  auto* dlg = new TfrmUserInfo(room, &faces);
  TUserEntry row;
  row.nick = "测试用户";
  row.role = 30;
  row.vip = 1010;
  row.picture = 1;
  struct Case {
    const char* name;
    std::function<void()> close;
  } cases[] = {
      {"关闭", [dlg] { dlg->btnOK->Click(); }},
      {"Esc", [dlg] {
         dlg->edtIP->SetFocus();
         PostMessageW(dlg->edtIP->hwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
       }},
      {"close box", [dlg] { PostMessageW(dlg->hwnd(), WM_CLOSE, 0, 0); }},
  };
  bool shot = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app.Post(dlg, [&] {
      EXPECT_TRUE(IsWindowVisible(dlg->hwnd()));
      EXPECT_FALSE(IsWindowEnabled(room->hwnd()));  // modal
      if (!shot) shot = ui::SnapshotWindow(*dlg, "user_info");
      c.close();
    });
    dlg->ShowUser(20001, 300, 88888, 0x6401A8C0, row);
    EXPECT_FALSE(IsWindowVisible(dlg->hwnd()));
    EXPECT_TRUE(IsWindowEnabled(room->hwnd()));
  }
  EXPECT_TRUE(shot);
}

}  // namespace
}  // namespace rk
