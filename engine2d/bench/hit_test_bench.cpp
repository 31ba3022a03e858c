// Hit test and dispatch over 10,000 layers, flat (10,000 siblings) and deep (a chain of 10,000
// nested layers), with and without a lock, against a flat scan of the same rectangles in the same
// order (the anchor). Report the ratio of each case to its anchor.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine2d/Scene.h"
#include "tests/support/BenchTiming.h"

namespace {

using rk::e2d::Layer;
using rk::e2d::Point;
using rk::e2d::Rect;

struct Clock : rk::e2d::IMonotonicClock {
  std::uint64_t NowMs() override { return 0; }
};
struct Host : rk::e2d::ISceneHost {};

class Counting : public Layer {
 public:
  using Layer::Layer;
  void OnMouseMove(std::uint32_t, Point) override { ++moves; }
  void OnMouseLeave(std::uint32_t, Point) override { ++leaves; }
  long moves = 0, leaves = 0;
};

constexpr int kLayers = 10000;

struct World {
  Host host;
  Clock clock;
  rk::e2d::Scene scene{host, clock};
  std::unique_ptr<Counting> root;
  std::vector<std::unique_ptr<Counting>> layers;
  std::vector<Rect> flat;  // the same rectangles in root coordinates, in hit order
  std::vector<Point> points;
  Layer* lock = nullptr;

  World(bool deep, bool locked) {
    root = std::make_unique<Counting>(&scene, Rect{0, 0, 1000, 1000});
    scene.SetRoot(root.get());
    Layer* parent = root.get();
    if (locked) {
      layers.push_back(std::make_unique<Counting>(parent, Rect{0, 0, 1000, 1000}));
      parent = lock = layers.back().get();
    }
    if (!deep) {
      // A 100 x 100 grid of 10 x 10 cells; created in order, so the last made is index 0.
      for (int i = 0; i < kLayers; ++i) {
        const int x = (i % 100) * 10, y = (i / 100) * 10;
        layers.push_back(std::make_unique<Counting>(parent, Rect{x, y, x + 10, y + 10}));
      }
      for (Layer* l : parent->children()) flat.push_back(l->rect());  // the lock's offset is 0
    } else {
      // Each layer one pixel inside its parent on the right and bottom edges: the deeper, the
      // smaller, so points near the far edges are held only by the outer layers.
      for (int i = 0; i < kLayers; ++i) {
        const int size = 1000 - i / 20;
        layers.push_back(std::make_unique<Counting>(parent, Rect{0, 0, size, size}));
        parent = layers.back().get();
      }
      // The hit order: the deepest first.
      for (auto it = layers.rbegin(); it != layers.rend() && it->get() != lock; ++it) flat.push_back((*it)->rect());
    }
    if (locked) scene.SetLockLayer(lock);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> d(0, 999);
    for (int i = 0; i < 1024; ++i) points.push_back({d(rng), d(rng)});
  }
};

World& Get(bool deep, bool locked) {
  static World worlds[4] = {World(false, false), World(false, true), World(true, false), World(true, true)};
  return worlds[(deep ? 2 : 0) + (locked ? 1 : 0)];
}

// The anchor: the first of the same rectangles, in the order the hit test visits them, that holds
// the point.
std::size_t FlatScan(const World& w, const Point& p) {
  for (std::size_t k = 0; k < w.flat.size(); ++k)
    if (w.flat[k].Contains(p)) return k;
  return w.flat.size();
}

// Ours and the flat scan over the same 256 points in each iteration, timed apart.
template <class F>
void Compare(benchmark::State& state, F&& ours, const char* label) {
  World& w = Get(state.range(0) != 0, state.range(1) != 0);
  double oursSeconds = 0, anchorSeconds = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t first = i;
    oursSeconds += rk::bench::SecondsOf([&] {
      for (int k = 0; k < 256; ++k) ours(w, w.points[i++ & 1023]);
    });
    i = first;
    anchorSeconds += rk::bench::SecondsOf([&] {
      for (int k = 0; k < 256; ++k) benchmark::DoNotOptimize(FlatScan(w, w.points[i++ & 1023]));
    });
  }
  const double n = 256.0 * static_cast<double>(state.iterations());
  state.counters["ours"] = oursSeconds / n;
  state.counters["anchor"] = anchorSeconds / n;
  state.SetLabel(label);
}

// The engine's hit test (the scene's index of the tree).
void BM_HitTest(benchmark::State& state) {
  Compare(state, [](World& w, const Point& p) {
    Point local;
    benchmark::DoNotOptimize(w.scene.HitTest(p, &local));
  }, "s/point; flat scan; <= 2");
}

// A mouse move dispatched through the engine's rules.
void BM_DispatchMove(benchmark::State& state) {
  Compare(state, [](World& w, const Point& p) { w.scene.MouseMove(0, p); }, "s/move; flat scan; <= 2");
}

// The tree's own walk (a layer's PointIn), for comparison only.
void BM_TreeWalk(benchmark::State& state) {
  World& w = Get(state.range(0) != 0, state.range(1) != 0);
  std::size_t i = 0;
  for (auto _ : state) {
    Layer* hit = nullptr;
    Point local;
    w.root->PointIn(w.points[i++ & 1023], hit, &local);
    benchmark::DoNotOptimize(hit);
  }
}

#define CASES ->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->ArgNames({"deep", "lock"})
BENCHMARK(BM_HitTest) CASES;
BENCHMARK(BM_TreeWalk) CASES;
BENCHMARK(BM_DispatchMove) CASES;

}  // namespace

