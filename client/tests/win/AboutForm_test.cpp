// The about box under Wine: the lines centred as the box lays them out, and a click or another
// window's activation closing and freeing it.
#include "shared/win/WinUtils.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "client/tests/win/RoomDialogsSupport.h"
#include "client/win/AboutForm.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

// Measures the text in the label's own font, because a DC from GetDC starts with the system font
// and would give another width. The result is in pixels.
int TextWidth(const ui::Label& l) {
  HDC dc = GetDC(l.hwnd());
  HGDIOBJ old = SelectObject(dc, l.fontHandle());
  std::wstring w = ui::Wide(l.Text());
  SIZE s{};
  GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &s);
  // The DC's former font goes back first, so the label's font is not still selected when the DC is
  // released.
  SelectObject(dc, old);
  ReleaseDC(l.hwnd(), dc);
  return s.cx;
}

// Looks f up by address alone and never dereferences it, so it can be asked about a form already
// freed.
bool Alive(ui::Application& app, ui::Form* f) {
  const auto& forms = app.Forms();
  return std::find(forms.begin(), forms.end(), f) != forms.end();
}

TEST(AboutForm, LinesAreCentred) {
  ui::Application app;
  auto* room = new ui::Form;
  room->Show();
  auto* about = new TfrmAbout(room, {"测试公司", "Test Company Ltd."});
  about->Show();
  ASSERT_TRUE(test::PumpUntil(app, [&] { return IsWindowVisible(about->hwnd()); }));
  EXPECT_EQ(about->lbApp->Text(), "Linoza视频聊天室");
  EXPECT_EQ(about->lbCompany->Text(), "测试公司");
  RECT rc;
  GetClientRect(about->hwnd(), &rc);
  EXPECT_EQ(rc.right, 397);
  EXPECT_EQ(rc.bottom, 74);
  // WS_CAPTION is two bits, border and dialog frame, so either one alone would fail this.
  EXPECT_FALSE(GetWindowLongW(about->hwnd(), GWL_STYLE) & WS_CAPTION);
  EXPECT_TRUE(GetWindowLongW(about->hwnd(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  const int app_ = TextWidth(*about->lbApp), company = TextWidth(*about->lbCompany), en = TextWidth(*about->lbCompanyEn);
  const int left = about->lbApp->bounds().x;
  // With widths of 120 and 57, the row is 197 wide with its gap, so it starts at (397 - 197) / 2 =
  // 100 and the company name at 240.
  EXPECT_EQ(left, (397 - (app_ + company + 20)) / 2);
  EXPECT_EQ(about->lbCompany->bounds().x, left + app_ + 20);
  EXPECT_EQ(about->lbCompanyEn->bounds().x, (397 - en) / 2);
  ui::SnapshotWindow(*about, "about");
  ui::Form::Free(room);
}

TEST(AboutForm, ClickOrDeactivationClosesAndFrees) {
  ui::Application app;
  auto* room = new ui::Form;
  room->Show();
  // Each round needs a new box, since the one before has been freed.
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    auto* about = new TfrmAbout(room);
    about->Show();
    SetForegroundWindow(about->hwnd());
    SetActiveWindow(about->hwnd());
    // The box must be active first, or activating the room in the last round would take no
    // activation away from it.
    ASSERT_TRUE(test::PumpUntil(app, [&] { return GetActiveWindow() == about->hwnd(); }));
    if (way == 0) test::PostClick(app, *about->lbCompanyEn, 2, 2);
    else if (way == 1) test::PostClick(app, *about, 2, 2);
    else SetActiveWindow(room->hwnd());  // another window of the program activated
    EXPECT_TRUE(test::PumpUntil(app, [&] { return !Alive(app, about); }));
  }
  ui::Form::Free(room);
}

}  // namespace
}  // namespace rk
