// Every call into the room window's view sink goes through these: the sink variable is read anew
// and null-checked each time, because the window may replace or clear it inside any call.
#pragma once
#include <string>

#include "shared/ClientViewSinkInf.h"

namespace rk {

template <class F>
inline void WithSink(IClientViewSink* const* sinkRef, F&& call) {
  if (!sinkRef) return;
  if (IClientViewSink* sink = *sinkRef) call(*sink);
}

// The sink's answers, with the defaults that hold when there is no sink.
inline bool SinkKindMasked(IClientViewSink* const* sinkRef, int sw) {
  bool masked = false;
  WithSink(sinkRef, [&](IClientViewSink& s) { masked = s.IsKindMasked(sw) != FALSE; });
  return masked;
}
inline bool SinkTopValueGift(IClientViewSink* const* sinkRef, int giftId) {
  bool top = false;
  WithSink(sinkRef, [&](IClientViewSink& s) { top = s.IsTopValueGift(giftId) != FALSE; });
  return top;
}
inline std::string SinkGiftUnit(IClientViewSink* const* sinkRef, int giftId) {
  std::string unit;
  WithSink(sinkRef, [&](IClientViewSink& s) {
    if (const char* text = s.GiftUnitName(giftId)) unit = text;
  });
  return unit;
}

}  // namespace rk
