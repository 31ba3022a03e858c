// When the control may raise its events. Only the window procedure delivers them, never while one
// of the control's methods runs and never while a sink call runs (a nested modal loop included):
// later events wait. Waiting volume (202) and spectrum (203) events merge into the latest; clicks and
// button-downs (204, 205) queue, up to 16. Every event carries the stream generation it was made in,
// which OpenStream and CloseStream change: nothing of an earlier generation is delivered, and an idle
// control raises nothing.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "avcontrol/Spectrum.h"

namespace rk::av {

enum : int {
  kEventVideoOut = 201,
  kEventVolumeOut = 202,
  kEventFftOut = 203,
  kEventClick = 204,
  kEventMouseDown = 205,
};

struct AvEvent {
  int dispid = 0;
  std::uint32_t generation = 0;
  std::uint32_t volume = 0;                      // 202: the last block's peak, 0..32767
  std::array<std::int16_t, kFftLength> fft{};    // 203
};

inline constexpr std::size_t kMaxQueuedClicks = 16;

class EventGate {
 public:
  // OpenStream (open = true) and CloseStream (open = false): a new generation; waiting events go.
  void NewGeneration(bool open);
  std::uint32_t Generation() const { return generation_; }
  bool Open() const { return open_; }

  // A method of the control runs while its scope lives.
  class MethodScope {
   public:
    explicit MethodScope(EventGate& gate) : gate_(gate) { ++gate_.methods_; }
    ~MethodScope() { --gate_.methods_; }
    MethodScope(const MethodScope&) = delete;
    MethodScope& operator=(const MethodScope&) = delete;
   private:
    EventGate& gate_;
  };

  // Queues an event of the current generation (dropped when idle or over the click limit).
  void Post(AvEvent event);

  // The next event to deliver now, if any: none inside a method or during another delivery.
  // A true result opens a delivery that EndDelivery closes.
  bool BeginDelivery(AvEvent& out);
  void EndDelivery();
  bool Delivering() const { return delivering_; }
  std::size_t Waiting() const { return queue_.size(); }

 private:
  std::deque<AvEvent> queue_;
  std::uint32_t generation_ = 0;
  bool open_ = false;
  bool delivering_ = false;
  int methods_ = 0;
};

// A switch argument of EnableVideo/EnableAudio: on when its low byte is not zero.
inline bool SwitchOn(std::int32_t value) { return (std::uint32_t(value) & 0xFFu) != 0; }

}  // namespace rk::av
