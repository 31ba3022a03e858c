// The room window's "高级设置": one advanced settings dialog per room, owned by the room and kept
// above it, shown again on every click and gone with the room.
#include "client/win/RoomForm.h"

#include <gtest/gtest.h>

#include "client/tests/win/RoomWindowSupport.h"
#include "client/win/ClientEngineHelper.h"
#include "client/win/ExpertSettingsForm.h"
#include "shared/win/Win32Platform.h"
#include "tests/support/FakeHttp.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"

namespace rk {
namespace {

TEST(RoomExpertSettings, MadeOnceOwnedByTheRoomAndShownOnEveryClick) {
  ui::Application app;
  ui::AnswerRecorder answers;
  test::FakeHttpClient http;
  TClientEngineHelper engines;
  win::Win32Clock clock;
  win::Win32FileSystem files;
  const std::string programDir = test::ExeFolder();
  auto* hall = test::NewHall(programDir, http);
  auto* room = new TfrmRoom(*hall, test::BasicRoomEnv(programDir, engines, clock, files));
  ASSERT_TRUE(room->created());
  EXPECT_EQ(room->expertSettings(), nullptr) << "made on the first click";
  room->frameUserCtr->btnAdvanceSet->Click();  // the control bar's 高级设置
  TfrmExpertSettings* dlg = room->expertSettings();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(IsWindowVisible(dlg->hwnd()));
  EXPECT_FALSE(dlg->modal()) << "shown without waiting";
  EXPECT_EQ(dlg->owner(), room);
  EXPECT_EQ(GetWindow(dlg->hwnd(), GW_OWNER), room->hwnd());
  dlg->bsSkinButton1->Click();
  EXPECT_FALSE(IsWindowVisible(dlg->hwnd()));
  room->frameUserCtrbtnAudiosetClick();
  EXPECT_EQ(room->expertSettings(), dlg);
  EXPECT_TRUE(IsWindowVisible(dlg->hwnd()));
  EXPECT_EQ(app.FormsOf<TfrmExpertSettings>().size(), 1u);
  ui::Form::Free(hall);
  EXPECT_TRUE(app.FormsOf<TfrmExpertSettings>().empty());
  EXPECT_TRUE(answers.log.empty());
}

}  // namespace
}  // namespace rk
