// The mic streams' ports follow the server's stream port base: in a mic change, in the mic list of a
// late comer and in a scripted user's mic.
#include <gtest/gtest.h>

#include "tools/roomserver/RoomLogic.h"
#include "tools/roomserver/tests/RoomPipe.h"

namespace rk::test {
namespace {

using roomserver::RoomLogic;

TEST(RoomStreamPortBase, EveryAnnouncedStreamUsesTheBase) {
  for (const std::uint16_t base : {std::uint16_t(9000), std::uint16_t(23000)}) {
    SCOPED_TRACE(base);
    roomserver::RoomOptions options;
    options.streamPortBase = base;
    FakeClock clock;
    LogCapture log;
    RoomPipe pipe(std::move(options));
    Member guest{pipe, 1, clock};
    guest.engine->EnterRoom(RoomLogic::kRoomId, 1007, "", "0123456789abcdef0123456789abcdef", 10086, 0);
    pipe.Pump();
    guest.engine->RequestMic(1);
    pipe.Pump();
    EXPECT_EQ(guest.view.Last("OnVideoStart").Int(9), base + 7);
    Member late{pipe, 2, clock};
    late.engine->EnterRoom(RoomLogic::kRoomId, 8, "", "0123456789abcdef0123456789abcdef", 10086, 0);
    pipe.Pump();
    const SinkCall listed = late.view.Last("OnVideoStart");
    EXPECT_EQ(listed.Int(1), 1007);
    EXPECT_EQ(listed.Int(9), base + 7);
    EXPECT_EQ(pipe.room.Execute("ENTER 10086 2345"), "OK");
    pipe.Pump();
    EXPECT_EQ(pipe.room.Execute("MIC 2345 1"), "OK");
    pipe.Pump();
    const SinkCall scripted = late.view.Last("OnVideoStart");
    EXPECT_EQ(scripted.Int(1), 2345);
    EXPECT_EQ(scripted.Int(9), base + 345);
  }
}

}  // namespace
}  // namespace rk
