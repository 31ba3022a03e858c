/*
 * Keeps the timer records in one list and calls OnTimer on the layer of each record that has come
 * due. Set, Kill and RemoveLayer drop records through Remove, which erases at once when no tick is
 * running and otherwise leaves the list's indexes intact. depth_ counts nested ticks, and a record
 * whose handler is still running is skipped by an inner one.
 */
#include "engine2d/LayerTimers.h"

#include <algorithm>

#include "engine2d/Layer.h"

namespace rk::e2d {

std::int32_t LayerTimers::Set(Layer* layer, std::uint32_t id, int count, std::uint32_t elapse) {
  for (std::size_t i = 0; i < records_.size(); ++i) {
    Record& r = *records_[i];
    if (!r.dead && r.layer == layer && r.id == id) {
      Remove(i);
      break;
    }
  }
  auto r = std::make_unique<Record>();
  r->last = clock_.NowMs();
  r->layer = layer;
  r->id = id;
  r->remaining = count;
  r->elapse = elapse;
  records_.push_back(std::move(r));
  return 0;
}

std::int32_t LayerTimers::Kill(Layer* layer, std::uint32_t id) {
  for (std::size_t i = 0; i < records_.size(); ++i) {
    Record& r = *records_[i];
    if (r.dead || r.layer != layer || r.id != id) continue;
    // Until that expiry the killed record is still live, so Has and Count keep reporting it.
    if (r.firing) {
      r.remaining = 0;
    } else {
      Remove(i);
    }
    return 0;
  }
  return 1;
}

void LayerTimers::RemoveLayer(Layer* layer) {
  // Walking backwards keeps the indexes still to be visited correct when Remove erases an element.
  for (std::size_t i = records_.size(); i-- > 0;) {
    if (!records_[i]->dead && records_[i]->layer == layer) Remove(i);
  }
}

void LayerTimers::Remove(std::size_t index) {
  if (depth_ > 0) {
    records_[index]->dead = true;
  } else {
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(index));
  }
}

void LayerTimers::Sweep() {
  std::erase_if(records_, [](const std::unique_ptr<Record>& r) { return r->dead; });
}

void LayerTimers::Tick() {
  ++depth_;
  const std::uint64_t now = clock_.NowMs();
  // Records appended during the tick are examined too (their last time is now: not due).
  for (std::size_t i = 0; i < records_.size(); ++i) {
    Record* r = records_[i].get();
    if (r->dead || r->firing) continue;
    // Due means strictly more than elapse ms: with last 1000 and elapse 100, 1100 is too early and
    // 1101 fires. The first test stops the unsigned subtraction from wrapping when a Set during
    // the tick stored a time later than now.
    if (now < r->last || !(r->elapse < now - r->last)) continue;
    if (r->remaining == 0) {
      r->dead = true;
      continue;
    }
    r->fired += 1;
    r->last = now;
    // A count of 2 fires twice and the record dies at its third due time. A negative count moves
    // away from 0 and stops at INT32_MIN without overflow, so it repeats until removed.
    if (r->remaining != INT32_MIN) r->remaining -= 1;
    r->firing = true;
    // The record stays in the list (only marked) for the length of the tick, so r stays valid.
    r->layer->OnTimer(r->id, r->fired);
    r->firing = false;
  }
  if (--depth_ == 0) Sweep();
}

std::size_t LayerTimers::Count() const {
  return static_cast<std::size_t>(
      std::count_if(records_.begin(), records_.end(), [](const auto& r) { return !r->dead; }));
}

bool LayerTimers::Has(const Layer* layer, std::uint32_t id) const {
  return std::any_of(records_.begin(), records_.end(),
                     [&](const auto& r) { return !r->dead && r->layer == layer && r->id == id; });
}

}  // namespace rk::e2d
