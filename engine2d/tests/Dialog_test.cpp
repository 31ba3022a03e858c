/*
 * Checks the animated dialogs and the message boxes built on them: the positions and scales of
 * each step, who holds the input lock, and which answer reaches the owner. A fake clock drives the
 * animations, so a test counts ticks instead of waiting. Boxes go through a fixed course: pop up,
 * take lock and focus once the pop has ended, answer, free their slot, shrink away. The tests
 * interrupt that course at awkward points, with a cancel, a reuse or the owner's destruction. The
 * last test covers the splitting of GBK text.
 */
#include "engine2d/Dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine2d/MessageBox.h"
#include "engine2d/TextSplit.h"
#include "engine2d/tests/FakeResources.h"
#include "engine2d/tests/RecordingCanvas.h"
#include "engine2d/tests/SceneFixture.h"

namespace rk::e2d {
namespace {

using ::testing::ElementsAre;

TEST(DialogCurves, ShowPositions) {
  EXPECT_THAT(ShowPositions(-200, 100), ElementsAre(-65, 70, 100));
  EXPECT_THAT(ShowPositions(-170, 50), ElementsAre(-35, 50));  // 100 passes the end: straight to it
  // The long way shows both speeds: seven steps of 135 down to -55, then steps of 30, and a last
  // short one to land exactly on 100.
  EXPECT_THAT(ShowPositions(-1000, 100), ElementsAre(-865, -730, -595, -460, -325, -190, -55, -25, 5, 35, 65, 95, 100));
  EXPECT_THAT(ShowPositions(0, 0), ElementsAre(0));
  EXPECT_THAT(ShowPositions(100, -50), ElementsAre(-50));
  EXPECT_THAT(ShowPositions(0, 100), ElementsAre(100));
  // Half the free space minus the origin: (400 - 101) / 2 - 10 = 139 and (300 - 51) / 2 - 20 =
  // 104.
  EXPECT_EQ(CentreIn(400, 300, 101, 51, {10, 20}), (Point{139, 104}));
  EXPECT_EQ(CentreIn(100, 100, 201, 101, {}), (Point{-50, 0}));  // truncates toward zero
  // Scaled about (50, 25), the top and bottom are 12.5 and 37.5, which round up to 13 and 38.
  EXPECT_EQ(TransformRect({0, 0, 100, 50}, ScaleAbout(100, 50, 0.5f)), (Rect{25, 13, 75, 38}));
}

struct DialogFixture : ::testing::Test, test::SceneFixture {
  test::FakeResources res;
  // Moves the fake clock by 31 and runs the timers. In these tests one tick makes one animation
  // step.
  void Tick(int times = 1) {
    for (int i = 0; i < times; ++i) {
      clock.now += 31;
      scene.timers().Tick();
    }
  }
  DialogFixture() {
    scene.SetResources(&res);
    root->SetRectNU({0, 0, 400, 300});
  }
};

TEST_F(DialogFixture, ShowFromTopPassesItsPositionsThenHides) {
  root->SetRectNU({0, 0, 400, 400});
  Dialog d(root.get(), {0, 0, 100, 200}, nullptr);  // start -200, centre y 100
  d.SetVisible(0, 0);
  d.ShowToCenterFromTop();
  EXPECT_EQ(d.rect().top, -200);
  EXPECT_EQ(d.GetVisible(), 1);
  std::vector<int> ys;
  for (int i = 0; i < 3; ++i) {
    Tick();
    ys.push_back(d.rect().top);
  }
  EXPECT_THAT(ys, ElementsAre(-65, 70, 100));
  EXPECT_FALSE(d.shown());
  // Reaching the last position isn't the end: shown() turns true one tick later.
  Tick();
  EXPECT_TRUE(d.shown());
  EXPECT_EQ(d.rect().left, 150);
  d.ShowToCenterFromTop();  // shown: nothing
  EXPECT_FALSE(d.showing());
  d.HideToTop();
  int ticks = 0;
  // The limit of 50 keeps a hide that never ends from hanging the test.
  while (d.hiding() && ticks < 50) {
    Tick();
    ++ticks;
  }
  EXPECT_EQ(ticks, 4);  // 100 - 1 - 51 - 101 - 151 passes -200 on the fourth step
  EXPECT_EQ(d.GetVisible(), 0);
  EXPECT_FALSE(d.shown());
}

TEST_F(DialogFixture, PopAndShrinkScaleAboutTheCentre) {
  Dialog d(root.get(), {0, 0, 100, 50}, nullptr);
  d.SetVisible(0, 0);
  d.HideToTop();  // not shown from the top: nothing
  EXPECT_FALSE(d.hiding());
  d.PopFromCenter();
  // The rectangle is final from the start; the growth is done by the transform alone.
  EXPECT_EQ(d.rect(), (Rect{150, 125, 250, 175}));
  std::vector<float> scales;
  for (int i = 0; i < 4; ++i) {
    Tick();
    scales.push_back(d.transform() ? d.transform()->m11 : 0);
  }
  // The scale overshoots to 1.05 and settles at 0.98. The fifth tick removes the transform instead
  // of setting it to 1.
  EXPECT_THAT(scales, ElementsAre(0.5f, 0.8f, 1.05f, 0.98f));
  EXPECT_EQ(d.GetVisible(), 1);
  Tick();
  EXPECT_TRUE(d.popped());
  EXPECT_FALSE(d.transform());
  d.Shrink();
  // Shrinking is still visible at 0.8 on the third tick and hides the dialog on the fourth.
  Tick(3);
  EXPECT_FLOAT_EQ(d.transform()->m11, 0.8f);
  Tick();
  EXPECT_EQ(d.GetVisible(), 0);
  EXPECT_FALSE(d.shrinking());
  Tick();  // the killed record goes at its next due time
  EXPECT_EQ(scene.timers().Count(), 0u);
}

TEST_F(DialogFixture, NineGridBackground) {
  ImageView bg{&res, FrameGrid(30, 30, 3, 3)};
  Dialog d(root.get(), {0, 0, 100, 50}, &bg);
  test::RecordingCanvas c;
  d.OnDraw(c);
  // Centre 80x30 with 10x10 tiles (24), top and bottom 8 each, left and right 3 each, 4 corners.
  EXPECT_EQ(c.draws.size(), 24u + 16 + 6 + 4);
  // The last draw is the bottom right corner: cell (20, 20) to (30, 30) of the image, placed at
  // 100 - 10 and 50 - 10.
  EXPECT_EQ(c.draws.back(), (test::Draw{{20, 20, 30, 30}, 90, 40, 0xFFFFFFFFu, {}}));
}

// Writes each answer into the fixture's log and then runs the hook, through which a test acts from
// inside the handler. The log is a reference to a list outside the owner, so the entries remain
// when the owner is destroyed.
class Owner : public OwnerLayer {
 public:
  Owner(std::vector<std::string>& log, Layer* parent) : OwnerLayer(parent, Rect{0, 0, 400, 300}), log_(log) {}
  void OnMsgBoxBtOk(int id) override { Log("Ok", id); }
  void OnMsgBoxBtCancel(int id) override { Log("Cancel", id); }
  void OnMsgBoxBtYes(int id) override { Log("Yes", id); }
  void OnMsgBoxBtNo(int id) override { Log("No", id); }
  std::function<void(int)> hook;

 private:
  void Log(const char* what, int id) {
    log_.push_back(std::string(what) + " " + std::to_string(id));
    if (hook) hook(id);
  }
  std::vector<std::string>& log_;
};

struct BoxFixture : DialogFixture {
  std::unique_ptr<Owner> owner = std::make_unique<Owner>(log, root.get());
  // Four ticks of scaling and a fifth that ends the pop; after it the box holds lock and focus.
  void Pop() { Tick(5); }
};

TEST_F(BoxFixture, AutomaticIdsAndRefusals) {
  // Id -1 asks for an automatic one, counting down from -1. A return of 0 is a refusal: for id 0,
  // for an id already waiting, and for a hidden owner.
  EXPECT_EQ(owner->PopMsgBox("a", kMbOk, kMiNone, -1), -1);
  EXPECT_EQ(owner->PopMsgBox("b", kMbOk, kMiNone, -1), -2);
  EXPECT_EQ(owner->PopMsgBox("c", kMbOk, kMiNone, 0), 0);
  EXPECT_EQ(owner->PopMsgBox("d", kMbOk, kMiNone, 5), 5);
  EXPECT_EQ(owner->PopMsgBox("e", kMbOk, kMiNone, 5), 0);
  owner->SetVisible(0, 0);
  EXPECT_EQ(owner->PopMsgBox("f", kMbOk, kMiNone, 6), 0);
  EXPECT_THAT(owner->waiting(), ElementsAre(-1, -2, 5));
  EXPECT_EQ(owner->BoxOf(5)->rect(), (Rect{-35, 65, 435, 235}));  // centred in the engine area
}

TEST_F(BoxFixture, EnterAnswersTheDefaultButtonOnceThePopEnded) {
  const int id = owner->PopMsgBox("text", kMbCancel, kMiAsk, 3);
  MessageBoxLayer* box = owner->BoxOf(3);
  EXPECT_EQ(box->rect(), (Rect{-35, 65, 435, 235}));
  scene.Char(13, 0);  // before the pop ends nothing answers (no lock yet: focus is elsewhere)
  // The direct call reaches the box without focus, so it shows that the box itself refuses keys
  // while popping.
  box->OnChar(13, 0);
  EXPECT_TRUE(Take().empty());
  Pop();
  EXPECT_EQ(scene.lock(), box);
  EXPECT_EQ(scene.focus(), box);
  scene.Char(13, 0);
  EXPECT_THAT(Take(), ElementsAre("Cancel 3"));
  EXPECT_EQ(scene.lock(), nullptr);
  EXPECT_TRUE(owner->waiting().empty());
  EXPECT_EQ(owner->BoxOf(id), nullptr);  // the slot is free for reuse
  Tick(4);
  EXPECT_EQ(box->GetVisible(), 0);
  EXPECT_EQ(owner->PopMsgBox("again", kMbYesNo, kMiNone, 9), 9);
  // The count stays at 1: the answered box was taken again instead of a second being made.
  EXPECT_EQ(owner->BoxCount(), 1u);
}

TEST_F(BoxFixture, KeysAndButtonsOfEachKind) {
  // The letters count in lower case and for yes/no boxes alone; Escape (27) and the unknown kind 4
  // give no answer.
  struct Case { int buttons; std::uintptr_t ch; int answer; } cases[] = {
      {kMbOk, 13, kAnsOk}, {kMbCancel, 13, kAnsCancel}, {kMbYesNo, 13, kAnsYes}, {kMbYesNo, 'y', kAnsYes},
      {kMbYesNo, 'n', kAnsNo}, {kMbYesNo, 'Y', -1}, {kMbOk, 'y', -1}, {4, 13, -1}, {kMbOk, 27, -1}};
  for (const Case& c : cases) EXPECT_EQ(AnswerForChar(c.buttons, c.ch), c.answer) << c.buttons << " " << c.ch;
  owner->PopMsgBox("q", kMbYesNo, kMiNone, 1);
  Pop();
  MessageBoxLayer* box = owner->BoxOf(1);
  EXPECT_EQ(box->button(kAnsYes)->GetVisible(), 1);
  EXPECT_EQ(box->button(kAnsOk)->GetVisible(), 0);
  // Click No: box at (-35, 65), No at (348, 98) in the box.
  const Point no{-35 + 348 + 5, 65 + 98 + 5};
  scene.LButtonDown(0, no);
  scene.LButtonUp(0, no);
  EXPECT_THAT(Take(), ElementsAre("No 1"));
}

TEST_F(BoxFixture, AnsweringTheSecondLocksTheFirstAgain) {
  owner->PopMsgBox("one", kMbOk, kMiNone, 1);
  Pop();
  owner->PopMsgBox("two", kMbOk, kMiNone, 2);
  Pop();
  EXPECT_EQ(scene.lock(), owner->BoxOf(2));
  scene.Char(13, 0);
  // The lock goes back to the box that was opened before, and with it the focus, so a second Enter
  // answers that one.
  EXPECT_EQ(scene.lock(), owner->BoxOf(1));
  EXPECT_EQ(scene.focus(), owner->BoxOf(1));
  scene.Char(13, 0);
  EXPECT_THAT(Take(), ElementsAre("Ok 2", "Ok 1"));
}

TEST_F(BoxFixture, AHandlerPoppingABox) {
  owner->PopMsgBox("one", kMbOk, kMiNone, 1);
  Pop();
  owner->hook = [&](int id) {
    if (id == 1) {
      EXPECT_EQ(owner->PopMsgBox("next", kMbOk, kMiNone, 2), 2);
    }
  };
  scene.Char(13, 0);
  // Box 1 was taken off the waiting list before its handler ran, so the handler finds a free slot
  // and box 2 stands alone in the list.
  EXPECT_THAT(owner->waiting(), ElementsAre(2));
  EXPECT_EQ(owner->BoxCount(), 1u);  // box 1's slot was freed: reused, its shrink stopped
  EXPECT_FALSE(owner->BoxOf(2)->shrinking());
  Pop();
  EXPECT_EQ(scene.lock(), owner->BoxOf(2));
  owner->hook = [&](int) { owner.reset(); };  // the handler destroys the owner and its boxes
  scene.Char(13, 0);
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(scene.lock(), nullptr);
  // Ticking on after the destruction makes sure that no timer still refers to the boxes.
  Tick(5);
}

TEST_F(BoxFixture, CancelDuringThePopHidesAtOnceAndReuseStopsAShrink) {
  owner->PopMsgBox("one", kMbOk, kMiNone, 1);
  Tick(2);
  MessageBoxLayer* box = owner->BoxOf(1);
  const int ids[] = {1};
  owner->CancelMsgBox(ids, 1);
  EXPECT_EQ(box->GetVisible(), 0);
  EXPECT_FALSE(box->transform());
  // These ticks would finish the pop if its timer were still running; the box must neither
  // reappear nor take the lock.
  Tick(5);
  EXPECT_EQ(box->GetVisible(), 0);
  EXPECT_EQ(scene.lock(), nullptr);
  EXPECT_TRUE(owner->waiting().empty());
  owner->PopMsgBox("two", kMbOk, kMiNone, 2);
  Pop();
  scene.Char(13, 0);  // shrinking now
  Tick();
  EXPECT_TRUE(box->shrinking());
  owner->PopMsgBox("three", kMbOk, kMiNone, 3);
  EXPECT_EQ(owner->BoxOf(3), box);
  Pop();
  EXPECT_EQ(box->GetVisible(), 1);
  EXPECT_TRUE(box->popped());
  // These ticks go past the end of the old shrink, which would hide the reused box if it were
  // still running.
  Tick(5);
  EXPECT_EQ(box->GetVisible(), 1);
  EXPECT_EQ(scene.lock(), box);
}

TEST_F(BoxFixture, LongTextIsSplitAtTheLastCharacterThatFits) {
  res.pxPerByte = 10;  // 40 bytes measure 400 px
  owner->PopMsgBox("ab中文cdefghijklmnopqrstuvwxyz0123456789AB", kMbOk, kMiInfo, 1);
  MessageBoxLayer* box = owner->BoxOf(1);
  struct TextCanvas : test::RecordingCanvas {
    std::vector<std::string> texts;
    // A negative count means that the text ends at its zero byte.
    std::int32_t DrawGbkText(const void*, const char* t, int count, const Rect& r, std::uint32_t, std::uint32_t c) override {
      texts.push_back(count < 0 ? std::string(t) : std::string(t, count));
      rects.push_back(r);
      return 0;
    }
    std::vector<Rect> rects;
  } c;
  box->OnDraw(c);
  ASSERT_EQ(c.texts.size(), 2u);
  EXPECT_EQ(c.texts[0].size(), 34u);  // 340 px fit, the next byte would make 350
  // The line is 427 - 85 = 342 px wide, room for 34 bytes of 10 px. The second line starts 24 px
  // below the first.
  EXPECT_EQ(c.rects[0], (Rect{85, 60, 427, 72}));
  EXPECT_EQ(c.rects[1], (Rect{85, 84, 427, 96}));
  // At half the width the text fits on one line, which gets a single rectangle of its own instead
  // of the first of the two.
  res.pxPerByte = 5;
  c.texts.clear();
  c.rects.clear();
  box->OnDraw(c);
  ASSERT_EQ(c.texts.size(), 1u);
  EXPECT_EQ(c.rects[0], (Rect{85, 67, 427, 98}));
}

TEST(TextSplit, StepsGbkCharacters) {
  const std::string text = "a中b文";
  // Turns a number of characters into a byte offset. The text has 1 + 2 + 1 + 2 bytes, so two
  // characters end at 3 and four at 6; a fifth doesn't exist.
  EXPECT_EQ(FindSpecCharAdd(text, 0), 0u);
  EXPECT_EQ(FindSpecCharAdd(text, 2), 3u);
  EXPECT_EQ(FindSpecCharAdd(text, 4), 6u);
  EXPECT_EQ(FindSpecCharAdd(text, 5), std::string_view::npos);
  EXPECT_EQ(FindSpecCharAdd("\x81", 1), 1u);  // a lone lead byte at the end counts as one
  auto px = [](std::string_view s) { return static_cast<int>(s.size()) * 10; };
  // One byte takes 10 px, and the next character would bring it to 30, above 25, so the cut stays
  // at 1. With exactly 30 px it fits and the cut moves to 3.
  EXPECT_EQ(FindSpecLenCharAddr(text, 25, px), 1u);  // the double-byte character is not split
  EXPECT_EQ(FindSpecLenCharAddr(text, 30, px), 3u);
  EXPECT_EQ(FindSpecLenCharAddr(text, 60, px), 6u);
  EXPECT_EQ(FindSpecLenCharAddr(text, 0, px), 0u);
}

}  // namespace
}  // namespace rk::e2d
