// Any text as RK_AV_FAIL: the fault plan takes what is well formed, and each planned fault runs out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "avcontrol/Journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  rk::av::FaultPlan plan;
  if (plan.Load(text) > size) std::abort();
  for (const char* name : {"OpenStream", "CloseStream", "EnableVideo", "CaptureFrame", "A"}) {
    int n = 0;
    while (plan.Take(name))
      if (++n > 100000) break;  // counts are bounded by the text's numbers: stop early, not forever
  }
  rk::av::Journal j;
  j.Note(text);
  if (j.Lines() != 1) std::abort();
  return 0;
}
