// The window host's timers: entries keyed by (control, key), each with a system timer identifier
// from a counter that starts at 4096, a remaining count (-1: for ever) and a fire count.
#pragma once
#include <cstdint>
#include <vector>

namespace rk::updater {

class TimerTable {
 public:
  struct Entry {
    const void* control;
    std::int32_t key;
    std::int32_t remaining;
    std::uint32_t elapse;
    std::uint32_t id;
    std::uint32_t fireCount;
  };
  struct Armed {
    std::uint32_t id;
    bool isNew;  // false: an existing entry was re-armed under its identifier
  };
  struct Fired {
    bool found = false;
    const void* control = nullptr;
    std::int32_t key = 0;
    std::uint32_t fireCount = 0;
  };

  Armed Set(const void* control, std::int32_t key, std::int32_t count, std::uint32_t elapse);
  std::uint32_t Kill(const void* control, std::int32_t key);  // identifier of the removed entry, 0 when none
  Fired Fire(std::uint32_t id);  // counts one firing
  // After a firing's handler ran: removes the entry with this identifier when its count ran out.
  bool RemoveIfSpent(std::uint32_t id);
  std::vector<std::uint32_t> Forget(const void* control);  // identifiers of the control's entries
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  std::uint32_t nextId_ = 4096;
};

}  // namespace rk::updater
