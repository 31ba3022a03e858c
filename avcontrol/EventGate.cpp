/*
 * Queues events for one stream generation and releases them one at a time. Post filters and merges
 * on the way in; each successful BeginDelivery must be matched by EndDelivery, or nothing further
 * comes out.
 */
#include "avcontrol/EventGate.h"

#include <algorithm>

namespace rk::av {

void EventGate::NewGeneration(bool open) {
  ++generation_;
  open_ = open;
  queue_.clear();
}

void EventGate::Post(AvEvent event) {
  if (!open_) return;
  event.generation = generation_;
  if (event.dispid == kEventVolumeOut || event.dispid == kEventFftOut) {
    for (AvEvent& waiting : queue_)
      if (waiting.dispid == event.dispid) {
        // The newer event takes over the waiting one's place in the queue, so it may be delivered
        // ahead of clicks posted before it.
        waiting = event;
        return;
      }
  } else if (event.dispid == kEventClick || event.dispid == kEventMouseDown) {
    const auto clicks = std::count_if(queue_.begin(), queue_.end(), [](const AvEvent& e) {
      return e.dispid == kEventClick || e.dispid == kEventMouseDown;
    });
    // At the limit the new click is dropped and the older ones stay.
    if (std::size_t(clicks) >= kMaxQueuedClicks) return;
  } else if (event.dispid != kEventVideoOut) {
    return;
  }
  queue_.push_back(event);
}

bool EventGate::BeginDelivery(AvEvent& out) {
  if (delivering_ || methods_ > 0) return false;
  while (!queue_.empty()) {
    AvEvent next = queue_.front();
    queue_.pop_front();
    if (!open_ || next.generation != generation_) continue;
    out = next;
    delivering_ = true;
    return true;
  }
  return false;
}

void EventGate::EndDelivery() { delivering_ = false; }

}  // namespace rk::av
