// The control as a viewer of tools' native publisher (avpeer, a CTest fixture): the picture it paints
// is the peer's pattern, tagged with the peer's port, and the peer's tone lights pair port mod 8.
#include <gtest/gtest.h>

#include "AvTestHost.h"
#include "avcontrol/TestPattern.h"
#include "tests/support/ServerPort.h"

namespace rk::av::testing {
namespace {

TEST(AvPeer, AControlViewsTheNativePeersPatternAndTone) {
  const int port = rk::test::ServerPort("avpeer");
  ASSERT_GT(port, 0) << "the avpeer fixture is missing";
  HostedControl view(20, 20);
  ASSERT_TRUE(view.ok());
  ASSERT_EQ(view.Open(L"127.0.0.1", port, 0), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return view.State().framesPainted >= 3 && view.sink.Count(DISPID_AV_OnFFTOut) >= 3; }, 8000))
      << view.Journal();
  const auto printed = view.Printed();
  std::uint32_t n = 0, tag = 0;
  ASSERT_TRUE(ReadPatternCode(printed.data(), 320, 240, n, tag));
  EXPECT_EQ(tag, std::uint32_t(port));
  EXPECT_EQ(printed, MakePattern(tag, n));
  const RecordedEvent* fft = nullptr;
  for (const auto& e : view.sink.events)
    if (e.id == DISPID_AV_OnFFTOut) fft = &e;
  ASSERT_TRUE(fft && fft->values.size() == 16);
  for (std::size_t k = 0; k < 8; ++k)
    EXPECT_EQ(fft->values[2 * k] != 0 || fft->values[2 * k + 1] != 0, k == std::size_t(port % 8)) << k;
}

}  // namespace
}  // namespace rk::av::testing
