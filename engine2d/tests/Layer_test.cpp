/*
 * Checks the layer tree: child order, hit testing, visibility, offsets, redraw requests and
 * composition. The fixture supplies a 400x300 root and a fake host whose composed list records the
 * rectangle of each redraw, so tests clear it and then count or compare. Index 0 is the topmost
 * child; hit tests start there, while composition paints from the bottom up. Test variables own
 * the layers and the tree just links them, so they may be destroyed in any order. The last test
 * compares the scene's hit index with the plain tree walk.
 */
#include "engine2d/Layer.h"

#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine2d/tests/RecordingCanvas.h"
#include "engine2d/tests/SceneFixture.h"

namespace rk::e2d {
namespace {

using test::SceneFixture;
using ::testing::ElementsAre;

TEST(LayerTree, NewestSubLayerIsTopmostAndHitFirst) {
  SceneFixture f;
  auto a = f.Make("a", f.root.get(), {10, 10, 100, 100});
  auto b = f.Make("b", f.root.get(), {50, 50, 150, 150});
  EXPECT_EQ(f.root->GetSubLayerIndex(b.get()), 0);
  EXPECT_EQ(f.root->GetSubLayerIndex(a.get()), 1);
  Layer* hit = nullptr;
  Point local;
  // Both layers contain (60, 60), and b wins because it is newer. The local point is measured from
  // b's corner: 60-50 is 10.
  ASSERT_TRUE(f.root->PointIn({60, 60}, hit, &local));
  EXPECT_EQ(hit, b.get());
  EXPECT_EQ(local, (Point{10, 10}));
  ASSERT_TRUE(f.root->PointIn({20, 20}, hit, &local));
  EXPECT_EQ(hit, a.get());
  // Right and bottom edges are outside; the root takes what no child has.
  ASSERT_TRUE(f.root->PointIn({150, 60}, hit, &local));
  EXPECT_EQ(hit, f.root.get());
  EXPECT_FALSE(f.root->PointIn({400, 10}, hit, &local));
}

TEST(LayerTree, OrderOperations) {
  SceneFixture f;
  auto a = f.Make("a", f.root.get(), {0, 0, 10, 10});
  auto b = f.Make("b", f.root.get(), {0, 0, 10, 10});
  auto c = f.Make("c", f.root.get(), {0, 0, 10, 10});  // order c b a
  f.host.composed.clear();
  // The return value is the index the layer had before the move, hence 0 for c.
  EXPECT_EQ(f.root->MoveSubLayerTo(c.get(), 1000), 0);  // clamped to the last index
  EXPECT_THAT(f.root->children(), ElementsAre(b.get(), a.get(), c.get()));
  EXPECT_EQ(f.host.composed.size(), 1u);
  EXPECT_EQ(f.root->MoveSubLayerTo(c.get(), 2), 2);  // already there: no redraw
  EXPECT_EQ(f.host.composed.size(), 1u);
  EXPECT_EQ(f.root->MoveSubLayerToTop(a.get()), 1);
  EXPECT_THAT(f.root->children(), ElementsAre(a.get(), b.get(), c.get()));
  // A layer without a parent is not a child of the root, so index lookups on it give -1.
  auto stranger = f.Make("x", nullptr, {0, 0, 1, 1});
  EXPECT_EQ(f.root->MoveSubLayerTo(stranger.get(), 0), -1);
  EXPECT_EQ(f.root->GetSubLayerIndex(stranger.get()), -1);
  f.root->SwapSubLayer(a.get(), c.get());
  EXPECT_THAT(f.root->children(), ElementsAre(c.get(), b.get(), a.get()));
  const auto before = f.host.composed.size();
  f.root->SwapSubLayer(a.get(), stranger.get());  // nothing swapped, still redrawn
  EXPECT_THAT(f.root->children(), ElementsAre(c.get(), b.get(), a.get()));
  EXPECT_EQ(f.host.composed.size(), before + 1);
  EXPECT_EQ(f.root->GetSpecSublayer(1), b.get());
  EXPECT_EQ(f.root->GetSpecSublayer(3), nullptr);
}

TEST(LayerTree, VisibilityWalksUpAndHidesHitTests) {
  SceneFixture f;
  auto parent = f.Make("p", f.root.get(), {10, 10, 100, 100});
  auto child = f.Make("c", parent.get(), {0, 0, 50, 50});
  parent->SetVisible(0, 0);
  // GetVisible reads the layer's own flag, while IsVisible also needs the ancestors to be visible.
  EXPECT_EQ(child->GetVisible(), 1);
  EXPECT_FALSE(child->IsVisible());
  Layer* hit = nullptr;
  ASSERT_TRUE(f.root->PointIn({20, 20}, hit, nullptr));
  EXPECT_EQ(hit, f.root.get());
  parent->SetVisible(1, 0);
  EXPECT_TRUE(child->IsVisible());
  // A root is visible only with the value 1.
  f.root->SetVisible(2, 0);
  EXPECT_FALSE(f.root->IsVisible());
  EXPECT_TRUE(parent->IsVisible() == false);
}

TEST(LayerTree, DestroyingAParentDetachesItsChildren) {
  SceneFixture f;
  auto parent = f.Make("p", f.root.get(), {0, 0, 100, 100});
  auto c1 = f.Make("c1", parent.get(), {0, 0, 10, 10});
  auto c2 = f.Make("c2", parent.get(), {0, 0, 10, 10});
  auto c3 = f.Make("c3", parent.get(), {0, 0, 10, 10});
  auto grandchild = f.Make("g", c2.get(), {0, 0, 5, 5});
  // The whole subtree comes apart, not just the first level: c2 loses its own child too. A link
  // left behind would dangle once one of these layers is destroyed.
  parent.reset();
  for (Layer* c : {c1.get(), c2.get(), c3.get()}) EXPECT_EQ(c->parent(), nullptr);
  EXPECT_EQ(grandchild->parent(), nullptr);
  EXPECT_TRUE(c2->children().empty());
  EXPECT_TRUE(f.root->children().empty());
  // The detached layers can still be destroyed in any order.
  c2.reset();
  grandchild.reset();
}

TEST(LayerTree, RootOffsetsAndPositions) {
  SceneFixture f;
  auto p = f.Make("p", f.root.get(), {10, 20, 110, 120});
  auto c = f.Make("c", p.get(), {5, 5, 15, 15});
  // The offset adds up the corners along the path: 10+5 and 20+5.
  EXPECT_EQ(c->rootOffset(), (Point{15, 25}));
  f.host.composed.clear();
  // Moving p must also refresh the offsets stored in its descendants, here 30+5 for c.
  p->SetPos({30, 20});
  EXPECT_EQ(p->rect(), (Rect{30, 20, 130, 120}));
  EXPECT_EQ(c->rootOffset(), (Point{35, 25}));
  // Union of the old and new rectangles in target coordinates.
  ASSERT_EQ(f.host.composed.size(), 1u);
  EXPECT_EQ(f.host.composed[0], (Rect{10, 20, 130, 120}));
  // The rectangle changes at once, but the stored offsets keep their old values.
  p->SetPosNU({0, 0});
  EXPECT_EQ(c->rootOffset(), (Point{35, 25}));  // NU forms leave the offset
  EXPECT_EQ(c->ParentClipRect(), (Rect{0, 0, 100, 100}));
}

TEST(LayerTree, ReAdjustSizeAndSizeNotifications) {
  SceneFixture f;
  auto p = f.Make("p", f.root.get(), {0, 0, 100, 100});
  auto c1 = f.Make("c1", p.get(), {0, 0, 10, 10});
  auto c2 = f.Make("c2", p.get(), {0, 0, 10, 10});
  f.host.composed.clear();
  // p is now 80 wide. A redraw of the new area alone would leave the last 20 columns showing stale
  // pixels.
  p->ReAdjustSize(-20, 0);
  ASSERT_EQ(f.host.composed.size(), 1u);
  EXPECT_EQ(f.host.composed[0], (Rect{0, 0, 100, 100}));  // width + 20 covers the old extent
  // No change in size, so no redraw.
  p->ReAdjustSize(0, 0);
  EXPECT_EQ(f.host.composed.size(), 1u);
  f.Take();
  // The two numbers in each message are the old size, 80 by 100, not the new 50 by 60.
  p->SetRectNU({0, 0, 50, 60});
  // 0x402 from the last index to index 0: c1 (index 1) first.
  EXPECT_THAT(f.Take(), ElementsAre("c1.Message 1026 80 100", "c2.Message 1026 80 100"));
  p->SetRectNU({5, 5, 55, 65});  // same size: no notification
  EXPECT_TRUE(f.Take().empty());
}

TEST(LayerTree, SetTransformRedrawsOldAndNewExtents) {
  SceneFixture f;
  auto p = f.Make("p", f.root.get(), {100, 100, 200, 150});
  f.host.composed.clear();
  p->SetTransform(nullptr);
  ASSERT_EQ(f.host.composed.size(), 1u);
  // (-5, -5, width + 5, height + 5) in layer coordinates.
  EXPECT_EQ(f.host.composed[0], (Rect{95, 95, 205, 155}));
  const Affine half = Affine::Scaling(0.5f, 0.5f);
  p->SetTransform(&half);
  ASSERT_TRUE(p->transform());
  // The old extent is mapped back through the new transform's inverse, so its width of 100 counts
  // as 200. With the margin that is 205; halved and moved by 100 it is 202.5, which rounds to 203.
  EXPECT_EQ(f.host.composed[1], (Rect{98, 98, 203, 153}));  // through the new half scale, 97.5 rounds up
  // A singular matrix cannot be inverted, so points could not be mapped back into the layer.
  const Affine singular = Affine::Scaling(0, 1);
  p->SetTransform(&singular);  // counts as none
  EXPECT_FALSE(p->transform());
  // The old half-size extent, mapped back through the identity, inside the own rectangle.
  EXPECT_EQ(f.host.composed[2], (Rect{95, 95, 205, 155}));
}

TEST(LayerTree, WheelTravelsUpToAHandler) {
  SceneFixture f;
  f.root->handlesWheel = true;
  auto p = f.Make("p", f.root.get(), {0, 0, 100, 100});
  auto c = f.Make("c", p.get(), {0, 0, 50, 50});
  // The mouse is over c. Neither c nor p handles the wheel, so it climbs to the root, and the
  // point is passed on unchanged.
  f.scene.Wheel(0, -120, {10, 10});
  EXPECT_THAT(f.Take(), ElementsAre("root.Wheel -120 10,10"));
}

// Notes the order in which layers are composed and the clip rectangle of each. The canvas takes
// over the layer's transform, so anything drawn would be recorded with it.
class Recorder : public ICompositionCanvas {
 public:
  void BeginLayer(Layer& layer, const Rect& scissor, const Affine& m) override {
    // The cast holds because the layers in these trees are all LogLayers; a plain Layer here would
    // be undefined behaviour.
    order.push_back(static_cast<test::LogLayer&>(layer).name());
    scissors.push_back(scissor);
    canvas.current = m;
  }
  ICanvas& Canvas() override { return canvas; }
  void EndLayer(Layer&) override {}
  std::vector<std::string> order;
  std::vector<Rect> scissors;
  test::RecordingCanvas canvas;
};

TEST(LayerTree, CompositionDrawsBottomUpInsideTheDirtyRectangle) {
  SceneFixture f;
  auto a = f.Make("a", f.root.get(), {0, 0, 100, 100});
  auto b = f.Make("b", f.root.get(), {200, 0, 300, 100});
  auto hidden = f.Make("h", f.root.get(), {0, 0, 400, 300});
  hidden->SetVisible(0, 0);
  auto ac = f.Make("ac", a.get(), {50, 50, 150, 150});  // overflows its parent: still drawn
  Recorder r;
  // The dirty area ends at x 180, so b at 200 is left out, as is the hidden layer, although that
  // one covers everything.
  Compose(*f.root, {0, 0, 180, 300}, r);
  EXPECT_THAT(r.order, ElementsAre("root", "a", "ac"));
  EXPECT_EQ(r.scissors[2], (Rect{50, 50, 150, 150}));
  // The recorder keeps the entries of the first pass, so the second is checked at the end of the
  // lists. The clip is the overlap of layer and dirty area.
  Compose(*f.root, {210, 10, 220, 20}, r);
  EXPECT_EQ(r.scissors.back(), (Rect{210, 10, 220, 20}));
  EXPECT_EQ(r.order.back(), "b");
}

TEST(LayerTree, DirtyRectangleIsClippedToTheRoot) {
  SceneFixture f;
  auto a = f.Make("a", f.root.get(), {350, 250, 450, 350});
  EXPECT_EQ(f.scene.DirtyRect(*a, {0, 0, 100, 100}), (Rect{350, 250, 400, 300}));
  const Affine twice = Affine::Scaling(2, 2);
  a->SetTransform(&twice);
  // The transform applies before the layer's offset: -10 doubled is -20, and 350-20 is 330.
  EXPECT_EQ(f.scene.DirtyRect(*a, {-10, -10, 10, 10}), (Rect{330, 230, 370, 270}));
  f.scene.SetDrawingEnabled(false);
  f.host.composed.clear();
  a->UpdateLayer(nullptr);
  EXPECT_TRUE(f.host.composed.empty());  // dropped, not queued
  f.scene.SetDrawingEnabled(true);
  EXPECT_TRUE(f.host.composed.empty());
}

TEST(LayerTree, RedrawAskedDuringCompositionIsDrawnRightAfter) {
  SceneFixture f;
  auto a = f.Make("a", f.root.get(), {0, 0, 10, 10});
  auto b = f.Make("b", f.root.get(), {100, 100, 110, 110});
  bool once = true;
  f.host.onCompose = [&](const Rect&) {
    // onCompose also runs for the second pass. Without the flag, each pass would ask for another
    // and composition would never end.
    if (once) {
      once = false;
      b->UpdateLayer(nullptr);
    }
  };
  a->UpdateLayer(nullptr);
  EXPECT_THAT(f.host.composed, ElementsAre(Rect{0, 0, 10, 10}, Rect{100, 100, 110, 110}));
}

}  // namespace
}  // namespace rk::e2d

namespace rk::e2d {
namespace {

// The scene's hit index against the tree's own walk, on random trees and after random changes.
TEST(LayerTree, HitIndexAgreesWithTheTreeWalk) {
  // The fixed seed makes a failure repeat on the same tree.
  std::mt19937 rng(11);
  // Both ends of the range are included.
  auto r = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 20; ++round) {
    test::SceneFixture f;
    f.root->SetChildOffset({r(-5, 5), r(-5, 5)});
    std::vector<std::unique_ptr<test::LogLayer>> layers;
    for (int i = 0; i < 120; ++i) {
      // The first layer, and about a quarter of the later ones, hang directly from the root; the
      // rest nest under a random earlier layer, which gives deep trees.
      Layer* parent = layers.empty() || r(0, 3) == 0 ? static_cast<Layer*>(f.root.get())
                                                     : layers[static_cast<std::size_t>(r(0, static_cast<int>(layers.size()) - 1))].get();
      // Positions may lie outside the parent and sizes may be zero, so overflowing and empty
      // layers are tested as well.
      const int x = r(-50, 350), y = r(-50, 250);
      layers.push_back(f.Make("n", parent, {x, y, x + r(0, 120), y + r(0, 120)}));
      if (r(0, 9) == 0) layers.back()->SetVisible(0, 0);
      if (r(0, 9) == 0) layers.back()->SetChildOffset({r(-20, 20), r(-20, 20)});
    }
    for (int step = 0; step < 60; ++step) {
      for (int k = 0; k < 40; ++k) {
        const Point p{r(-60, 460), r(-60, 360)};
        Layer* walked = nullptr;
        Point walkedLocal, indexedLocal;
        // A miss is turned into null, so that it compares equal to the index's answer.
        if (!f.root->PointIn(p, walked, &walkedLocal)) walked = nullptr;
        // The index has to reflect the change made at the end of the previous step. An edit that
        // fails to invalidate it shows up here as a different layer.
        Layer* indexed = f.scene.HitTest(p, &indexedLocal);
        ASSERT_EQ(indexed, walked) << "round " << round << " step " << step;
        if (walked) {
          ASSERT_EQ(indexedLocal, walkedLocal);
        }
      }
      // The lock check through the index agrees with the subtree search.
      Layer* lock = layers[static_cast<std::size_t>(r(0, static_cast<int>(layers.size()) - 1))].get();
      // Destroyed layers leave a null slot in the vector, so the lock candidate may be missing.
      if (lock) {
        f.scene.SetLockLayer(lock);
        for (int k = 0; k < 20; ++k) {
          Layer* h = f.scene.HitTest({r(-60, 460), r(-60, 360)}, nullptr);
          // A point that hits nothing gives null, which must not be allowed.
          ASSERT_EQ(f.scene.Allowed(h), h && (h == lock || lock->IsSubLayer(h)));
        }
        // This loop also asks about layers no point can hit, such as hidden ones and those in
        // detached subtrees.
        for (const auto& l : layers) {
          if (l) {
            ASSERT_EQ(f.scene.Allowed(l.get()), l.get() == lock || lock->IsSubLayer(l.get()));
          }
        }
        // The lock is released before the tree changes, so the next step starts without one.
        f.scene.CancelLockLayer(lock);
      }
      // A reference is needed here, so that the reset below empties the slot in the vector.
      auto& victim = layers[static_cast<std::size_t>(r(0, static_cast<int>(layers.size()) - 1))];
      if (!victim) continue;
      switch (r(0, 5)) {
        case 0: victim->SetPos({r(-50, 350), r(-50, 250)}); break;
        case 1: victim->SetVisible(victim->GetVisible() ? 0 : 1, 0); break;
        // The parent may be gone, since destroying a layer detaches its children but leaves them
        // in the vector. An index past the end is clamped to the last place.
        case 2: if (victim->parent()) victim->parent()->MoveSubLayerTo(victim.get(), static_cast<std::uint32_t>(r(0, 5))); break;
        case 3: victim.reset(); break;
        case 4: victim->SetChildOffset({r(-20, 20), r(-20, 20)}); break;
        // Edges are drawn independently, so right may be less than left. Stored offsets are not
        // refreshed either, and index and walk must still agree.
        default: victim->SetRectNU({r(-50, 350), r(-50, 250), r(0, 400), r(0, 300)}); break;
      }
    }
  }
}

}  // namespace
}  // namespace rk::e2d
