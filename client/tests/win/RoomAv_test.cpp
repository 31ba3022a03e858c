// The room window's video side under Wine. With recording engines: private mics open floating
// windows at their slots, a second window for a user is refused, the eleventh takes slot 0, stops,
// close buttons, renames and leaving users remove them, the own private window follows the mic
// button; the control bar's mic menu and private-mic button; the viewers of the own private mic in
// their dialog. End to end, with the real engine on a room server of its own and the native peer
// on mic 1: the first public frame shows the peer's pattern coded with the port the room gave.
#include "client/win/RoomForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "avcontrol/TestPattern.h"
#include "client/tests/win/RoomWindowSupport.h"
#include "client/win/ClientEngineHelper.h"
#include "client/win/PersonMicForm.h"
#include "shared/Md5.h"
#include "shared/Records.h"
#include "shared/win/Win32Platform.h"
#include "socketlink/tests/win/LinkTestSupport.h"
#include "tests/support/FakeClientEngine.h"
#include "tests/support/FakeHttp.h"
#include "tests/support/LinkServerClient.h"
#include "tests/support/PrintedPixels.h"
#include "tests/support/ServerPort.h"
#include "ui/win/Answers.h"
#include "ui/win/Application.h"
#include "ui/win/Snapshot.h"

namespace rk {
namespace {

constexpr std::uint32_t kLoopback = 0x0100007F;
constexpr std::int32_t kOwn = 50;

struct RecordingEngines : IRoomEngineFactory {
  std::vector<std::unique_ptr<testing::FakeClientEngine>> made;
  IClientEngine* CreateEngine() override {
    made.push_back(std::make_unique<testing::FakeClientEngine>());
    auto& e = *made.back();
    e.session.ownId = kOwn;
    e.session.ownNick.Set("房主");
    e.session.ownRole = 50;
    e.session.ownMicType = -1;
    e.onEnterRoom = [&e] { test::ReportEntered(e); };
    return &e;
  }
};

using test::ExeFolder;

class RoomAvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hall = test::NewHall(ExeFolder(), http);
    hall->Show();
  }
  void TearDown() override {
    if (hall) ui::Form::Free(hall);
  }
  TfrmRoom* Open(IRoomEngineFactory& factory, std::uint16_t port, std::int32_t user = kOwn) {
    return test::OpenRoom(*hall, test::BasicRoomEnv(ExeFolder(), factory, clock, files),
                          {10086, user, "", Md5::HexOf("pw"), port, 0});
  }
  static TframeAVShow* Window(TfrmRoom& room, std::int32_t user) {
    return dynamic_cast<TframeAVShow*>(room.priMics()->Find(user));
  }
  static int FloatingWindows(TfrmRoom& room) {
    int n = 0;
    for (ui::Control* c : room.children()) n += dynamic_cast<TframeAVShow*>(c) != nullptr;
    return n;
  }
  static void Start(IClientViewSink& sink, std::int32_t own, std::int32_t user, std::int32_t micType,
                    std::int32_t index = -1, const char* nick = "用户") {
    sink.OnVideoStart(own, user, nick, 1, 0, micType, index, kLoopback, 0, 1);
  }

  RecordingEngines engines;  // outlives the windows
  TClientEngineHelper realEngines;
  ui::Application app;
  ui::AnswerRecorder answers;
  test::FakeHttpClient http;
  win::Win32Clock clock;
  win::Win32FileSystem files;
  TfrmHall* hall = nullptr;
};

TEST_F(RoomAvTest, PrivateMicsOpenFloatingWindowsAtTheirSlotsAndCloseOnEveryReport) {
  TfrmRoom* room = Open(engines, 9000);
  ASSERT_TRUE(room->visible());
  ASSERT_NE(room->frameAV1, nullptr) << "the AV control is missing";
  testing::FakeClientEngine& engine = *engines.made[0];
  IClientViewSink& sink = *engine.Sink();
  ASSERT_NE(room->priMics(), nullptr);

  // Three users on private mics and the own private mic: slots 0 to 3, named "f<id>", opened.
  Start(sink, 0, 7, 2, -1, "七号");
  Start(sink, 0, 8, 3);
  Start(sink, 0, 9, 4);
  Start(sink, 1, kOwn, 2, -1, "房主");
  const struct {
    std::int32_t user;
    ui::Rect at;
  } placed[] = {{7, {248, 105, 242, 206}}, {8, {490, 105, 242, 206}}, {9, {732, 105, 242, 206}},
                {kOwn, {248, 311, 242, 206}}};
  for (const auto& p : placed) {
    TframeAVShow* w = Window(*room, p.user);
    ASSERT_NE(w, nullptr) << p.user;
    EXPECT_EQ(w->Name, std::string("f").append(std::to_string(p.user)));
    EXPECT_EQ(w->bounds(), p.at) << p.user;
    EXPECT_TRUE(w->visible());
    EXPECT_EQ(w->parent(), room);
    EXPECT_EQ(w->ShownUserId(), p.user);
    EXPECT_TRUE(w->btnCloseVideo->visible());  // floating
  }
  EXPECT_EQ(Window(*room, 7)->lblName->Text(), "七号");
  EXPECT_EQ(room->ownVideoFrame(), Window(*room, kOwn));
  EXPECT_EQ(room->frameUserCtr->btnAddMic->skinElement(), "button_mic_state_2");
  for (TframeAVShow* f : {room->frameAV1, room->frameAV2, room->frameAV3}) EXPECT_EQ(f->ShownUserId(), 0);
  EXPECT_EQ(FloatingWindows(*room), 4);
  test::PumpFor(300);
  EXPECT_TRUE(ui::SnapshotWindow(*room, "room_private_mics"));

  // A second window for user 7 is refused: the first stays, the new one goes.
  TframeAVShow* first = Window(*room, 7);
  Start(sink, 0, 7, 2);
  EXPECT_EQ(Window(*room, 7), first);
  ASSERT_TRUE(test::PumpUntil([&] { return FloatingWindows(*room) == 4; }));
  // A stop with bit 0x8000 closes the private window and leaves the public frames alone.
  room->frameAV1->OpenVideo(false, 30, "公麦", 1, 0, 1, u"127.0.0.1", 1, 100, 0);
  sink.OnVideoStop(8, -1);
  EXPECT_EQ(room->priMics()->Find(8), nullptr);
  EXPECT_EQ(room->frameAV1->ShownUserId(), 30);
  ASSERT_TRUE(test::PumpUntil([&] { return FloatingWindows(*room) == 3; }));
  // Another user's close button stops his video; the window goes after the click.
  Window(*room, 9)->btnCloseVideo->Click();
  EXPECT_EQ(room->priMics()->Find(9), nullptr);
  EXPECT_EQ(engine.Count("StopVideo 9"), 1);
  ASSERT_TRUE(test::PumpUntil([&] { return FloatingWindows(*room) == 2; }));
  // The own window's close button releases the own mic.
  Window(*room, kOwn)->btnCloseVideo->Click();
  EXPECT_EQ(engine.Count("ReleaseMic"), 1);
  EXPECT_EQ(engine.Count("StopVideo"), 1);
  EXPECT_EQ(room->ownVideoFrame(), nullptr);
  EXPECT_EQ(room->priMics()->Find(kOwn), nullptr);
  EXPECT_EQ(room->frameUserCtr->btnAddMic->skinElement(), "button_mic_state_-1");
  // A rename reaches the window; a dropped connection and a leaving user remove theirs.
  sink.OnUserRenamed(7, "新七号", 0);
  EXPECT_EQ(Window(*room, 7)->lblName->Text(), "新七号");
  sink.OnPrivateMicDropped(7, "新七号");
  EXPECT_EQ(room->priMics()->Find(7), nullptr);
  Start(sink, 0, 12, 2);
  sink.OnUserLeave(12);
  EXPECT_EQ(room->priMics()->Find(12), nullptr);
  ASSERT_TRUE(test::PumpUntil([&] { return FloatingWindows(*room) == 0; }));

  // Ten windows fill the slots (slot 9 alone in the fourth row); the eleventh takes slot 0, whose
  // window is closed and goes first.
  for (std::int32_t u = 100; u < 110; ++u) Start(sink, 0, u, 2);
  EXPECT_EQ(Window(*room, 109)->bounds(), (ui::Rect{248, 723, 242, 206}));
  EXPECT_EQ(Window(*room, 104)->bounds(), (ui::Rect{490, 311, 242, 206}));
  TframeAVShow* slot0 = Window(*room, 100);
  Start(sink, 0, 110, 2);
  EXPECT_EQ(room->priMics()->Find(100), nullptr);
  EXPECT_EQ(slot0->ShownUserId(), 0);  // closed, freed after this message
  EXPECT_EQ(room->priMics()->Slot(0), room->priMics()->Find(110));
  EXPECT_EQ(Window(*room, 110)->bounds(), (ui::Rect{248, 105, 242, 206}));
  ASSERT_TRUE(test::PumpUntil([&] { return FloatingWindows(*room) == 10; }));

  // A lost connection closes them all.
  sink.OnDisconnected("与服务器的连接已断开", 1);
  ASSERT_TRUE(test::PumpUntil([&] { return FloatingWindows(*room) == 0; }));
}

TEST_F(RoomAvTest, TheControlBarRequestsMicsAndOpensTheViewersOfTheOwnPrivateMic) {
  TfrmRoom* room = Open(engines, 9000);
  ASSERT_TRUE(room->visible());
  testing::FakeClientEngine& engine = *engines.made[0];
  IClientViewSink& sink = *engine.Sink();
  TframeControl& bar = *room->frameUserCtr;
  EXPECT_FALSE(bar.btnPersonMicmanager->enabled());  // after the entry

  // The mic menu: a request per mic type, "下麦" releases.
  bar.bsSkinPopupMenu1.items[0].OnClick();
  bar.bsSkinPopupMenu1.items[3].OnClick();
  EXPECT_EQ(engine.Count("RequestMic 1"), 1);
  EXPECT_EQ(engine.Count("RequestMic 4"), 1);
  // The own public stream: the bar shows its mic type; "下麦" closes the frame and resets the look.
  Start(sink, 1, kOwn, 1, 0, "房主");
  EXPECT_EQ(bar.btnAddMic->skinElement(), "button_mic_state_1");
  EXPECT_EQ(room->ownVideoFrame(), room->frameAV1);
  bar.bsSkinPopupMenu1.items[4].OnClick();
  EXPECT_EQ(engine.Count("ReleaseMic"), 1);
  EXPECT_EQ(room->frameAV1->ShownUserId(), 0);
  EXPECT_EQ(room->ownVideoFrame(), nullptr);
  EXPECT_EQ(bar.btnAddMic->skinElement(), "button_mic_state_-1");

  // The private-mic button follows the own mic state.
  sink.OnUserMicState(kOwn, "房主", 50, 1010, 3);
  EXPECT_TRUE(bar.btnPersonMicmanager->enabled());
  sink.OnUserMicState(kOwn, "房主", 50, 1010, 1);
  EXPECT_TRUE(bar.btnPersonMicmanager->enabled());  // left as it was
  sink.OnUserMicState(kOwn, "房主", 50, 1010, -1);
  EXPECT_FALSE(bar.btnPersonMicmanager->enabled());
  sink.OnUserMicState(7, "七号", 1, 0, -1);  // another user's state leaves it
  EXPECT_FALSE(bar.btnPersonMicmanager->enabled());

  // Viewers: three connect (one twice), one report of another kind changes nothing.
  sink.OnPrivateMicViewer(201, "甲", 1010, 1, 1);
  sink.OnPrivateMicViewer(202, "乙", 0, 1, 1);
  sink.OnPrivateMicViewer(203, "一个非常非常长的昵称超过了三十一个字节的长度", 2010, 1, 0x10001);
  sink.OnPrivateMicViewer(201, "甲", 1010, 1, 1);
  sink.OnPrivateMicViewer(202, "乙", 0, 1, 2);
  ASSERT_EQ(room->personMics().Count(), 3);
  EXPECT_LE(room->personMics().Items(2)->NickName.size(), 31u);
  // Without a private mic the dialog does not open.
  bar.btnPersonMicmanager->SetEnabled(true);
  bar.btnPersonMicmanager->Click();
  EXPECT_EQ(room->personMicForm(), nullptr);
  EXPECT_TRUE(test::PageHas(*room->hcvPrivate, "您没有上私麦，不能查看私麦管理。"));
  engine.session.ownMicType = 2;
  bar.btnPersonMicmanager->Click();
  TfrmPersonMic* dlg = room->personMicForm();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->visible());
  EXPECT_EQ(GetWindow(dlg->hwnd(), GW_OWNER), room->hwnd());
  ASSERT_EQ(dlg->lvPersonMic->count(), 3);
  EXPECT_EQ(dlg->lvPersonMic->Cell(0, 0), "201");
  dlg->lvPersonMic->SetChecked(0, true);
  dlg->lvPersonMic->SetChecked(2, true);
  test::PumpFor(200);
  EXPECT_TRUE(ui::SnapshotWindow(*dlg, "room_viewers"));
  // Two of three checked: two drops, the lower row first; the list keeps one row, the viewers
  // stay until the engine reports them gone.
  dlg->btnCutPersonMic->Click();
  ASSERT_EQ(engine.Count("DropViewer"), 2);
  std::vector<std::string> drops;
  for (const auto& c : engine.calls)
    if (c.rfind("DropViewer", 0) == 0) drops.push_back(c);
  EXPECT_EQ(drops, (std::vector<std::string>{"DropViewer 203", "DropViewer 201"}));
  EXPECT_EQ(dlg->lvPersonMic->count(), 1);
  EXPECT_EQ(room->personMics().Count(), 3);
  sink.OnPrivateMicViewer(203, "", 0, 0, 0);
  EXPECT_EQ(room->personMics().Count(), 2);
  EXPECT_EQ(dlg->lvPersonMic->count(), 2);  // refreshed from the viewers
  sink.OnUserLeave(201);
  EXPECT_EQ(room->personMics().Count(), 1);
  EXPECT_EQ(dlg->lvPersonMic->count(), 1);
  // Closing hides the dialog; it opens again with the same viewers.
  dlg->Close();
  EXPECT_FALSE(dlg->visible());
  bar.btnPersonMicmanager->Click();
  EXPECT_EQ(room->personMicForm(), dlg);
  EXPECT_TRUE(dlg->visible());
  EXPECT_EQ(dlg->lvPersonMic->Cell(0, 0), "202");
}

// The native peer publishes on the port that the room's own server gives its user 20001 on mic 1.
TEST_F(RoomAvTest, ThePeerOnMicOneIsShownWithThePortTheRoomGave) {
  const int roomPort = test::ServerPort("avroom");
  const int peerPort = test::ServerPort("avroompeer");
  ASSERT_GT(roomPort, 0) << "the avroom fixture is missing";
  ASSERT_EQ(peerPort, RK_AVROOM_STREAM_BASE + 1) << "the avroompeer fixture is missing";
  test::LinkServerClient control;
  ASSERT_TRUE(control.Open(roomPort));
  ASSERT_EQ(control.Command("CTRL"), "OK roomserver");
  ASSERT_EQ(control.Command("ENTER 10086 20001 nick=远方的朋友"), "OK");
  ASSERT_EQ(control.Command("MIC 20001 1"), "OK");

  TfrmRoom* room = Open(realEngines, std::uint16_t(roomPort), 7);
  ASSERT_TRUE(test::PumpUntil([&] { return room->visible(); }));
  ASSERT_NE(room->frameAV1, nullptr);
  TframeAVShow& frame = *room->frameAV1;
  // From the room's mic list: public mic index 0.
  ASSERT_TRUE(test::PumpUntil([&] { return frame.ShownUserId() == 20001; }));
  EXPECT_EQ(frame.lblName->Text(), "远方的朋友");
  ASSERT_TRUE(test::PumpUntil([&] { return !frame.imgFlash->visible() && !frame.imgVideoBack->visible(); }, 10000));
  test::PumpFor(300);
  EXPECT_TRUE(ui::SnapshotWindow(*room, "room_peer_on_mic1"));
  frame.SetBounds(1, 1, 320, 260);
  int w = 0, h = 0;
  std::vector<std::uint8_t> shown;
  std::uint32_t n = 0, tag = 0;
  ASSERT_TRUE(test::PumpUntil([&] {
    shown = test::PrintedClient(frame.avngn()->ControlWindow(), w, h);
    return w == 320 && h == 240 && av::ReadPatternCode(shown.data(), w, h, n, tag);
  }));
  EXPECT_EQ(tag, std::uint32_t(peerPort));
  EXPECT_EQ(shown, av::MakePattern(tag, n));
  // The peer leaves the mic: the frame returns to idle.
  ASSERT_EQ(control.Command("MICDOWN 20001"), "OK");
  ASSERT_TRUE(test::PumpUntil([&] { return frame.ShownUserId() == 0; }));
  EXPECT_EQ(control.Command("LEAVE 20001"), "OK");
  room->Close();
  ASSERT_TRUE(test::PumpUntil([&] { return hall->OpenRooms().empty(); }));
}

}  // namespace
}  // namespace rk
