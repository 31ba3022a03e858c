/*
 * Sends mouse events through a scene and checks what buttons, check boxes, radios and draggable
 * layers do with them. The fixture puts a panel below the root as parent of the widgets; the panel
 * logs the messages it gets from them, and a recording canvas shows which frame of an image was
 * drawn. Steps within a test build on each other, so their order matters.
 */
#include "engine2d/Widgets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine2d/tests/RecordingCanvas.h"
#include "engine2d/tests/SceneFixture.h"

namespace rk::e2d {
namespace {

using ::testing::ElementsAre;

struct Cursor : IWidgetCursor {
  int hands = 0;
  void Hand() override { ++hands; }
};

struct WidgetFixture : ::testing::Test, test::SceneFixture {
  test::RecordingCanvas canvas;
  ImageView strip{&canvas, FrameGrid(60, 100, 1, 5)};  // 60x20 frames
  std::unique_ptr<test::LogLayer> panel = Make("panel", root.get(), {0, 0, 300, 200});
  // Drops whatever was logged during set-up, so a test starts with an empty log.
  WidgetFixture() { Take(); }
  std::uint32_t DrawnFrameY() {
    canvas.draws.clear();
    return 0;
  }
};

TEST_F(WidgetFixture, ButtonStatesAndFrames) {
  Cursor cursor;
  Button b(panel.get(), {10, 10, 70, 30}, &strip, &cursor);
  scene.MouseMove(0, {20, 20});
  EXPECT_EQ(b.state(), kBtHover);
  EXPECT_EQ(cursor.hands, 1);
  scene.LButtonDown(1, {20, 20});
  EXPECT_EQ(b.state(), kBtPressed);
  scene.LButtonUp(0, {21, 20});
  EXPECT_EQ(b.state(), kBtReleased);
  // The last number packs the point relative to the button, x low and y high: (21 - 10, 20 - 10)
  // gives 11 | 10 << 16 = 655371.
  EXPECT_THAT(Take(), ElementsAre("panel.Message 1025 0 " + std::to_string(11 | 10 << 16)));
  scene.MouseMove(0, {200, 150});  // onto the panel: the button hears the leave
  EXPECT_EQ(b.state(), kBtNormal);

  b.EnableWindows(false);
  EXPECT_FALSE(b.IsWindowEnabled());
  scene.MouseMove(0, {20, 20});
  scene.LButtonDown(1, {20, 20});
  scene.LButtonUp(0, {20, 20});
  EXPECT_EQ(b.state(), kBtDisabled);
  canvas.draws.clear();
  b.OnDraw(canvas);
  ASSERT_EQ(canvas.draws.size(), 1u);
  EXPECT_EQ(canvas.draws[0].src, (Rect{0, 80, 60, 100}));  // frame 4
  Take();
  b.EnableWindows(true);
  EXPECT_EQ(b.state(), kBtNormal);
}

TEST_F(WidgetFixture, ButtonCaptionAndImage) {
  Button b(panel.get(), {0, 0, 60, 20}, &strip);
  b.SetText("0123456789012345678901234567890123456789");
  EXPECT_EQ(b.caption(), "0123456789012345678901234567890");
  b.SetText("中文中文中文中文中文中文中文中文中文");  // 36 bytes: cut on a character boundary
  // A cut at the 31-byte limit would split a character, so 30 bytes remain.
  EXPECT_EQ(b.caption().size(), 30u);
  b.SetText("");
  canvas.draws.clear();
  b.OnDraw(canvas);
  EXPECT_EQ(canvas.draws.size(), 1u);  // no text for an empty caption
  // Five rows in 90 pixels give frames 18 high instead of 20; the button refuses them, as it does
  // null, and keeps its image.
  ImageView other{&canvas, FrameGrid(60, 90, 1, 5)};
  EXPECT_FALSE(b.SetImage(&other));
  EXPECT_FALSE(b.SetImage(nullptr));
  EXPECT_EQ(b.image(), &strip);
  ImageView same{&canvas, FrameGrid(60, 100, 1, 5)};
  EXPECT_TRUE(b.SetImage(&same));
}

TEST_F(WidgetFixture, CheckBoxClicksAndSetCheck) {
  ImageView on{&canvas, FrameGrid(50, 10, 5, 1)}, off{&canvas, FrameGrid(50, 10, 5, 1)};
  CheckBox box(panel.get(), {0, 0, 10, 10}, &on, &off);
  scene.LButtonDown(0, {5, 5});
  scene.LButtonUp(0, {5, 5});
  EXPECT_EQ(box.GetChecked(), 1);
  EXPECT_THAT(Take(), ElementsAre("panel.Message 1025 0 " + std::to_string(5 | 5 << 16)));
  box.SetCheck(0);
  box.SetCheck(1);
  EXPECT_TRUE(Take().empty());  // SetCheck sends nothing
  canvas.draws.clear();
  box.OnDraw(canvas);
  EXPECT_EQ(canvas.draws[0].src, (Rect{30, 0, 40, 10}));  // released: frame 3 of the checked image
  box.EnableWindow(false);
  scene.LButtonDown(0, {5, 5});
  scene.LButtonUp(0, {5, 5});
  EXPECT_EQ(box.GetChecked(), 1);
  canvas.draws.clear();
  box.OnDraw(canvas);
  // Frame 4 at 10 pixels a frame starts at 40; the click on the disabled box changed nothing.
  EXPECT_EQ(canvas.draws[0].src, (Rect{40, 0, 50, 10}));
  EXPECT_STREQ(box.GetTypeName(), "LumoCheckBox");
}

struct RadioLog : IRadioCallback {
  std::vector<std::string> log;
  std::function<void(Radio*)> hook;
  void OnRadioCheck(Radio* r) override {
    // The left edge serves as the radio's name, as in "20=1". The line is written before the hook,
    // which may delete r.
    log.push_back(std::to_string(r->rect().left) + "=" + std::to_string(r->GetChecked()));
    if (hook) hook(r);
  }
};

TEST_F(WidgetFixture, RadioGroups) {
  ImageView sel{&canvas, FrameGrid(50, 10, 5, 1)};
  auto make = [&](int x, unsigned group) {
    return std::make_unique<Radio>(&scene, Rect{x, 0, x + 10, 10}, group, panel.get(), &sel, &sel);
  };
  auto r1 = make(0, 7), r2 = make(20, 7), r3 = make(40, 7), r8 = make(60, 8);
  RadioLog cb;
  for (Radio* r : {r1.get(), r2.get(), r3.get(), r8.get()}) r->RegistCheckCallbacker(&cb);
  r1->SetCheck(1);
  r8->SetCheck(1);
  cb.log.clear();
  scene.LButtonDown(0, {25, 5});
  scene.LButtonUp(0, {25, 5});
  // The old selection is reported as cleared before the new one is reported as set.
  EXPECT_THAT(cb.log, ElementsAre("0=0", "20=1"));
  EXPECT_EQ(r8->GetChecked(), 1);
  cb.log.clear();
  r2->SetCheck(1);
  EXPECT_TRUE(cb.log.empty());
  scene.LButtonDown(0, {25, 5});  // clicking the selected one still notifies
  Take();
  scene.LButtonUp(0, {25, 5});
  EXPECT_THAT(Take(), ElementsAre("panel.Message 1025 0 " + std::to_string(5 | 5 << 16)));
  r2->SetCheck(0);
  // The callback log was last emptied before the click on the selected radio, so this single entry
  // also shows that the click sent the panel message without a callback.
  EXPECT_THAT(cb.log, ElementsAre("20=0"));
}

TEST_F(WidgetFixture, RadioCallbackDeletingRadios) {
  ImageView sel{&canvas, FrameGrid(50, 10, 5, 1)};
  auto r1 = std::make_unique<Radio>(&scene, Rect{0, 0, 10, 10}, 1, panel.get(), &sel, &sel);
  auto r2 = std::make_unique<Radio>(&scene, Rect{20, 0, 30, 10}, 1, panel.get(), &sel, &sel);
  // A plain layer claiming the radio's type name is not taken for one.
  struct Impostor : Layer {
    using Layer::Layer;
    const char* GetTypeName() const override { return "LumoRadio"; }
  } impostor(panel.get(), Rect{40, 0, 50, 10});
  RadioLog cb;
  r1->RegistCheckCallbacker(&cb);
  r2->RegistCheckCallbacker(&cb);
  r1->SetCheck(1);
  cb.hook = [&](Radio* r) {
    // Checking r2 clears r1, which is deleted inside that callback; the call has to go on without
    // touching r1 again.
    if (r == r1.get()) r1.reset();  // deleted while being cleared
  };
  r2->SetCheck(1);
  EXPECT_EQ(r1, nullptr);
  EXPECT_EQ(r2->GetChecked(), 1);
  cb.hook = [&](Radio* r) { r2.reset(); };  // deletes itself in its own callback
  // r2 is pressed before it is deleted, so the later release reaches a scene whose pressed layer
  // is gone.
  scene.LButtonDown(0, {25, 5});
  r2->SetCheck(0);
  EXPECT_EQ(r2, nullptr);
  scene.LButtonUp(0, {25, 5});
}

TEST_F(WidgetFixture, MoveableLayerStopsAtTheEngineEdges) {
  scene.SetBackRect({0, 0, 400, 300});
  // The panel ends at x = 300, so the limit tested is the scene's back rectangle and not the
  // parent.
  auto box = std::make_unique<MoveableLayer>(panel.get(), Rect{300, 10, 350, 60});
  scene.LButtonDown(0, {310, 20});
  scene.MouseMove(0, {400, 20});  // 90 to the right
  // 300 + 90 would be 390, but the 50-wide box has to stop at 400 - 50 = 350.
  EXPECT_EQ(box->rect(), (Rect{350, 10, 400, 60}));
  scene.MouseMove(0, {400, -500});
  EXPECT_EQ(box->rect(), (Rect{350, 0, 400, 50}));
  scene.LButtonUp(0, {0, 0});
  // A 50x50 box in a 400x300 area is held at (0, 250) here; taking off the third argument gives (0
  // - 5, 250 - 5).
  EXPECT_EQ(ClampDrag({0, 0, 50, 50}, {-10, 1000}, {5, 5}, {0, 0, 400, 300}), (Point{-5, 245}));
}

}  // namespace
}  // namespace rk::e2d
