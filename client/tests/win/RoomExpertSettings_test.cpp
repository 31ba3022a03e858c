// The room window's "高级设置": one advanced settings dialog per room, owned by the room and kept
// above it, shown again on every click and gone with the room.
#include "client/win/RoomForm.h"

#include <gtest/gtest.h>

#include <cstring>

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
  char folder[MAX_PATH];
  GetModuleFileNameA(nullptr, folder, sizeof folder);
  const std::string programDir(folder, std::strrchr(folder, '\\') + 1);
  HallEnv h;
  h.programDir = programDir;
  h.http = &http;
  h.ownVersion = 1;
  h.navigation = false;
  auto* hall = new TfrmHall(h);
  RoomEnv env;
  env.programDir = programDir;
  env.engines = &engines;
  env.clock = &clock;
  env.files = &files;
  auto* room = new TfrmRoom(*hall, env);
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
