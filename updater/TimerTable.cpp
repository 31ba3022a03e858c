/*
 * Keeps the bookkeeping for timers without touching system timers itself: callers act on the
 * identifiers it returns. A firing passes through Fire, then the handler, then RemoveIfSpent, and
 * the handler may change the table in between.
 */
#include "updater/TimerTable.h"

#include <algorithm>

namespace rk::updater {

TimerTable::Armed TimerTable::Set(const void* control, std::int32_t key, std::int32_t count, std::uint32_t elapse) {
  for (auto& e : entries_) {
    if (e.control == control && e.key == key) {
      e.remaining = count;
      e.elapse = elapse;
      e.fireCount = 0;
      // The identifier survives re-arming, while the remaining count and the fire count start
      // afresh.
      return {e.id, false};
    }
  }
  entries_.push_back({control, key, count, elapse, nextId_, 0});
  return {nextId_++, true};
}

std::uint32_t TimerTable::Kill(const void* control, std::int32_t key) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.control == control && e.key == key; });
  if (it == entries_.end()) return 0;
  const std::uint32_t id = it->id;
  entries_.erase(it);
  return id;
}

TimerTable::Fired TimerTable::Fire(std::uint32_t id) {
  for (auto& e : entries_) {
    if (e.id != id) continue;
    // A count of -1 stays at -1 and so runs for ever; 1 becomes 0 and is due for removal.
    if (e.remaining > 0) --e.remaining;
    ++e.fireCount;
    return {true, e.control, e.key, e.fireCount};
  }
  return {};
}

bool TimerTable::RemoveIfSpent(std::uint32_t id) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
  // A handler that re-armed its timer has set a new count, so the entry stays; one that killed it
  // leaves nothing to find.
  if (it == entries_.end() || it->remaining != 0) return false;
  entries_.erase(it);
  return true;
}

std::vector<std::uint32_t> TimerTable::Forget(const void* control) {
  std::vector<std::uint32_t> ids;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->control == control) {
      ids.push_back(it->id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  return ids;
}

}  // namespace rk::updater
