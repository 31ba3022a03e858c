/*
 * Tests how the manager of private video windows hands out slots, evicts, and gives frames up
 * without deleting them itself, then the list of viewers with its checkable rows. World stands in
 * for the message queue: PostRelease puts a frame in it, and Pump later tells the manager to
 * forget the frame and deletes it. Between the two a released frame is closed but still allocated,
 * so the tests may inspect it until the next Pump.
 */
#include <gtest/gtest.h>

#include <memory>

#include "client/AVShowFrame.h"
#include "client/PersonMicManage.h"
#include "client/PriMicMngClass.h"
#include "client/tests/AvFakes.h"

namespace rk {
namespace {

// A private frame over the frame model, freed by its posted release as the Win32 frame is.
struct World;
// The model is built from control and files, and members are initialised in order of declaration,
// so these two must stay above it.
struct PrivateFrame : IPriMicFrame {
  World& world;
  testing::RecordingControl control;
  testing::FakeFrameFiles files;
  TframeAVShowModel model{control, files, "C:\\R\\", "u"};
  bool released = false;
  PrivateFrame(World& w, std::int32_t userId) : world(w) {
    // Opened at once, so that a model found closed later shows that somebody closed it.
    model.OpenVideo(false, userId, "n" + std::to_string(userId), 0, 0, 2, u"127.0.0.1", 6000, 100, 0);
  }
  std::int32_t ShownUserId() const override { return model.UserId(); }
  void CloseVideo() override { model.CloseVideo(); }
  void SetNickName(const std::string& n) override { model.SetNickName(n); }
  void PostRelease() noexcept override;
};

struct World {
  std::vector<PrivateFrame*> posted;  // the message queue's release messages
  std::vector<std::int32_t> freed;
  TPriMicMng mng{242, 206};
  // Null when the manager that held the frames is already gone.
  TPriMicMng* forgetIn = &mng;  // the manager a release tells first
  std::vector<std::int32_t> notices;
  World() {
    // Runs before the frame is closed; afterwards the model's user ID reads 0, which is what the
    // freed list records for closed frames.
    mng.OnRelease = [this](IPriMicFrame& f) { notices.push_back(static_cast<PrivateFrame&>(f).model.UserId()); };
  }
  // Frees only what is queued. Frames still held by the manager are not, so a test has to clear
  // the manager before its World ends.
  ~World() { Pump(); }
  PrivateFrame* Make(std::int32_t id) { return new PrivateFrame(*this, id); }
  void Pump() {
    while (!posted.empty()) {
      // Taken off the queue first, so a release posted during the work below meets a consistent
      // list.
      PrivateFrame* f = posted.front();
      posted.erase(posted.begin());
      // Comes before the delete; otherwise the manager could keep a pointer to a freed frame.
      if (forgetIn) forgetIn->Forget(f);
      freed.push_back(f->model.UserId());
      delete f;
    }
  }
};

void PrivateFrame::PostRelease() noexcept {
  // A second request adds no second entry, which keeps Pump from deleting the frame twice.
  if (released) return;
  released = true;
  world.posted.push_back(this);
}

// IDs 100 to 103 take slots 0 to 3. Removing 102 frees slot 2, which 104 gets; 105 goes to 4 and
// 106 to 110 fill 5 to 9. With ten slots taken, 111 evicts the window in slot 0.
TEST(PriMicMng, LowestFreeSlotDuplicatesAndTheEleventhWindow) {
  World w;
  PrivateFrame* f[12];
  for (int i = 0; i < 4; ++i) f[i] = w.Make(100 + i);
  EXPECT_EQ(w.mng.Add(100, f[0]), 0);
  EXPECT_EQ(w.mng.Add(101, f[1]), 1);
  EXPECT_EQ(w.mng.Add(102, f[2]), 2);
  EXPECT_EQ(w.mng.Add(103, f[3]), 3);
  w.mng.Remove(102);
  w.Pump();
  EXPECT_EQ(w.freed, (std::vector<std::int32_t>{0})) << "closed before it was freed";
  PrivateFrame* dup = w.Make(101);
  EXPECT_EQ(w.mng.Add(101, dup), -1);
  EXPECT_EQ(w.mng.Find(101), f[1]) << "the old window is kept";
  delete dup;  // the room frees a refused frame with its components
  EXPECT_EQ(w.mng.Add(104, f[4] = w.Make(104)), 2);
  EXPECT_EQ(w.mng.Add(105, f[5] = w.Make(105)), 4);
  for (int i = 6; i < 11; ++i) EXPECT_EQ(w.mng.Add(100 + i, f[i] = w.Make(100 + i)), i - 1);
  // Drops the notice from removing 102, so that only the eviction's notice remains to be compared.
  w.notices.clear();
  EXPECT_EQ(w.mng.Add(111, f[11] = w.Make(111)), 0);
  EXPECT_EQ(w.notices, (std::vector<std::int32_t>{100}));
  // Reading the evicted frame is valid here because its release is queued but not yet pumped.
  EXPECT_FALSE(f[0]->model.IsOpen());
  EXPECT_EQ(f[0]->control.calls.back(), "CloseStream");
  EXPECT_EQ(w.mng.Find(100), nullptr);
  EXPECT_EQ(w.mng.Find(111), f[11]);
  w.Pump();
  w.mng.Rename(111, "新名");
  EXPECT_EQ(f[11]->model.NickName(), "新名");
  w.mng.Rename(999, "x");
  w.mng.Remove(999);
  w.mng.Clear();
  EXPECT_EQ(w.mng.Find(111), nullptr);
  w.Pump();
  // The refused duplicate was deleted directly and is not among these twelve.
  EXPECT_EQ(w.freed.size(), 12u);
}

// The values fit three slots to a row: slot 4 lies at 2 * 242 + 6 and 206 + 105, slot 9 at 242 + 6
// and 3 * 206 + 105.
TEST(PriMicMng, SlotPositionsFromTheFirstPublicFramesSize) {
  TPriMicMng mng(242, 206);
  EXPECT_EQ(mng.SlotLeft(4), 490);
  EXPECT_EQ(mng.SlotTop(4), 311);
  EXPECT_EQ(mng.SlotLeft(9), 248);
  EXPECT_EQ(mng.SlotTop(9), 723);
  EXPECT_EQ(mng.SlotLeft(0), 248);
  EXPECT_EQ(mng.SlotTop(0), 105);
}

TEST(PriMicMng, ACloseFromTheFramesOwnHandlerFreesItOnceAfterTheClick) {
  World w;
  PrivateFrame* f = w.Make(7);
  w.mng.Add(7, f);
  f->model.OnCloseVideo = [&](std::int32_t id) { w.mng.Remove(id); };
  // False means the owner has already dealt with the frame; true asks the caller to post the
  // release, as done for the second frame below.
  EXPECT_FALSE(f->model.CloseButtonClicked());  // the handler is still running inside here
  EXPECT_TRUE(w.freed.empty());
  w.Pump();
  EXPECT_EQ(w.freed.size(), 1u);

  // The owner leaves the frame open: it closes itself and its release empties its slot first.
  PrivateFrame* g = w.Make(8);
  w.mng.Add(8, g);
  g->model.OnCloseVideo = [](std::int32_t) {};
  if (g->model.CloseButtonClicked()) g->PostRelease();
  w.Pump();
  // The first frame had left slot 0, so the second one got it, and Pump emptied it through Forget.
  EXPECT_EQ(w.mng.Slot(0), nullptr);
  w.mng.Clear();  // nothing is freed twice
  EXPECT_EQ(w.freed.size(), 2u);
}

TEST(PriMicMng, AFailingCloseStillReleasesTheFrameAndTheRest) {
  World w;
  PrivateFrame* a = w.Make(1);
  PrivateFrame* b = w.Make(2);
  w.mng.Add(1, a);
  w.mng.Add(2, b);
  a->control.failing = "CloseStream";
  // The error reaches the caller, but only after the failing frame has been released and its slot
  // emptied, so a repeated Clear does not meet it again.
  EXPECT_THROW(w.mng.Clear(), AvError);
  EXPECT_TRUE(a->released);
  EXPECT_EQ(w.mng.Slot(0), nullptr);
  w.mng.Clear();
  EXPECT_TRUE(b->released);
  w.Pump();
  EXPECT_EQ(w.freed.size(), 2u);
}

TEST(PriMicMng, TheDestructorReleasesEveryFrame) {
  World w;
  PrivateFrame* a = w.Make(1);
  {
    TPriMicMng local(242, 206);
    local.Add(1, a);
    local.Add(2, w.Make(2));
    // The local manager ends with this block, and the later Pump has no manager left to tell.
    w.forgetIn = nullptr;
  }
  EXPECT_FALSE(a->model.IsOpen());
  EXPECT_EQ(w.posted.size(), 2u);
  w.Pump();  // ASan reports a leak or a double free here
  EXPECT_EQ(w.freed.size(), 2u);
}

TEST(PersonMicManage, ViewersListedOnceAndCutFromTheLastCheckedRow) {
  TPersonMicManage mng;
  TPersonMicRecord r;
  r.UserId = 11;
  r.NickName = std::string(30, 'a') + "中";  // 32 bytes: the double-byte character does not fit
  r.Vip = 0;
  r.Since = {2026, 12, 26, 9, 5, 7, 0};
  mng.Add(r);
  EXPECT_EQ(mng.Items(0)->NickName, std::string(30, 'a'));
  r.Since.hour = 10;
  mng.Add(r);
  EXPECT_EQ(mng.Count(), 1);
  EXPECT_EQ(mng.Items(0)->Since.hour, 9) << "the first Since stays";
  r.UserId = 12;
  mng.Add(r);
  r.UserId = 13;
  mng.Add(r);
  EXPECT_EQ(mng.Items(3), nullptr);
  PersonMicRows rows;
  rows.Refresh(mng);
  ASSERT_EQ(rows.Rows().size(), 3u);
  EXPECT_EQ(rows.Rows()[0].caption, "11");
  EXPECT_EQ(rows.Rows()[0].since, "09:05:07");
  EXPECT_FALSE(rows.Rows()[0].checked);
  rows.Rows()[0].checked = rows.Rows()[2].checked = true;
  std::vector<std::int32_t> dropped;
  // Runs from the last row up, so removing a row does not shift the checked ones still to come: 13
  // is reported before 11.
  rows.Cut([&](std::int32_t id) { dropped.push_back(id); });
  EXPECT_EQ(dropped, (std::vector<std::int32_t>{13, 11}));
  ASSERT_EQ(rows.Rows().size(), 1u);
  EXPECT_EQ(rows.Rows()[0].caption, "12");
  EXPECT_EQ(mng.Count(), 3) << "the manager waits for the engine's report";
  // Cut reads the user ID back from the caption; when that fails the row goes without a call.
  rows.Rows()[0].caption = "x12";
  rows.Rows()[0].checked = true;
  rows.Cut([&](std::int32_t id) { dropped.push_back(id); });
  EXPECT_EQ(dropped.size(), 2u) << "no call for a caption that is no number";
  EXPECT_TRUE(rows.Rows().empty());
  mng.Remove(12);
  mng.Remove(99);
  EXPECT_EQ(mng.Count(), 2);
  EXPECT_EQ(mng.Items(1)->UserId, 13);
}

}  // namespace
}  // namespace rk
