// The icon legend under Wine: the picture it is given, a bad one blank, and the modal run ended by
// Esc or the close box.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include "client/tests/win/RoomDialogsSupport.h"
#include "client/win/IcoInfoForm.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

TEST(IcoInfoForm, ShowsThePictureModally) {
  ui::Application app;
  auto* room = new ui::Form;
  room->SetBounds(100, 100, 700, 600);
  room->Show();
  auto* dlg = new TfrmIcoInfo(room, room->hwnd(), test::BitmapFile(509, 420, RGB(250, 220, 120)));
  EXPECT_FALSE(dlg->imgicoinfos->picture().empty());
  EXPECT_EQ(dlg->imgicoinfos->picture().width(), 509);
  RECT rc;
  GetClientRect(dlg->hwnd(), &rc);
  EXPECT_EQ(rc.right, 509);
  EXPECT_EQ(rc.bottom, 420);
  bool shot = false;
  for (int way = 0; way < 2; ++way) {
    app.Post(dlg, [&, way] {
      if (!shot) shot = ui::SnapshotWindow(*dlg, "ico_info");
      if (way == 0) PostMessageW(dlg->hwnd(), WM_CLOSE, 0, 0);
      else PostMessageW(dlg->hwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
    });
    EXPECT_EQ(dlg->ShowModal(), ui::mrCancel);
    EXPECT_FALSE(IsWindowVisible(dlg->hwnd()));
  }
  EXPECT_TRUE(IsWindowEnabled(room->hwnd()));
  auto* bad = new TfrmIcoInfo(room, room->hwnd(), std::string("GIF89a\x01\x00", 8));
  EXPECT_TRUE(bad->imgicoinfos->picture().empty());
  ui::Form::Free(room);
}

}  // namespace
}  // namespace rk
