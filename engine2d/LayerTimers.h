// Layer timers: one record per (layer, id), fired count times every elapse ms from the engine's
// tick. Handlers may set, kill or destroy inside OnTimer: records removed during a tick are only
// marked and swept when the outermost tick ends, records added during a tick are not due in it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace rk::e2d {

class Layer;

class IMonotonicClock {
 public:
  virtual ~IMonotonicClock() = default;
  virtual std::uint64_t NowMs() = 0;  // milliseconds, never goes back
};

class LayerTimers {
 public:
  explicit LayerTimers(IMonotonicClock& clock) : clock_(clock) {}
  LayerTimers(const LayerTimers&) = delete;
  LayerTimers& operator=(const LayerTimers&) = delete;

  // Replaces an existing record of the pair; always 0.
  std::int32_t Set(Layer* layer, std::uint32_t id, int count, std::uint32_t elapse);
  // 1 when there is no such record; a firing record is left to expire at its next due time.
  std::int32_t Kill(Layer* layer, std::uint32_t id);
  void RemoveLayer(Layer* layer);
  void Tick();
  std::size_t Count() const;
  bool Has(const Layer* layer, std::uint32_t id) const;

 private:
  struct Record {
    std::uint64_t last;
    Layer* layer;
    std::uint32_t id;
    std::uint32_t fired = 0;
    std::int32_t remaining;
    std::uint32_t elapse;
    bool firing = false;
    bool dead = false;
  };
  void Remove(std::size_t index);
  void Sweep();

  IMonotonicClock& clock_;
  std::vector<std::unique_ptr<Record>> records_;
  int depth_ = 0;
};

}  // namespace rk::e2d
