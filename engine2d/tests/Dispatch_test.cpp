// Event scripts against the log of handlers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine2d/tests/SceneFixture.h"

namespace rk::e2d {
namespace {

using test::SceneFixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Two 100x100 layers side by side under the root: a covers x 0 to 99, b starts at x 100, so an x
// of 110 is 10 in b's own coordinates. The constructor calls Take() to drop what building the tree
// logged, so each script starts from an empty log.
struct Dispatch : ::testing::Test, SceneFixture {
  std::unique_ptr<test::LogLayer> a = Make("a", root.get(), {0, 0, 100, 100});
  std::unique_ptr<test::LogLayer> b = Make("b", root.get(), {100, 0, 200, 100});
  Dispatch() { Take(); }
};

// While a is pressed, a move reports to it first as TouchMov with the distance from the previous
// point (150-10, 20-10), and then to the layer under the mouse in that layer's coordinates
// (150-100, 20). TouchEnd counts from the last move, not from the press: 160-150 is 10. The
// release lands on b, so there is no LeftClick.
TEST_F(Dispatch, PressMoveReleaseOnAnotherLayer) {
  scene.LButtonDown(1, {10, 10});
  scene.MouseMove(1, {150, 20});
  scene.LButtonUp(0, {160, 20});
  EXPECT_THAT(Take(), ElementsAre("a.Focus", "a.LDown 10,10", "a.TouchMov 140,10", "b.MouseMove 50,20",
                                  "a.TouchEnd 10,0", "b.LUp 60,20"));
  EXPECT_EQ(scene.pressed(), nullptr);
  EXPECT_EQ(host.captures, 1);
  EXPECT_EQ(host.releases, 1);
  EXPECT_EQ(host.keyboard, 1);
}

// Press and release on one layer add a click after the button-up handler, and the small drag of 2
// px does not prevent it. Focus moves before the button handler runs, with the loser told before
// the taker.
TEST_F(Dispatch, ClickOnTheSameLayer) {
  scene.LButtonDown(1, {10, 10});
  scene.LButtonUp(0, {12, 10});
  EXPECT_THAT(Take(), ElementsAre("a.Focus", "a.LDown 10,10", "a.TouchEnd 2,0", "a.LUp 12,10", "a.LeftClick 12,10"));
  scene.RButtonDown(2, {110, 5});
  scene.RButtonUp(0, {110, 5});
  EXPECT_THAT(Take(), ElementsAre("a.LostFocus", "b.Focus", "b.RDown 10,5", "b.RUp 10,5", "b.RightClick 10,5"));
  EXPECT_EQ(host.captures, 1);  // the right button does not capture
  // A double click logs no LDown, yet it moves the focus and marks the layer as pressed just as a
  // press does.
  scene.LButtonDblClk(1, {50, 50});
  EXPECT_THAT(Take(), ElementsAre("b.LostFocus", "a.Focus", "a.DblClick 50,50"));
  EXPECT_EQ(scene.pressed(), a.get());
}

// A leftDown callback runs in place of the handler and also suppresses the capture. Focus and the
// pressed layer are still set, because they do not depend on the handler.
TEST_F(Dispatch, DownCallbackReplacesTheHandlerAndTheCapture) {
  a->callbacks().leftDown = [&](Layer*, std::uint32_t, Point p) { log.push_back("cb.down"); };
  scene.LButtonDown(1, {10, 10});
  EXPECT_THAT(Take(), ElementsAre("a.Focus", "cb.down"));
  EXPECT_EQ(host.captures, 0);
  EXPECT_EQ(scene.pressed(), a.get());
}

TEST_F(Dispatch, MovingBetweenSiblings) {
  // Unlike leftDown, a leave callback does not replace its handler: it runs first and the handler
  // follows.
  a->callbacks().leave = [&](Layer*, std::uint32_t, Point p) { log.push_back("a.cb.leave"); };
  scene.MouseMove(0, {10, 10});
  scene.MouseMove(0, {110, 10});
  EXPECT_THAT(Take(), ElementsAre("a.MouseMove 10,10", "a.cb.leave", "a.MouseLeave", "b.MouseMove 10,10"));
  EXPECT_EQ(scene.hover(), b.get());
  b->Enable(0);
  b->callbacks().move = [&](Layer*, std::uint32_t, Point p) { log.push_back("b.cb.move"); };
  scene.MouseMove(0, {120, 10});
  EXPECT_THAT(Take(), ElementsAre("b.cb.move"));  // disabled: only the callback
}

// Moving off the whole tree sends MouseLeave to the hover layer but leaves hover() pointing at it.
// The explicit scene.MouseLeave is what clears the pointer.
TEST_F(Dispatch, MoveOffEveryLayerTellsTheHoverLayer) {
  auto deep = Make("d", root.get(), {300, 0, 400, 300});
  scene.MouseMove(0, {310, 5});
  root->SetVisible(1, 0);
  a->SetVisible(1, 0);
  Take();
  scene.MouseMove(0, {500, 500});  // outside the root
  EXPECT_THAT(Take(), ElementsAre("d.MouseLeave"));
  EXPECT_EQ(scene.hover(), deep.get());
  scene.MouseLeave(1, 2);
  EXPECT_EQ(scene.hover(), nullptr);
}

TEST_F(Dispatch, FocusRules) {
  auto child = Make("c", a.get(), {0, 0, 20, 20});
  child->Enable(0);
  scene.LButtonDown(0, {5, 5});  // disabled: the nearest enabled ancestor
  EXPECT_EQ(scene.focus(), a.get());
  scene.LButtonUp(0, {5, 5});
  Take();
  scene.LButtonDown(0, {500, 500});  // empty space outside every layer keeps the focus
  EXPECT_EQ(scene.focus(), a.get());
  EXPECT_THAT(Take(), IsEmpty());
  scene.LButtonUp(0, {500, 500});
  // A layer of another engine, or null, changes nothing.
  test::FakeHost otherHost;
  Scene other(otherHost, clock);
  // The foreign layer writes to the same log, so a stray Focus call on it would show up in the
  // Take() below.
  test::LogLayer foreign(log, "f", &other, {0, 0, 10, 10});
  scene.SetFocusLayer(&foreign);
  scene.SetFocusLayer(nullptr);
  EXPECT_EQ(scene.focus(), a.get());
  EXPECT_THAT(Take(), IsEmpty());
}

// The return value of KeyDown and KeyUp tells the caller whether the key was consumed. The first
// KeyDown finds no focus layer, returns false and logs nothing.
TEST_F(Dispatch, KeysGoToTheFocusLayer) {
  EXPECT_FALSE(scene.KeyDown(65, 0));  // no focus: default handling
  a->SetFocus();
  EXPECT_TRUE(scene.KeyDown(65, 0));
  EXPECT_TRUE(scene.KeyUp(65, 0));
  scene.Char(97, 0);
  EXPECT_THAT(Take(), ElementsAre("a.Focus", "a.KeyDown 65", "a.KeyUp 65", "a.Char 97"));
}

TEST_F(Dispatch, LocksConfineInput) {
  auto dlg = Make("dlg", root.get(), {50, 50, 150, 150});
  auto inner = Make("in", dlg.get(), {10, 10, 30, 30});
  a->SetFocus();
  // Taking the lock also pulls the focus from a to dlg, which is why Take() must drop those lines
  // before the presses are checked.
  dlg->SetTopLock();
  EXPECT_EQ(scene.lock(), dlg.get());
  EXPECT_EQ(scene.focus(), dlg.get());
  Take();
  scene.LButtonDown(0, {10, 10});  // outside: nothing at all
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(scene.pressed(), nullptr);
  EXPECT_EQ(scene.focus(), dlg.get());
  // in lies at 60 to 80 in root coordinates (50+10 to 50+30), so 65 is 5 inside it. Descendants of
  // the lock layer receive input as the lock layer does.
  scene.LButtonDown(0, {65, 65});
  EXPECT_THAT(Take(), ElementsAre("dlg.LostFocus", "in.Focus", "in.LDown 5,5"));
  scene.LButtonUp(0, {65, 65});
  a->SetFocus();  // focus moves, but keys are dropped outside the lock
  Take();
  // The key counts as consumed although no layer sees it, so the caller does not fall back to
  // default handling.
  EXPECT_TRUE(scene.KeyDown(13, 0));
  scene.Char(13, 0);  // characters have no lock check
  EXPECT_THAT(Take(), ElementsAre("a.Char 13"));
}

// Locks stack: the newest one rules, and cancelling it hands both lock and focus back to the one
// before. The layer giving up hears LostLock before LostFocus, and then the earlier holder gets
// Focus.
TEST_F(Dispatch, NestedLocks) {
  a->SetTopLock();
  b->SetTopLock();
  EXPECT_EQ(scene.lock(), b.get());
  Take();
  b->CancelTopLock();
  EXPECT_EQ(scene.lock(), a.get());
  EXPECT_EQ(scene.focus(), a.get());
  EXPECT_THAT(Take(), ElementsAre("b.LostLock", "b.LostFocus", "a.Focus"));
  b->SetVisible(0, 0);
  b->SetTopLock();  // invisible: no lock
  EXPECT_EQ(scene.lock(), a.get());
  a.reset();  // destroyed while locked: no OnLostLock, lock from the stack
  EXPECT_EQ(scene.lock(), nullptr);
  EXPECT_EQ(scene.focus(), nullptr);
}

TEST_F(Dispatch, HandlersDestroyingThePressedLayer) {
  // The hook destroys a from inside its own handler. After that call the scene must not touch a
  // again and must have cleared the pressed and focus pointers, so the later move and release
  // reach the root with no TouchMov or TouchEnd.
  a->hooks["LDown"] = [&] { a.reset(); };
  scene.LButtonDown(0, {10, 10});
  EXPECT_EQ(scene.pressed(), nullptr);
  EXPECT_EQ(scene.focus(), nullptr);
  scene.MouseMove(0, {20, 20});
  scene.LButtonUp(0, {20, 20});
  EXPECT_THAT(Take(), ElementsAre("a.Focus", "a.LDown 10,10", "root.MouseMove 20,20", "root.LUp 20,20"));
}

TEST_F(Dispatch, HandlersDestroyingTheHitLayerDuringARelease) {
  scene.LButtonDown(0, {10, 10});
  // TouchEnd comes before the button-up handler, so a is gone by the time the release needs a
  // target.
  a->hooks["TouchEnd"] = [&] { a.reset(); };
  scene.LButtonUp(0, {10, 10});
  // The release falls through to what is under the mouse now.
  EXPECT_THAT(Take(), ElementsAre("a.Focus", "a.LDown 10,10", "a.TouchEnd 0,0", "root.LUp 10,10"));
  // Here the target dies in the button-up handler itself, before a click could be sent to it.
  b->hooks["LUp"] = [&] { b.reset(); };
  scene.LButtonDown(0, {110, 10});
  scene.LButtonUp(0, {110, 10});
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(scene.pressed(), nullptr);
}

TEST_F(Dispatch, HandlersDestroyingTheHoverLayer) {
  scene.MouseMove(0, {10, 10});
  a->hooks["MouseLeave"] = [&] { a.reset(); };
  scene.MouseMove(0, {110, 10});
  EXPECT_EQ(scene.hover(), b.get());
  b->hooks["MouseMove"] = [&] { b.reset(); };
  // For a move the handler runs before the callback. The handler destroys b, so calling the
  // callback afterwards would read a dead layer; the missing "never" line proves it is skipped.
  b->callbacks().move = [&](Layer*, std::uint32_t, Point) { log.push_back("never"); };
  scene.MouseMove(0, {120, 10});
  EXPECT_EQ(scene.hover(), nullptr);
  EXPECT_THAT(Take(), ElementsAre("a.MouseMove 10,10", "a.MouseLeave", "b.MouseMove 10,10", "b.MouseMove 20,10"));
  // With no hover layer left, this call just has to return.
  scene.MouseLeave(0, 0);
}

// a hears LostFocus, and its hook destroys b before b can take over. The change is abandoned: a
// remains the focus layer without a second Focus line, and the press reaches nobody.
TEST_F(Dispatch, FocusHandlerDestroyingTheTaker) {
  a->SetFocus();
  a->hooks["LostFocus"] = [&] { b.reset(); };
  scene.LButtonDown(0, {110, 10});
  EXPECT_EQ(scene.focus(), a.get());
  EXPECT_EQ(scene.pressed(), nullptr);
  EXPECT_THAT(Take(), ElementsAre("a.Focus", "a.LostFocus"));
}

// b is served first and its hook destroys a, so the loop has to notice that a is gone. The hook on
// a never runs, and b survives.
TEST_F(Dispatch, CopyDataReachesEveryDirectSubLayerEvenIfOneIsDestroyed) {
  a->hooks["CopyData"] = [&] { b.reset(); };  // b is index 0, a index 1
  b->hooks["CopyData"] = [&] { a.reset(); };
  scene.CopyData(7, 0);
  EXPECT_THAT(Take(), ElementsAre("b.CopyData 7"));
  EXPECT_EQ(a, nullptr);
}

// The handler gets the point exactly as it was passed in, not in layer coordinates as the button
// handlers do.
TEST_F(Dispatch, WheelAtANegativePointHitsTheLayerThere) {
  auto left = Make("l", root.get(), {-100, 0, 0, 100});
  root->SetRectNU({-200, 0, 400, 300});
  left->handlesWheel = true;
  Take();
  scene.Wheel(0x10008, 120, {-250, 10});
  EXPECT_THAT(Take(), ElementsAre("l.Wheel 120 -250,10"));
}

// A hot key is identified by the layer and the caller's number; the host knows it by a 16-bit id
// and keeps an atom for it. Both host records must disappear together on refusal, on unregistering
// and on destruction of the layer.
TEST_F(Dispatch, HotKeys) {
  EXPECT_TRUE(scene.RegistHotKey(a.get(), 5, 0x0241));  // Ctrl+A
  EXPECT_FALSE(scene.RegistHotKey(a.get(), 5, 0x0242));  // the same pair again
  ASSERT_EQ(host.hotKeys.size(), 1u);
  const std::uint16_t id = host.hotKeys.begin()->first;
  // The sum is 0x10000, which wraps to 0 in 16 bits, so 0 has to work as an id.
  EXPECT_EQ(id, (0xC000 + 0x4000) & 0xFFFF);
  // The high byte of 0x0241 is passed on as the modifiers (2), the low byte as the key (0x41).
  EXPECT_EQ(host.hotKeys.begin()->second, (std::pair<unsigned, unsigned>{2, 0x41}));
  const std::string name = host.atoms.begin()->second;
  EXPECT_EQ(name.substr(name.size() - 2), "+5");
  EXPECT_GE(name.size(), 10u);
  scene.HotKey(id);
  // An id that was never registered is ignored.
  scene.HotKey(id + 1);
  EXPECT_THAT(Take(), ElementsAre("a.HotKey 5"));
  host.refuseHotKeys = true;
  EXPECT_FALSE(scene.RegistHotKey(b.get(), 1, 0x41));
  EXPECT_EQ(host.atoms.size(), 1u);  // the refused registration's atom is deleted
  EXPECT_TRUE(scene.UnRegistHotKey(a.get(), 5));
  EXPECT_FALSE(scene.UnRegistHotKey(a.get(), 5));
  EXPECT_TRUE(host.atoms.empty());
  host.refuseHotKeys = false;
  ASSERT_TRUE(scene.RegistHotKey(b.get(), 1, 0x41));
  b.reset();  // destruction unregisters
  EXPECT_TRUE(host.hotKeys.empty());
  EXPECT_TRUE(host.atoms.empty());
}

// Without a root there is nothing to hit, so no capture, release or keyboard request may reach the
// host.
TEST(DispatchNoRoot, InputIsIgnoredWithoutARoot) {
  test::FakeHost host;
  test::FakeClock clock;
  Scene scene(host, clock);
  scene.LButtonDown(0, {1, 1});
  scene.MouseMove(0, {1, 1});
  scene.LButtonUp(0, {1, 1});
  EXPECT_FALSE(scene.KeyDown(1, 0));
  EXPECT_EQ(host.captures + host.releases + host.keyboard, 0);
}

}  // namespace
}  // namespace rk::e2d
